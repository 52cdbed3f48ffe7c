// The island contest's rules on plain values: the island a room is, the grades' level ranges,
// the offer, what the pop-up tells of an island, the cards that may fight and the gain texts.
#include "screens/pvp/IslandRules.h"

#include <gtest/gtest.h>

#include "data/OperationsTables.h"
#include "tests/support/ContentTexts.h"

namespace {

// Each global offer table gets one known row, for island 7, and a longest holding in seconds, so
// the figures expected below can be worked out by hand. The rules read these globals, so they must
// be filled before a rule is called.
class IslandRulesTest : public testing::Test {
protected:
    void SetUp() override
    {
        tide::test::loadShippedTexts();
        FightExpTable["7"] = json(R"({"type": 1, "exp": 30, "otherexp": 12})");
        FightExpTable["max_time"] = JsonCore::Value(3600);
        FightCoppersTable["7"] = json(R"({"type": 2, "copper": 50, "othercopper": 9})");
        FightCoppersTable["max_time"] = JsonCore::Value(7200);
    }
    void TearDown() override
    {
        // The tables outlive the test, so rows left here would reach the next one.
        FightExpTable.clear();
        FightCoppersTable.clear();
    }
    // A bad text is reported, but the test goes on with a null value, since ASSERT can't be used
    // in a function that returns one.
    static JsonCore::Value json(const std::string& text)
    {
        JsonCore::Value value;
        value.loadFromString(text);
        EXPECT_FALSE(value.isNull()) << "not JSON: " << text;
        return value;
    }
};

TEST_F(IslandRulesTest, ARoomIdIsTheIslandOfItsPlaceOnTheMap)
{
    struct Case {
        const char* roomId;
        int island;
    };
    // Islands repeat every 30 room ids, so id n is island (n - 1) % 30 + 1: 31 gives 1, 60 gives
    // 30 and 45 gives 15. An id may be text or a number. Zero, negatives, null and text that isn't
    // a whole number throughout, such as 12a, give 0, no island.
    const Case cases[] = {
        {R"("1")", 1},    {R"("30")", 30}, {R"("31")", 1}, {R"("60")", 30}, {R"("61")", 1},
        {R"("150")", 30}, {"45", 15},      {R"("0")", 0},  {R"("-3")", 0},  {"-3", 0},
        {R"("abc")", 0},  {R"("12a")", 0}, {R"("")", 0},   {"null", 0},     {R"("4.5")", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roomId);
        // The id travels inside a one-element array so that the null case reaches the rule without
        // failing the null check in json().
        EXPECT_EQ(c.island, island_rules::islandNumberOf(json(std::string("[") + c.roomId + "]").getArray().getAt(0)));
    }
}

TEST_F(IslandRulesTest, TheRoomOfAnIslandIsItsPlaceInTheList)
{
    const JsonCore::Value rooms = json(R"([{"room_id": "31"}, {"room_id": "32"}])");
    EXPECT_EQ("32", island_rules::roomOfIsland(rooms.getArray(), 2)["room_id"].asText());
    for (int island : {0, -1, 3, 30}) {
        SCOPED_TRACE(island);
        EXPECT_TRUE(island_rules::roomOfIsland(rooms.getArray(), island).isNull()) << "a short list";
    }
}

TEST_F(IslandRulesTest, EachGradeAdmitsItsLevelsBothEndsIncluded)
{
    struct Case {
        int grade;
        int lowest;
        int highest;
    };
    const Case cases[] = {{1, 0, 29}, {2, 30, 59}, {3, 60, 79}, {4, 80, 99}, {5, 100, 119}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        EXPECT_EQ(c.lowest, island_rules::gradeLevelRange(c.grade).lowest);
        EXPECT_EQ(c.highest, island_rules::gradeLevelRange(c.grade).highest);
    }
    for (int grade : {0, 6, -1}) {
        const island_rules::LevelRange none = island_rules::gradeLevelRange(grade);
        // A lowest above the highest is the empty range: no level satisfies both ends, so an
        // unknown grade needs no check of its own.
        EXPECT_GT(none.lowest, none.highest) << "grade " << grade << " admits nobody";
    }
}

TEST_F(IslandRulesTest, OnlyExpIsTheExperienceOffer)
{
    EXPECT_TRUE(island_rules::isExpOffer("exp"));
    // The match is exact in case and length; the other texts tried here, the empty one included,
    // fall to the copper table.
    for (const char* other : {"copper", "", "EXP", "exp "}) {
        EXPECT_FALSE(island_rules::isExpOffer(other)) << other;
        // Comparing addresses proves that the global table itself is handed back, not a copy.
        EXPECT_EQ(&FightCoppersTable, &island_rules::offerTable(other));
    }
    EXPECT_EQ(&FightExpTable, &island_rules::offerTable("exp"));
    EXPECT_EQ(7200, island_rules::longestHolding("copper"));
}

TEST_F(IslandRulesTest, ThePopUpTellsTheIslandByStatusAndOffer)
{
    struct Case {
        const char* what;
        const char* room;
        const char* offer;
        int secondsLeft;
        const char* key;
        std::vector<std::string> values;
        bool hold;
        bool middleLeave;
    };
    // Times are cut to whole minutes: 179 seconds read 2. For his own island the time held is the
    // longest holding less the seconds left: 3600 - 1 is 59 minutes, and 59 x 30 makes 1770; in
    // copper 7200 - 3600 is 60 minutes, and 60 x 50 makes 3000. A free island, or his own once
    // time is up, tells a figure equal to 120 minutes' gain, 30 x 120 = 3600 or 50 x 120 = 6000,
    // then the row's otherexp or othercopper. Missing numbers or rows read 0.
    const Case cases[] = {
        {"another's, whole minutes",
         R"({"room_id": "7", "status": 2, "capture_name": "Orla", "capture_second": 179,
                                        "user_num": 4, "fight_num": 2})",
         "exp",
         0,
         "@fightexp_101",
         {"Orla", "2", "4", "2"},
         true,
         false},
        {"another's in copper",
         R"({"room_id": "7", "status": 2, "capture_name": "Bram", "capture_second": 60})",
         "copper",
         0,
         "@fightcopper_101",
         {"Bram", "1", "0", "0"},
         true,
         false},
        {"his own, a second left",
         R"({"room_id": "7", "status": 1})",
         "exp",
         1,
         "@fightexp_102",
         {"59", "1770"},
         false,
         true},
        {"his own in copper",
         R"({"room_id": "7", "status": 1})",
         "copper",
         3600,
         "@fightcopper_102",
         {"60", "3000"},
         false,
         true},
        {"his own, time up",
         R"({"room_id": "7", "status": 1})",
         "exp",
         0,
         "@fightexp_103",
         {"3600", "12"},
         true,
         false},
        {"free in copper",
         R"({"room_id": "7", "status": 0})",
         "copper",
         0,
         "@fightcopper_103",
         {"6000", "9"},
         true,
         false},
        {"free, no table row", R"({"room_id": "8", "status": 0})", "exp", 0, "@fightexp_103", {"0", "0"}, true, false},
        {"another status", R"({"room_id": "7", "status": 3})", "exp", 0, "", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const JsonCore::Value room = json(c.room);
        const island_rules::IslandInfo info = island_rules::describeIsland(room, c.offer, c.secondsLeft);
        EXPECT_EQ(c.key, info.key);
        EXPECT_EQ(c.values, info.values);
        EXPECT_EQ(c.hold, info.hold);
        EXPECT_EQ(c.hold, info.rightLeave) << "the right leave goes with hold";
        EXPECT_EQ(c.middleLeave, info.middleLeave);
    }
}

TEST_F(IslandRulesTest, FreeHeroCardsOfTheGradesLevelsMayFight)
{
    // Grade 2 admits levels 30 to 59, so cards 1 and 2 sit on its ends and cards 3 and 4 one level
    // outside. Card 5 fails by its type and card 6 by its status, both at a fitting level.
    const JsonCore::Value cards = json(R"({
        "1": {"id": 1, "type": 1, "status": 0, "level": 59},
        "2": {"id": 2, "type": 1, "status": 0, "level": 30},
        "3": {"id": 3, "type": 1, "status": 0, "level": 29},
        "4": {"id": 4, "type": 1, "status": 0, "level": 60},
        "5": {"id": 5, "type": 3, "status": 0, "level": 40},
        "6": {"id": 6, "type": 1, "status": 2, "level": 40},
        "10": {"id": 10, "type": 1, "status": 0, "level": 45}})");
    std::vector<int> ids;
    const JsonCore::Array fitting = island_rules::cardsForGrade(cards.getObject(), 2);
    for (unsigned i = 0; i < fitting.getSize(); ++i) {
        ids.push_back(RecordView(fitting).at(i)["id"].asInt());
    }
    // Keys are ordered as text, which puts 10 before 2.
    EXPECT_EQ((std::vector<int>{1, 10, 2}), ids) << "in key order";
    EXPECT_TRUE(island_rules::cardsForGrade(cards.getObject(), 0).isEmpty());
}

TEST_F(IslandRulesTest, AGainIsToldInTheTextsOfItsType)
{
    // A battle gain needs type 6 and a nested result of 1; add_type then picks the sentence and
    // add_num fills it. A leave gain needs neither type nor result.
    EXPECT_EQ("Island taken! 900 copper for your coffers.",
              island_rules::battleGainText(json(R"({"type": 6, "base": {"result": {"result": 1}},
                                                    "add_type": "copper", "add_num": 900})")));
    EXPECT_EQ("Island taken! 40 experience for your crew.",
              island_rules::battleGainText(json(R"({"type": 6, "base": {"result": {"result": 1}},
                                                                  "add_type": "exp", "add_num": 40})")));
    EXPECT_EQ("", island_rules::battleGainText(json(R"({"type": 6, "base": {"result": {"result": 0}},
                                                       "add_type": "exp", "add_num": 40})")))
        << "a lost battle";
    EXPECT_EQ("", island_rules::battleGainText(json(R"({"type": 2, "base": {"result": {"result": 1}}})")))
        << "another battle";
    EXPECT_EQ("You left the island with 150 copper.",
              island_rules::leaveGainText(json(R"({"add_type": "copper", "add_num": 150})")));
    EXPECT_EQ("You left the island with 8 experience.",
              island_rules::leaveGainText(json(R"({"add_type": "exp", "add_num": 8})")));
}

}  // namespace
