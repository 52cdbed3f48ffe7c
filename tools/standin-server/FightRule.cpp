// The "fight" rule: every fight of the game from the player's own cards. The player fields his
// line-up as the record holds it (an island fight, the one card he picked), each card with its
// level and figures; the enemy is the one he picked, as the tables or the list he was shown
// give it; the outcome follows the two sides' strength unless the option "outcome" ("won",
// "lost") fixes it; the battle maker writes the fight; what a win pays (the mission table's
// rewards and experience, or the option "awards") arrives in the record, and a mission's
// progress with it; an island won is the player's and pays the entry's "add_num" of its
// "add_type"; a raid's fight settles its encounter ("raid_battle_result" 1 won, 3 lost). The
// result lists every card that fought, with the experience the fight brought it.
//
// Options: "fight" names the kind: "mission" ("rmission.attack" [mission]), "sweep"
// ("rmission.sweep" [mission, 0 once | 1 up to ten times]), "monster" ("monster.attack"
// [owner, 0 once | 1 three times]: the monster of the owner's page, "monster.get_monster", at the
// attacks the page counts), "arena" ("rarena.fight"
// [index in "rarena.enter"'s "opp_list"]), "ladder" ("rmatch.attack" [uid in "rmatch.init"'s
// "opp_list"]), "duel" ("rfriend.match" [uid in "rfriend.get_list"'s "friend_list"]), "raid"
// ("rdock.attack_raid" [uid of the dock's "meet_player_infos"]) and "island" ("island.do_fight"
// [status, card, room in "island.get_list"'s "room_list", offer]). "pay" ({currency: amount})
// is spent on every fight.

#include <algorithm>
#include <map>

#include "tools/standin-server/AwardClaims.h"
#include "tools/standin-server/BattleMaker.h"
#include "tools/standin-server/Ledger.h"
#include "tools/standin-server/ScenarioRules.h"

namespace standin {

using nlohmann::json;

namespace {

constexpr int kMostSweeps = 10;
// The sea monster's triple attack: three attacks at once, for the table's price in cash.
constexpr long long kTripleAttacks = 3;
// A mission's crews are half as hardy as a player's card of their level.
constexpr long long kCrewShare = 2;
// Where a mission's crew stands: its leader in the middle, the others beside him.
const int kCrewPlaces[] = {5, 4, 6};
const char* const kCrewCards[] = {"card_pirate", "card_archer"};
constexpr long long kSecondHandLevel = 5;
constexpr int kLoneCardPlace = 5;
constexpr long long kMostFigure = 1000000000;
constexpr char kFallbackTroop[] = "troop_sword";
constexpr char kFallbackEnemy[] = "card_captain";

enum BattleType { kMission = 0, kRaid = 1, kArena = 2, kDuel = 3, kSweep = 5, kIsland = 6, kMonster = 7, kLadder = 8 };

struct Kind {
    const char* name;
    int battleType;
};
const Kind kKinds[] = {{"mission", kMission}, {"sweep", kSweep}, {"monster", kMonster}, {"arena", kArena},
                       {"ladder", kLadder},   {"duel", kDuel},   {"raid", kRaid},       {"island", kIsland}};

// A figure of a fight, within what a card can have (a record's values come from outside).
long long figure(long long value)
{
    return std::clamp(value, 0LL, kMostFigure);
}

// A card of the table at a level, on a place, its figures from the tables.
Fighter tableFighter(DesignTables& tables, const std::string& key, long long level, int slot, long long share = 1)
{
    Fighter fighter;
    fighter.slot = slot;
    fighter.key = key;
    fighter.level = std::clamp<long long>(level, 1, Ledger::kMostLevel);
    const json figures = Ledger::cardFigures(tables, key, static_cast<int>(fighter.level));
    fighter.troop = toText(member(figures, "tp"));
    if (fighter.troop.empty()) {
        fighter.troop = kFallbackTroop;
    }
    fighter.hp = std::max(1LL, toInteger(member(figures, "hp")) / share);
    fighter.maxHp = fighter.hp;
    fighter.attack = toInteger(member(figures, "attack"));
    fighter.defence = toInteger(member(figures, "defence"));
    fighter.speed = toInteger(member(figures, "speed"));
    return fighter;
}

// One of the player's cards as the record holds it.
Fighter cardFighter(Ledger& ledger, const std::string& id, int slot)
{
    const json& card = ledger.at({"cards", id});
    Fighter fighter =
        tableFighter(ledger.tables(), toText(member(card, "key")), toInteger(member(card, "level")), slot);
    fighter.cardId = static_cast<int>(toInteger(json(id)));
    if (!toText(member(card, "tp")).empty()) {
        fighter.troop = toText(member(card, "tp"));
    }
    fighter.maxHp = std::max(1LL, figure(toInteger(member(card, "max_hp"))));
    fighter.hp = figure(toInteger(member(card, "hp"))) > 0 ? figure(toInteger(member(card, "hp"))) : fighter.maxHp;
    fighter.attack = figure(toInteger(member(card, "attack")));
    fighter.defence = figure(toInteger(member(card, "defence")));
    fighter.speed = figure(toInteger(member(card, "speed")));
    return fighter;
}

// The boxes of a formation in their opening order.
std::vector<int> formationBoxes(DesignTables& tables, const std::string& key)
{
    std::vector<int> boxes;
    for (const json& box : asList(member(member(tables.row("formation.xml", "formatkey", key), "formbox"), "box"))) {
        boxes.push_back(static_cast<int>(toInteger(box)));
    }
    return boxes;
}

// The line-up the record holds: the formation's boxes with the cards set on them; the main
// card leads.
BattleSide lineupSide(Ledger& ledger)
{
    BattleSide side;
    const std::vector<int> boxes = formationBoxes(ledger.tables(), toText(ledger.at({"base", "base_lineup_key"})));
    const json ids = asList(ledger.at({"base", "base_lineup_info"}));
    const std::string mainCard = toText(ledger.at({"base", "main_card_id"}));
    for (std::size_t i = 0; i < ids.size() && i < boxes.size(); ++i) {
        const std::string id = toText(ids[i]);
        if (id != "0" && ledger.at({"cards", id}).is_object()) {
            side.fighters.push_back(cardFighter(ledger, id, boxes[i]));
            side.leaderSlot = id == mainCard || side.leaderSlot == 0 ? boxes[i] : side.leaderSlot;
        }
    }
    if (side.fighters.empty() && ledger.at({"cards", mainCard}).is_object()) {
        side.fighters.push_back(cardFighter(ledger, mainCard, boxes.empty() ? kLoneCardPlace : boxes[0]));
        side.leaderSlot = side.fighters.front().slot;
    }
    std::sort(side.fighters.begin(), side.fighters.end(),
              [](const Fighter& a, const Fighter& b) { return a.slot < b.slot; });
    return side;
}

// Another player's crew: his leader card and the table's other heroes on as many boxes of his
// formation as his level opens, all at his level; named as his list names him.
BattleSide playerCrew(DesignTables& tables, const std::string& name, long long level, const std::string& leaderKey,
                      const std::string& formation)
{
    BattleSide side;
    side.username = name;
    std::vector<int> boxes = formationBoxes(tables, formation);
    std::size_t open = 0;
    for (const json& needed :
         asList(member(member(tables.row("formation.xml", "formatkey", formation), "unlocklevel"), "level"))) {
        open += toInteger(needed) <= level ? 1 : 0;
    }
    if (boxes.empty()) {
        boxes = {kLoneCardPlace};
    }
    open = std::clamp<std::size_t>(open, 1, boxes.size());
    std::vector<std::string> keys = {leaderKey};
    for (const json& row : tables.rows("card.xml")) {
        const std::string key = toText(member(row, "key"));
        if (toInteger(member(row, "type")) == 1 && toInteger(member(row, "value")) > 0 && key != leaderKey) {
            keys.push_back(key);
        }
    }
    for (std::size_t i = 0; i < open && i < keys.size(); ++i) {
        side.fighters.push_back(tableFighter(tables, keys[i], level, boxes[i]));
    }
    side.leaderSlot = boxes[0];
    std::sort(side.fighters.begin(), side.fighters.end(),
              [](const Fighter& a, const Fighter& b) { return a.slot < b.slot; });
    return side;
}

// The mission's row and its chapter's key, from the chapter table's mission files.
json missionRow(DesignTables& tables, const std::string& key, std::string& chapter)
{
    for (const json& row : tables.rows("chapter.xml")) {
        const std::string file = toText(member(row, "mission"));
        const json mission = file.empty() ? json() : tables.row("chapter_info/" + file, "key", key);
        if (mission.is_object()) {
            chapter = toText(member(row, "key"));
            return mission;
        }
    }
    return json();
}

// A mission's crew: the enemy leader of its row and a hand, from the fifth level two, at the
// mission's level; named by the mission.
BattleSide missionCrew(DesignTables& tables, const json& mission)
{
    BattleSide side;
    const long long level = toInteger(member(mission, "level"));
    std::string head = toText(member(mission, "head"));
    if (!tables.row("card.xml", "key", head).is_object()) {
        head = kFallbackEnemy;
    }
    std::vector<std::string> keys = {head};
    for (const char* hand : kCrewCards) {
        if (keys.size() < (level >= kSecondHandLevel ? 3u : 2u)) {
            keys.push_back(hand);
        }
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        side.fighters.push_back(tableFighter(tables, keys[i], level, kCrewPlaces[i], kCrewShare));
    }
    side.leaderSlot = kCrewPlaces[0];
    side.username = toText(member(mission, "name"));
    std::sort(side.fighters.begin(), side.fighters.end(),
              [](const Fighter& a, const Fighter& b) { return a.slot < b.slot; });
    return side;
}

// The sea monster of the owner's page as it was shown and his fights left it: its card, level
// and hit points left.
BattleSide monsterSide(const RuleCall& call, const json& page, std::string& monsterKey)
{
    DesignTables& tables = call.ledger.tables();
    // A page that names no monster of the table is fought as the table's first.
    json boss = seaMonsterRow(tables, toText(member(page, "monster_key")));
    const json bosses = seaMonsters(tables);
    if (boss.is_null() && !bosses.empty()) {
        boss = bosses[0];
    }
    monsterKey = toText(member(boss, "key"));
    const long long level =
        page.is_object() ? toInteger(member(page, "level")) : toInteger(call.ledger.at({"base", "level"}));
    BattleSide side;
    Fighter monster = tableFighter(tables, toText(member(boss, "card_key")), level, kLoneCardPlace);
    if (page.is_object() && toInteger(member(page, "hp")) > 0) {
        monster.hp = figure(toInteger(member(page, "hp")));
        monster.maxHp = std::max(monster.hp, figure(toInteger(member(page, "max_hp"))));
    }
    side.fighters.push_back(monster);
    side.leaderSlot = kLoneCardPlace;
    return side;
}

// The entry of a list the player was shown whose member field holds the call's parameter, or
// whose index it is (no field).
json shownEntry(const RuleCall& call, const char* request, const char* list, const char* field, std::size_t index = 0)
{
    const json entries = asList(member(call.book.shown(request), list));
    const std::string wanted = callParam(call, index);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (field == nullptr ? std::to_string(i) == wanted : toText(member(entries[i], field)) == wanted) {
            return entries[i];
        }
    }
    return json();
}

// The other player of a list entry: name, level, leader card and formation by their members.
BattleSide opponentCrew(const RuleCall& call, const json& entry, const char* cardField, const char* formationField)
{
    DesignTables& tables = call.ledger.tables();
    const long long ownLevel = toInteger(call.ledger.at({"base", "level"}));
    const long long level = entry.is_object() ? toInteger(member(entry, "level")) : ownLevel;
    std::string leader = toText(member(entry, cardField));
    if (!tables.row("card.xml", "key", leader).is_object()) {
        leader = kFallbackEnemy;
    }
    std::string formation = toText(member(entry, formationField));
    if (formationBoxes(tables, formation).empty()) {
        formation = toText(call.ledger.at({"base", "base_lineup_key"}));
    }
    return playerCrew(tables, toText(member(entry, "name")), std::max(1LL, level), leader, formation);
}

// An island: the chosen card alone against the island's guard, one hand at the card's level.
void islandSides(const RuleCall& call, BattleSide& player, BattleSide& opp)
{
    Ledger& ledger = call.ledger;
    const std::string cardId = callParam(call, 1);
    if (ledger.at({"cards", cardId}).is_object()) {
        player.fighters.push_back(cardFighter(ledger, cardId, kLoneCardPlace));
        player.leaderSlot = kLoneCardPlace;
    }
    const json room = shownEntry(call, "island.get_list", "room_list", "room_id", 2);
    const long long level = player.fighters.empty() ? 1 : player.fighters.front().level;
    opp.fighters.push_back(tableFighter(ledger.tables(), kCrewCards[0], level, kLoneCardPlace, kCrewShare));
    opp.leaderSlot = kLoneCardPlace;
    opp.username = toText(member(room, "capture_name"));
}

// A fighting card's entry in the result when the fight brought it nothing.
json cardAsItWas(const Ledger& ledger, int cardId)
{
    const json& card = ledger.at({"cards", std::to_string(cardId)});
    const long long level = toInteger(member(card, "level"));
    const long long exp = toInteger(member(card, "exp"));
    return {{"card_key", toText(member(card, "key"))},
            {"id", cardId},
            {"old_level", level},
            {"old_exp", exp},
            {"now_level", level},
            {"now_exp", exp},
            {"add_exp", 0}};
}

// A mission's state in the record, or a fresh one from its row.
json missionState(Ledger& ledger, const json& row, const std::string& key, const std::string& chapter)
{
    json state = ledger.at({"missions", key});
    if (!state.is_object()) {
        state = {{"chapter_key", chapter},
                 {"status", 0},
                 {"star", 0},
                 {"attack_times", 0},
                 {"max_attack_times", toInteger(member(row, "limit"))},
                 {"is_first_attack", 1},
                 {"is_open_box", 0}};
    }
    // The entry names its chapter, not itself: the mission's key is its place in the record.
    state.erase("key");
    state["chapter_key"] = chapter;
    return state;
}

// A box stage ("icon_type" this or above) is opened, never fought: a chapter's clearing asks
// nothing of it.
constexpr long long kBoxStageType = 100;

// Whether a mission opens a chapter when won.
bool opensChapter(const json& mission)
{
    const std::string opened = toText(member(mission, "open_chapter"));
    return !opened.empty() && opened != "0";
}

// A chapter's pass mission, the one its pass award panel names: the first of its missions in key
// order that opens a chapter; empty when none does (the last chapter).
std::string passMission(const json& missions)
{
    std::string pass;
    for (const json& mission : missions) {
        const std::string key = toText(member(mission, "key"));
        if (opensChapter(mission) && (pass.empty() || key < pass)) {
            pass = key;
        }
    }
    return pass;
}

// A won mission opens the missions that require it and the chapter it leads to. Its chapter is
// cleared once its pass mission is won, or, when it has none, once all its fights are won; it is
// perfect once all its fights have three stars.
void missionWon(Ledger& ledger, const std::string& key, const std::string& chapter, const json& row)
{
    DesignTables& tables = ledger.tables();
    for (const json& chapterRow : tables.rows("chapter.xml")) {
        const std::string chapterKey = toText(member(chapterRow, "key"));
        const std::string file = toText(member(chapterRow, "mission"));
        bool allWon = true;
        bool perfect = true;
        std::size_t fights = 0;
        const json missions = file.empty() ? json::array() : tables.rows("chapter_info/" + file);
        for (const json& mission : missions) {
            const std::string missionKey = toText(member(mission, "key"));
            if (toText(member(mission, "require_mission")) == key && !ledger.at({"missions", missionKey}).is_object()) {
                ledger.set({"missions", missionKey}, missionState(ledger, mission, missionKey, chapterKey));
            }
            if (toInteger(member(mission, "icon_type")) >= kBoxStageType) {
                continue;
            }
            ++fights;
            const json& state = ledger.at({"missions", missionKey});
            allWon = allWon && toInteger(member(state, "status")) == 1;
            perfect = perfect && toInteger(member(state, "star")) >= 3;
        }
        const json& held = ledger.at({"chapters", chapterKey});
        if (chapterKey == chapter && held.is_object() && fights > 0) {
            const std::string pass = passMission(missions);
            const bool cleared =
                pass.empty() ? allWon : toInteger(member(ledger.at({"missions", pass}), "status")) == 1;
            if (cleared && toInteger(member(held, "status")) != 1) {
                ledger.set({"chapters", chapterKey, "status"}, 1);
                ledger.countAchievements(Ledger::Counted::ChaptersCleared, 1);
            }
            if (perfect && toInteger(member(held, "perfect")) != 1) {
                ledger.set({"chapters", chapterKey, "perfect"}, 1);
            }
        }
    }
    const std::string opened = toText(member(row, "open_chapter"));
    if (opensChapter(row) && !ledger.at({"chapters", opened}).is_object()) {
        ledger.set({"chapters", opened},
                   {{"status", 0}, {"perfect", 0}, {"pass_is_award", 0}, {"perfect_is_award", 0}});
    }
}

}  // namespace

RuleAnswer fightRule(const RuleCall& call)
{
    RuleAnswer answer;
    Ledger& ledger = call.ledger;
    DesignTables& tables = ledger.tables();
    const std::string kindName = toText(member(call.options, "fight"));
    const Kind* kind = nullptr;
    for (const Kind& candidate : kKinds) {
        kind = kindName == candidate.name ? &candidate : kind;
    }
    const std::string outcome = toText(member(call.options, "outcome"));
    const json& awardsOption = member(call.options, "awards");
    const json& pay = member(call.options, "pay");
    if (kind == nullptr || (outcome != "" && outcome != "won" && outcome != "lost") ||
        (!awardsOption.is_null() && !awardsOption.is_array()) || (!pay.is_null() && !pay.is_object())) {
        answer.mistake =
            "\"fight\" must name a kind of fight, \"outcome\" be \"won\" or \"lost\", \"awards\" a list, "
            "\"pay\" an object of amounts";
        return answer;
    }

    BattleSide player = lineupSide(ledger);
    BattleSide opp;
    json awards = json::array();
    for (const json& entry : asList(awardsOption)) {
        awards.push_back(awardEntry(entry));
    }
    long long experience = 0;
    long long times = 1;
    json mission;
    std::string missionKey;
    std::string chapter;
    std::string monsterKey;
    // A sea monster's attacks: those this fight spends and those its page leaves him.
    long long monsterAttacks = 0;
    long long monsterAttacksLeft = 0;
    bool attacksCounted = false;
    switch (kind->battleType) {
        case kMission:
        case kSweep: {
            missionKey = callParam(call, 0);
            mission = missionRow(tables, missionKey, chapter);
            if (!mission.is_object()) {
                answer.error = kErrorRefused;
                return answer;
            }
            const json state = missionState(ledger, mission, missionKey, chapter);
            const long long left =
                toInteger(member(state, "max_attack_times")) - toInteger(member(state, "attack_times"));
            if (kind->battleType == kSweep && callParam(call, 1) == "1") {
                times = std::min<long long>({left, kMostSweeps, ledger.holding("compass")});
            }
            if (left < 1 || times < 1) {
                answer.error = kErrorNoAttacksLeft;
                return answer;
            }
            opp = missionCrew(tables, mission);
            for (const json& entry : asList(member(member(mission, "show_reward"), "award"))) {
                awards.push_back(awardEntry(entry));
            }
            experience = toInteger(member(member(mission, "mustaward"), "num"));
            break;
        }
        case kMonster: {
            const std::string owner = callParam(call, 0);
            const json page = seaMonsterAsFought(ledger, owner, call.book.shown("monster.get_monster", owner));
            const json& base = member(page, "monster_base_info");
            const json& attacksLeft = member(member(page, "monster_role_info"), "fight_times");
            // A monster its page shows killed is fought no more.
            if (!member(base, "alive").is_null() && toInteger(member(base, "alive")) == 0) {
                answer.error = kErrorRefused;
                return answer;
            }
            monsterAttacks = callParam(call, 1) == "1" ? kTripleAttacks : 1;
            // The page tells the attacks he has left; without one there is nothing to count.
            attacksCounted = !attacksLeft.is_null();
            monsterAttacksLeft = toInteger(attacksLeft);
            if (attacksCounted && monsterAttacksLeft < monsterAttacks) {
                answer.error = kErrorNoAttacksLeft;
                return answer;
            }
            opp = monsterSide(call, base, monsterKey);
            answer.data["monster_key"] = monsterKey;
            break;
        }
        case kArena:
            opp = opponentCrew(call, shownEntry(call, "rarena.enter", "opp_list", nullptr), "card_key", "lineup_key");
            break;
        case kLadder:
            opp = opponentCrew(call, shownEntry(call, "rmatch.init", "opp_list", "uid"), "card_key", "lineup_key");
            break;
        case kDuel:
            opp = opponentCrew(call, shownEntry(call, "rfriend.get_list", "friend_list", "uid"), "card_key",
                               "base_lineup_key");
            break;
        case kRaid: {
            json met;
            for (const json& entry : asList(ledger.at({"building", "dock", "meet_player_infos"}))) {
                met = toText(member(entry, "uid")) == callParam(call, 0) ? entry : met;
            }
            opp = opponentCrew(call, met, "main_card_key", "lineup_key");
            break;
        }
        case kIsland:
            player = BattleSide();
            islandSides(call, player, opp);
            break;
    }
    if (player.fighters.empty() || opp.fighters.empty()) {
        answer.error = kErrorRefused;
        return answer;
    }
    const json unknown = unknownAward(awards);
    if (!unknown.is_null()) {
        answer.mistake = "an award of a type no award kind knows: " + unknown.dump();
        return answer;
    }

    // What every fight spends: a mission's compass point a time, and the option's price.
    std::map<std::string, long long> spent;
    if (kind->battleType == kMission || kind->battleType == kSweep) {
        spent["compass"] = times;
    }
    if (monsterAttacks == kTripleAttacks) {
        spent["cash"] +=
            toInteger(member(member(member(tables.file("friend_boss.xml"), "friend_boss"), "config"), "triple_cost"));
    }
    for (const auto& amount : pay.items()) {
        spent[amount.key()] += toInteger(amount.value());
    }
    for (const auto& [currency, amount] : spent) {
        if (ledger.holding(currency) < amount) {
            answer.error = kErrorCannotPay;
            return answer;
        }
    }
    for (const auto& [currency, amount] : spent) {
        ledger.take(currency, amount);
    }

    const bool won =
        outcome.empty() ? sideStrength(player) >= sideStrength(opp) || kind->battleType == kSweep : outcome == "won";
    BattleEnd end = makeBattle(player, opp, won, kind->battleType, tables);
    json& base = end.record["base"];
    const bool gainsExperience = won && experience > 0;
    if (won) {
        json shown = json::array();
        for (long long time = 0; time < times; ++time) {
            for (const json& paid : awards) {
                ledger.give(paid);
                shown.push_back(paid);
            }
        }
        base["awards"] = shown;
        if (gainsExperience) {
            ledger.addPlayerExperience(experience * times);
            base["result"]["add_exp"] = experience * times;
        }
    }
    // Every card that fought is listed, with what the fight brought it.
    for (const Fighter& fighter : player.fighters) {
        base["result"]["cards"].push_back(gainsExperience ? ledger.addCardExperience(fighter.cardId, experience * times)
                                                          : cardAsItWas(ledger, fighter.cardId));
    }
    if (kind->battleType == kIsland && won) {
        // The island is his; the capture pays what the reply tells.
        keepIslandWon(ledger, callParam(call, 3), callParam(call, 2));
        const std::string type = toText(member(call.data, "add_type"));
        ledger.give({{"type", type}, {"key", type}, {"num", toInteger(member(call.data, "add_num"))}});
    }
    if (kind->battleType == kMonster) {
        // The monster keeps what the fight left it (a triple attack strikes three times) and the
        // attacks are spent, for its page to show.
        const long long start = opp.fighters.front().hp;
        keepSeaMonsterFought(ledger, callParam(call, 0), monsterKey, start - (start - end.oppHpLeft) * monsterAttacks);
        if (attacksCounted) {
            keepSeaMonsterAttacks(ledger, callParam(call, 0), monsterAttacksLeft - monsterAttacks);
        }
    }
    if (kind->battleType == kDuel) {
        // The friend's card shows the duel fought.
        ledger.keep({kFriendsTried, callParam(call, 0)}, 1);
    }
    if (kind->battleType == kArena && won) {
        ledger.countAchievements(Ledger::Counted::ArenaWins, 1);
    }
    if (kind->battleType == kRaid) {
        // The encounter is settled: a lost fight costs the spoils their lost share.
        ledger.set({"building", "dock", "raid_battle_result"}, won ? kRaidWon : kRaidLost);
    }
    if (!missionKey.empty()) {
        json state = missionState(ledger, mission, missionKey, chapter);
        state["attack_times"] = toInteger(member(state, "attack_times")) + times;
        if (won) {
            state["status"] = 1;
            state["star"] = std::max<long long>(toInteger(member(state, "star")), end.stars);
            state["is_first_attack"] = 0;
        }
        ledger.set({"missions", missionKey}, state);
        if (won) {
            missionWon(ledger, missionKey, chapter, mission);
            updateChapterTasks(ledger, chapter);
        }
    }
    answer.data["battle_data"] = end.record;
    answer.data["error"] = 0;
    return answer;
}

}  // namespace standin
