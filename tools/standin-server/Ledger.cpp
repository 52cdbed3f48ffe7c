/*
 * Holds one player's record as a JSON tree and notes each change while making it. A write through
 * set or remove changes m_record and m_notice together, while keep writes to the record's kept
 * section and to m_kept without touching the notice. Currencies, items, cards, experience and
 * achievements are all built on these three writes and on at for reading, with their figures taken
 * from the design tables. Some places in the tree are told as whole entries, and which ones must
 * be settled before the record is changed.
 */
#include "tools/standin-server/Ledger.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "tools/standin-server/DesignTables.h"
#include "tools/standin-server/PlayerBook.h"

namespace standin {

using nlohmann::json;

namespace {

// Names stored as single numbers under "base". A name missing here is treated as an item key and
// counted over the stacks in "items".
const char* const kBaseCurrencies[] = {"copper",         "gold",          "rum",  "cash", "honor", "mana",
                                       "energy",         "compass",       "star", "exp",  "hp",    "star_level",
                                       "max_card_count", "max_item_count"};
// Searched in this order by itemRow; the first table with the key wins.
const char* const kItemTables[] = {"item_material.xml", "item_part.xml", "item_scroll.xml", "item_pack.xml",
                                   "item_equip.xml"};
constexpr long long kDefaultStack = 99;
constexpr int kEquipmentSlots = 5;
// A new card's figures: its troop's values count three times over (the troop fights beside the
// hero), and its score sums what it brings to a fight.
constexpr int kTroopShare = 3;

// at returns a reference, so a missing value needs an object that outlives the call.
const json kNull;
// The mark the record keeps beside a cool-down: when it was served.
const std::string kServedMark = "$at";

std::string idText(int id)
{
    return std::to_string(id);
}

}  // namespace

// A record that is not an object is replaced by an empty one, so every walk from the root starts
// at an object.
Ledger::Ledger(json record, DesignTables& tables, long long now)
    : m_record(record.is_object() ? std::move(record) : json::object()), m_tables(tables), m_now(now)
{
}

// The record and the notice differ in one place: {"module", "daily_task", "x"} is told as
// {"daily_task", "x"}. noticeAt applies this, so callers pass record paths throughout.
Ledger::Path Ledger::noticePath(const Path& path)
{
    if (path.size() >= 2 && path[0] == "module" && path[1] == "daily_task") {
        return Path(path.begin() + 1, path.end());
    }
    return path;
}

// Descends through objects only; a missing name, or an array or plain value on the way, gives
// null. An empty path gives the whole record. The reference points into the record, so it shows
// later writes and must not be used once its entry is removed; copy the value where the old one is
// still needed.
const json& Ledger::at(const Path& path) const
{
    const json* value = &m_record;
    for (const std::string& name : path) {
        if (!value->is_object()) {
            return kNull;
        }
        const auto found = value->find(name);
        if (found == value->end()) {
            return kNull;
        }
        value = &*found;
    }
    return *value;
}

// A "*" stands for any one name. The flag is onlyNew: false tells the entry whole at every change,
// true only if this ledger added it.
const std::vector<Ledger::WholePlace>& Ledger::wholePlaces()
{
    static const std::vector<WholePlace> places = {
        // The award box, an achievement's grade, and the base values the client replaces.
        {{"awards", "*"}, false},
        {{"achievement", "*", "*"}, false},
        {{"base", "free_slot_info"}, false},
        {{"base", "troop", "*"}, false},
        {{"base", "base_lineup_info"}, false},
        {{"base", "union_award_info"}, false},
        {{"arena", "daily_award_info"}, false},
        // The buildings' lists, taken as they come.
        {{"building", "castle", "postions"}, false},
        {{"building", "dock", "meet_player_infos"}, false},
        {{"building", "dock", "raid_targets"}, false},
        {{"building", "tower", "exc_mana_list"}, false},
        // The activities' entries, each stored over the one held.
        {{"act", "turn_card", "already_get_award", "*"}, false},
        {{"act", "recharge", "*"}, false},
        {{"act", "deposit", "*"}, false},
        {{"act", "consume", "*"}, false},
        {{"act", "holiday", "*"}, false},
        {{"act", "vip_bag", "*"}, false},
        {{"act", "login_bag", "*"}, false},
        {{"chapters_task", "*", "*"}, false},
        {{"module", "friendship", "*"}, false},
        {{"module", "match", "shop_info"}, false},
        {{"rmodule", "dynamic_nums"}, false},
        // A held card's lists, copied as they come.
        {{"cards", "*", "equiped_items"}, false},
        {{"cards", "*", "unlock_loves"}, false},
        {{"cards", "*", "learn_skills"}, false},
        // A new entry of an id-keyed section, and a new mission.
        {{"cards", "*"}, true},
        {{"items", "*"}, true},
        {{"lineups", "*"}, true},
        {{"chapters", "*"}, true},
        {{"missions", "*"}, true},
    };
    return places;
}

// Finds the shortest listed place that is the path itself or lies above it; empty means the change
// can be told alone. For {"cards", "7", "equiped_items", "1"} that is the card's "equiped_items"
// list, or all of card 7 if the card was added by this ledger. It looks for the entry in the
// record and marks new ones in m_added, so it has to run before the write.
Ledger::Path Ledger::wholeEntryOf(const Path& path)
{
    Path outermost;
    for (const WholePlace& place : wholePlaces()) {
        // A place deeper than the path cannot contain it.
        if (place.path.size() > path.size()) {
            continue;
        }
        bool matches = true;
        for (std::size_t i = 0; i < place.path.size() && matches; ++i) {
            matches = std::string(place.path[i]) == "*" || path[i] == place.path[i];
        }
        if (!matches) {
            continue;
        }
        const Path entry(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(place.path.size()));
        if (place.onlyNew && m_added.count(entry) == 0) {
            // An entry the client holds takes the members a notice names.
            if (!at(entry).is_null()) {
                continue;
            }
            // Remembered because the record holds the entry after the first write, yet later
            // changes to it must still be told whole.
            m_added.insert(entry);
        }
        if (outermost.empty() || entry.size() < outermost.size()) {
            outermost = entry;
        }
    }
    return outermost;
}

// Returns the slot to assign to, creating the objects on the way. A null left higher up by an
// earlier removal gives way to an object here.
json& Ledger::noticeAt(const Path& path)
{
    json* notice = &m_notice;
    for (const std::string& name : noticePath(path)) {
        if (!notice->is_object()) {
            *notice = json::object();
        }
        notice = &(*notice)[name];
    }
    return *notice;
}

// Reads the record, so it must follow the write. The assignment replaces whatever was noted
// beneath the entry before.
void Ledger::tellWhole(const Path& entry)
{
    const json& held = at(entry);
    noticeAt(entry) = PlayerBook::asServed(held, m_now);
}

void Ledger::set(const Path& path, json value)
{
    // An empty path has no last name for back() to return.
    if (path.empty()) {
        return;
    }
    // Must come before the walk below, which creates missing parents and would make a new entry
    // look like one already held.
    const Path whole = wholeEntryOf(path);
    json* parent = &m_record;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        // A plain value in the middle of the path is replaced by an object and lost.
        if (!parent->is_object()) {
            *parent = json::object();
        }
        parent = &(*parent)[path[i]];
    }
    if (!parent->is_object()) {
        *parent = json::object();
    }
    // The time a cool-down was served no longer counts for a value set now.
    parent->erase(path.back() + kServedMark);
    // With no whole entry around it, just this member is told: a stack going from 10 to 7 sends
    // its new "num" and nothing else of the item.
    if (whole.empty()) {
        (*parent)[path.back()] = value;
        noticeAt(path) = std::move(value);
    } else {
        (*parent)[path.back()] = std::move(value);
        tellWhole(whole);
    }
}

// Unlike set, creates no parents in the record: if one is missing there is nothing to erase. The
// notice is written either way.
void Ledger::remove(const Path& path)
{
    if (path.empty()) {
        return;
    }
    const Path whole = wholeEntryOf(path);
    json* parent = &m_record;
    for (std::size_t i = 0; parent != nullptr && i + 1 < path.size(); ++i) {
        const auto found = parent->find(path[i]);
        parent = found != parent->end() ? &*found : nullptr;
    }
    if (parent != nullptr && parent->is_object()) {
        parent->erase(path.back());
        parent->erase(path.back() + kServedMark);
    }
    // If the same id is added again later, it has to count as new once more.
    m_added.erase(path);
    // An entry that is itself removed is told as null. A member taken out of a whole entry is told
    // by sending that entry again without it.
    if (whole.empty() || whole == path) {
        noticeAt(path) = nullptr;
    } else {
        tellWhole(whole);
    }
}

const json& Ledger::keptAt(const Path& path) const
{
    Path full = {kKeptSection};
    full.insert(full.end(), path.begin(), path.end());
    return at(full);
}

// Writes the same path twice, into the record's kept section for keptAt to read and into m_kept as
// a change to be merged. Nothing is added to the notice.
void Ledger::keep(const Path& path, json value)
{
    if (path.empty()) {
        return;
    }
    json* target = &m_record[kKeptSection];
    json* kept = &m_kept;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        // Both trees are walked in step; slot points at the walking pointer itself so that the
        // assignment moves target and kept.
        for (json** slot : {&target, &kept}) {
            if (!(*slot)->is_object()) {
                **slot = json::object();
            }
            *slot = &(**slot)[path[i]];
        }
    }
    for (json* slot : {target, kept}) {
        if (!slot->is_object()) {
            *slot = json::object();
        }
    }
    // The kept changes merge as a notice does: a null removes the member.
    (*kept)[path.back()] = value;
    // The record drops the member at once, while m_kept must go on holding the null. Leaving an
    // island clears it this way.
    if (value.is_null()) {
        target->erase(path.back());
    } else {
        (*target)[path.back()] = std::move(value);
    }
}

bool Ledger::isBaseCurrency(const std::string& name)
{
    return std::find(std::begin(kBaseCurrencies), std::end(kBaseCurrencies), name) != std::end(kBaseCurrencies);
}

// Items are spread over stacks, so their numbers are summed: stacks of 99 and 20 give 119.
long long Ledger::holding(const std::string& currency) const
{
    if (isBaseCurrency(currency)) {
        return toInteger(at({"base", currency}));
    }
    long long count = 0;
    for (const auto& item : at({"items"}).items()) {
        if (item.value().is_object() && toText(member(item.value(), "key")) == currency) {
            count = addHeld(count, toInteger(member(item.value(), "num")));
        }
    }
    return count;
}

// A base currency is lowered with no floor at zero, so callers compare with holding first, as the
// garrison card's use does. For items the shortfall is not reported: all their stacks are used up
// and the rest of the amount is dropped.
void Ledger::take(const std::string& currency, long long amount)
{
    if (amount <= 0) {
        return;
    }
    if (isBaseCurrency(currency)) {
        set({"base", currency}, holding(currency) - amount);
        return;
    }
    // The ids are copied out first because remove and set change the object being iterated.
    std::vector<std::pair<std::string, long long>> held;
    for (const auto& item : at({"items"}).items()) {
        if (item.value().is_object() && toText(member(item.value(), "key")) == currency) {
            held.emplace_back(item.key(), toInteger(member(item.value(), "num")));
        }
    }
    for (const auto& [id, num] : held) {
        // Stacks go in the text order of their ids, "10" before "9". Taking 4 from stacks of 3 and
        // 5 removes the first and leaves 4 in the second.
        const long long taken = std::min(num, amount);
        amount -= taken;
        if (taken == num) {
            remove({"items", id});
        } else {
            set({"items", id, "num"}, num - taken);
        }
        if (amount == 0) {
            break;
        }
    }
}

// Sorts an award by its type: cards, experience, base currencies, and anything else as items. Zero
// or a negative number grants nothing, so give cannot be used to charge.
void Ledger::give(const json& award)
{
    const std::string type = toText(member(award, "type"));
    const std::string key = toText(member(award, "key"));
    const long long num = toInteger(member(award, "num"));
    if (num <= 0) {
        return;
    }
    if (type == "card") {
        // Cards do not stack; each copy becomes its own entry with its own id.
        for (long long i = 0; i < num; ++i) {
            addCard(key, 1);
        }
    } else if (type == "exp" || type == "castle_exp") {
        // The castle's experience is the player's: the castle's level is his.
        addPlayerExperience(num);
    } else if (isBaseCurrency(type)) {
        // A value with a maximum beside it (compass, energy, hp) fills up to it and no further.
        const json& most = at({"base", "max_" + type});
        const long long held = holding(type);
        // With 90 held and a maximum of 100, an award of 25 gives 100. If 120 is already held, the
        // outer max keeps 120 instead of cutting it to the cap.
        const long long raised =
            most.is_number() ? std::max(held, std::min(addHeld(held, num), toInteger(most))) : addHeld(held, num);
        set({"base", type}, raised);
    } else {
        // An award may carry the item's key in "type" alone.
        addItems(key.empty() ? type : key, num);
    }
}

// One more than the highest id in the section, or 1 when it is empty. It sees only what the record
// holds now, so a new entry must be set before the next id is asked for, and the id of a removed
// last entry is given out again.
int Ledger::nextId(const char* section) const
{
    long long most = 0;
    for (const auto& entry : at({section}).items()) {
        most = std::max(most, toInteger(json(entry.key())));
    }
    // Held one below the largest int so that adding 1 cannot overflow.
    return static_cast<int>(std::min<long long>(most, std::numeric_limits<int>::max() - 1) + 1);
}

// Only the hit points depend on the level: a base of 100 with a step of 10 gives 140 at level 5.
// An unknown key gives an empty object, which adds nothing when merged into a card.
json Ledger::cardFigures(DesignTables& tables, const std::string& key, int level)
{
    level = std::clamp(level, 1, kMostLevel);
    const json row = tables.row("card.xml", "key", key);
    json figures = json::object();
    if (!row.is_object()) {
        return figures;
    }
    const std::string troopKey = toText(member(member(row, "troops"), "troop_default"));
    // A card without a default troop is not looked up, and then gets no "tp" below.
    const json troop = troopKey.empty() ? json() : tables.row("troop.xml", "key", troopKey);
    const long long might = toInteger(member(row, "might_basic"));
    const long long leadership = toInteger(member(row, "leadership_basic"));
    const long long wisdom = toInteger(member(row, "wisdom_basic"));
    const long long hp = toInteger(member(row, "hp_basic")) + toInteger(member(row, "hp_add")) * (level - 1);
    const long long attack = kTroopShare * toInteger(member(troop, "troop_atk"));
    const long long defence = kTroopShare * toInteger(member(troop, "troop_def"));
    const long long speed = kTroopShare * toInteger(member(troop, "troop_spd"));
    // The score counts a tenth of the hit points, rounded down. Might 80, leadership 70, wisdom
    // 60, troop values of 10 each (30 after the share) and 140 hit points give 210 + 90 + 14 =
    // 314.
    figures = {{"might", might},
               {"leadership", leadership},
               {"wisdom", wisdom},
               {"attack", attack},
               {"defence", defence},
               {"speed", speed},
               {"hp", hp},
               {"max_hp", hp},
               {"score", might + leadership + wisdom + attack + defence + speed + hp / 10}};
    if (!troopKey.empty()) {
        figures["tp"] = troopKey;
    }
    return figures;
}

json Ledger::itemRow(DesignTables& tables, const std::string& key)
{
    for (const char* file : kItemTables) {
        json row = tables.row(file, "key", key);
        if (row.is_object()) {
            // Notes which table the row came from; addItems tells equipment from other items by
            // it.
            row["$table"] = file;
            return row;
        }
    }
    return json();
}

int Ledger::addCard(const std::string& key, int level)
{
    const int id = nextId("cards");
    const json row = m_tables.row("card.xml", "key", key);
    const long long value = row.is_object() ? toInteger(member(row, "value")) : 0;
    const long long type = row.is_object() ? toInteger(member(row, "type")) : 1;
    // Selling prices follow the row's value: 100 gives 20 mana and 200 copper, and the mana part
    // rounds down.
    json card = {{"id", id},
                 {"key", key},
                 {"type", type},
                 {"level", level},
                 {"exp", 0},
                 {"status", 0},
                 {"lock", 0},
                 {"is_superior", 0},
                 {"sale_mana", value / 5},
                 {"sale_copper", value * 2},
                 {"equiped_items", json::object()}};
    // Type 3 cards stop at the fields above: no fight figures, no skills and an empty equipment
    // list.
    if (type != 3) {
        card.update(cardFigures(m_tables, key, level));
        card["troop_level"] = 1;
        card["learn_skills"] = json::array();
        card["unlock_loves"] = json::object();
        // Slots are keyed "1" to "5", with 0 for an empty one.
        for (int slot = 1; slot <= kEquipmentSlots; ++slot) {
            card["equiped_items"][std::to_string(slot)] = 0;
        }
    }
    set({"cards", idText(id)}, card);
    return id;
}

// Tops up the stacks already held, then opens new ones for the rest. With a stack size of 99 and
// 90 held, 120 more puts 9 on the old stack and opens stacks of 99 and 12.
void Ledger::addItems(const std::string& key, long long num)
{
    const json row = itemRow(m_tables, key);
    const long long stackSize = row.is_object() && row.contains("stack") ? toInteger(row["stack"]) : kDefaultStack;
    // A stack size of 0 or less would keep the loop that opens new stacks from ever finishing.
    const long long stack = std::max(1LL, stackSize);
    if (stack > 1) {
        // Gathered before writing, since set changes the items being walked.
        std::vector<std::pair<std::string, long long>> stacks;
        for (const auto& item : at({"items"}).items()) {
            if (toText(member(item.value(), "key")) == key) {
                stacks.emplace_back(item.key(), toInteger(member(item.value(), "num")));
            }
        }
        for (const auto& [id, has] : stacks) {
            // The inner max keeps a stack already over the size from being reduced.
            const long long added = std::min(num, std::max(0LL, stack - has));
            if (added > 0) {
                set({"items", id, "num"}, addHeld(has, added));
                num -= added;
            }
        }
    }
    const long long value = row.is_object() ? toInteger(member(row, "value")) : 0;
    const bool equipment = member(row, "$table") == "item_equip.xml";
    while (num > 0) {
        const long long taken = std::min(num, stack);
        // Asked for on each pass, after the previous stack was stored, so two stacks cannot share
        // an id.
        const int id = nextId("items");
        json item = {{"id", id}, {"key", key}, {"num", taken}, {"level", 0}, {"rcard_id", 0}, {"sale_copper", value}};
        if (equipment) {
            // Equipment starts at level 1 and shows what the next level brings: a value of 50 with
            // an upgrade of 5 gives effect 50 and next effect 55.
            const long long effect = toInteger(member(row, "provalue"));
            item["level"] = 1;
            item["effect"] = effect;
            item["next_effect"] = effect + toInteger(member(row, "upgrade"));
        }
        set({"items", idText(id)}, item);
        num -= taken;
    }
}

// "exp" holds the progress within the current level, so each level's cost is subtracted as it is
// passed. With 80 held, 200 gained and costs of 100 and 150, the total goes 280, 180, 30 and the
// player has risen two levels.
void Ledger::addPlayerExperience(long long exp)
{
    long long total = addHeld(holding("exp"), exp);
    for (;;) {
        // Read again on each pass because raisePlayerLevel writes it.
        const long long level = toInteger(at({"base", "level"}));
        const json row = m_tables.row("building_castle_lvup.xml", "lv", std::to_string(level));
        const long long needed = row.is_object() ? toInteger(member(row, "exp")) : 0;
        // A level without a row or a positive cost ends the climb; experience beyond it simply
        // adds up.
        if (needed <= 0 || total < needed) {
            break;
        }
        total -= needed;
        raisePlayerLevel();
    }
    set({"base", "exp"}, total);
}

// Raises the level by one and writes what depends on it: the card level cap, the compass cap, the
// formation boxes and the castle achievements. Spending the experience is left to the caller.
void Ledger::raisePlayerLevel()
{
    const long long level = toInteger(at({"base", "level"})) + 1;
    set({"base", "level"}, level);
    set({"base", "card_max_level"}, 2 * level);
    // The compass cap rises by the configuration's step, as the level-up shows.
    const long long compassStep =
        toInteger(member(member(member(m_tables.file("config.xml"), "config"), "common"), "add_compass"));
    // Without a positive step the cap is left unwritten and no notice goes out for it.
    if (compassStep > 0) {
        set({"base", "max_compass"}, toInteger(at({"base", "max_compass"})) + compassStep);
    }
    // A formation's boxes open one by one at the levels its row gives.
    for (const json& form : m_tables.rows("formation.xml")) {
        const std::string key = toText(member(form, "formatkey"));
        // Counts the thresholds reached: for boxes at levels 1, 5 and 10, level 6 opens two.
        long long open = 0;
        for (const json& needed : asList(member(member(form, "unlocklevel"), "level"))) {
            open += toInteger(needed) <= level ? 1 : 0;
        }
        // Written only on a change, so a level that opens nothing stays out of the notice. A
        // formation with no box open yet is not created.
        if (!key.empty() && open > 0 && toInteger(at({"lineups", key, "unlock_count"})) != open) {
            set({"lineups", key, "unlock_count"}, open);
        }
    }
    // The level itself is passed, not a step of one; countAchievements treats this kind as an
    // absolute value.
    countAchievements(Counted::CastleLevel, level);
}

namespace {

// Whether an achievement goal counts that, by its link: the castle's screen, a story chapter,
// the arena.
bool goalCounts(const json& goal, Ledger::Counted what)
{
    const json& link = member(goal, "link");
    const std::string window = toText(member(link, "link_window"));
    switch (what) {
        case Ledger::Counted::CastleLevel:
            return window == "castle_info";
        case Ledger::Counted::ChaptersCleared:
            // A story goal is known by having a chapter key, not by a window name.
            return toInteger(member(link, "link_type")) == 0 && !toText(member(link, "chapter_key")).empty();
        case Ledger::Counted::ArenaWins:
            return window == "pvp";
    }
    return false;
}

constexpr char kAchievementCounts[] = "achievement_count";
constexpr long long kGradeReached = 1;

}  // namespace

// The kept count comes first because a reached grade's "num" stands still while the count goes on.
// Without one, the largest "num" among the held grades is the starting point, or 0 if there are
// none.
long long Ledger::achievementCount(const std::string& key) const
{
    const json& kept = keptAt({kAchievementCounts, key});
    if (kept.is_number()) {
        return toInteger(kept);
    }
    long long count = 0;
    const json& grades = at({"achievement", key});
    if (grades.is_object()) {
        for (const auto& grade : grades.items()) {
            count = std::max(count, toInteger(member(grade.value(), "num")));
        }
    }
    return count;
}

// The value is the new total for the castle's level and an amount to add for the other kinds. The
// count is kept for every matching achievement, even one with no grade left to update.
void Ledger::countAchievements(Counted what, long long value)
{
    // Achievement key -> grade -> the grade's goal ("max_step").
    std::map<std::string, std::map<long long, long long>> goals;
    // Rows are grouped first so that each achievement is counted once, however many grades it has,
    // and the map puts its lowest grade first.
    for (const json& goal : m_tables.rows("achievement.xml")) {
        const std::string key = toText(member(goal, "achievement"));
        if (!key.empty() && goalCounts(goal, what)) {
            goals[key][toInteger(member(goal, "grade"))] = toInteger(member(goal, "max_step"));
        }
    }
    for (const auto& [key, grades] : goals) {
        const long long count = what == Counted::CastleLevel ? value : addHeld(achievementCount(key), value);
        keep({kAchievementCounts, key}, count);
        // Taken before the loop writes anything: storing the first grade of a new achievement must
        // not make its other grades count as known in this pass.
        const bool known = at({"achievement", key}).is_object();
        for (const auto& [grade, most] : grades) {
            const Path path = {"achievement", key, std::to_string(grade)};
            const json& held = at(path);
            // A new achievement shows its first grade; a reached grade keeps the count it was reached by.
            if (known ? !held.is_object() || toInteger(member(held, "status")) != 0 : grade != grades.begin()->first) {
                continue;
            }
            // For a goal of 5, a count of 4 gives status 0 and a count of 5 gives status 1 with
            // "num" 5. The next count skips that grade, since its status is no longer 0.
            const json counted = {{"status", count >= most ? kGradeReached : 0}, {"is_gain", 0}, {"num", count}};
            if (counted != held) {
                set(path, counted);
            }
        }
    }
}

// Adds experience to a held card, raises its level as far as the cap allows and returns the before
// and after figures. The card must exist, because the writes below would create an entry for an
// unknown id.
json Ledger::addCardExperience(int cardId, long long exp)
{
    const std::string id = idText(cardId);
    // A copy, so the old hit points can still be read after the writes below.
    const json card = at({"cards", id});
    const std::string key = toText(member(card, "key"));
    const long long oldLevel = toInteger(member(card, "level"));
    const long long oldExp = toInteger(member(card, "exp"));
    long long cap = toInteger(at({"base", "card_max_level"}));
    if (cap <= 0) {
        // The same rule raisePlayerLevel uses, for a record without the cap: player level 12
        // allows cards up to 24.
        cap = 2 * toInteger(at({"base", "level"}));
    }
    long long level = oldLevel;
    long long total = addHeld(oldExp, exp);
    // At level 3 with 40 held, a gain of 100 against a cost of 90 gives level 4 with 50 left. At
    // the cap the loop does not run and the experience just accumulates.
    while (level < cap) {
        const json row = m_tables.row("card_levelup.xml", "lvnumber", std::to_string(level));
        const long long needed = row.is_object() ? toInteger(member(row, "exp")) : 0;
        if (needed <= 0 || total < needed) {
            break;
        }
        total -= needed;
        ++level;
    }
    set({"cards", id, "exp"}, total);
    if (level != oldLevel) {
        set({"cards", id, "level"}, level);
        // The card's hit points grow by its row's step a level; it comes out of the fight whole.
        const json row = m_tables.row("card.xml", "key", key);
        // Grows from the card's own maximum, not from the table's base: 100 with a step of 10 over
        // two levels gives 120.
        const long long grown = toInteger(member(card, "max_hp")) +
                                (row.is_object() ? toInteger(member(row, "hp_add")) : 0) * (level - oldLevel);
        set({"cards", id, "max_hp"}, grown);
        set({"cards", id, "hp"}, grown);
    }
    return {{"card_key", key},    {"id", cardId},     {"old_level", oldLevel}, {"old_exp", oldExp},
            {"now_level", level}, {"now_exp", total}, {"add_exp", exp}};
}

}  // namespace standin
