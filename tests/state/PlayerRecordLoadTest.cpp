/*
 * Checks how a PlayerRecord is filled from a player-init reply and what the load derives from it:
 * end times, fighting power, research levels, nested missions and clamped sums. Some tests load a
 * stored reply as a whole; the others hand one load method a small JSON text to reach an edge
 * case. Sections depend on each other, so loadBase has to supply the line-up before loadCards adds
 * up the scores. Expected end times are a cooldown added to the fixed clock kNow, which is
 * 1700000000 in the literal texts. Tables such as CardTable, BuildingUnlockTable and
 * ResearchSkillsTable are global, and some tests replace or empty them.
 */
#include <climits>

#include <gtest/gtest.h>

#include "data/CardTables.h"
#include "data/GuideTables.h"
#include "data/JobTables.h"
#include "state/player/PlayerRecord.h"
#include "state/player/ReplyMerge.h"
#include "tests/state/RecordTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using JsonCore::Value;
using tide::test::entry;
using tide::test::json;
using tide::test::jsonText;
using tide::test::kNow;

using PlayerRecordLoadTest = tide::test::RecordTest;

TEST_F(PlayerRecordLoadTest, ThePlayerInitReplyFillsTheBaseValuesWithEndTimesAndResearchLevels)
{
    Value reply = tide::test::storedReply("rplayer.init");
    tide::test::LogCapture log;
    loadPlayerInitReply(record(), reply["data"], reply["notice"]);
    // The reply's fields are the check's to name; the load says only what the tables lack.
    EXPECT_EQ("", log.text());
    // The whole load, notice included, posts exactly one notification, so listeners are not called
    // once per section or per value.
    EXPECT_EQ(std::vector<std::string>{"play_base_value_change"}, takeNotifications());

    const PlayerRecord& r = record();
    EXPECT_EQ(1, r.isGuide);
    EXPECT_EQ(7, r.tutorialProgress);
    EXPECT_EQ("r-88231", r.roleId);
    EXPECT_EQ("Captain Mora", r.name);
    EXPECT_EQ(12, r.level);
    // The first load sets lastLevel along with level, so reaching level 12 from an empty record
    // does not count as a gain of 12.
    EXPECT_EQ(12, r.lastLevel);
    EXPECT_EQ(0, r.levelGain);
    EXPECT_EQ(125500, r.copper);  // the notice's base goes over the loaded one
    EXPECT_EQ(320, r.gold);
    EXPECT_EQ(14, r.star);
    EXPECT_EQ(2, r.starLevel);
    EXPECT_EQ(100, r.rechargeCash);
    // Cooldowns are stored as absolute times: 1200 left becomes kNow + 1200, and a finished one,
    // as on the next line, becomes kNow itself and not 0.
    EXPECT_EQ(kNow + 1200, r.nextCompassEndTime);
    EXPECT_EQ(kNow, r.finishCompassEndTime);
    EXPECT_EQ(500, r.maxMana);
    EXPECT_EQ(24, r.cardMaxLevel);
    EXPECT_EQ(80, r.maxItemCount);
    EXPECT_EQ(R"({"slot_1":{"cd":0,"free":1,"num":0},"slot_2":{"cd":1700000060,"free":1,"num":1}})",
              jsonText(r.freeSlotInfo));
    EXPECT_EQ(2u, r.troops.getSize());
    EXPECT_EQ("lineup_1", r.baseLineupKey);
    EXPECT_EQ(kNow + 300, r.labResearchEndTime);
    // Research 1 at its row "r1_2" (level 2), research 2 at "r2_1".
    EXPECT_EQ("[2,1]", jsonText(r.labResearchLevels));
    EXPECT_EQ(40, r.maxUnionNum);
    EXPECT_EQ(R"({"u-501":{"level":[0],"vip":[]}})", jsonText(r.unionAwardInfo));
    // The arena keeps its raw opp_cd of 90 and gets the end time beside it under a key of its own:
    // 1700000000 + 90.
    EXPECT_EQ(R"({"arena_id":7,"daily_score":40,"issue_rank":120,"opp_cd":90,"opp_cd_endtime":1700000090})",
              jsonText(r.arena));
}

TEST_F(PlayerRecordLoadTest, CardsGetTheirTableQualityAndRankAndTheLineupGivesTheFightingPower)
{
    const PlayerRecord& r = loadFixturePlayer();
    // Line-up 3, 5 and 12: scores 120 and 80; card 12 is not held, card 9 is not in it.
    EXPECT_EQ(200, r.fight);
    EXPECT_EQ(3u, r.cards.getSize());  // the line-up look-up adds no card
    EXPECT_EQ(R"({"id":3,"key":"card_1001","level":10,"quality":2,"rank":2,"score":120})",
              jsonText(entry(r.cards, "3")));
    EXPECT_EQ(R"({"id":5,"key":"card_2002","level":8,"quality":5,"rank":4,"score":80})", jsonText(entry(r.cards, "5")));

    // A card whose key the card table lacks gets neither.
    record().loadCards(json("{'9':{'id':9,'key':'card_9999','score':500}}"));
    // The exact text matters here: quality and rank must be absent, not present as 0 or null.
    EXPECT_EQ(R"({"id":9,"key":"card_9999","score":500})", jsonText(entry(record().cards, "9")));
}

TEST_F(PlayerRecordLoadTest, BuildingsGetTheirFlagsEndTimesAndTheCardCapsFollowTheLevel)
{
    const PlayerRecord& r = loadFixturePlayer();
    // A has-flag tells whether the reply held that building. The smithy is missing, so its flag is
    // false and its section stays null.
    EXPECT_TRUE(r.hasCastle && r.hasDock && r.hasTower && r.hasTavern && r.hasMarket);
    EXPECT_FALSE(r.hasSmithy);
    EXPECT_FALSE(r.hasLab);
    EXPECT_TRUE(r.smithy.isNull());
    EXPECT_TRUE(r.shipUnlocked);  // level 12, the ship opens at 11

    // r is const, so each section is copied into a local Value and subscripted there; the look-ups
    // leave the record as it is.
    Value castle = r.castle;
    EXPECT_EQ(kNow, castle["lv_cd_endtime"].getInt());
    Value dock = r.dock;
    EXPECT_EQ(kNow + 120, dock["lv_cd_endtime"].getInt());
    EXPECT_EQ(kNow + 600, dock["plunder_cd_endtime"].getInt());
    EXPECT_EQ(kNow, dock["raid_cd_endtime"].getInt());
    EXPECT_EQ(kNow + 30, dock["rob_cd_endtime"].getInt());
    EXPECT_EQ(kNow + 45, dock["retrieve_targets_cd_endtime"].getInt());
    EXPECT_EQ(1500, dock["plunder_Copper"].getInt());  // the first award of the list
    Value tower = r.tower;
    EXPECT_EQ(kNow + 200, tower["exc_mana_cd_endtime"].getInt());
    Value tavern = r.tavern;
    EXPECT_EQ(kNow + 3600, tavern["enlist_cd_endtime"].getInt());
    Value market = r.market;
    EXPECT_EQ(kNow + 10, market["lv_cd_endtime"].getInt());
    EXPECT_EQ(kNow + 20, market["rum_cd_endtime"].getInt());

    for (const auto& [key, row] : CardTable) {
        SCOPED_TRACE(key);
        // The load writes the cap into the rows of the shared CardTable, not only into the record,
        // so code that reads the table afterwards sees 24 as well.
        EXPECT_EQ(24, row->max_level);
    }
}

TEST_F(PlayerRecordLoadTest, MissionsAreGroupedUnderTheirChaptersAndOrphanMissionsAreDropped)
{
    const PlayerRecord& r = loadFixturePlayer();
    ASSERT_EQ(1u, r.chapters.getSize());
    // Missions sit inside their chapter's entry, keyed by mission id, and keep their chapter_key.
    // The single chapter counted above also shows that a mission without a chapter does not create
    // one.
    EXPECT_EQ(R"({"missions":{"1001":{"attack_times":1,"chapter_key":"chapter_1","star":3,"status":1},)"
              R"("1002":{"attack_times":0,"chapter_key":"chapter_1","star":0,"status":0}},)"
              R"("pass_is_award":0,"perfect":0,"perfect_is_award":0,"status":1})",
              jsonText(entry(r.chapters, "chapter_1")));
    EXPECT_EQ(R"({"chapter_1":{"tasks":[{"status":0},{"status":1}]}})", jsonText(r.chapterTasks));
}

TEST_F(PlayerRecordLoadTest, ActivitiesGetWitchSlotEndTimesAndTheFirstOpenSlot)
{
    const PlayerRecord& r = loadFixturePlayer();
    // Slots 100, -300, -50, 0: slot 1 is the first negative one.
    EXPECT_EQ(1, r.firstOpenWitchSlot);
    // The sign of a slot only marks it as open; its size is the time left. So -300 gives
    // 1700000300 and -50 gives 1700000050, just as 100 gives 1700000100.
    EXPECT_EQ(R"({"0":1700000100,"1":1700000300,"2":1700000050,"3":1700000000,"status1":1,"status2":0})",
              jsonText(r.witch));
    EXPECT_EQ(R"({"day_count":2,"status":0})", jsonText(r.worship));
    EXPECT_EQ(2u, r.gradeRewards.getSize());
    EXPECT_EQ(R"({"1":{"status":1}})", jsonText(r.loginBag));
    EXPECT_EQ(R"({"cash":0,"status":0})", jsonText(r.firstDeposit));
}

TEST_F(PlayerRecordLoadTest, ModulesGetTheirEndTimesAndTheDailyTasks)
{
    const PlayerRecord& r = loadFixturePlayer();
    EXPECT_EQ(R"(["exp","copper"])", jsonText(r.islandOpenTypes));
    Value modules = r.modules;
    // In get_mana the end time replaces cd under the same key, while match below keeps its raw
    // cooldowns and gains end_cd and award_end_cd.
    EXPECT_EQ(R"({"cd":1700000400,"index":1,"status":0})", jsonText(modules["get_mana"]));
    EXPECT_EQ(R"({"award_cd":2000,"award_end_cd":1700002000,"end_cd":1700001000,"match_cd":1000,"rank":9})",
              jsonText(modules["match"]));
    EXPECT_EQ(50, modules["island"]["train_cd"].getInt());  // no end time for training
    EXPECT_EQ(R"({"dt1":{"num":2,"status":0}})", jsonText(r.dailyTasks));
    EXPECT_EQ(2u, r.awards.getSize());
    EXPECT_EQ(1u, r.lineups.getSize());
    EXPECT_EQ(1u, r.trunkAchievements.getSize());
}

TEST_F(PlayerRecordLoadTest, ABuildingSectionWithoutCastleStillHoldsACastleWithItsEndTime)
{
    record().loadBuildings(json("{'dock':{'lv':1,'plunder_award_list':[]}}"));
    EXPECT_TRUE(record().hasCastle);
    // The castle is made even when the reply lacks it. Its missing cooldown counts as 0, so the
    // end time is kNow and no other key is added.
    EXPECT_EQ(R"({"lv_cd_endtime":1700000000})", jsonText(record().castle));
    EXPECT_TRUE(record().hasDock);
    EXPECT_FALSE(record().hasTower);
    Value dock = record().dock;
    // With an empty award list there is no first award to take the copper from, so the value is
    // null and not 0.
    EXPECT_TRUE(dock["plunder_Copper"].isNull());
}

TEST_F(PlayerRecordLoadTest, WithoutAShipEntryInTheUnlockTableTheShipStaysLockedAndTheTableUntouched)
{
    BuildingUnlockTable.clear();
    // Levels 60 and 61 are far past the 11 at which the ship opens in the fixture data, so only
    // the missing table entry can keep it locked.
    record().level = 60;
    record().loadBuildings(Value());
    record().applyBaseChanges(json("{'level':61}"));
    EXPECT_FALSE(record().shipUnlocked);
    // Looking up the absent entry must not insert an empty row, which a subscript on a shared
    // table could do.
    EXPECT_EQ(0u, BuildingUnlockTable.getSize());
}

TEST_F(PlayerRecordLoadTest, WithoutANegativeWitchSlotNoSlotIsOpen)
{
    for (const char* act : {"{'witch':{'0':1,'1':0,'2':5,'3':9}}", "{}"}) {
        SCOPED_TRACE(act);
        // Resetting to 0 on each pass proves that the 4, one past the last slot index 3, was set
        // by this very load and not left over.
        record().firstOpenWitchSlot = 0;
        record().loadActivities(json(act));
        EXPECT_EQ(4, record().firstOpenWitchSlot);
    }
    // This is the record after the second pass, where the reply had no witch section: the four
    // slots count as 0 and end at kNow, and both statuses are null.
    EXPECT_EQ(R"({"0":1700000000,"1":1700000000,"2":1700000000,"3":1700000000,"status1":null,"status2":null})",
              jsonText(record().witch));
}

TEST_F(PlayerRecordLoadTest, AWitchSlotAtTheSmallestIntegerSaturatesItsEndTime)
{
    // Negating -2147483648 does not fit an int, and kNow + 2147483647 does not either. Both must
    // clamp to INT_MAX instead of wrapping to a time in the past; slot 0 shows that ordinary
    // values are untouched.
    record().loadActivities(json("{'witch':{'0':5,'1':-2147483648,'2':2147483647}}"));
    EXPECT_EQ(1, record().firstOpenWitchSlot);
    Value witch = record().witch;
    EXPECT_EQ(INT_MAX, witch["1"].getInt());
    EXPECT_EQ(INT_MAX, witch["2"].getInt());
    EXPECT_EQ(kNow + 5, witch["0"].getInt());
}

TEST_F(PlayerRecordLoadTest, AFightingPowerPastTheIntRangeStopsAtItsEdge)
{
    // The line-up must be loaded first, because loadCards adds up the scores of the cards it
    // names. The first two scores already give 4294967294, twice INT_MAX.
    record().loadBase(json("{'base_lineup_info':[1,2,3]}"));
    record().loadCards(json("{'1':{'score':2147483647},'2':{'score':2147483647},'3':{'score':'9'}}"));
    EXPECT_EQ(INT_MAX, record().fight);
}

TEST_F(PlayerRecordLoadTest, ALevelJumpAcrossTheWholeIntRangeGivesASaturatedGain)
{
    record().loadBase(json("{'level':-2147483648}"));
    record().applyBaseChanges(json("{'level':2147483647}"));
    // The true difference is 2147483647 - (-2147483648) = 4294967295, which an int cannot hold.
    EXPECT_EQ(INT_MAX, record().levelGain);
    EXPECT_EQ(INT_MAX, record().lastLevel);
}

TEST_F(PlayerRecordLoadTest, LoadingTheBaseTwiceKeepsOneResearchLevelPerResearchId)
{
    record().loadBase(json("{'lab_research_list':{'2':'r2_1'}}"));
    record().loadBase(json("{'lab_research_list':{'1':'r1_1'}}"));
    // The second load rebuilds the list from zeros. Appending would leave four entries, and
    // keeping old values would leave research 2 at level 1 although the new list does not name it.
    EXPECT_EQ("[1,0]", jsonText(record().labResearchLevels));
}

TEST_F(PlayerRecordLoadTest, EachBaseKeyLandsInItsOwnMemberOnLoadAndOnANotice)
{
    struct Case {
        const char* key;
        // A pointer to member lets one loop read a different int field for each row.
        int PlayerRecord::*member;
        bool endTime;   // stored as now + the value
        bool onNotice;  // a base notice changes it too
    };
    const Case cases[] = {
        {"is_guide", &PlayerRecord::isGuide, false, true},
        {"tutorial_progress", &PlayerRecord::tutorialProgress, false, false},
        {"level", &PlayerRecord::level, false, true},
        {"exp", &PlayerRecord::exp, false, true},
        {"copper", &PlayerRecord::copper, false, true},
        {"gold", &PlayerRecord::gold, false, true},
        {"rum", &PlayerRecord::rum, false, true},
        {"cash", &PlayerRecord::cash, false, true},
        {"honor", &PlayerRecord::honor, false, true},
        {"star", &PlayerRecord::star, false, true},
        {"star_level", &PlayerRecord::starLevel, false, true},
        {"recharge_cash", &PlayerRecord::rechargeCash, false, true},
        {"vip", &PlayerRecord::vip, false, true},
        {"compass", &PlayerRecord::compass, false, true},
        {"max_compass", &PlayerRecord::maxCompass, false, true},
        {"next_compass_cd", &PlayerRecord::nextCompassEndTime, true, true},
        {"finish_compass_cd", &PlayerRecord::finishCompassEndTime, true, true},
        {"hp", &PlayerRecord::hp, false, true},
        {"max_hp", &PlayerRecord::maxHp, false, true},
        {"energy", &PlayerRecord::energy, false, true},
        {"max_energy", &PlayerRecord::maxEnergy, false, true},
        {"mana", &PlayerRecord::mana, false, true},
        {"max_mana", &PlayerRecord::maxMana, false, true},
        {"card_max_level", &PlayerRecord::cardMaxLevel, false, true},
        {"main_card_id", &PlayerRecord::mainCardId, false, true},
        {"max_card_count", &PlayerRecord::maxCardCount, false, true},
        {"max_item_count", &PlayerRecord::maxItemCount, false, true},
        {"lab_research_cd", &PlayerRecord::labResearchEndTime, true, true},
        {"unlock_item_count", &PlayerRecord::unlockItemCount, false, true},
        {"unlock_card_count", &PlayerRecord::unlockCardCount, false, true},
        {"max_friend_num", &PlayerRecord::maxFriendNum, false, true},
        {"max_union_num", &PlayerRecord::maxUnionNum, false, true},
        {"fight", &PlayerRecord::fight, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A fresh record for each row keeps a value stored by an earlier key from satisfying a
        // later check.
        record() = PlayerRecord();
        record().loadBase(json(std::string("{'") + c.key + "':777}"));
        EXPECT_EQ(c.endTime ? kNow + 777 : 777, record().*c.member);
        record().applyBaseChanges(json(std::string("{'") + c.key + "':888}"));
        // The notice sends 888, so a key that notices do not change, such as tutorial_progress or
        // fight, must still read 777 from the load.
        EXPECT_EQ(c.onNotice ? (c.endTime ? kNow + 888 : 888) : 777, record().*c.member);
    }
}

TEST_F(PlayerRecordLoadTest, ResearchLevelsComeFromTheRowWhoseKeyMatchesCappedAtTheLevelCount)
{
    // Research 2 has levels 1, 2, 3 (keys J, K, L) and a stray level 9 (key M); research 1 has one level.
    ResearchSkillsTable = json(
                              "{'1':{'1':{'Key':'A'}},'2':{'1':{'Key':'J'},'2':{'Key':'K'},'3':{'Key':'L'},"
                              "'9':{'Key':'M'}}}")
                              .getObject();
    struct Case {
        const char* list;
        const char* levels;
    };
    // Row keys match by exact case, so 'k' misses 'K' and gives 0. A number means a level only in
    // the list form, where it is held between 0 and the level count: -3 gives 0 and 9 gives 4. In
    // the keyed form 3 is the text "3", which matches no row.
    const Case cases[] = {
        {"{'2':'K'}", "[0,2]"},
        {"{'1':'A','2':'L'}", "[1,3]"},
        {"{'2':'M'}", "[0,4]"},  // a level past the count stops at the count
        {"{'1':'B','2':'k'}", "[0,0]"},
        {"{'2':3}", "[0,0]"},  // the current key is read as text
        // A list gives research i + 1 at element i, by its row key or by its level.
        {"['A','K']", "[1,2]"},
        {"[null,'L']", "[0,3]"},
        {"[1,2]", "[1,2]"},
        {"[0,9]", "[0,4]"},
        {"[-3,'x']", "[0,0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        record() = PlayerRecord();
        record().loadBase(json(std::string("{'lab_research_list':") + c.list + "}"));
        EXPECT_EQ(c.levels, jsonText(record().labResearchLevels));
    }

    // An id keyed past the table is named; however far a list runs past it, one line says so.
    {
        tide::test::LogCapture log;
        record().loadBase(json("{'lab_research_list':{'1':'A','7':'r7_1'}}"));
        EXPECT_EQ("[1,0]", jsonText(record().labResearchLevels));
        // The whole log is compared, so the known id 1 must load without adding a line of its own.
        EXPECT_EQ("Tide: PlayerRecord: research id \"7\" is outside the research table (2 ids), skipped\n", log.text());
    }
    record() = PlayerRecord();
    tide::test::LogCapture log;
    record().loadBase(json("{'lab_research_list':['A','K','x','y','z']}"));
    EXPECT_EQ("[1,2]", jsonText(record().labResearchLevels));
    // Elements 2, 3 and 4 stand for ids 3, 4 and 5, since ids start at 1. The first is named and
    // the other two are only counted.
    EXPECT_EQ("Tide: PlayerRecord: research id \"3\" and 2 more are outside the research table (2 ids), skipped\n",
              log.text());
}

TEST_F(PlayerRecordLoadTest, AFreshRecordIsEmptyAndAssigningItClearsAFilledOne)
{
    PlayerRecord& r = loadFixturePlayer();
    // Set by hand, so that the false expected below can only come from the assignment.
    r.newChapterOpened = true;
    r = PlayerRecord();
    // This default is 1 and not 0, so clearing a record is not the same as zeroing its fields.
    EXPECT_EQ(1, r.fightSpeedIndex);
    EXPECT_FALSE(r.hasCastle || r.hasDock || r.hasTower || r.hasTavern || r.hasSmithy || r.hasLab || r.hasMarket);
    EXPECT_FALSE(r.shipUnlocked || r.newChapterOpened);
    EXPECT_EQ(0u, r.cards.getSize() + r.chapters.getSize() + r.modules.getSize() + r.freeSlotInfo.getSize());
    EXPECT_TRUE(r.labResearchLevels.isEmpty());
    EXPECT_TRUE(r.castle.isNull() && r.witch.isNull());
    EXPECT_EQ("", r.roleId);
}

TEST_F(PlayerRecordLoadTest, ACopyIsIndependentOfTheLiveRecord)
{
    PlayerRecord& live = loadFixturePlayer();
    PlayerRecord before = live;
    // Card 3 carries 120 of the 200 fighting points, so a copy that shared its cards or its total
    // with the live record would show it in the checks below.
    live.applyCardChanges(json("{'3':null}"));
    live.castle["lv"] = 7;
    live.level = 13;
    EXPECT_EQ(3u, before.cards.getSize());
    // The castle's nested level must still be 6, which shows that the copy reaches into the JSON
    // sections and does not share them.
    EXPECT_EQ(6, Value(before.castle)["lv"].getInt());
    EXPECT_EQ(12, before.level);
    EXPECT_EQ(200, before.fight);
}

}  // namespace
