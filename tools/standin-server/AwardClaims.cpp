// The claims of awards the client shows from a table: each pays the row the player claims, added
// to what he holds, refuses a claim not yet earned or already taken, and marks the claim taken.

#include "tools/standin-server/AwardClaims.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tools/standin-server/DesignTables.h"

namespace standin {

using nlohmann::json;

namespace {

// The daily tasks' table and a task's status in the record: finished and waiting, claimed.
constexpr char kDailyTasks[] = "daily_task.xml";
constexpr long long kTaskFinished = 1;
constexpr long long kTaskClaimed = 2;
// A chapter task box's status: earned and waiting, taken.
constexpr long long kBoxReady = 1;
constexpr long long kBoxTaken = 2;
// The member of a chapter's entry in "chapters_task" that holds its boxes when it has none yet.
constexpr char kTaskList[] = "tasks";
// The activities' table: "action1" the first-recharge gift, "action4" the witch's windows,
// "action6" the level rewards.
constexpr char kOperations[] = "operations.xml";
// A login day, the first recharge: claimable, claimed.
constexpr long long kClaimable = 1;
constexpr long long kClaimed = 2;
// The refusal the witch and the first-recharge screens read as "already taken".
constexpr int kErrorTaken = 2;
// The refusal the recharge activity screens read as "already taken".
constexpr int kErrorLevelTaken = 3;
constexpr long long kPercent = 100;
constexpr long long kSecondsADay = 86400;
constexpr long long kRiteHour = 3600;
// More compass points short than any maximum holds: a full compass's countdown stays countable.
constexpr long long kMostShort = 1000000000;

void refuse(Claim& claim, int error = kErrorRefused)
{
    claim.error = error;
}

// The awards of a table row's list ("awardlist", "awards", "award_list"): its "award" entries, or
// the list itself when it is already an array of awards.
void addAwards(Claim& claim, const json& list)
{
    const json& inner = member(list, "award");
    for (const json& award : asList(list.is_array() ? list : inner)) {
        claim.awards.push_back(awardEntry(award));
    }
}

// "rdailytask.award" [task]: the awards its row of the task table lists. A task not finished, or
// already claimed, is refused; the task is claimed.
void dailyTask(const RuleCall& call, Claim& claim)
{
    Ledger& ledger = call.ledger;
    const std::string key = callParam(call, 0);
    const json row = key.empty() ? json() : ledger.tables().row(kDailyTasks, "key", key);
    if (!row.is_object() || toInteger(ledger.at({"module", "daily_task", key, "status"})) != kTaskFinished) {
        return refuse(claim);
    }
    addAwards(claim, member(row, "awardlist"));
    claim.marks.push_back({{"module", "daily_task", key, "status"}, kTaskClaimed});
}

// "ract.grade_reward" [level]: the awards of that level's goal of the level-reward activity. A
// level the player has not reached, or one not waiting in his "grade_reward", is refused; the
// notice names the level, which the client takes as claimed.
void levelReward(const RuleCall& call, Claim& claim)
{
    Ledger& ledger = call.ledger;
    const std::string level = callParam(call, 0);
    json goal;
    for (const json& candidate :
         asList(member(member(member(ledger.tables().file(kOperations), "actions"), "action6"), "goal"))) {
        if (!level.empty() && toText(member(candidate, "rolelv")) == level && goal.is_null()) {
            goal = candidate;
        }
    }
    if (!goal.is_object() || ledger.at({"act", "grade_reward", level}).is_null() ||
        toInteger(json(level)) > toInteger(ledger.at({"base", "level"}))) {
        return refuse(claim);
    }
    addAwards(claim, member(goal, "awards"));
    claim.marks.push_back({{"act", "grade_reward", level}, 0});
}

// A chapter's tasks from its row's task file, in the order of their "index".
json chapterTaskRows(DesignTables& tables, const std::string& chapter)
{
    const std::string file = toText(member(tables.row("chapter.xml", "key", chapter), "task"));
    json rows = file.empty() ? json::array() : tables.rows("chapter_info/" + file);
    std::stable_sort(rows.begin(), rows.end(), [](const json& a, const json& b) {
        return toInteger(member(a, "index")) < toInteger(member(b, "index"));
    });
    return rows;
}

// The name of a chapter's box list in its "chapters_task" entry (its first member), and the list.
std::pair<std::string, json> chapterBoxes(const Ledger& ledger, const std::string& chapter)
{
    const json& entry = ledger.at({"chapters_task", chapter});
    if (entry.is_object() && !entry.empty() && entry.begin()->is_array()) {
        return {entry.begin().key(), *entry.begin()};
    }
    return {kTaskList, json::array()};
}

// The stars the player's missions of a chapter hold.
long long chapterStars(const Ledger& ledger, const std::string& chapter)
{
    long long stars = 0;
    for (const auto& mission : ledger.at({"missions"}).items()) {
        if (toText(member(mission.value(), "chapter_key")) == chapter) {
            stars = addHeld(stars, toInteger(member(mission.value(), "star")));
        }
    }
    return stars;
}

// "rplayer.get_chapter_task_award" [task]: the task's "award_list"; its box must be ready and its
// stars ("var3") held by the chapter's missions, whatever a stored record marks; the box is
// taken.
void chapterTask(const RuleCall& call, Claim& claim)
{
    Ledger& ledger = call.ledger;
    const std::string key = callParam(call, 0);
    for (const json& chapterRow : ledger.tables().rows("chapter.xml")) {
        const std::string chapter = toText(member(chapterRow, "key"));
        const json tasks = chapterTaskRows(ledger.tables(), chapter);
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            if (key.empty() || toText(member(tasks[i], "key")) != key) {
                continue;
            }
            auto [name, boxes] = chapterBoxes(ledger, chapter);
            if (i >= boxes.size() || toInteger(member(boxes[i], "status")) != kBoxReady ||
                chapterStars(ledger, chapter) < toInteger(member(tasks[i], "var3"))) {
                return refuse(claim);
            }
            boxes[i]["status"] = kBoxTaken;
            addAwards(claim, member(tasks[i], "award_list"));
            claim.marks.push_back({{"chapters_task", chapter, name}, boxes});
            return;
        }
    }
    refuse(claim);
}

// "rchapter.get_award" [chapter, 1 pass | 2 perfect]: the chapter row's "clearing" or
// "clearing_all" awards, once the chapter is cleared or perfect, once.
void chapterAward(const RuleCall& call, Claim& claim)
{
    Ledger& ledger = call.ledger;
    const std::string chapter = callParam(call, 0);
    const bool perfect = callParam(call, 1) == "2";
    const json row = chapter.empty() ? json() : ledger.tables().row("chapter.xml", "key", chapter);
    const json& held = ledger.at({"chapters", chapter});
    const char* earned = perfect ? "perfect" : "status";
    const char* taken = perfect ? "perfect_is_award" : "pass_is_award";
    if (!row.is_object() || (callParam(call, 1) != "1" && !perfect) || toInteger(member(held, earned)) != 1 ||
        toInteger(member(held, taken)) >= 1) {
        return refuse(claim);
    }
    addAwards(claim, member(row, perfect ? "clearing_all" : "clearing"));
    claim.marks.push_back({{"chapters", chapter, taken}, 1});
}

// "rplayer.get_ach_award" [achievement, grade]: the grade's row of the achievement table; the
// grade must be reached and not yet claimed. Claimed, the next grade of the table is the one the
// player works on, with the count he has now.
void achievement(const RuleCall& call, Claim& claim)
{
    Ledger& ledger = call.ledger;
    const std::string key = callParam(call, 0);
    const long long grade = toInteger(json(callParam(call, 1)));
    json row;
    json next;
    for (const json& candidate : ledger.tables().rows("achievement.xml")) {
        if (toText(member(candidate, "achievement")) == key && !key.empty()) {
            const long long its = toInteger(member(candidate, "grade"));
            row = its == grade ? candidate : row;
            next = its == grade + 1 ? candidate : next;
        }
    }
    const std::string gradeKey = std::to_string(grade);
    const json& held = ledger.at({"achievement", key, gradeKey});
    if (!row.is_object() || toInteger(member(held, "status")) != 1 || toInteger(member(held, "is_gain")) != 0) {
        return refuse(claim);
    }
    addAwards(claim, member(row, "awardlist"));
    // The ledger tells the grade whole, its status and count with it: the client replaces a grade.
    claim.marks.push_back({{"achievement", key, gradeKey, "is_gain"}, 1});
    const std::string nextKey = std::to_string(grade + 1);
    if (next.is_object() && ledger.at({"achievement", key, nextKey}).is_null()) {
        // The count as it stands now, not as it stood when the claimed grade was reached.
        const long long progress = ledger.achievementCount(key);
        claim.marks.push_back(
            {{"achievement", key, nextKey},
             {{"status", progress >= toInteger(member(next, "max_step")) ? 1 : 0}, {"is_gain", 0}, {"num", progress}}});
    }
}

// "ract.login_reward" [day]: the day's row of the login-day table, claimable once.
void loginDay(const RuleCall& call, Claim& claim)
{
    Ledger& ledger = call.ledger;
    const std::string day = callParam(call, 0);
    const json row = day.empty() ? json() : ledger.tables().row("days_reward.xml", "day", day);
    if (!row.is_object() || toInteger(ledger.at({"act", "login_bag", day, "status"})) != kClaimable) {
        return refuse(claim);
    }
    addAwards(claim, member(row, "awardlist"));
    claim.marks.push_back({{"act", "login_bag", day, "status"}, kClaimed});
}

// "ract.get_award_from_witch": the award of the witch's window open now (noon or night: the
// record's pending time point is the window's close), once a window.
void witch(const RuleCall& call, Claim& claim)
{
    Ledger& ledger = call.ledger;
    const json& state = ledger.at({"act", "witch"});
    int pending = 4;
    for (int i = 3; i >= 0; --i) {
        pending = toInteger(member(state, std::to_string(i))) < 0 ? i : pending;
    }
    const json windows =
        asList(member(member(member(ledger.tables().file(kOperations), "actions"), "action4"), "actiontime"));
    const std::size_t window = pending == 1 ? 0 : 1;
    if ((pending != 1 && pending != 3) || window >= windows.size()) {
        return refuse(claim);
    }
    const std::string status = window == 0 ? "status1" : "status2";
    if (toInteger(member(state, status)) == 1) {
        return refuse(claim, kErrorTaken);
    }
    addAwards(claim, json::array({member(windows[window], "award")}));
    claim.marks.push_back({{"act", "witch", status}, 1});
}

// "ract.first_recharge_reward": the first-recharge gift of the activities' table, once the
// record marks it claimable, once.
void firstRecharge(const RuleCall& call, Claim& claim)
{
    Ledger& ledger = call.ledger;
    const long long status = toInteger(ledger.at({"act", "first_deposit", "status"}));
    if (status != kClaimable) {
        return refuse(claim, status == kClaimed ? kErrorTaken : kErrorRefused);
    }
    addAwards(claim, member(member(member(ledger.tables().file(kOperations), "actions"), "action1"), "awards"));
    claim.marks.push_back({{"act", "first_deposit", "status"}, kClaimed});
}

// "roperator.recharge" and "roperator.consume" [level]: the level's awards of the activity the
// record holds, once reached ("now_level"), once ("gain_info" 0 waiting, 1 taken).
void activityLevel(const RuleCall& call, Claim& claim, const char* activity)
{
    Ledger& ledger = call.ledger;
    const std::string level = callParam(call, 0);
    const json& state = ledger.at({"act", activity});
    const json& row = member(member(state, "item_list"), level);
    if (!row.is_object() || toInteger(json(level)) > toInteger(member(state, "now_level"))) {
        return refuse(claim);
    }
    json gained = member(state, "gain_info");
    if (!gained.is_object() || member(gained, level).is_null() || toInteger(member(gained, level)) != 0) {
        return refuse(claim, kErrorLevelTaken);
    }
    addAwards(claim, member(row, "award_list"));
    gained[level] = 1;
    // The client takes the activity's claims whole.
    claim.marks.push_back({{"act", activity, "gain_info"}, gained});
}

// "roperator.deposit" [row id, index]: the single-recharge row's share ("rate" per cent) of its
// "req_num" in cash, as many times as the record counts it waiting.
void deposit(const RuleCall& call, Claim& claim)
{
    Ledger& ledger = call.ledger;
    const std::string id = callParam(call, 0);
    const json& state = ledger.at({"act", "deposit"});
    json row;
    for (const auto& entry : member(state, "item_list").items()) {
        row = !id.empty() && toText(member(entry.value(), "id")) == id ? entry.value() : row;
    }
    json waiting = member(state, "gain_info");
    const long long count = toInteger(member(waiting, id));
    if (!row.is_object() || count < 1) {
        return refuse(claim);
    }
    const long long cash = toInteger(member(row, "req_num")) * toInteger(member(row, "rate")) / kPercent;
    claim.awards.push_back({{"type", "cash"}, {"key", "cash"}, {"num", cash}});
    waiting[id] = count - 1;
    claim.marks.push_back({{"act", "deposit", "gain_info"}, waiting});
}

// "rplayer.get_award" [id]: the award the server keeps for the player in his award box; taken,
// it leaves the box.
void awardBox(const RuleCall& call, Claim& claim)
{
    const std::string id = callParam(call, 0);
    const json& award = call.ledger.at({"awards", id});
    if (id.empty() || !award.is_object()) {
        return refuse(claim);
    }
    claim.awards.push_back(awardEntry(award));
    claim.marks.push_back({{"awards", id}, nullptr});
}

// "share.day_award": the share table's awards, once a day; the reply shows them as "award_list".
void shareDay(const RuleCall& call, Claim& claim)
{
    const long long today = call.now / kSecondsADay;
    if (call.ledger.keptAt({"share_day"}).is_number() && toInteger(call.ledger.keptAt({"share_day"})) == today) {
        return refuse(claim);
    }
    addAwards(claim,
              member(member(member(call.ledger.tables().file("shares.xml"), "shares"), "first_share"), "awards"));
    claim.data["award_list"] = claim.awards;
    claim.keeps.push_back({{"share_day"}, today});
}

// "monster.gain_award": the award the player's own sea monster drops (its "show_award" in the
// sea monsters' table, the one its fight screen shows), once his page shows it killed with its
// award waiting, once.
void seaMonster(const RuleCall& call, Claim& claim)
{
    Ledger& ledger = call.ledger;
    const std::string owner = toText(ledger.at({"base", "role_id"}));
    const json page = member(call.book.shown("monster.get_monster", owner), "monster_base_info");
    const std::string key = toText(member(page, "monster_key"));
    const json boss = seaMonsterRow(ledger.tables(), key);
    if (owner.empty() || !boss.is_object() || toInteger(member(page, "is_kill")) != 1 ||
        toInteger(member(page, "is_award")) != 0 || toText(ledger.keptAt({kSeaMonsterAward})) == key) {
        return refuse(claim);
    }
    claim.awards.push_back(awardEntry(member(boss, "show_award")));
    claim.data["award_list"] = claim.awards;
    claim.keeps.push_back({{kSeaMonsterAward}, key});
}

// "rmission.open_box" [mission]: the box mission's "show_reward", for an attack of the mission
// and a compass point, as an attack; the reply shows them as "award_list".
void missionBox(const RuleCall& call, Claim& claim)
{
    Ledger& ledger = call.ledger;
    const std::string key = callParam(call, 0);
    json row;
    std::string chapter;
    for (const json& chapterRow : ledger.tables().rows("chapter.xml")) {
        const std::string file = toText(member(chapterRow, "mission"));
        const json found =
            file.empty() || key.empty() ? json() : ledger.tables().row("chapter_info/" + file, "key", key);
        if (found.is_object()) {
            row = found;
            chapter = toText(member(chapterRow, "key"));
        }
    }
    json state = ledger.at({"missions", key});
    if (!row.is_object() || !state.is_object()) {
        return refuse(claim);
    }
    if (toInteger(member(state, "attack_times")) >= toInteger(member(state, "max_attack_times"))) {
        return refuse(claim, kErrorNoAttacksLeft);
    }
    addAwards(claim, member(row, "show_reward"));
    claim.data["award_list"] = claim.awards;
    claim.pay["compass"] += 1;
    // The client files a mission under the chapter its entry names: the notice tells the whole
    // entry.
    state.erase("key");
    state["chapter_key"] = chapter;
    state["attack_times"] = toInteger(member(state, "attack_times")) + 1;
    state["is_open_box"] = 1;
    claim.marks.push_back({{"missions", key}, state});
}

// "rarena.get_daily_award" [tier]: the tier of the player's arena's daily awards, once his daily
// score reached its lower limit, once a day ("daily_award_info" lists the tiers taken).
void arenaDaily(const RuleCall& call, Claim& claim)
{
    Ledger& ledger = call.ledger;
    const std::string index = callParam(call, 0);
    const json& arena = ledger.at({"arena"});
    const json room = ledger.tables().row("arena.xml", "key", "arena_" + toText(member(arena, "arena_id")));
    const json group = ledger.tables().row("arena_award.xml", "key", toText(member(room, "group_key")));
    json tier;
    for (const json& candidate : asList(member(member(group, "daily_award"), "group"))) {
        tier = !index.empty() && toText(member(candidate, "index")) == index ? candidate : tier;
    }
    const std::vector<std::string> limits = splitCommas(toText(member(tier, "daily_limits")));
    json taken = member(arena, "daily_award_info");
    const bool claimed = std::any_of(taken.begin(), taken.end(), [&](const json& v) { return toText(v) == index; });
    if (!tier.is_object() || limits.empty() ||
        toInteger(member(arena, "daily_score")) < toInteger(json(limits.back())) || claimed) {
        return refuse(claim);
    }
    addAwards(claim, member(tier, "awards"));
    claim.data["award_list"] = claim.awards;
    taken = taken.is_array() ? taken : json::array();
    taken.push_back(toInteger(json(index)));
    claim.marks.push_back({{"arena", "daily_award_info"}, taken});
}

// "rdock.gain_plunder": the copper the dock holds ("plunder_award_list", as its screen shows it),
// once its plunder cool-down has run out.
void plunder(const RuleCall& call, Claim& claim)
{
    const json& dock = call.ledger.at({"building", "dock"});
    const json held = member(dock, "plunder_award_list");
    if (PlayerBook::coolDownLeft(dock, "plunder_cd", call.now) > 0 || !held.is_array() || held.empty()) {
        return refuse(claim);
    }
    addAwards(claim, held);
}

// "rfriend.help" [uid], "rfriend.batch_help": the friend table's aid award for each friend
// helped (for all at once, those of the entry's "help_ids" not helped yet, told as "help_ids"), at
// its aid price each. A friend is helped once: helping him again is refused.
void friendHelp(const RuleCall& call, Claim& claim)
{
    const json& aid = member(member(call.ledger.tables().file("friend.xml"), "friend"), "aid");
    const bool batch = call.request == "rfriend.batch_help";
    const json asked = batch ? asList(member(call.data, "help_ids")) : json::array({callParam(call, 0)});
    json helped = json::array();
    for (const json& uid : asked) {
        const std::string id = toText(uid);
        if (!id.empty() && call.ledger.keptAt({kFriendsHelped, id}).is_null() &&
            std::find(helped.begin(), helped.end(), json(id)) == helped.end()) {
            helped.push_back(id);
        }
    }
    const json& award = member(aid, "award");
    const json& cost = member(aid, "cost");
    if (!award.is_object() || (!batch && helped.empty())) {
        return refuse(claim);
    }
    if (batch) {
        claim.data["help_ids"] = helped;
    }
    const long long count = static_cast<long long>(helped.size());
    if (count == 0) {
        return;
    }
    json paid = award;
    paid["num"] = count * toInteger(member(award, "num"));
    claim.awards.push_back(paid);
    const std::string type = toText(member(cost, "type"));
    if (!type.empty()) {
        claim.pay[Ledger::isBaseCurrency(type) ? type : toText(member(cost, "key"))] +=
            count * toInteger(member(cost, "num"));
    }
    for (const json& uid : helped) {
        claim.keeps.push_back({{kFriendsHelped, uid.get<std::string>()}, 1});
    }
}

// "rfriend.get_list": the entry's "friend_list", each friend the player helped shown helped
// ("is_help" 1) and each he duelled shown tried ("is_try" 1).
void friendList(const RuleCall& call, Claim& claim)
{
    json friends = member(call.data, "friend_list");
    if (!friends.is_array()) {
        return;
    }
    const json before = friends;
    for (json& entry : friends) {
        const std::string uid = toText(member(entry, "uid"));
        if (!entry.is_object() || uid.empty()) {
            continue;
        }
        if (!call.ledger.keptAt({kFriendsHelped, uid}).is_null()) {
            entry["is_help"] = 1;
        }
        if (!call.ledger.keptAt({kFriendsTried, uid}).is_null()) {
            entry["is_try"] = 1;
        }
    }
    if (friends != before) {
        claim.data["friend_list"] = friends;
    }
}

// "rarena.buy_energy": the arena configuration's energy, at its unit price in cash.
void arenaEnergy(const RuleCall& call, Claim& claim)
{
    const json& energy = member(member(call.ledger.tables().file("arena_config.xml"), "config"), "energy");
    if (!energy.is_object()) {
        return refuse(claim);
    }
    claim.pay["cash"] += toInteger(member(energy, "unit_price"));
    claim.awards.push_back({{"type", "energy"}, {"key", "energy"}, {"num", toInteger(member(energy, "energy_num"))}});
}

// "rcard.star_energy": the star power's next row ("star_level" + 1): its stars and copper for one
// star level more; the last row's level is the highest.
void starPower(const RuleCall& call, Claim& claim)
{
    Ledger& ledger = call.ledger;
    const std::string next = std::to_string(toInteger(ledger.at({"base", "star_level"})) + 1);
    const json row = ledger.tables().row("starpower.xml", "index", next);
    if (!row.is_object()) {
        return refuse(claim, kErrorHighestLevel);
    }
    claim.pay["star"] += toInteger(member(row, "starconsume"));
    claim.pay["copper"] += toInteger(member(row, "moneyconsume"));
    claim.awards.push_back({{"type", "star_level"}, {"key", "star_level"}, {"num", 1}});
}

// "rplayer.unlock_storage", "rplayer.unlock_bag": the unlock table's next row ("unlock_item_count"
// or "unlock_card_count" done, plus one) gives the price; the cells it opens are the entry's gain.
void unlockCells(const RuleCall& call, Claim& claim, const char* table, const char* done)
{
    Ledger& ledger = call.ledger;
    const long long next = toInteger(ledger.at({"base", done})) + 1;
    const json rows = ledger.tables().rows(table);
    if (next < 1 || next > static_cast<long long>(rows.size())) {
        return refuse(claim);
    }
    const json& cost = member(rows[static_cast<std::size_t>(next - 1)], "cost");
    const std::string type = toText(member(cost, "type"));
    claim.pay[Ledger::isBaseCurrency(type) ? type : toText(member(cost, "key"))] += toInteger(member(cost, "num"));
    claim.marks.push_back({{"base", done}, next});
}

// "rtavern.pay_enlist" [soldiers]: a copper a soldier.
void enlist(const RuleCall& call, Claim& claim)
{
    const long long soldiers = toInteger(json(callParam(call, 0)));
    if (soldiers < 1) {
        return refuse(claim);
    }
    claim.pay["copper"] += soldiers;
    claim.awards.push_back({{"type", "hp"}, {"key", "hp"}, {"num", soldiers}});
}

// "rtower.get_mana": the rite's yield, by the conjure tower's level and the rite's hour option
// (the record's "index" 0 to 3: "hour_A" to "hour_D"), once the rite's time is over.
void mana(const RuleCall& call, Claim& claim)
{
    Ledger& ledger = call.ledger;
    const json& rite = ledger.at({"module", "get_mana"});
    const long long option = toInteger(member(rite, "index"));
    const std::string level = toText(ledger.at({"building", "tower", "lv"}));
    const json& table = member(ledger.tables().file("magicsummon.xml"), "magicsummons");
    json row;
    for (const json& candidate : asList(member(member(table, "magicsummon"), "magic"))) {
        row = toText(member(candidate, "summonlevel")) == level ? candidate : row;
    }
    const char* const kOptions[] = {"hour_A", "hour_B", "hour_C", "hour_D"};
    if (!rite.is_object() || option < 0 || option > 3 || !row.is_object() ||
        PlayerBook::coolDownLeft(rite, "cd", call.now) > 0) {
        return refuse(claim);
    }
    claim.awards.push_back({{"type", "mana"}, {"key", "mana"}, {"num", toInteger(member(row, kOptions[option]))}});
    claim.marks.push_back({{"module", "get_mana", "status"}, 1});
    claim.marks.push_back({{"module", "get_mana", "index"}, -1});
}

// "rtavern.free_enlist": the tavern's row at its level ("collect" soldiers, up to "max_hp"),
// once its free enlisting has cooled down and the soldiers are short; it then cools down for the
// row's "collect_cd".
void freeEnlist(const RuleCall& call, Claim& claim)
{
    Ledger& ledger = call.ledger;
    const json& tavern = ledger.at({"building", "tavern"});
    const json row = ledger.tables().row("building_tavern.xml", "level", toText(member(tavern, "lv")));
    if (!tavern.is_object() || !row.is_object() || PlayerBook::coolDownLeft(tavern, "free_enlist_cd", call.now) > 0 ||
        ledger.holding("hp") >= toInteger(ledger.at({"base", "max_hp"}))) {
        return refuse(claim);
    }
    claim.awards.push_back({{"type", "hp"}, {"key", "hp"}, {"num", toInteger(member(row, "collect"))}});
    claim.marks.push_back({{"building", "tavern", "free_enlist_cd"}, toInteger(member(row, "collect_cd"))});
}

// "rcard.lock", "rcard.unlock" [card]: one of the player's cards is locked (kept from a sale) or
// unlocked.
void cardLock(const RuleCall& call, Claim& claim, int lock)
{
    const std::string id = callParam(call, 0);
    if (id.empty() || !call.ledger.at({"cards", id}).is_object()) {
        return refuse(claim);
    }
    claim.marks.push_back({{"cards", id, "lock"}, lock});
}

// "rplayer.set_main_card" [card]: one of the player's cards becomes his main card.
void mainCard(const RuleCall& call, Claim& claim)
{
    const std::string id = callParam(call, 0);
    if (id.empty() || !call.ledger.at({"cards", id}).is_object()) {
        return refuse(claim);
    }
    claim.marks.push_back({{"base", "main_card_id"}, toInteger(json(id))});
}

// "rdock.get_targets": a search of the dock spends one of its searches ("retrieve_times");
// none left is refused. The targets found are the entry's.
void searchTargets(const RuleCall& call, Claim& claim)
{
    const long long left = toInteger(call.ledger.at({"building", "dock", "retrieve_times"}));
    if (left < 1) {
        return refuse(claim);
    }
    claim.marks.push_back({{"building", "dock", "retrieve_times"}, left - 1});
}

// "rtower.start_rite" [option 0 to 3]: a rite of the option's hours (the mana table's "time"
// list), once the last one's mana was collected ("index" -1, or none yet).
void startRite(const RuleCall& call, Claim& claim)
{
    Ledger& ledger = call.ledger;
    const json& index = ledger.at({"module", "get_mana", "index"});
    const long long option = toInteger(json(callParam(call, 0)));
    std::vector<long long> hours;
    const std::string times = toText(member(ledger.tables().config("magicsummon.xml"), "time"));
    for (std::size_t from = 0; from <= times.size();) {
        std::size_t comma = times.find(',', from);
        comma = comma == std::string::npos ? times.size() : comma;
        hours.push_back(toInteger(json(times.substr(from, comma - from))));
        from = comma + 1;
    }
    if (callParam(call, 0).empty() || option < 0 || option >= static_cast<long long>(hours.size()) ||
        (!index.is_null() && toInteger(index) >= 0)) {
        return refuse(claim);
    }
    claim.marks.push_back({{"module", "get_mana", "status"}, 0});
    claim.marks.push_back({{"module", "get_mana", "cd"}, hours[static_cast<std::size_t>(option)] * kRiteHour});
    claim.marks.push_back({{"module", "get_mana", "index"}, option});
}

// "rfriend.gain_union_award" [tab "level" or "vip", ally uid, award index]: the ally table's
// award of that index ("lv_awards" or "vip_awards"), once for each ally; the ally's claimed
// indexes ("union_award_info") take it.
void unionAward(const RuleCall& call, Claim& claim)
{
    Ledger& ledger = call.ledger;
    const std::string tab = callParam(call, 0);
    const std::string uid = callParam(call, 1);
    const std::string index = callParam(call, 2);
    const char* list = tab == "level" ? "lv_awards" : tab == "vip" ? "vip_awards" : nullptr;
    json row;
    if (list != nullptr) {
        const json& awards = member(member(ledger.tables().file("ally.xml"), "ally"), list);
        for (const json& candidate : asList(member(awards, tab == "level" ? "lv_award" : "vip_award"))) {
            row = toText(member(candidate, "index")) == index ? candidate : row;
        }
    }
    json taken = ledger.at({"base", "union_award_info", uid, tab});
    taken = taken.is_array() ? taken : json::array();
    const bool claimed = std::any_of(taken.begin(), taken.end(), [&](const json& v) { return toText(v) == index; });
    if (uid.empty() || !row.is_object() || claimed) {
        return refuse(claim);
    }
    claim.awards.push_back(awardEntry(member(row, "award")));
    taken.push_back(toInteger(json(index)));
    // The client takes the claims of every ally whole.
    json claims = ledger.at({"base", "union_award_info"});
    claims = claims.is_object() ? claims : json::object();
    json& ally = claims[uid];
    ally = ally.is_object() ? ally : json::object();
    for (const char* each : {"level", "vip"}) {
        ally[each] = each == tab ? taken : (ally[each].is_array() ? ally[each] : json::array());
    }
    claim.marks.push_back({{"base", "union_award_info"}, claims});
}

struct NamedClaim {
    const char* name;
    void (*find)(const RuleCall&, Claim&);
};
const NamedClaim kClaims[] = {
    {"daily_task", dailyTask},
    {"level_reward", levelReward},
    {"chapter_task", chapterTask},
    {"chapter_award", chapterAward},
    {"achievement", achievement},
    {"login_day", loginDay},
    {"witch", witch},
    {"first_recharge", firstRecharge},
    {"recharge", [](const RuleCall& call, Claim& claim) { activityLevel(call, claim, "recharge"); }},
    {"consume", [](const RuleCall& call, Claim& claim) { activityLevel(call, claim, "consume"); }},
    {"deposit", deposit},
    {"award_box", awardBox},
    {"share", shareDay},
    {"sea_monster", seaMonster},
    {"mission_box", missionBox},
    {"arena_daily", arenaDaily},
    {"plunder", plunder},
    {"friend_help", friendHelp},
    {"friends", friendList},
    {"arena_energy", arenaEnergy},
    {"star_power", starPower},
    {"unlock_storage",
     [](const RuleCall& call, Claim& claim) { unlockCells(call, claim, "item_unlock.xml", "unlock_item_count"); }},
    {"unlock_bag",
     [](const RuleCall& call, Claim& claim) { unlockCells(call, claim, "item_unlock_card.xml", "unlock_card_count"); }},
    {"enlist", enlist},
    {"mana", mana},
    {"free_enlist", freeEnlist},
    {"lock", [](const RuleCall& call, Claim& claim) { cardLock(call, claim, 1); }},
    {"unlock", [](const RuleCall& call, Claim& claim) { cardLock(call, claim, 0); }},
    {"main_card", mainCard},
    {"targets", searchTargets},
    {"rite", startRite},
    {"union_award", unionAward},
};

}  // namespace

bool findClaim(const RuleCall& call, const std::string& what, Claim& claim)
{
    for (const NamedClaim& named : kClaims) {
        if (what == named.name) {
            named.find(call, claim);
            return true;
        }
    }
    return false;
}

void markClaimed(Ledger& ledger, const Claim& claim)
{
    for (const auto& [path, value] : claim.marks) {
        if (value.is_null()) {
            ledger.remove(path);
        } else {
            ledger.set(path, value);
        }
    }
    for (const auto& [path, value] : claim.keeps) {
        ledger.keep(path, value);
    }
}

void updateChapterTasks(Ledger& ledger, const std::string& chapter)
{
    const json tasks = chapterTaskRows(ledger.tables(), chapter);
    if (tasks.empty()) {
        return;
    }
    const long long stars = chapterStars(ledger, chapter);
    auto [name, boxes] = chapterBoxes(ledger, chapter);
    const json before = boxes;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (i >= boxes.size()) {
            boxes.push_back({{"status", 0}});
        }
        if (toInteger(member(boxes[i], "status")) == 0 && stars >= toInteger(member(tasks[i], "var3"))) {
            boxes[i]["status"] = kBoxReady;
        }
    }
    if (boxes != before) {
        ledger.set({"chapters_task", chapter, name}, boxes);
    }
}

CompassFound compassFound(const Ledger& ledger, long long now)
{
    CompassFound found;
    found.compass = toInteger(ledger.at({"base", "compass"}));
    found.most = toInteger(ledger.at({"base", "max_compass"}));
    found.nextLeft = found.full() ? 0 : PlayerBook::coolDownLeft(ledger.at({"base"}), "next_compass_cd", now);
    return found;
}

void settleCompass(Ledger& ledger, long long now)
{
    long long compass = toInteger(ledger.at({"base", "compass"}));
    const long long most = toInteger(ledger.at({"base", "max_compass"}));
    long long left = 0;
    if (compass < most) {
        // The next point is due when its countdown, as last told (the record stamps each cool-down
        // it serves), runs out; one told as 0 is due at once.
        const json& told = ledger.at({"base", "next_compass_cd$at"});
        const long long due = (told.is_number() ? toInteger(told) : now) +
                              std::max(0LL, toInteger(ledger.at({"base", "next_compass_cd"})));
        left = due - now;
        if (now >= due) {
            compass = std::min(most, addHeld(compass, 1 + (now - due) / kCompassPeriod));
            ledger.set({"base", "compass"}, compass);
            left = compass < most ? kCompassPeriod - (now - due) % kCompassPeriod : 0;
        }
    }
    ledger.set({"base", "next_compass_cd"}, left);
}

void tellCompass(Ledger& ledger, const CompassFound& found)
{
    const long long compass = toInteger(ledger.at({"base", "compass"}));
    const long long most = toInteger(ledger.at({"base", "max_compass"}));
    // A countdown this reply told already (the heartbeat's) stands as of now.
    const json& told = member(member(ledger.notice(), "base"), "next_compass_cd");
    if (compass == found.compass && most == found.most && told.is_null()) {
        return;
    }
    long long next = 0;
    if (compass < most) {
        if (told.is_number() && toInteger(told) > 0) {
            next = toInteger(told);
        } else {
            // A full compass had no countdown: the first point it lacks starts one now.
            next = found.full() ? kCompassPeriod : found.nextLeft;
        }
    }
    ledger.set({"base", "next_compass_cd"}, next);
    // A record's values come from outside: the points short are held to what a countdown can count.
    const long long pointsShort = compass >= most ? 0 : std::min(addHeld(most, -std::max(compass, -most)), kMostShort);
    ledger.set({"base", "finish_compass_cd"}, pointsShort == 0 ? 0 : addHeld(next, (pointsShort - 1) * kCompassPeriod));
}

json seaMonsters(DesignTables& tables)
{
    json rows = json::array();
    for (const json& list : asList(member(member(tables.file("friend_boss.xml"), "friend_boss"), "boss_list"))) {
        for (const json& row : asList(member(list, "boss"))) {
            rows.push_back(row);
        }
    }
    return rows;
}

json seaMonsterRow(DesignTables& tables, const std::string& key)
{
    json found;
    for (const json& row : seaMonsters(tables)) {
        found = !key.empty() && toText(member(row, "key")) == key ? row : found;
    }
    return found;
}

json awardEntry(const json& award)
{
    const std::string type = toText(member(award, "type"));
    std::string key = toText(member(award, "key"));
    if (key.empty() && Ledger::isBaseCurrency(type)) {
        key = type;
    }
    return {{"type", type}, {"key", key}, {"num", toInteger(member(award, "num"))}};
}

json unknownAward(const json& awards)
{
    for (const json& award : asList(awards)) {
        const std::string type = toText(member(award, "type"));
        if (type != "item" && type != "card" && type != "castle_exp" && !Ledger::isBaseCurrency(type)) {
            return award;
        }
    }
    return json();
}

}  // namespace standin
