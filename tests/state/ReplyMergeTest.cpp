/*
 * Tests applyReplyChanges(), which merges the data and notice parts of a JSON reply into a
 * PlayerRecord and posts notifications as it goes. Two tables hold cases as data: one loop applies
 * a row's replies and compares the record, the recorded services and the notifications, while the
 * other checks the places where an entry is replaced whole against the list from wholePlaces().
 * Further tests cover absent sections, what an observer sees midway, end times under a moved
 * clock, and replies sent through sendReply(), whose returned log text is checked. Each test
 * starts from loadFixturePlayer(), so expected numbers rest on that player (level 12, fight 200)
 * and on kNow. A case's own changes must follow that load and come before the reply.
 */
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "base/TDTime.h"
#include "data/CardTables.h"
#include "engine/core/TDNotificationCenter.h"
#include "state/player/PlayerRecord.h"
#include "state/player/ReplyMerge.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/state/RecordTestSupport.h"
#include "tests/state/ReplyCorpus.h"
#include "tests/support/ContentTexts.h"

namespace {

using JsonCore::Value;
using tide::test::entry;
using tide::test::json;
using tide::test::jsonText;
using tide::test::kNow;
using tide::test::RecordingServices;

using ReplyMergeTest = tide::test::RecordTest;

// Every section of the record as one value, to show what a reply left alone.
Value snapshot(const PlayerRecord& r)
{
    // A field takes part in the comparison once it is copied in here, so a new field of the record
    // has to be added by hand or a change to it goes unnoticed.
    Value v;
    // The integers go into a plain list without names. Two snapshots compare by position, which
    // works because both are built by this same function; a mismatch has to be counted back to its
    // field in this order.
    const int ints[] = {r.isGuide,
                        r.level,
                        r.lastLevel,
                        r.levelGain,
                        r.exp,
                        r.copper,
                        r.gold,
                        r.maxMana,
                        r.fight,
                        r.cardMaxLevel,
                        r.nextCompassEndTime,
                        r.labResearchEndTime,
                        r.firstOpenWitchSlot,
                        r.maxCardCount};
    JsonCore::Array intList;
    for (int value : ints) {
        intList.pushBack(Value(value));
    }
    v["ints"] = intList;
    // Collected by position like the integers, and kept in a list of their own so that they stay
    // true or false in the text rather than turning into 1 and 0.
    const bool flags[] = {r.hasCastle, r.hasDock, r.shipUnlocked, r.hasTower,         r.hasTavern,
                          r.hasSmithy, r.hasLab,  r.hasMarket,    r.newChapterOpened, r.firstMessageStatus};
    JsonCore::Array flagList;
    for (bool flag : flags) {
        flagList.pushBack(Value(flag));
    }
    v["flags"] = flagList;
    // From here on each section goes under its field's name, so a failed comparison shows which
    // section moved.
    v["name"] = r.name;
    v["freeSlotInfo"] = r.freeSlotInfo;
    v["baseLineupInfo"] = r.baseLineupInfo;
    v["labResearchLevels"] = r.labResearchLevels;
    v["broadcasts"] = r.broadcasts;
    v["castle"] = r.castle;
    v["dock"] = r.dock;
    v["tower"] = r.tower;
    v["tavern"] = r.tavern;
    v["market"] = r.market;
    v["cards"] = r.cards;
    v["newCardIds"] = r.newCardIds;
    v["items"] = r.items;
    v["arena"] = r.arena;
    v["chapters"] = r.chapters;
    v["chapterTasks"] = r.chapterTasks;
    v["messages"] = r.messages;
    v["lineups"] = r.lineups;
    v["awards"] = r.awards;
    v["achievements"] = r.achievements;
    v["trunkAchievements"] = r.trunkAchievements;
    v["dailyTasks"] = r.dailyTasks;
    v["activities"] = r.activities;
    v["witch"] = r.witch;
    v["worship"] = r.worship;
    v["turnCard"] = r.turnCard;
    v["gradeRewards"] = r.gradeRewards;
    v["vipBag"] = r.vipBag;
    v["loginBag"] = r.loginBag;
    v["lastAwards"] = r.lastAwards;
    v["modules"] = r.modules;
    v["troops"] = r.troops;
    v["dynamicCounts"] = r.dynamicCounts;
    return v;
}

// A section of the record (a value copy, so reading it cannot change the record).
std::string text(const Value& value)
{
    // The text has an object's keys in sorted order, whatever order a reply wrote them in. The
    // expected strings below must therefore be written sorted as well, with "10" before "8"
    // because keys compare as text.
    return jsonText(value);
}

// One row of the merge table. The row's replies are applied in turn to one record without a reload
// between them, so a row with two replies shows how the second acts on what the first left.
struct MergeCase {
    const char* name;
    // Runs after the fixture player is loaded and the services are reset, and before the first
    // reply.
    std::function<void(PlayerRecord&, RecordingServices&)> before;  // over the fixture player; may be empty
    std::vector<const char*> replies;                               // {'data':...,'notice':...}
    // Checks the merged record and what the services recorded; may be empty too, for a row that is
    // about its notifications alone.
    std::function<void(const PlayerRecord&, const RecordingServices&)> after;
    // The whole list over all replies of the row, in posting order. An empty list is itself a
    // check: it says that nothing was posted.
    std::vector<std::string> notifications;
};

// The names are compared as exact text, so they must match what the merge posts letter by letter,
// down to the double underscore in the last one.
const char* const kBase = "play_base_value_change";
const char* const kBuilding = "building_value_change";
const char* const kCards = "cards_value_change";
const char* const kItems = "items_value_change";
const char* const kChapters = "player_chapter_mission_change";
const char* const kFunctionItems = "function_items_value_change";
const char* const kNewsTip = "news_tip_Data__change";

// The table is built on the first call and then shared, so callers get it by const reference. The
// lambdas capture nothing and work on the record and services passed to them, which lets one table
// serve a record that is reset for each row.
const std::vector<MergeCase>& mergeCases()
{
    static const std::vector<MergeCase> cases = {
        {"a null card is removed and a new card is added with its table values",
         nullptr,
         {"{'notice':{'cards':{'9':null,'18':{'key':'card_1002','level':1,'score':40}}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             // The reply sent key, level and score; quality 2 and rank 1 were filled in from the
             // table row of card_1002.
             EXPECT_EQ(R"({"key":"card_1002","level":1,"quality":2,"rank":1,"score":40})", text(entry(r.cards, "18")));
             EXPECT_TRUE(r.cards.find("9") == r.cards.getEnd());
             // The added card is listed as new. The removed card 9 leaves no trace in this list.
             EXPECT_EQ(R"(["18"])", text(r.newCardIds));
             // Neither change touches the fight total: card 9, which has a score of 500, is not
             // counted in the fixture's 200, and the new card's 40 is not added.
             EXPECT_EQ(200, r.fight);
         },
         {kCards}},
        {"new card ids follow the byte order of their texts",
         nullptr,
         {"{'notice':{'cards':{'8':{'key':'card_1003'},'10':{'key':'card_1003'}}}}"},
         [](const PlayerRecord& r, const RecordingServices&) { EXPECT_EQ(R"(["10","8"])", text(r.newCardIds)); },
         {kCards}},
        {"a known card takes the listed keys and keeps its table values for an unknown key",
         nullptr,
         {"{'notice':{'cards':{'3':{'key':'card_9999','level':11,'hp':5,'bogus':1},'5':{'score':100}}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             // The card is held already, so the unlisted key bogus is dropped while hp is taken.
             // The key card_9999 is stored although it has no table row, and quality 2 and rank 2
             // stay as they were. Id and score were not in the notice and stay too.
             EXPECT_EQ(R"({"hp":5,"id":3,"key":"card_9999","level":11,"quality":2,"rank":2,"score":120})",
                       text(entry(r.cards, "3")));
             // Changing the key of a held card does not make it a new card.
             EXPECT_EQ(R"([])", text(r.newCardIds));
             // The total is computed again from the new scores: 120 of card 3 plus 100 of card 5
             // gives 220, up from 200.
             EXPECT_EQ(220, r.fight);
         },
         {kCards}},
        {"a known card given a table key takes that row's quality and rank",
         nullptr,
         {"{'notice':{'cards':{'9':{'key':'card_2002'}}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             // Compare the unknown key above: card_2002 has a table row, so quality and rank
             // become 5 and 4, while id, level and score keep the values held.
             EXPECT_EQ(R"({"id":9,"key":"card_2002","level":1,"quality":5,"rank":4,"score":500})",
                       text(entry(r.cards, "9")));
         },
         {kCards}},
        {"a level notice gives the level gain",
         nullptr,
         {"{'notice':{'base':{'level':14}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             // The fixture player has level 12, so a notice of 14 gives a gain of 2. The last
             // level then moves up to 14 as well, which is why the same notice sent twice, in the
             // next row, ends with a gain of 0.
             EXPECT_EQ(14, r.level);
             EXPECT_EQ(2, r.levelGain);
             EXPECT_EQ(14, r.lastLevel);
         },
         {kBase}},
        {"a second notice at the same level gives no gain",
         nullptr,
         {"{'notice':{'base':{'level':14}}}", "{'notice':{'base':{'level':14}}}"},
         [](const PlayerRecord& r, const RecordingServices&) { EXPECT_EQ(0, r.levelGain); },
         {kBase, kBase}},
        {"base values, end times, troops, caps and research levels merge; fight and name stay",
         [](PlayerRecord&, RecordingServices&) { CardTable.find("card_1001")->max_level = 0; },
         {"{'notice':{'base':{'copper':1,'max_mana':600,'next_compass_cd':30,'free_slot_info':{'1':{'cd':5}},"
          "'troop':{'troop_archer':2,'troop_navy':1},'card_max_level':30,"
          "'lab_research_list':{'1':'r1_1','99':'r9_1'},'fight':1,'name':'x','hp':'12'}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             EXPECT_EQ(1, r.copper);
             EXPECT_EQ(600, r.maxMana);
             // The tower keeps the earlier 500 when the record's own maximum goes to 600.
             EXPECT_EQ(500, Value(r.tower)["last_max_mana"].getInt());
             // The notice brings seconds left; the record holds the moment they run out, here 30
             // seconds after kNow.
             EXPECT_EQ(kNow + 30, r.nextCompassEndTime);
             // Cool-downs nested in the slot info are turned into end times too, under the same
             // key: 5 becomes 1700000005, kNow being 1700000000.
             EXPECT_EQ(R"({"1":{"cd":1700000005}})", text(r.freeSlotInfo));
             // Troops merge by key: the archers are replaced, the navy is added, and the infantry,
             // absent from the notice, keeps its 3.
             EXPECT_EQ(R"({"troop_archer":2,"troop_infantry":3,"troop_navy":1})", text(r.troops));
             EXPECT_EQ(30, r.cardMaxLevel);
             // The row first sets this cap to 0, because the card table is shared by all rows and
             // could still hold a 24 from an earlier one. The cap follows the level, 2 * 12, and
             // not the 30 sent as card_max_level.
             EXPECT_EQ(24, CardTable.find("card_1001")->max_level);  // twice the player's level
             // The reply sends a map of texts and the record holds a list of integers. The entry
             // under 99 does not stretch the list to that index.
             EXPECT_EQ("[1,1]", text(r.labResearchLevels));
             // The fight total is worked out from the cards, so the 1 in the notice is not taken.
             EXPECT_EQ(200, r.fight);
             // The notice's 'x' is ignored: a base notice does not rename the player.
             EXPECT_EQ("Captain Mora", r.name);
             EXPECT_EQ(0, r.hp);  // text where an integer belongs reads 0
         },
         {kBase}},
        {"new messages go to the front, the last one first",
         [](PlayerRecord& r, RecordingServices&) { r.messages = json("[{'id':'X','status':'0'}]").getArray(); },
         {"{'data':{'rmsg_list':[{'id':'A','status':'0'},{'id':'B','status':'1'}]}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             // Each message is pushed to the front in turn: A gives [A, X], then B gives [B, A,
             // X]. The reply's own order therefore comes out reversed.
             EXPECT_EQ(R"([{"id":"B","status":"1"},{"id":"A","status":"0"},{"id":"X","status":"0"}])",
                       text(r.messages));
             // True here, with B of status "1" in front. The next row, with A of status "0" in
             // front, expects false.
             EXPECT_TRUE(r.firstMessageStatus);
         },
         {kFunctionItems}},
        {"messages over an empty list keep their order",
         nullptr,
         {"{'data':{'rmsg_list':[{'id':'A','status':'0'},{'id':'B','status':'1'}]}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             // The same two messages as in the row above. With nothing held the list is taken as
             // it came, so A stays in front instead of B.
             EXPECT_EQ(R"([{"id":"A","status":"0"},{"id":"B","status":"1"}])", text(r.messages));
             EXPECT_FALSE(r.firstMessageStatus);
         },
         {kFunctionItems}},
        {"an empty message list changes nothing and posts nothing",
         nullptr,
         {"{'data':{'rmsg_list':[]}}"},
         [](const PlayerRecord& r, const RecordingServices&) { EXPECT_TRUE(r.messages.isEmpty()); },
         {}},
        {"an award list replaces the last awards without a notification",
         [](PlayerRecord& r, RecordingServices&) { r.lastAwards = json("[{'type':'old'}]").getArray(); },
         {"{'data':{'award_list':[{'type':'gold','num':5}]}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             // The old award is gone; the list is replaced, not extended.
             EXPECT_EQ(R"([{"num":5,"type":"gold"}])", text(r.lastAwards));
         },
         {}},
        {"broadcasts reaching an empty queue in the main city start the ticker once",
         [](PlayerRecord&, RecordingServices& s) { s.mainCity = true; },
         {"{'data':{'broadcast_list':['a','b']}}", "{'data':{'broadcast_list':['c']}}"},
         [](const PlayerRecord& r, const RecordingServices& s) {
             // Both replies add to the queue. The first finds it empty and starts the ticker; the
             // second finds "a" and "b" still waiting and just appends, so the count below is 1
             // and not 2.
             EXPECT_EQ(R"(["a","b","c"])", text(r.broadcasts));
             EXPECT_EQ(1, s.tickerStarts);
         },
         {}},
        {"broadcasts in another scene only queue",
         nullptr,
         {"{'data':{'broadcast_list':['a','b']}}"},
         [](const PlayerRecord& r, const RecordingServices& s) {
             EXPECT_EQ(R"(["a","b"])", text(r.broadcasts));
             // The services say the main city is not showing, so nothing starts although the queue
             // was empty before the reply.
             EXPECT_EQ(0, s.tickerStarts);
         },
         {}},
        {"chapters merge, added chapters are reported by name and missions find or make their chapter",
         nullptr,
         {"{'notice':{'chapters':{'chapter_1':{'status':3,'perfect':1,'extra':1},'chapter_2':{'status':1},"
          "'chapter_7':{'status':1}},'missions':{'1001':{'chapter_key':'chapter_1','star':2,'attack_times':2,"
          "'bogus':1},'1003':{'chapter_key':'chapter_1','star':1},'9001':{'chapter_key':'chapter_9','star':1}}}}"},
         [](const PlayerRecord& r, const RecordingServices& s) {
             // Taken into a local value because the record is const here, while indexing with []
             // needs a value that can be changed.
             Value chapter1 = entry(r.chapters, "chapter_1");
             EXPECT_EQ(3, chapter1["status"].getInt());
             EXPECT_EQ(1, chapter1["perfect"].getInt());
             // Chapter_1 is held already, so just the known keys are merged and extra is dropped.
             // An absent key reads as null.
             EXPECT_TRUE(chapter1["extra"].isNull());
             // A held mission merges in the same way: star and attack_times are taken, bogus is
             // dropped, and status 1 remains from the fixture.
             EXPECT_EQ(R"({"attack_times":2,"chapter_key":"chapter_1","star":2,"status":1})",
                       text(chapter1["missions"]["1001"]));
             // Mission 1003 is not held yet and is added to the chapter that its chapter_key
             // names.
             EXPECT_EQ(R"({"chapter_key":"chapter_1","star":1})", text(chapter1["missions"]["1003"]));
             // Chapter_9 is not held either, so the mission makes it: an entry with missions and
             // nothing else, no status included.
             EXPECT_EQ(R"({"missions":{"9001":{"chapter_key":"chapter_9","star":1}}})",
                       text(entry(r.chapters, "chapter_9")));
             // A chapter that was not held is stored as the notice brought it.
             EXPECT_EQ(R"({"status":1})", text(entry(r.chapters, "chapter_7")));
             // Set because chapter_2 and chapter_7 were added. Chapter_1 was held before, and
             // chapter_9 came from a mission, so neither appears in the reported list below.
             EXPECT_TRUE(r.newChapterOpened);
             // chapter_7 is not in the chapter table: reported without a name.
             EXPECT_EQ((std::vector<std::string>{"1/" + tide::test::shippedText("@chapter_name_2"), "1/"}),
                       s.missionsBegun);
         },
         {kChapters}},
        {"missions alone still run the chapter step",
         nullptr,
         {"{'notice':{'missions':{'1002':{'chapter_key':'chapter_1','status':2}}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             // Missions without a chapters section still reach their chapter, and the chapter
             // notification is posted for them.
             EXPECT_EQ(2, Value(entry(r.chapters, "chapter_1"))["missions"]["1002"]["status"].getInt());
             // A change inside a held chapter does not count as opening one.
             EXPECT_FALSE(r.newChapterOpened);
         },
         {kChapters}},
        {"items merge their listed keys",
         nullptr,
         {"{'notice':{'items':{'21':{'num':5,'foo':1},'22':{'key':'item_x','num':1}}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             // Item 21 is held, so num is taken and foo dropped, while its id and key remain. Item
             // 22 is new and is added with the keys it came with.
             EXPECT_EQ(R"({"21":{"id":21,"key":"item_scroll_1","num":5},"22":{"key":"item_x","num":1}})",
                       text(r.items));
         },
         {kItems}},
        {"a removed item goes and the notification is still posted",
         nullptr,
         {"{'notice':{'items':{'21':null,'30':null}}}"},
         [](const PlayerRecord& r, const RecordingServices&) { EXPECT_EQ("{}", text(r.items)); },
         {kItems}},
        {"arena values merge with the opponent cool-down's end time",
         nullptr,
         {"{'notice':{'arena':{'issue_rank':99,'opp_cd':10,'daily_award_info':[1],'bogus':3}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             // The cool-down is kept twice, as the 10 that was sent and as the end time
             // 1700000010. The unlisted bogus is dropped, and arena_id and daily_score stay. The
             // arena section posts no notification.
             EXPECT_EQ(R"({"arena_id":7,"daily_award_info":[1],"daily_score":40,"issue_rank":99,"opp_cd":10,)"
                       R"("opp_cd_endtime":1700000010})",
                       text(r.arena));
         },
         {}},
        {"line-ups take only the unlock count, as an integer",
         nullptr,
         {"{'notice':{'lineups':{'lineup_1':{'unlock_count':'4','cards':[1]},'lineup_2':{'unlock_count':1}}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             // The '4' is text, not an integer, so it reads 0. Lineup_1 is held, and its cards in
             // the notice are ignored; a line-up not yet held is taken whole, as the row for
             // "lineups" in kWholeCases shows.
             EXPECT_EQ(R"({"lineup_1":{"unlock_count":0},"lineup_2":{"unlock_count":1}})", text(r.lineups));
         },
         {}},
        {"awards are removed or replaced whole",
         [](PlayerRecord& r, RecordingServices&) {
             // Set up so that one award can be removed and the other replaced; the num of 500 must
             // not survive the replacement.
             r.awards = json("{'1':{'type':'gold','num':10},'2':{'type':'copper','num':500}}").getObject();
         },
         {"{'notice':{'awards':{'1':null,'2':{'type':'rum'},'3':{'type':'gold'}}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             // Award 1 went with its null. Award 2 has lost its num, which shows that it was
             // replaced and not merged.
             EXPECT_EQ(R"({"2":{"type":"rum"},"3":{"type":"gold"}})", text(r.awards));
         },
         {kFunctionItems}},
        {"a null in a notice leaves the value held where no rule gives it a meaning",
         nullptr,
         {"{'notice':{'base':{'troop':{'troop_infantry':null,'troop_archer':2}},'missions':{'1001':null},"
          "'act':{'recharge':{'now_level':null,'next_req_num':300},'vip_bag':{'1':null},'login_bag':{'1':null},"
          "'turn_card':{'already_get_award':{'0':null}}},'chapters_task':{'chapter_1':{'tasks':null}},"
          "'module':{'friendship':{'1':null}}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             // A null troop count is skipped, so the infantry keeps its 3, while its neighbour in
             // the same map is still applied.
             EXPECT_EQ(R"({"troop_archer":2,"troop_infantry":3})", text(r.troops));
             // A mission of no chapter makes none.
             EXPECT_EQ(1, Value(entry(r.chapters, "chapter_1"))["missions"]["1001"]["status"].getInt());
             EXPECT_TRUE(r.chapters.find("") == r.chapters.getEnd());
             // The null now_level leaves 1 in place, yet next_req_num from the same section goes
             // to 300: a null holds back its own key and not the section.
             EXPECT_EQ(R"({"gain_info":{"1":0},"next_req_num":300,"now_level":1})", text(r.recharge));
             EXPECT_EQ(R"({"1":0,"2":4})", text(r.vipBag));
             EXPECT_EQ(R"({"1":{"status":1}})", text(r.loginBag));
             // The null entry is not stored under "0"; the map stays empty.
             EXPECT_EQ("{}", text(Value(r.turnCard)["already_get_award"]));
             EXPECT_EQ(R"({"tasks":[{"status":0},{"status":1}]})", text(entry(r.chapterTasks, "chapter_1")));
             // The null friendship leaves the entry held. Of the notifications listed below, base
             // and missions give the first two and act the last; a module section posts through
             // its daily tasks, and this one has none.
             EXPECT_EQ(R"({"card_id":0,"is_unlock":1})", text(Value(entry(r.modules, "friendship"))["1"]));
         },
         {kBase, kChapters, kBase}},
        {"an empty achievement section posts nothing",
         nullptr,
         {"{'notice':{'achievement':{}}}"},
         [](const PlayerRecord&, const RecordingServices& s) { EXPECT_TRUE(s.tips.empty()); },
         {}},
        {"a null achievement is skipped, not removed",
         nullptr,
         {"{'notice':{'achievement':{'castle_level':null}}}"},
         [](const PlayerRecord& r, const RecordingServices& s) {
             // For an achievement a null means no change, unlike for cards, items or awards, where
             // it removes the entry. The section was not empty, so the notification is still
             // posted.
             EXPECT_EQ(R"({"1":{"is_gain":1,"status":1}})", text(entry(r.achievements, "castle_level")));
             EXPECT_TRUE(s.tips.empty());
         },
         {kBase}},
        {"the tip shows the last newly finished grade, achievements in key order",
         nullptr,
         {"{'notice':{'achievement':{'castle_level':{'2':{'status':1,'is_gain':0},'4':{'status':1,'is_gain':0}},"
          "'ghost':{'1':{'status':1,'is_gain':0}},'zz':{'5':{'status':0,'is_gain':0}}}}}"},
         [](const PlayerRecord&, const RecordingServices& s) { EXPECT_EQ(std::vector<std::string>{"/1"}, s.tips); },
         {kBase}},
        {"a newly finished grade shows its tip; a gained one does not",
         nullptr,
         {"{'notice':{'achievement':{'castle_level':{'2':{'status':1,'is_gain':0},'3':{'status':1,'is_gain':1}},"
          "'gone':null}}}"},
         [](const PlayerRecord& r, const RecordingServices& s) {
             // Grades 2 and 3 are added next to the held grade 1.
             EXPECT_EQ(R"({"1":{"is_gain":1,"status":1},"2":{"is_gain":0,"status":1},"3":{"is_gain":1,"status":1}})",
                       text(entry(r.achievements, "castle_level")));
             // A null for an achievement that is not held must not leave an empty entry behind.
             EXPECT_TRUE(r.achievements.find("gone") == r.achievements.getEnd());
             // The text is name/grade. Grade 2 is finished and not yet gained, so it shows; grade
             // 3 is gained already. One reply shows one tip at the most here: in the row above,
             // castle_level has grades 2 and 4 and ghost has grade 1, but ghost comes later in key
             // order and gives "/1", while zz with status 0 does not count.
             EXPECT_EQ(std::vector<std::string>{"Fortress Builder/2"}, s.tips);
         },
         {kBase}},
        {"an achievement the table lacks shows its tip without a name",
         nullptr,
         {"{'notice':{'achievement':{'ghost':{'4':{'status':1,'is_gain':0}}}}}"},
         [](const PlayerRecord&, const RecordingServices& s) { EXPECT_EQ(std::vector<std::string>{"/4"}, s.tips); },
         {kBase}},
        {"trunk achievements and daily tasks merge two keys each",
         nullptr,
         {"{'notice':{'trunk_achievement':{'t1':{'status':1,'x':1},'t2':{'key':'trunk_2'}},"
          "'daily_task':{'dt1':null,'dt2':{'num':1}}}}",
          "{'notice':{'trunk_achievement':{},'daily_task':{}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             // For t1 the status is taken, x is dropped and the key stays. The empty sections of
             // the second reply change nothing and post nothing, so the two notifications come
             // from the first reply, one for each section.
             EXPECT_EQ(R"({"t1":{"key":"trunk_1","status":1},"t2":{"key":"trunk_2"}})", text(r.trunkAchievements));
             // The null removed dt1; dt2 was not held and is made from the notice.
             EXPECT_EQ(R"({"dt2":{"num":1}})", text(r.dailyTasks));
         },
         {kBase, kBase}},
        {"a castle notice without a level still refreshes the card caps",
         [](PlayerRecord&, RecordingServices&) { CardTable.find("card_1001")->max_level = 0; },
         {"{'notice':{'building':{'castle':{'unlock':2}}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             EXPECT_EQ(2, Value(r.castle)["unlock"].getInt());
             // The cap was set to 0 beforehand, so 24 proves that the castle step worked it out
             // again: twice the level 12, with no level in the notice.
             EXPECT_EQ(24, CardTable.find("card_1001")->max_level);
         },
         {kBuilding}},
        {"the ship is checked on a castle notice only when it carries a level",
         [](PlayerRecord& r, RecordingServices&) { r.shipUnlocked = false; },
         {"{'notice':{'building':{'castle':{'unlock':1}}}}"},
         [](const PlayerRecord& r, const RecordingServices&) { EXPECT_FALSE(r.shipUnlocked); },
         {kBuilding}},
        {"a castle level notice unlocks the ship against the player's level",
         [](PlayerRecord& r, RecordingServices&) { r.shipUnlocked = false; },
         {"{'notice':{'building':{'castle':{'lv':2}}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             EXPECT_TRUE(r.shipUnlocked);  // level 12 against the ship's 11; the castle's own level is not it
         },
         {kBuilding}},
        {"the market keeps the previous rum bonus",
         nullptr,
         {"{'notice':{'building':{'market':{'rum_bonus':5,'rum_cd':7}}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             Value market = r.market;
             // The bonus held before the notice, 3, moves here before 5 takes its place. Storing
             // the new value first would lose the old one.
             EXPECT_EQ(3, market["lasttime_rum_bonus"].getInt());
             EXPECT_EQ(5, market["rum_bonus"].getInt());
             EXPECT_EQ(kNow + 7, market["rum_cd_endtime"].getInt());
         },
         {kBuilding}},
        {"a second rum bonus notice moves the previous bonus on",
         nullptr,
         {"{'notice':{'building':{'market':{'rum_bonus':5}}}}", "{'notice':{'building':{'market':{'rum_bonus':5}}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             // After the first reply the previous bonus is 3 and the current one 5; the second
             // moves that 5 on. An equal value still counts as a new notice.
             EXPECT_EQ(5, Value(r.market)["lasttime_rum_bonus"].getInt());
         },
         {kBuilding, kBuilding}},
        {"the tower's mana cool-down moves only its end time",
         nullptr,
         {"{'notice':{'building':{'tower':{'exc_mana_cd':600,'lv':3,'lv_cd':40}}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             Value tower = r.tower;
             // For this cool-down the 600 sent goes into the end time, while the next line still
             // finds the 200 held before. The level cool-down likewise gives an end time, kNow +
             // 40.
             EXPECT_EQ(kNow + 600, tower["exc_mana_cd_endtime"].getInt());
             EXPECT_EQ(200, tower["exc_mana_cd"].getInt());
             EXPECT_EQ(3, tower["lv"].getInt());
             EXPECT_EQ(kNow + 40, tower["lv_cd_endtime"].getInt());
         },
         {kBuilding}},
        {"dock keys merge and a new building sets its flag",
         nullptr,
         {"{'notice':{'building':{'dock':{'plunder_cd':5,'meet_player':'2','plunder_award_list':[{'num':77}],"
          "'raid_targets':[1]},'smithy':{'lv':1}}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             Value dock = r.dock;
             EXPECT_EQ(kNow + 5, dock["plunder_cd_endtime"].getInt());
             // Text where an integer belongs reads 0, not 2.
             EXPECT_EQ(0, dock["meet_player"].getInt());
             // The award's num, 77, is copied out of the list into a key of its own.
             EXPECT_EQ(77, dock["plunder_Copper"].getInt());
             EXPECT_EQ("[1]", text(dock["raid_targets"]));
             // The flag comes from the mere presence of the building in the notice, which also
             // stores its values under its own section.
             EXPECT_TRUE(r.hasSmithy);
             EXPECT_EQ(R"({"lv":1})", text(r.smithy));
         },
         {kBuilding}},
        {"activity changes apply first entries and the island mark",
         nullptr,
         {"{'notice':{'act':{'grade_reward':{'3':1,'5':1},'vip_bag':{'9':4,'1':4},"
          "'login_bag':{'1':{'status':2},'2':{'status':5}},"
          "'island':null,'turn_card':{'already_get_award':{'b':1,'a':2}},'witch':{'status1':0},"
          "'recharge':{'gain_info':{'1':1}}}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             // Just the first key of the notice, 3, is acted on. Entry 5 is named second, so it is
             // still held.
             EXPECT_EQ(R"({"5":{}})", text(r.gradeRewards));
             EXPECT_EQ(R"({"1":4,"2":4})", text(r.vipBag));  // only the first level, "1"
             // The first entry is again the one applied; the second, with status 5, adds nothing.
             EXPECT_EQ(R"({"1":{"status":2}})", text(r.loginBag));
             // A null has a meaning for the island: it is stored as empty text. The type is
             // checked as well, so that a stored null would fail.
             EXPECT_EQ("", Value(r.activities)["island"].getString());
             EXPECT_TRUE(Value(r.activities)["island"].isString());
             // First means first in key order, not as written: the notice has 'b' before 'a', and
             // "a" is the one taken. The vip bag above shows the same, with '9' written before
             // '1'.
             EXPECT_EQ(R"({"a":2})", text(Value(r.turnCard)["already_get_award"]));
             EXPECT_EQ(0, Value(r.witch)["status1"].getInt());
             // The gain_info was replaced; the other two keys were absent from the notice and
             // stay.
             EXPECT_EQ(R"({"gain_info":{"1":1},"next_req_num":200,"now_level":1})", text(r.recharge));
         },
         {kBase}},
        {"module changes keep a zero mana cool-down and apply only the first friendship entry",
         nullptr,
         {"{'notice':{'module':{'get_mana':{'cd':0,'status':1},'friendship':{'2':{'is_unlock':1,'card_id':5},"
          "'1':{'is_unlock':1,'card_id':7}},"
          "'sea':{'auto_cd':9},'match':{'match_cd':60},'daily_task':{'dt1':{'status':1}}}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             Value modules = r.modules;
             // A cd of 0 does not clear the end time held, 400 seconds after kNow, while the
             // status from the same notice is taken.
             EXPECT_EQ(R"({"cd":1700000400,"index":1,"status":1})", text(modules["get_mana"]));
             // The notice writes '2' first, yet "1" is applied, being first in key order; entry
             // "2" keeps its zeros.
             EXPECT_EQ(R"({"1":{"card_id":7,"is_unlock":1},"2":{"card_id":0,"is_unlock":0}})",
                       text(modules["friendship"]));
             EXPECT_EQ(R"({"auto_cd":9,"is_auto":0})", text(modules["sea"]));
             // As with the tower, the 60 sent moves the end time, and match_cd keeps its 1000.
             EXPECT_EQ(kNow + 60, modules["match"]["end_cd"].getInt());
             EXPECT_EQ(1000, modules["match"]["match_cd"].getInt());
             // Daily tasks inside the module section go to the same map as the notice's own:
             // status is merged in and num 2 stays.
             EXPECT_EQ(R"({"dt1":{"num":2,"status":1}})", text(r.dailyTasks));
         },
         {kBase}},
        {"chapter tasks merge every key and drop null ones",
         nullptr,
         {"{'notice':{'chapters_task':{'chapter_1':{'more':[]},'chapter_x':null}}}",
          "{'notice':{'chapters_task':{'chapter_1':{'tasks':[{'status':2}]},'chapter_2':{'tasks':[]},"
          "'chapter_3':{}}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             // A chapter whose tasks come empty is held, as empty: its boxes show closed.
             EXPECT_EQ(R"({"chapter_1":{"more":[],"tasks":[{"status":2}]},"chapter_2":{"tasks":[]},"chapter_3":{}})",
                       text(r.chapterTasks));
         },
         {}},
        {"dynamic counts are replaced whole when the reply has them",
         nullptr,
         {"{'notice':{'rmodule':{'dynamic_nums':{'mail':3}}}}", "{'notice':{'rmodule':{'other':1}}}"},
         [](const PlayerRecord& r, const RecordingServices&) { EXPECT_EQ(R"({"mail":3})", text(r.dynamicCounts)); },
         {kNewsTip}},
        {"the base step runs before the cards and building steps of the same reply",
         nullptr,
         {"{'notice':{'building':{'castle':{}},'cards':{},'base':{'level':30,'base_lineup_info':[9]}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             // The reply writes base last, so the order tested is the merge's own. If cards were
             // handled first, the total would still be that of the old line-up, and a castle step
             // before base would work out the caps from level 12.
             EXPECT_EQ(500, r.fight);                                // card 9 of the new line-up
             EXPECT_EQ(60, CardTable.find("card_1001")->max_level);  // twice the new level
         },
         {kBase, kCards, kBuilding}},
        {"the module's daily tasks are applied after the notice's own",
         nullptr,
         {"{'notice':{'module':{'daily_task':{'dt1':{'num':3}}},'daily_task':{'dt1':{'num':1}}}}"},
         [](const PlayerRecord& r, const RecordingServices&) {
             // Both sections set num on the same task, so the last one applied wins: 3 from the
             // module. The other order would leave 1.
             EXPECT_EQ(R"({"dt1":{"num":3,"status":0}})", text(r.dailyTasks));
         },
         {kBase, kBase}},
        {"every section of one reply is applied in the fixed order",
         nullptr,
         {"{'data':{'rmsg_list':[{'status':'0'}],'award_list':[],'broadcast_list':['x']},"
          "'notice':{'rmodule':{'dynamic_nums':{}},'module':{'daily_task':{'dt1':{'num':3}}},'chapters_task':{},"
          "'act':{},'daily_task':{'dt9':{'num':1}},'trunk_achievement':{'t1':{'status':2}},"
          "'achievement':{'castle_level':{'1':{'status':1}}},'awards':{},'lineups':{},'missions':{},"
          "'items':{},'arena':{},'building':{},'cards':{},'base':{}}}"},
         nullptr,
         {kFunctionItems, kBase, kCards, kBuilding, kItems, kChapters, kFunctionItems, kBase, kBase, kBase, kBase,
          kBase, kNewsTip}},
    };
    // In the last row, the five base notifications before the final news tip belong to
    // achievement, trunk_achievement, daily_task, act and the module's daily task. Arena, lineups
    // and chapters_task are in that reply but post nothing. Cards, building, items, missions,
    // awards, act and base post even when empty, while an empty achievement section does not.
    return cases;
}

// Runs each row of mergeCases() on a record of its own. The row's name is put on the trace, so a
// failure inside a shared lambda can be tied to its row.
TEST_F(ReplyMergeTest, EachReplyMergesIntoTheRecordAndPostsItsNotifications)
{
    for (const MergeCase& mergeCase : mergeCases()) {
        SCOPED_TRACE(mergeCase.name);
        // Start from an empty record, so that nothing an earlier row merged outlives the load that
        // follows.
        record() = PlayerRecord();
        loadFixturePlayer();
        // Clears the recorded tips, ticker starts and missions of the row before. It has to
        // precede the row's setup, which may set mainCity on these services.
        services = RecordingServices();
        if (mergeCase.before) {
            mergeCase.before(record(), services);
        }
        for (const char* replyText : mergeCase.replies) {
            Value reply = json(replyText);
            // The replies are written by hand, so a slip in one is caught here and shown with its
            // text. Being an ASSERT it leaves the test at once, and the rows after it do not run.
            ASSERT_EQ(JsonCore::kObject, reply.getType()) << replyText;
            // A row may give just one of the two parts; the other then reaches the merge as null,
            // which must count as no change.
            applyReplyChanges(record(), reply["data"], reply["notice"]);
        }
        // Taken once for the row, after all its replies. The call must also leave none behind, or
        // the next row would see them in its own list.
        EXPECT_EQ(mergeCase.notifications, takeNotifications());
        if (mergeCase.after) {
            mergeCase.after(record(), services);
        }
    }
}

// A place where the merge takes an entry whole (tests/state/ReplyCorpus.h): a held entry with a
// member more (set by before, over the fixture player), the reply that brings it without that
// member, and the entry as the record holds it afterwards, which lacks it.
struct WholeCase {
    // Spelled as placeText() writes it, quotes and stars included, since the test matches it as
    // text against the list of whole places.
    const char* place;
    // May be empty, where the fixture player needs no change for the row.
    std::function<void(PlayerRecord&)> before;
    // Leaves out a member that the held entry has, or brings one that a merge by listed keys would
    // drop.
    const char* reply;
    // Picks the entry out of the merged record, so the comparison is not disturbed by what lies
    // around it.
    std::function<Value(const PlayerRecord&)> held;
    // Compared as text, so its keys must be in sorted order.
    const char* expected;
};

// In the troop row the record holds {'lv':1,'n':2} and the reply brings {'lv':2}. Replacing gives
// {"lv":2}; merging members would give {"lv":2,"n":2} and fail. The rows for cards, items,
// line-ups, chapters and missions add an entry under a new id instead, where keys such as bogus or
// extra are kept, although the same keys are dropped when a held entry is merged. The card row
// also gains quality and rank from the card table.
const WholeCase kWholeCases[] = {
    {R"(notice "awards" *)", nullptr, "{'notice':{'awards':{'7':{'type':'rum'}}}}",
     [](const PlayerRecord& r) { return entry(r.awards, "7"); }, R"({"type":"rum"})"},
    {R"(notice "achievement" * *)", nullptr, "{'notice':{'achievement':{'castle_level':{'1':{'is_gain':1}}}}}",
     [](const PlayerRecord& r) { return Value(entry(r.achievements, "castle_level"))["1"]; }, R"({"is_gain":1})"},
    {R"(notice "base" "free_slot_info")", nullptr, "{'notice':{'base':{'free_slot_info':{'slot_1':{'num':1}}}}}",
     [](const PlayerRecord& r) { return Value(r.freeSlotInfo); }, R"({"slot_1":{"num":1}})"},
    {R"(notice "base" "troop" *)", [](PlayerRecord& r) { r.troops["troop_archer"] = json("{'lv':1,'n':2}"); },
     "{'notice':{'base':{'troop':{'troop_archer':{'lv':2}}}}}",
     [](const PlayerRecord& r) { return entry(r.troops, "troop_archer"); }, R"({"lv":2})"},
    {R"(notice "base" "base_lineup_info")", nullptr, "{'notice':{'base':{'base_lineup_info':[9]}}}",
     [](const PlayerRecord& r) { return Value(r.baseLineupInfo); }, "[9]"},
    {R"(notice "base" "union_award_info")", nullptr, "{'notice':{'base':{'union_award_info':{'u-777':{'level':[1]}}}}}",
     [](const PlayerRecord& r) { return Value(r.unionAwardInfo); }, R"({"u-777":{"level":[1]}})"},
    {R"(notice "arena" "daily_award_info")", [](PlayerRecord& r) { r.arena["daily_award_info"] = json("[0,1]"); },
     "{'notice':{'arena':{'daily_award_info':[2]}}}",
     [](const PlayerRecord& r) { return entry(r.arena, "daily_award_info"); }, "[2]"},
    {R"(notice "building" "castle" "postions")", nullptr,
     "{'notice':{'building':{'castle':{'postions':{'xt':{'quot':'1'}}}}}}",
     [](const PlayerRecord& r) { return Value(r.castle)["postions"]; }, R"({"xt":{"quot":"1"}})"},
    {R"(notice "building" "dock" "meet_player_infos")",
     [](PlayerRecord& r) { r.dock["meet_player_infos"] = json("[{'uid':'u0','name':'Tarn'}]"); },
     "{'notice':{'building':{'dock':{'meet_player_infos':[{'uid':'u1'}]}}}}",
     [](const PlayerRecord& r) { return Value(r.dock)["meet_player_infos"]; }, R"([{"uid":"u1"}])"},
    {R"(notice "building" "dock" "raid_targets")",
     [](PlayerRecord& r) { r.dock["raid_targets"] = json("{'1':{'key':'1','status':0},'2':{'key':'2','status':0}}"); },
     "{'notice':{'building':{'dock':{'raid_targets':{'1':{'status':1}}}}}}",
     [](const PlayerRecord& r) { return Value(r.dock)["raid_targets"]; }, R"({"1":{"status":1}})"},
    {R"(notice "building" "tower" "exc_mana_list")",
     [](PlayerRecord& r) { r.tower["exc_mana_list"] = json("[{'k':0}]"); },
     "{'notice':{'building':{'tower':{'exc_mana_list':[{'k':1}]}}}}",
     [](const PlayerRecord& r) { return Value(r.tower)["exc_mana_list"]; }, R"([{"k":1}])"},
    {R"(notice "act" "turn_card" "already_get_award" *)",
     [](PlayerRecord& r) { r.turnCard["already_get_award"] = json("{'0':{'type':'gold','num':10}}"); },
     "{'notice':{'act':{'turn_card':{'already_get_award':{'0':{'type':'rum'}}}}}}",
     [](const PlayerRecord& r) { return Value(r.turnCard)["already_get_award"]["0"]; }, R"({"type":"rum"})"},
    {R"(notice "act" "recharge" *)", nullptr, "{'notice':{'act':{'recharge':{'gain_info':{'2':1}}}}}",
     [](const PlayerRecord& r) { return entry(r.recharge, "gain_info"); }, R"({"2":1})"},
    {R"(notice "act" "deposit" *)", [](PlayerRecord& r) { r.deposit["gain_info"] = json("{'1':1,'2':0}"); },
     "{'notice':{'act':{'deposit':{'gain_info':{'2':1}}}}}",
     [](const PlayerRecord& r) { return entry(r.deposit, "gain_info"); }, R"({"2":1})"},
    {R"(notice "act" "consume" *)", [](PlayerRecord& r) { r.consume["gain_info"] = json("{'1':1,'2':0}"); },
     "{'notice':{'act':{'consume':{'gain_info':{'2':1}}}}}",
     [](const PlayerRecord& r) { return entry(r.consume, "gain_info"); }, R"({"2":1})"},
    {R"(notice "act" "holiday" *)", [](PlayerRecord& r) { r.holiday["exchange_info"] = json("{'1':1,'2':0}"); },
     "{'notice':{'act':{'holiday':{'exchange_info':{'2':2}}}}}",
     [](const PlayerRecord& r) { return entry(r.holiday, "exchange_info"); }, R"({"2":2})"},
    {R"(notice "act" "vip_bag" *)", [](PlayerRecord& r) { r.vipBag["1"] = json("{'status':0,'day':1}"); },
     "{'notice':{'act':{'vip_bag':{'1':{'status':4}}}}}", [](const PlayerRecord& r) { return entry(r.vipBag, "1"); },
     R"({"status":4})"},
    {R"(notice "act" "login_bag" *)", [](PlayerRecord& r) { r.loginBag["1"] = json("{'status':1,'day':1}"); },
     "{'notice':{'act':{'login_bag':{'1':{'status':2}}}}}",
     [](const PlayerRecord& r) { return entry(r.loginBag, "1"); }, R"({"status":2})"},
    {R"(notice "chapters_task" * *)", nullptr, "{'notice':{'chapters_task':{'chapter_1':{'tasks':[{'status':2}]}}}}",
     [](const PlayerRecord& r) { return Value(entry(r.chapterTasks, "chapter_1"))["tasks"]; }, R"([{"status":2}])"},
    {R"(notice "module" "friendship" *)", nullptr, "{'notice':{'module':{'friendship':{'1':{'card_id':5}}}}}",
     [](const PlayerRecord& r) { return Value(entry(r.modules, "friendship"))["1"]; }, R"({"card_id":5})"},
    {R"(notice "module" "match" "shop_info")",
     [](PlayerRecord& r) { r.modules["match"]["shop_info"] = json("{'goods_1':2,'goods_2':1}"); },
     "{'notice':{'module':{'match':{'shop_info':{'goods_2':0}}}}}",
     [](const PlayerRecord& r) { return Value(entry(r.modules, "match"))["shop_info"]; }, R"({"goods_2":0})"},
    {R"(notice "rmodule" "dynamic_nums")",
     [](PlayerRecord& r) { r.dynamicCounts = json("{'mail':3,'friend':1}").getObject(); },
     "{'notice':{'rmodule':{'dynamic_nums':{'friend':0}}}}",
     [](const PlayerRecord& r) { return Value(r.dynamicCounts); }, R"({"friend":0})"},
    {R"(notice "cards" * "equiped_items")",
     [](PlayerRecord& r) { r.cards["3"]["equiped_items"] = json("{'1':21,'2':0}"); },
     "{'notice':{'cards':{'3':{'equiped_items':{'2':5}}}}}",
     [](const PlayerRecord& r) { return Value(entry(r.cards, "3"))["equiped_items"]; }, R"({"2":5})"},
    {R"(notice "cards" * "unlock_loves")", [](PlayerRecord& r) { r.cards["3"]["unlock_loves"] = json("{'love_1':1}"); },
     "{'notice':{'cards':{'3':{'unlock_loves':{'love_2':0}}}}}",
     [](const PlayerRecord& r) { return Value(entry(r.cards, "3"))["unlock_loves"]; }, R"({"love_2":0})"},
    {R"(notice "cards" * "learn_skills")", [](PlayerRecord& r) { r.cards["3"]["learn_skills"] = json("['s1','s2']"); },
     "{'notice':{'cards':{'3':{'learn_skills':['s3']}}}}",
     [](const PlayerRecord& r) { return Value(entry(r.cards, "3"))["learn_skills"]; }, R"(["s3"])"},
    {R"(notice "cards" *)", nullptr, "{'notice':{'cards':{'44':{'key':'card_1002','level':2,'bogus':1}}}}",
     [](const PlayerRecord& r) { return entry(r.cards, "44"); },
     R"({"bogus":1,"key":"card_1002","level":2,"quality":2,"rank":1})"},
    {R"(notice "items" *)", nullptr, "{'notice':{'items':{'44':{'key':'item_x','num':1,'bogus':1}}}}",
     [](const PlayerRecord& r) { return entry(r.items, "44"); }, R"({"bogus":1,"key":"item_x","num":1})"},
    {R"(notice "lineups" *)", nullptr, "{'notice':{'lineups':{'lineup_9':{'unlock_count':2,'cards':[1]}}}}",
     [](const PlayerRecord& r) { return entry(r.lineups, "lineup_9"); }, R"({"cards":[1],"unlock_count":2})"},
    {R"(notice "chapters" *)", nullptr, "{'notice':{'chapters':{'chapter_2':{'status':0,'extra':1}}}}",
     [](const PlayerRecord& r) { return entry(r.chapters, "chapter_2"); }, R"({"extra":1,"status":0})"},
    {R"(notice "missions" *)", nullptr,
     "{'notice':{'missions':{'1003':{'chapter_key':'chapter_1','star':1,'bogus':1}}}}",
     [](const PlayerRecord& r) { return Value(entry(r.chapters, "chapter_1"))["missions"]["1003"]; },
     R"({"bogus":1,"chapter_key":"chapter_1","star":1})"},
    {R"(data "award_list")",
     [](PlayerRecord& r) { r.lastAwards = json("[{'type':'gold','key':'gold','num':5}]").getArray(); },
     "{'data':{'award_list':[{'type':'rum','num':1}]}}", [](const PlayerRecord& r) { return Value(r.lastAwards); },
     R"([{"num":1,"type":"rum"}])"},
};

// Each place the road test holds the stand-in to (an entry there must come whole) is one where the
// merge replaces the entry, not one where it merges members: the list and the merge agree.
TEST_F(ReplyMergeTest, AnEntryAtAWholePlaceReplacesTheOneHeld)
{
    // The list is turned into a set of texts so that it can be compared with the rows in both
    // directions.
    std::set<std::string> places;
    for (const tide::test::WholePlace& place : tide::test::wholePlaces()) {
        places.insert(tide::test::placeText(place));
    }
    std::set<std::string> rows;
    for (const WholeCase& c : kWholeCases) {
        SCOPED_TRACE(c.place);
        // The insert reports false when the place is in the set already, which catches a row
        // copied without changing its place.
        EXPECT_TRUE(rows.insert(c.place).second) << "a second row";
        // Fails next to the row at fault, with its place on the trace; the comparison of the sets
        // at the end would just print both of them.
        EXPECT_EQ(1u, places.count(c.place)) << "not a whole place";
        // Each row needs the fixture player afresh, because the rows share sections such as card 3
        // and castle_level.
        record() = PlayerRecord();
        loadFixturePlayer();
        if (c.before) {
            c.before(record());
        }
        Value reply = json(c.reply);
        applyReplyChanges(record(), reply["data"], reply["notice"]);
        EXPECT_EQ(c.expected, text(c.held(record())));
    }
    // With the check inside the loop this leaves one thing to find: a place added to the list for
    // which nobody has written a row.
    EXPECT_EQ(places, rows) << "a whole place without its row";
}

// Applies three replies that carry no change, with keys absent, parts empty or sections null, and
// expects the same record and no notification each time.
TEST_F(ReplyMergeTest, AbsentAndNullSectionsLeaveTheRecordAsItWas)
{
    loadFixturePlayer();
    // Taken once, after the load. The replies run on the same record without a reload, so a change
    // made by any of them would also show in the comparisons that follow.
    Value before = snapshot(record());
    for (const char* replyText : {"{}", "{'data':{},'notice':{}}",
                                  "{'data':{'rmsg_list':null,'award_list':null},'notice':{'base':null,"
                                  "'cards':null,'chapters':null,'missions':null,'rmodule':null}}"}) {
        SCOPED_TRACE(replyText);
        Value reply = json(replyText);
        applyReplyChanges(record(), reply["data"], reply["notice"]);
        EXPECT_EQ(text(before), text(snapshot(record())));
        EXPECT_TRUE(takeNotifications().empty());
    }
}

// Reads the live record when the cards notification arrives.
class CardsWatcher : public tide::TDObject {
public:
    // Copies the two values while the merge is still running. The argument is not needed; the
    // record is reached through the shared PlayerLoadData, which must hold the one that the test
    // merges into.
    void onCards(tide::TDObject*)
    {
        const PlayerRecord& r = PlayerLoadData::sharedPlayerLoadData()->record;
        seenCopper = r.copper;
        seenItemNum = entry(r.items, "21")["num"].getInt();
    }
    // Both start at 0, a value the test does not expect, so a callback that failed to run would
    // show as a failure.
    int seenCopper = 0;
    int seenItemNum = 0;
};

// Steps post their notifications as they finish rather than at the end of the reply, so an
// observer finds earlier steps applied and later ones not. Code that listens for one section must
// not count on those after it.
TEST_F(ReplyMergeTest, AnObserverSeesOnlyTheStepsBeforeItsOwn)
{
    loadFixturePlayer();
    CardsWatcher watcher;
    auto* center = tide::TDNotificationCenter::sharedNotificationCenter();
    center->addObserver(&watcher, callfuncO_selector(CardsWatcher::onCards), "cards_value_change", nullptr);
    Value reply = json("{'notice':{'base':{'copper':7},'cards':{},'items':{'21':{'num':9}}}}");
    applyReplyChanges(record(), reply["data"], reply["notice"]);
    // The center is shared and the watcher lives on this test's stack, so it must be taken off
    // before the test ends, or a later notification would call into a dead object.
    center->removeObserver(&watcher, "cards_value_change");
    EXPECT_EQ(7, watcher.seenCopper);   // the base step ran before the cards step
    EXPECT_EQ(2, watcher.seenItemNum);  // the items step had not yet
    // Once the reply is through, the item has its 9. The 2 seen by the watcher was thus a matter
    // of timing and not a change that got lost.
    EXPECT_EQ(9, entry(record().items, "21")["num"].getInt());
}

TEST_F(ReplyMergeTest, AnEndTimeIsTakenWhenTheReplyIsAppliedAndStaysWhenTheClockMoves)
{
    loadFixturePlayer();
    // Moves the clock 1000 seconds on after the load, so the fixture's end times still rest on
    // kNow while those made by the reply rest on the later time.
    tide::setClockSource([] {
        struct timeval later {};
        later.tv_sec = kNow + 1000;
        return later;
    });
    Value reply = json("{'notice':{'base':{'lab_research_cd':50},'module':{'get_mana':{'cd':0}}}}");
    applyReplyChanges(record(), reply["data"], reply["notice"]);
    // The moved clock plus the 50 seconds sent. An end time built on the load time would be 1000
    // short.
    EXPECT_EQ(kNow + 1000 + 50, record().labResearchEndTime);
    EXPECT_EQ(kNow + 1200, record().nextCompassEndTime);  // taken at load, not moved by the clock
    // The cd of 0 leaves the held end time alone. Had it been taken as a cool-down of no seconds,
    // this would read kNow + 1000.
    EXPECT_EQ(kNow + 400, Value(record().modules)["get_mana"]["cd"].getInt());
    // The tavern is not in the reply, and its end time does not shift with the clock either.
    EXPECT_EQ(kNow + 3600, Value(record().tavern)["enlist_cd_endtime"].getInt());
}

// Of the bags and the friendships only a notice's first entry is applied: a first entry that does
// not read leaves each map as held, and no later entry takes its place.
TEST_F(ReplyMergeTest, ABagOrFriendshipWhoseFirstEntryDoesNotReadLeavesTheHeldOnes)
{
    loadFixturePlayer();
    // In each of the three maps the first entry has text where an integer belongs, and the second
    // is well formed. The second differs from what is held, so applying it would show.
    const Value notice = json(
        "{'act':{'vip_bag':{'1':'x','2':0},'login_bag':{'1':{'status':'x'},'2':{'status':0}}},"
        "'module':{'friendship':{'1':{'is_unlock':'x'},'2':{'is_unlock':1,'card_id':0}}}}");
    // Sent through sendReply() rather than straight to the merge, because the text it returns
    // shows what was refused.
    const std::string logged = sendReply("test.bags", Value(JsonCore::Object()), notice);
    EXPECT_NE(std::string::npos, logged.find(R"(notice "act" "vip_bag" is "x", not an integer; the value held stays)"))
        << logged;
    // Entry "2" would be 0 if the merge had moved on to the next entry; it keeps its 4.
    EXPECT_EQ(R"({"1":0,"2":4})", text(record().vipBag));
    EXPECT_EQ(R"({"1":{"status":1}})", text(record().loginBag));
    // The notice offers is_unlock 1 for "2", and the held 0 stays.
    EXPECT_EQ(R"({"card_id":0,"is_unlock":0})", text(Value(entry(record().modules, "friendship"))["2"]));
}

// Opens a chapter and gives it a mission in the same reply. The mission finds the chapter just
// added because the chapters are merged before the missions.
TEST_F(ReplyMergeTest, AChapterANoticeOpensPassesTheRoadUnderItsKeyAndIsReportedOpened)
{
    loadFixturePlayer();
    const Value notice = json(
        "{'chapters':{'chapter_2':{'status':0,'perfect':0,'pass_is_award':0,'perfect_is_award':0}},"
        "'missions':{'2001':{'chapter_key':'chapter_2','status':0,'star':0}}}");
    // An empty log: no value in the notice was refused.
    EXPECT_EQ("", sendReply("test.chapter", Value(JsonCore::Object()), notice));
    // The mission sits inside the chapter its chapter_key names, beside the values the chapters
    // section brought; neither part has overwritten the other.
    EXPECT_EQ(R"({"missions":{"2001":{"chapter_key":"chapter_2","star":0,"status":0}},"pass_is_award":0,)"
              R"("perfect":0,"perfect_is_award":0,"status":0})",
              text(entry(record().chapters, "chapter_2")));
    // Opened means newly added to the record. The status of 0 in the notice does not prevent it.
    EXPECT_TRUE(record().newChapterOpened);
    EXPECT_EQ(std::vector<std::string>{"1/" + tide::test::shippedText("@chapter_name_2")}, services.missionsBegun);
    // The chapters and missions sections share one notification, posted once for the two.
    EXPECT_EQ(std::vector<std::string>{kChapters}, takeNotifications());
}

}  // namespace
