/*
 * Checks how a battle record is read from JSON into sides, units, steps, outcome and awards, and
 * how records are stored and loaded from files. Most tests build a record with BattleRecordBuilder
 * or from JSON text, sometimes damage a member, pass it to BattleRecord::fromValue, and compare
 * both the result and the log. The log matters as much as the values: bad input is replaced by a
 * default in its place, and the line naming it is part of what is tested. A LogCapture therefore
 * has to exist before the read whose lines it is to see. The last tests cover turn limits from the
 * config table and the two ways a record gets its type.
 */
#include "battle/BattleRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/ConfigTable.h"
#include "foundation/DownloadedFiles.h"
#include "net/ReplyFaults.h"
#include "tests/battle/BattleTestSupport.h"
#include "tests/data/JsonText.h"
#include "tests/support/BattleRecordBuilder.h"
#include "tests/support/LogCapture.h"

namespace tide::test {
namespace {

// Turns a JSON literal into a value, including top-level ones that are no object, such as null or
// a bare string. The result of the parse is not checked, so a mistyped literal shows up only as
// failed expectations in the test that uses it.
JsonCore::Value parsed(const std::string& text)
{
    JsonCore::Value value;
    value.loadFromString(text);
    return value;
}

// A record of one unit a side and the steps given.
JsonCore::Value duel(const std::vector<BattleStep>& steps)
{
    // The ids that steps can name here are a_1, b_1 and b_2. The second unit of side 1 lets a step
    // have two targets; any other id is one that no unit has.
    BattleRecordBuilder battle(kBattleTypeArena);
    battle.leader(0, 1).unit(0, warrior(1, "card_captain", "troop_sword", 500));
    battle.leader(1, 1).unit(1, warrior(1, "card_pirate", "troop_sword", 500));
    battle.unit(1, warrior(2, "card_corsair", "troop_bow", 400));
    for (const BattleStep& step : steps) {
        battle.step(step);
    }
    return battle.record();
}

class BattleRecordTest : public TableTest {};

TEST_F(BattleRecordTest, ARecordReadsTheClientMembersSidesUnitsAndOutcome)
{
    // The values are chosen to differ from what a missing member reads as, so a member that is
    // skipped cannot pass for one that is read.
    BattleRecordBuilder battle(kBattleTypeSeaMonster);
    battle.clientMember("defendeName", "Captain Vane")
        .clientMember("boss_music", 1)
        .clientMember("monster_key", "kraken")
        .clientMember("first_encounter", true)
        .clientMember("parent_layer", "frient_layer")
        .clientMember("add_type", "exp")
        .clientMember("add_num", 40);
    // Hp 700 is above the maximum of 500 on purpose: the reader has to raise the maximum to 700.
    BattleUnitSpec captain = warrior(8, "card_captain", "troop_sword", 700, 500);
    // The lineup index differs from slot 8, so the id a_2 expected below can come only from the
    // index. The lent unit does the same with slot 3 and index 5.
    captain.lineupIndex = 2;
    captain.nameKey = "@hero_name";
    captain.level = 12;
    captain.attack = 30;
    captain.defence = 20;
    captain.speed = 9;
    captain.nodeTag = 4411;
    BattleUnitSpec lent = warrior(3, "card_ally", "troop_spear", 0);
    lent.lentBy = "Marlow";
    lent.lineupIndex = 5;
    // Slot 8 is added before slot 3, the reverse of the order in which the units are expected to
    // come out.
    battle.leader(0, 8).unit(0, captain).unit(0, lent);
    battle.leader(1, 4).username(1, "The Deep").unit(1, warrior(4, "card_kraken", "troop_kraken", 5000));
    BattleOutcome outcome = victory(3);
    outcome.kill = 7;
    outcome.lost = 1;
    outcome.addExp = 55;
    // The members are filled by position; the 6 is the one read back as nowLevel.
    outcome.cards = {{"card_captain", 11, 5, 80, 6, 20, 40}};
    battle.outcome(outcome).award({"item", "item_rum", 2, false}).holidayAward({"item", "item_lantern", 1, true});

    const BattleRecord record = BattleRecord::fromValue(battle.record());

    EXPECT_EQ(record.type, kBattleTypeSeaMonster);
    EXPECT_TRUE(record.hasDefenderName);
    EXPECT_EQ(record.defenderName, "Captain Vane");
    EXPECT_TRUE(record.bossMusic);
    EXPECT_EQ(record.monsterKey, "kraken");
    EXPECT_TRUE(record.firstEncounter);
    EXPECT_EQ(record.parentLayer, "frient_layer");
    EXPECT_EQ(record.addType, "exp");
    EXPECT_EQ(record.addNum, 40);

    const BattleSide& player = record.sides[0];
    EXPECT_EQ(player.side, 0);
    EXPECT_EQ(player.leaderSlot, 8);
    EXPECT_FALSE(player.hasUsername);
    ASSERT_EQ(player.warriors.size(), 2u);
    // Built in slot order, whatever order the infos came in.
    const BattleWarrior& lentUnit = player.warriors[0];
    EXPECT_EQ(lentUnit.slot, 3);
    // Slots count from 1 in columns of three: column is (slot - 1) / 3 and row is (slot - 1) % 3.
    // Slot 3 gives 0 and 2; slot 8, the leader's, gives 7 / 3 = 2 and 7 % 3 = 1.
    EXPECT_EQ(lentUnit.column, 0);
    EXPECT_EQ(lentUnit.row, 2);
    EXPECT_TRUE(lentUnit.lentByFriend);
    EXPECT_EQ(lentUnit.friendName, "Marlow");
    EXPECT_FALSE(lentUnit.hasName);
    const BattleWarrior& leader = *player.leader();
    // Addresses are compared, not contents: leader() points at the unit in the side's own list.
    // findUnit() does the same further down, so such pointers are good only while the record and
    // its lists stay as they are.
    EXPECT_EQ(&leader, &player.warriors[1]);
    EXPECT_EQ(leader.column, 2);
    EXPECT_EQ(leader.row, 1);
    EXPECT_EQ(leader.nodeTag, 4411);
    EXPECT_EQ(leader.cardKey, "card_captain");
    EXPECT_EQ(leader.troopKey, "troop_sword");
    EXPECT_TRUE(leader.hasName);
    EXPECT_EQ(leader.nameKey, "@hero_name");
    EXPECT_EQ(leader.hp, 700);
    EXPECT_EQ(leader.maxHp, 700);  // raised to hp
    EXPECT_EQ(leader.level, 12);
    EXPECT_EQ(leader.attack, 30);
    EXPECT_EQ(leader.defence, 20);
    EXPECT_EQ(leader.speed, 9);
    EXPECT_EQ(leader.unitId, "a_2");
    EXPECT_FALSE(leader.lentByFriend);

    EXPECT_TRUE(record.sides[1].hasUsername);
    EXPECT_EQ(record.sides[1].username, "The Deep");
    EXPECT_EQ(record.sides[1].side, 1);
    EXPECT_EQ(record.findUnit("b_4")->cardKey, "card_kraken");
    EXPECT_EQ(record.findUnit("a_5"), &lentUnit);
    // An empty id finds nobody, although units and step entries may carry one. Later tests rely on
    // this to make an unknown target harmless to look up.
    EXPECT_EQ(record.findUnit(""), nullptr);

    EXPECT_TRUE(record.outcome.won());
    EXPECT_EQ(record.outcome.rank, 3);
    EXPECT_EQ(record.outcome.kill, 7);
    EXPECT_EQ(record.outcome.lost, 1);
    EXPECT_EQ(record.outcome.addExp, 55);
    ASSERT_EQ(record.outcome.cards.size(), 1u);
    EXPECT_EQ(record.outcome.cards[0].nowLevel, 6);
    ASSERT_EQ(record.awards.size(), 1u);
    EXPECT_EQ(record.awards[0].key, "item_rum");
    EXPECT_EQ(record.awards[0].num, 2);
    ASSERT_EQ(record.holidayAwards.size(), 1u);
    EXPECT_TRUE(record.holidayAwards[0].holiday);
}

TEST_F(BattleRecordTest, MissingOrMistypedMembersReadAsTheirDefaults)
{
    // The check at the end looks for "battle record:" with its colon. Lines of the form "replies:
    // battle record ..." do not contain that text and would not fail it.
    LogCapture log;
    const BattleRecord record = BattleRecord::fromValue(parsed(
        R"({"type":"7","defendeName":5,"boss_music":2,"first_encounter":1,"add_num":1.5,
            "base":{"player":{"group_info":{"1":1,"username":null},"warrior_infos":{"1":{"key":"card_a"}}},
                    "opp":{"basic_info":{"leader":"2"},"group_info":{"2":2.0,"3":"3","4":-4}},
                    "run":[{"u":[["a_0"],[]],"c":[]}]}})"));
    // The type is the text "7", which is not converted to a number.
    EXPECT_EQ(record.type, 0);
    EXPECT_FALSE(record.hasDefenderName);
    // Flags are strict about their form: boss_music is 2 here and reads false, while 1 reads true
    // in the test above. In the same way first_encounter takes true but not 1.
    EXPECT_FALSE(record.bossMusic);
    EXPECT_FALSE(record.firstEncounter);
    // 1.5 is not cut down to 1; a fraction counts as no integer at all.
    EXPECT_EQ(record.addNum, 0);
    // The player side has no basic_info, so no slot leads, and leader() has to give null instead
    // of a unit.
    EXPECT_EQ(record.sides[0].leaderSlot, 0);
    EXPECT_EQ(record.sides[0].leader(), nullptr);
    EXPECT_FALSE(record.sides[0].hasUsername);
    // A warrior info that holds only its key still makes a unit, with empty text and zeros for the
    // rest.
    ASSERT_EQ(record.sides[0].warriors.size(), 1u);
    const BattleWarrior& unit = record.sides[0].warriors[0];
    EXPECT_EQ(unit.troopKey, "");
    EXPECT_EQ(unit.hp, 0);
    EXPECT_EQ(unit.maxHp, 0);
    EXPECT_EQ(unit.unitId, "a_0");                  // no lineup index reads 0
    EXPECT_TRUE(record.sides[1].warriors.empty());  // 2.0, "3" and -4 mark no slot
    ASSERT_EQ(record.steps.size(), 1u);
    // The step carries no turn. Its actor still resolves, because the one unit without a lineup
    // index has the id a_0.
    EXPECT_EQ(record.steps[0].turn, 0);
    EXPECT_EQ(record.steps[0].actors, std::vector<std::string>{"a_0"});
    EXPECT_EQ(record.steps[0].actingSide(), kBattleActingNone);
    EXPECT_FALSE(record.outcome.won());
    EXPECT_TRUE(record.awards.empty());
    // Member types the reading rules cover are not problems of the record.
    EXPECT_FALSE(log.contains("battle record:")) << log.text();
}

TEST_F(BattleRecordTest, AnOutcomeOrDropOfAnotherTypeReadsAsNoneWithOneLineNamingIt)
{
    // One fault each: the content of "base", the exact line the reader must log for it, and a
    // check of what was read in spite of it.
    struct Case {
        const char* base;
        const char* line;
        std::function<void(const BattleRecord&)> check;
    };
    const Case cases[] = {
        {R"({"result":{"result":"1","rank":3}})",
         R"(replies: battle record "base" "result" "result" is a text, not an integer; read as 0)",
         [](const BattleRecord& r) { EXPECT_FALSE(r.outcome.won()); }},
        {R"({"result":{"result":1,"rank":2.5,"kill":12}})",
         R"(replies: battle record "base" "result" "rank" is a fraction, not an integer; read as 0)",
         [](const BattleRecord& r) {
             // A fault stays with its own member: the rank of 2.5 reads 0, while the result before
             // it and the kill count after it keep their values.
             EXPECT_TRUE(r.outcome.won());
             EXPECT_EQ(r.outcome.rank, 0);
             EXPECT_EQ(r.outcome.kill, 12);
         }},
        {R"({"result":{"lost":[5]}})",
         R"(replies: battle record "base" "result" "lost" is an array, not an integer; read as 0)",
         [](const BattleRecord& r) { EXPECT_EQ(r.outcome.lost, 0); }},
        {R"({"result":{"cards":{"card_key":"card_a"}}})",
         R"(replies: battle record "base" "result" "cards" is an object, not a list; read as empty)",
         [](const BattleRecord& r) { EXPECT_TRUE(r.outcome.cards.empty()); }},
        {R"({"result":{"cards":[{"card_key":7,"now_level":4}]}})",
         R"(replies: battle record ... "result" "cards"[] "card_key" is an integer, not a text; read as "")",
         [](const BattleRecord& r) {
             // A card with an unreadable key stays in the list with its other members, so the
             // number of cards does not change.
             ASSERT_EQ(r.outcome.cards.size(), 1u);
             EXPECT_EQ(r.outcome.cards[0].cardKey, "");
             EXPECT_EQ(r.outcome.cards[0].nowLevel, 4);
         }},
        {R"({"awards":[{"type":"copper","num":"300"}]})",
         R"(replies: battle record "base" "awards"[] "num" is a text, not an integer; read as 0)",
         [](const BattleRecord& r) {
             ASSERT_EQ(r.awards.size(), 1u);
             EXPECT_EQ(r.awards[0].type, "copper");
             EXPECT_EQ(r.awards[0].num, 0);
         }},
        {R"({"holiday_awards":[{"type":["item"],"key":"item_lantern","num":1}]})",
         R"(replies: battle record "base" "holiday_awards"[] "type" is an array, not a text; read as "")",
         [](const BattleRecord& r) {
             ASSERT_EQ(r.holidayAwards.size(), 1u);
             EXPECT_EQ(r.holidayAwards[0].type, "");
             EXPECT_EQ(r.holidayAwards[0].key, "item_lantern");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        // A fault is told once, so what has been told is forgotten before each case. Otherwise a
        // fault met earlier could keep the line expected here out of the log.
        forgetReplyFaults();
        const JsonCore::Value record = parsed(std::string(R"({"type":1,"base":)") + c.base + "}");
        LogCapture log;
        const BattleRecord read = BattleRecord::fromValue(record);
        EXPECT_TRUE(log.contains(c.line)) << log.text();
        c.check(read);
        // The result screen reads the outcome alike, and the fault is told once.
        EXPECT_EQ(battleOutcomeOf(record).won(), read.outcome.won());
        // The first and last position of "replies:" are equal only if it occurs once, the check
        // above having shown that it occurs at all. The outcome has been read twice by now, so a
        // fault told on each read would give two lines and fail. Lines of other kinds are not
        // counted.
        const std::string& text = log.text();
        EXPECT_EQ(text.find("replies:"), text.rfind("replies:")) << text;
    }
}

TEST_F(BattleRecordTest, ARecordThatIsNoObjectPlaysAsAnEmptyBattle)
{
    // Three kinds of value that are no object: nothing, a list and a bare text.
    for (const char* text : {"null", "[1,2]", "\"battle\""}) {
        SCOPED_TRACE(text);
        LogCapture log;
        const BattleRecord record = BattleRecord::fromValue(parsed(text));
        EXPECT_TRUE(log.contains("battle record: the record is not an object")) << log.text();
        EXPECT_TRUE(record.steps.empty());
        EXPECT_TRUE(record.sides[0].warriors.empty());
        // The sides get their numbers even when there is nothing to read, so code that uses the
        // side index still works on an empty battle.
        EXPECT_EQ(record.sides[1].side, 1);
    }
    // An object without "base" is still a record: its type is kept. Problems are gathered into one
    // line that names the first and counts the others.
    LogCapture log;
    const BattleRecord record = BattleRecord::fromValue(parsed(R"({"type":2})"));
    EXPECT_TRUE(log.contains("battle record: \"base\" is missing (and 3 more problems)")) << log.text();
    EXPECT_EQ(record.type, 2);
}

TEST_F(BattleRecordTest, UnitIdsJoinTheSideAndTheLineupIndex)
{
    // Side 0 gives the letter a and side 1 the letter b. An index of 0 is joined like any other
    // number.
    EXPECT_EQ(battleUnitId(0, 3), "a_3");
    EXPECT_EQ(battleUnitId(1, 12), "b_12");
    EXPECT_EQ(battleUnitId(1, 0), "b_0");

    BattleRecordBuilder battle(kBattleTypeMission);
    BattleUnitSpec lent = warrior(6, "card_ally", "troop_spear", 400);
    // A unit that carries an "ID" gets its slot as lineup index. Here that is 6; reading the 1 set
    // below would give it the id a_1, which the captain in slot 1 already has.
    lent.carriesId = true;
    lent.lineupIndex = 1;  // not read beside "ID"
    battle.unit(0, warrior(1, "card_captain", "troop_sword", 500)).unit(0, lent);
    const BattleRecord record = BattleRecord::fromValue(battle.record());
    ASSERT_EQ(record.sides[0].warriors.size(), 2u);
    EXPECT_EQ(record.sides[0].warriors[0].unitId, "a_1");
    const BattleWarrior& withId = record.sides[0].warriors[1];
    EXPECT_TRUE(withId.hasId);
    EXPECT_EQ(withId.lineupIndex, 6);  // its slot, so it cannot take another unit's id
    EXPECT_EQ(withId.unitId, "a_6");
    EXPECT_EQ(withId.hp, 0);  // the hero unit gives it its card's base hp
    EXPECT_EQ(withId.maxHp, 0);
}

TEST_F(BattleRecordTest, AnIdUsedTwiceStaysWithTheLaterUnitAndIsLogged)
{
    BattleRecordBuilder battle(kBattleTypeMission);
    BattleUnitSpec first = warrior(2, "card_captain", "troop_sword", 500);
    BattleUnitSpec second = warrior(7, "card_archer", "troop_bow", 400);
    // Both units would be a_4. The step added below names that id, to show that it still resolves
    // to a unit after the clash.
    first.lineupIndex = second.lineupIndex = 4;
    battle.unit(0, first).unit(0, second).step(strike(1, "a_4", {}, {}));
    LogCapture log;
    const BattleRecord record = BattleRecord::fromValue(battle.record());
    EXPECT_TRUE(log.contains("battle record: unit id a_4 is used by slots 2 and 7; slot 7 keeps it")) << log.text();
    ASSERT_EQ(record.sides[0].warriors.size(), 2u);
    // The earlier unit stays in the formation but loses its id, so findUnit() cannot reach it and
    // the id leads to one unit only.
    EXPECT_EQ(record.sides[0].warriors[0].unitId, "");
    EXPECT_EQ(record.findUnit("a_4")->slot, 7);
    EXPECT_EQ(record.steps[0].actors, std::vector<std::string>{"a_4"});
}

TEST_F(BattleRecordTest, OnlyOccupiedSlotsWithAWarriorInfoMakeUnits)
{
    BattleRecordBuilder battle(kBattleTypeMission);
    battle.leader(0, 5).unit(0, warrior(5, "card_captain", "troop_sword", 500));
    JsonCore::Value value = battle.record();
    // A reference into value, so the edits below change the record that is read.
    JsonCore::Value& player = value["base"]["player"];
    // A unit needs both halves: a mark in group_info and an entry in warrior_infos. Slot 2 gets
    // only the info and slot 9 only the mark, which leaves slot 5 as the one unit.
    player["warrior_infos"]["2"] = player["warrior_infos"]["5"];  // slot 2 holds 0
    player["group_info"]["9"] = 3;                                // occupied, no info
    LogCapture log;
    const BattleRecord record = BattleRecord::fromValue(value);
    EXPECT_TRUE(
        log.contains("battle record: side \"player\" slot 9 is occupied but has no warrior info; it gets no unit"))
        << log.text();
    ASSERT_EQ(record.sides[0].warriors.size(), 1u);
    EXPECT_EQ(record.sides[0].warriors[0].slot, 5);
    EXPECT_EQ(record.sides[0].warriorAtSlot(2), nullptr);
}

TEST_F(BattleRecordTest, AStepActsForTheFirstSideWhoseSkillListIsNotEmpty)
{
    // The skill lists of the two sides in one step, and the side that should count as acting.
    struct Case {
        std::vector<std::string> side0;
        std::vector<std::string> side1;
        BattleActingSide expected;
    };
    // Side 0 is asked first, so it acts even when both lists hold skills. What counts is whether a
    // list has entries, not what they say.
    const std::vector<Case> cases = {
        {{}, {}, kBattleActingNone},
        {{"sk_guard"}, {}, kBattleActingSide0},
        {{"sk_guard"}, {"sk_storm"}, kBattleActingSide0},
        {{}, {"sk_storm"}, kBattleActingSide1},
        {{""}, {}, kBattleActingSide0},  // an entry counts, even an empty key
    };
    for (const Case& c : cases) {
        BattleStep step;
        step.sideSkills[0] = c.side0;
        step.sideSkills[1] = c.side1;
        const BattleRecord record = BattleRecord::fromValue(duel({step}));
        ASSERT_EQ(record.steps.size(), 1u);
        EXPECT_EQ(record.steps[0].actingSide(), c.expected) << jsonText(battleStepValue(step));
    }
}

TEST_F(BattleRecordTest, PerUnitListsHoldOneEntryPerUnit)
{
    // Two targets but one hp change: the list is too short and the second target has to get 0.
    BattleStep step = strike(3, "a_1", {"b_1", "b_2"}, {-40});
    // Three entries for two targets: the last one, sk_flare, has to be dropped. With the short
    // name list below, this makes three problems, logged as the first one and "2 more".
    step.targetSkills = {{"sk_guard"}, {"sk_storm"}, {"sk_flare"}};
    step.targetSkillNames = {{"sk_guard"}};
    step.actorHpChanges = {};
    LogCapture log;
    const BattleRecord record = BattleRecord::fromValue(duel({step}));
    EXPECT_TRUE(log.contains("battle record: step 0 \"c\"[3] has 3 entries for 2 targets (and 2 more problems)"))
        << log.text();
    const BattleStep& read = record.steps[0];
    EXPECT_EQ(read.turn, 3);
    EXPECT_EQ(read.targetHpChanges, (std::vector<int>{-40, 0}));
    EXPECT_EQ(read.targetSkills, (std::vector<std::vector<std::string>>{{"sk_guard"}, {"sk_storm"}}));
    EXPECT_EQ(read.targetSkillNames, (std::vector<std::vector<std::string>>{{"sk_guard"}, {}}));
    // An empty list is what a step without such entries sends: filled, not reported.
    EXPECT_EQ(read.actorHpChanges, std::vector<int>{0});
    EXPECT_TRUE(read.heals.empty());

    // Two targets and no hp changes at all: an empty list is filled without a report, unlike the
    // list of one above.
    LogCapture quiet;
    BattleRecord::fromValue(duel({strike(1, "a_1", {"b_1", "b_2"}, {})}));
    EXPECT_FALSE(quiet.contains("battle record:")) << quiet.text();
}

TEST_F(BattleRecordTest, IdsThatNoUnitHasReadEmptyInTheirPlace)
{
    JsonCore::Value value = duel({strike(1, "a_1", {"b_9", "b_1"}, {-5, -6})});
    // In "u", list 0 holds the actors and list 1 the targets. This puts a number where b_9 stood,
    // so the first target is no text at all.
    value["base"]["run"][0u]["u"][1u][0u] = 5;
    // Adds a second actor that is text but names no unit. Actors are looked at before targets, so
    // this is the problem the log line names.
    value["base"]["run"][0u]["u"][0u][1u] = "c_1";
    LogCapture log;
    const BattleRecord record = BattleRecord::fromValue(value);
    EXPECT_TRUE(
        log.contains("battle record: step 0 actors names unit \"c_1\", which no unit has (and 1 more problems)"))
        << log.text();
    const BattleStep& step = record.steps[0];
    // Bad ids become empty entries and are not removed. If the first target were dropped, b_1
    // would move to its place and take the change of -5 instead of its own -6.
    EXPECT_EQ(step.actors, (std::vector<std::string>{"a_1", ""}));
    EXPECT_EQ(step.targets, (std::vector<std::string>{"", "b_1"}));
    EXPECT_EQ(step.targetHpChanges, (std::vector<int>{-5, -6}));  // pairs keep their places
    EXPECT_EQ(record.findUnit(step.targets[0]), nullptr);
}

TEST_F(BattleRecordTest, SkillKeysAreKeptWholeAndEntriesThatAreNoKeyReadEmpty)
{
    // 203 characters, long enough to show a key being cut. The second candidate adds a leading
    // "-", which has to be kept as part of the key.
    const std::string longKey = "sk_" + std::string(200, 'x');
    BattleStep step = strike(1, "a_1", {"b_1"}, {-1});
    step.actorSkillCandidates = {longKey, "-" + longKey};
    step.actorSkills = {"sk_guard", "sk_storm"};
    JsonCore::Value value = duel({step});
    // Overwrites sk_storm, the second of the actor's skills, with a number. It reads as an empty
    // key, so sk_guard before it keeps its index.
    value["base"]["run"][0u]["c"][2u][1u] = 17;
    LogCapture log;
    const BattleRecord record = BattleRecord::fromValue(value);
    EXPECT_TRUE(log.contains("battle record: step 0 \"c\"[2] holds a skill key that is not a string")) << log.text();
    EXPECT_EQ(record.steps[0].actorSkillCandidates, (std::vector<std::string>{longKey, "-" + longKey}));
    EXPECT_EQ(record.steps[0].actorSkills, (std::vector<std::string>{"sk_guard", ""}));
}

TEST_F(BattleRecordTest, StepsThatAreNoObjectsShowNothingAndKeepTheirPlace)
{
    JsonCore::Value value = duel({strike(1, "a_1", {"b_1"}, {-1}), strike(2, "b_1", {"a_1"}, {-2})});
    // The first step becomes a text. It must still take up index 0, or the second step would move
    // up and step numbers would no longer match the record.
    value["base"]["run"][0u] = "step";
    LogCapture log;
    const BattleRecord record = BattleRecord::fromValue(value);
    EXPECT_TRUE(log.contains("battle record: step 0 is not an object; it shows nothing")) << log.text();
    ASSERT_EQ(record.steps.size(), 2u);
    EXPECT_TRUE(record.steps[0].actors.empty());
    EXPECT_EQ(record.steps[1].turn, 2);
}

TEST_F(BattleRecordTest, TheTurnLimitIsTheConfigMemberOfTheBattleType)
{
    // The config values are texts, and the number at their start is what counts: leading blanks
    // and a plus sign are accepted, and "12 turns" gives 12. Text without a number gives 0, a
    // negative number is kept, and one too large for an int stops at 2147483647.
    const std::vector<std::pair<const char*, const char*>> turns = {
        {"mission_turns", "30"}, {"raid_turns", " 20"},   {"arena_turns", "+25"},        {"friend_turns", "12 turns"},
        {"island_turns", "abc"}, {"monster_turns", "-3"}, {"match_turns", "99999999999"}};
    for (const auto& entry : turns) {
        ConfigTable[entry.first] = entry.second;
    }
    // The opening demonstration and the mission sweep share mission_turns with the missions, hence
    // 30 three times. Types 9 and -1 belong to no battle and give 0.
    const std::vector<std::pair<int, int>> expected = {{kBattleTypeMission, 30},
                                                       {kBattleTypeRaid, 20},
                                                       {kBattleTypeArena, 25},
                                                       {kBattleTypeFriendDuel, 12},
                                                       {kBattleTypeOpeningDemo, 30},
                                                       {kBattleTypeMissionSweep, 30},
                                                       {kBattleTypeIsland, 0},
                                                       {kBattleTypeSeaMonster, -3},
                                                       {kBattleTypeLadder, 2147483647},
                                                       {9, 0},
                                                       {-1, 0}};
    LogCapture log;
    for (const auto& entry : expected) {
        EXPECT_EQ(battleMaxTurns(entry.first), entry.second) << "type " << entry.first;
    }
    // Neither an odd config text nor an unknown type is reported; only a config member that is
    // missing altogether is, as shown below.
    EXPECT_FALSE(log.contains("battle:")) << log.text();

    BattleRecordBuilder battle(kBattleTypeRaid);
    EXPECT_EQ(BattleRecord::fromValue(battle.record()).maxTurns(), 20);

    // This has to come after the checks above, which still need the value of raid_turns.
    ConfigTable.erase(ConfigTable.find("raid_turns"));
    LogCapture missing;
    EXPECT_EQ(battleMaxTurns(kBattleTypeRaid), 0);
    EXPECT_TRUE(
        missing.contains("battle: the config table has no \"raid_turns\"; battles of type 1 have no turn limit"))
        << missing.text();
}

TEST_F(BattleRecordTest, StoringBattleDataResetsTheRecordAndAddsTheType)
{
    // The old record has a defender name and another type, so the comparison below shows that
    // nothing of it is left over.
    JsonCore::Value record = parsed(R"({"type":3,"defendeName":"old","base":{"run":[1]}})");
    const JsonCore::Value data = parsed(R"({"base":{"run":[]}})");
    ASSERT_TRUE(storeBattleRecord(record, data, kBattleTypeIsland));
    EXPECT_EQ(jsonText(record), R"({"base":{"run":[]},"type":6})");

    // Battle data that lives inside the record being replaced.
    JsonCore::Value reply = parsed(R"({"battle_data":{"base":{}}})");
    // The data is a part of the very record that is overwritten. Clearing the record before the
    // data has been copied out would destroy it, and the base expected below would be lost.
    ASSERT_TRUE(storeBattleRecord(reply, reply["battle_data"], kBattleTypeLadder));
    EXPECT_EQ(jsonText(reply), R"({"base":{},"type":8})");

    for (const char* text : {"null", "[]", "\"data\""}) {
        SCOPED_TRACE(text);
        LogCapture log;
        EXPECT_FALSE(storeBattleRecord(record, parsed(text), kBattleTypeArena));
        // Refused data empties the record instead of leaving the island battle stored above, which
        // could otherwise be played in place of the new one.
        EXPECT_TRUE(record.isNull());
        EXPECT_TRUE(log.contains("battle record: the battle data is not an object; no battle is stored")) << log.text();
    }
}

TEST_F(BattleRecordTest, LocalRecordFilesAreReadFromTheJsonDownloadsWithTheHotUpdatesCopyFirst)
{
    BattleRecordBuilder shipped(kBattleTypeOpeningDemo);
    shipped.step(strike(1, "a_1", {}, {}));
    sandbox.write(sandbox.bundlePath() + "download/json/battle_show_model.json", jsonText(shipped.localFile()));
    // Something to overwrite: the stale member must not survive the load.
    JsonCore::Value record = parsed("{\"stale\":1}");
    ASSERT_TRUE(loadLocalBattleRecord("battle_show_model", record, kBattleTypeOpeningDemo));
    // What is stored is the inner battle data without the wrapping of the file, plus the type
    // given by the caller.
    JsonCore::Value expected = shipped.battleData();
    expected["type"] = kBattleTypeOpeningDemo;
    EXPECT_EQ(jsonText(record), jsonText(expected));

    // This copy has no steps while the shipped one has one, so an empty step list tells which of
    // the two was read.
    BattleRecordBuilder downloaded(kBattleTypeOpeningDemo);
    sandbox.write(sandbox.dataPath() + "download/json/battle_show_model.json", jsonText(downloaded.localFile()));
    // The hot update's copy is set up in two parts: the file in the data folder and its name,
    // relative to the download folder, in the list of downloaded files.
    downloadedFiles.push_back("json/battle_show_model.json");
    // The same file name with another type: the type of the record follows the argument and not
    // the file.
    ASSERT_TRUE(loadLocalBattleRecord("battle_show_model", record, kBattleTypeMission));
    EXPECT_TRUE(BattleRecord::fromValue(record).steps.empty());
    EXPECT_EQ(record["type"].getInt(), kBattleTypeMission);
}

TEST_F(BattleRecordTest, ALocalRecordThatCannotBeReadLeavesNoRecord)
{
    // Valid JSON whose member is named "battle" instead of "battle_data". The next file breaks off
    // in the middle and is reported with the same words, so the log does not tell the two apart.
    sandbox.write(sandbox.bundlePath() + "download/json/m_1_2.json", R"({"data":{"battle":{}}})");
    sandbox.write(sandbox.bundlePath() + "download/json/m_1_3.json", R"({"data":{"battle_)");
    struct Case {
        const char* name;
        const char* line;
    };
    // m_1_1 is never written, so it is the missing file. An empty name is not refused; it simply
    // becomes json/.json, which does not exist. The name with ".." is refused for its path, with a
    // message of its own.
    const std::vector<Case> cases = {
        {"m_1_1", "battle record file json/m_1_1.json is missing or unreadable"},
        {"m_1_2", "battle record file json/m_1_2.json holds no \"data\"/\"battle_data\" object"},
        {"m_1_3", "battle record file json/m_1_3.json holds no \"data\"/\"battle_data\" object"},
        {"../../secrets", "data file name \"../../secrets.json\" refused: it would leave the data folder"},
        {"", "battle record file json/.json is missing or unreadable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record starts out filled, so finding it null afterwards shows that the failed load
        // cleared it.
        JsonCore::Value record = parsed("{\"base\":{}}");
        LogCapture log;
        EXPECT_FALSE(loadLocalBattleRecord(c.name, record, kBattleTypeMission));
        EXPECT_TRUE(record.isNull());
        EXPECT_TRUE(log.contains(c.line)) << log.text();
    }
}

}  // namespace
}  // namespace tide::test
