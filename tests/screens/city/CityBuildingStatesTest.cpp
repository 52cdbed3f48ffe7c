// What the city map shows of each building, as tables of player records: labels and their
// colours, guide hints, each mark's ready rule, the raid panel, summon slots, mana and the witch.
#include "screens/city/CityBuildingStates.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/BuildingTables.h"
#include "data/ConfigTable.h"
#include "data/GuideTables.h"
#include "data/ItemTables.h"
#include "data/SummonTables.h"
#include "shell/kit/CityBuildings.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/screens/city/CityViewTestSupport.h"
#include "tests/state/RecordTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/LogCapture.h"

namespace {

using city_view_test::RecordingGuide;
using tide::test::json;
using tide::test::PlayerRecordBuilder;

// Rules against the device clock of the screen tests: a cool-down of n seconds ends n seconds
// from now (0: now, which counts as ready; -1: a second ago).
class CityBuildingStatesTest : public tide::test::ScreenTest {
protected:
    // The base fixture goes first, then the guide double and the texts are put in place, then the
    // tables are filled. Rules under test read these tables directly, so a threshold changed here
    // shifts the expected values in the case tables below.
    void SetUp() override
    {
        ScreenTest::SetUp();
        installDoor<GuideDoor>(&guide);
        tide::test::loadShippedTexts();
        // The max level of 10 lies below the default player level of 12, so a building can reach
        // its max while the player still stands above it.
        for (const char* key : {"castle", "dock", "tower", "tavern", "smithy", "lab", "market"}) {
            ConfigTable["buildings"][key]["max_lv"] = 10;
        }
        // The cases probe these thresholds at the level itself and one below it: the warship at 11
        // and 10, the ladder at 15 and 14.
        BuildingUnlockTable["ship"] = 11;
        BuildingUnlockTable["match"] = 15;
        BuildingUnlockTable["star_power"] = 12;
        // Menu levels are kept in a table of their own, apart from the building unlocks: the raid
        // hint turns on at 10, the artifact hint at 16, the mana mark at 8.
        MenuUnlockTable["raid"] = 10;
        MenuUnlockTable["magic"] = 8;
        MenuUnlockTable["artifact"] = 16;
        MenuUnlockTable["contest_island"] = 14;
    }
    // The door holds a pointer to a member of this fixture, so it is cleared before the fixture
    // goes; otherwise it would point at a destroyed guide.
    void TearDown() override
    {
        installDoor<GuideDoor>(nullptr);
        ScreenTest::TearDown();
    }

    // A level-12 player with the buildings given (a JSON object, ' for ").
    static PlayerRecord& player(const std::string& buildings, int level = 12)
    {
        // A new builder is used for every call, so buildings named by an earlier case do not carry
        // over. Cases such as "no market" rely on that.
        return PlayerRecordBuilder().level(level).section("building", json(buildings)).install();
    }
    // Adds rows for levels 1 to count. Only the last one asks for a chapter; the others get an
    // empty string, which stands for no demand. With count 13, row "13" alone holds the chapter.
    static void addCastleRows(int count, const std::string& chapterOfLast)
    {
        for (int level = 1; level <= count; ++level) {
            const std::string key = std::to_string(level);
            auto row = std::make_unique<CastleLevelRow>();
            row->level = key;
            row->chapter = level == count ? chapterOfLast : std::string();
            // The table takes ownership of the row here, so a test that wants to change it later
            // has to go through find().
            BuildingCastleTable.insert(key, std::move(row));
        }
    }
    // The free value is what the table itself grants for the slot; a player's own slot info can
    // grant something else.
    static void addSummonSlot(const std::string& key, int free)
    {
        auto row = std::make_unique<SummonRow>();
        row->key = key;
        row->free = free;
        SummonTable.insert(key, std::move(row));
    }

    // Tests fill its unfinished list to say which guides still have to be done; an empty list
    // means that the guides are done.
    RecordingGuide guide;
};

TEST_F(CityBuildingStatesTest, LabelsShowNameAndLevelAndGreyWhatIsLocked)
{
    // An empty optional is an expected result of its own: no text means the layout's text is kept,
    // and no white value means the colour is left alone. Neither equals an empty string or false.
    struct Case {
        const char* what;
        int building;
        const char* buildings;
        int level;
        std::optional<std::string> text;
        std::optional<bool> white;
    };
    // With a max of 10, level 3 prints as a number while 10 and 11 both print MAX, so the
    // comparison has to be "at least", not "equal". A missing building keeps the name with its
    // trailing space and turns grey.
    const Case cases[] = {
        {"a market below its max", kBuildingMarket, "{'market':{'lv':3}}", 12, "Market LV.3", true},
        {"a market at its max", kBuildingMarket, "{'market':{'lv':10}}", 12, "Market LV.MAX", true},
        {"a market above its max", kBuildingMarket, "{'market':{'lv':11}}", 12, "Market LV.MAX", true},
        {"no market", kBuildingMarket, "{}", 12, "Market ", false},
        {"the castle: the player's level, no colour", kBuildingCastle, "{}", 12, "Castle LV.12", std::nullopt},
        {"the tavern: its name alone", kBuildingTavern, "{'tavern':{'lv':4}}", 12, "Tavern ", true},
        {"no tavern", kBuildingTavern, "{}", 12, "Tavern ", false},
        {"the warship from its unlock level", kBuildingWarship, "{}", 11, "Warship", true},
        {"the warship below it", kBuildingWarship, "{}", 10, "Warship", false},
        {"the ladder below its level: the layout's text", kBuildingMatch, "{}", 14, std::nullopt, false},
        {"the star shrine at its level", kBuildingPower, "{}", 12, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player(c.buildings, c.level);
        const BuildingLabel label = buildingLabel(c.building);
        EXPECT_EQ(c.text, label.text);
        EXPECT_EQ(c.white, label.white);
    }

    // A building without a max level in the config shows its level, and says why.
    ConfigTable["buildings"]["dock"] = JsonCore::Value();
    // Level 30 lies above the player's 12 and the former max of 10, yet it is printed as it
    // stands, because there is no max left to compare it with.
    player("{'dock':{'lv':30}}");
    // The capture has to exist before the label is asked for, since the message is written during
    // that call.
    tide::test::LogCapture log;
    EXPECT_EQ("Dock LV.30", buildingLabel(kBuildingDock).text);
    EXPECT_TRUE(log.contains("no max level for \"dock\"")) << log.text();
}

TEST_F(CityBuildingStatesTest, UpgradeMarksWantAnEndedCoolDownAndALevelBelowThePlayersAndItsMax)
{
    struct Case {
        const char* what;
        const char* buildings;
        bool shown;
    };
    // The cool-down limit is inclusive: 0 seconds left shows the mark and 1 second hides it. A
    // record without lv_cd counts as ended, not as unknown.
    const Case cases[] = {
        {"cool-down ending now", "{'dock':{'lv':3,'lv_cd':0}}", true},
        {"a second left", "{'dock':{'lv':3,'lv_cd':1}}", false},
        {"ended long ago", "{'dock':{'lv':3,'lv_cd':-500}}", true},
        {"no cool-down at all", "{'dock':{'lv':3}}", true},
        {"at the player's level", "{'dock':{'lv':12,'lv_cd':0}}", false},
        // "LV.MAX": nothing left to upgrade, though the player stands above it.
        {"at its max level", "{'dock':{'lv':10,'lv_cd':0}}", false},
        {"no dock", "{}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player(c.buildings);
        EXPECT_EQ(c.shown, isUpgradeMarkShown(kBuildingDock));
    }
    // The same rule for the others, each by its own record.
    player("{'tavern':{'lv':1},'tower':{'lv':1},'smithy':{'lv':1},'lab':{'lv':1},'market':{'lv':1}}");
    // Level 1 is below both limits and no cool-down is given, so what decides here is that every
    // building finds its own record and its own max level.
    for (int building : {kBuildingTavern, kBuildingTower, kBuildingSmithy, kBuildingLab, kBuildingMarket}) {
        EXPECT_TRUE(isUpgradeMarkShown(building)) << building;
    }
}

TEST_F(CityBuildingStatesTest, TheCastleMarkWantsACastleRowBeyondThePlayerAndItsChapter)
{
    // Thirteen rows mean a highest castle level of 13, so a player at 12 has one step left and a
    // player at 13 has none.
    addCastleRows(13, "chapter_2");
    // Level 12's row asks for no chapter; level 13's for chapter 2.
    PlayerRecordBuilder().level(12).install();
    EXPECT_TRUE(isUpgradeMarkShown(kBuildingCastle));
    PlayerRecordBuilder().level(13).install();
    EXPECT_FALSE(isUpgradeMarkShown(kBuildingCastle)) << "the player's level equals the rows";
    // The chapter is read from the row of the player's present level, not of the next one: row 13
    // asked for chapter 2 all along, yet the mark showed at level 12 until row 12 asked for it
    // too.
    BuildingCastleTable.find("12")->chapter = "chapter_2";
    PlayerRecordBuilder().level(12).install();
    EXPECT_FALSE(isUpgradeMarkShown(kBuildingCastle)) << "chapter 2 not reached";
    // Having an entry for the chapter in the player's chapters section is enough to meet the row's
    // demand.
    PlayerRecordBuilder().level(12).section("chapters", json("{'chapter_2':{'key':'chapter_2'}}")).install();
    EXPECT_TRUE(isUpgradeMarkShown(kBuildingCastle));
    PlayerRecordBuilder().level(12).section("building", json("{'castle':{'lv_cd':30}}")).install();
    EXPECT_FALSE(isUpgradeMarkShown(kBuildingCastle)) << "cooling down";

    // Looking a level up never adds a row: the row count stays the number of castle levels.
    PlayerRecordBuilder().level(40).install();
    tide::test::LogCapture log;
    EXPECT_FALSE(isUpgradeMarkShown(kBuildingCastle));
    // The row count doubles as the top castle level, so a lookup that inserted a row for level 40
    // would make it 14 and raise that limit.
    EXPECT_EQ(13u, BuildingCastleTable.size());
    EXPECT_TRUE(log.contains("the castle table has no row for level 40")) << log.text();
}

TEST_F(CityBuildingStatesTest, ResearchPlunderAndRumAreReadyFromTheSecondTheirCoolDownEnds)
{
    struct Case {
        const char* what;
        int coolDown;
        bool ready;
    };
    // The boundary belongs to the ready side: 0 and -3 seconds are ready, 1 is not. The raid panel
    // draws its line differently, so the two comparisons cannot be merged.
    const Case cases[] = {{"ends now", 0, true}, {"ended", -3, true}, {"a second left", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string cd = std::to_string(c.coolDown);
        // The same number of seconds goes to three places: the research cool-down is a base value
        // of the player, while plunder and rum keep theirs inside the dock and market records.
        PlayerRecordBuilder()
            .level(12)
            .base("lab_research_cd", JsonCore::Value(c.coolDown))
            .section("building", json("{'lab':{'lv':1},'dock':{'lv':1,'plunder_cd':" + cd +
                                      "},'market':{'lv':1,'rum_cd':" + cd + "}}"))
            .install();
        EXPECT_EQ(c.ready, isResearchReady());
        EXPECT_EQ(c.ready, isPlunderReady());
        EXPECT_EQ(c.ready, isRumReady());
    }
    // Nothing is ready in a building the player lacks.
    PlayerRecordBuilder().level(12).install();
    // Without the building there is no cool-down to read either. That absence must not pass for an
    // ended one, so the building is required as well.
    EXPECT_FALSE(isResearchReady());
    EXPECT_FALSE(isPlunderReady());
    EXPECT_FALSE(isRumReady());
}

TEST_F(CityBuildingStatesTest, TheRaidPanelShowsOneSubPanelOnceTheRaidCoolDownHasPassed)
{
    struct Case {
        const char* what;
        const char* dock;
        int level;
        bool shown;
        std::optional<int> subPanel;
    };
    // Shown and subPanel are separate answers: a panel can be shown with nothing in it. Meeting
    // value 0 leads to the gain value (0 gives sub-panel 0, 1 gives 2), and meeting value 1 leads
    // to the battle result (0 gives 1, 1 gives 2). The raid cool-down must lie strictly in the
    // past, so -1 fills the panel and 0 leaves it empty.
    const Case cases[] = {
        {"searching", "'raid_cd':-1,'meet_player':0,'raid_can_gain':0", 12, true, 0},
        {"the loot waits", "'raid_cd':-1,'meet_player':0,'raid_can_gain':1", 12, true, 2},
        {"an odd gain value: empty", "'raid_cd':-1,'meet_player':0,'raid_can_gain':2", 12, true, std::nullopt},
        {"an enemy met, not fought", "'raid_cd':-1,'meet_player':1,'raid_battle_result':0", 12, true, 1},
        {"an enemy met and fought", "'raid_cd':-1,'meet_player':1,'raid_battle_result':1", 12, true, 2},
        {"an odd meeting value: empty", "'raid_cd':-1,'meet_player':2", 12, true, std::nullopt},
        {"the raid cools down to now: empty", "'raid_cd':0,'meet_player':0,'raid_can_gain':0", 12, true, std::nullopt},
        {"below the raid level", "'raid_cd':-1,'meet_player':0,'raid_can_gain':0", 9, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player(std::string("{'dock':{'lv':1,") + c.dock + "}}", c.level);
        const RaidPanel panel = raidPanel();
        EXPECT_EQ(c.shown, panel.shown);
        EXPECT_EQ(c.subPanel, panel.subPanel);
    }
    // The default level of 12 is above the raid level of 10, so the missing dock alone hides the
    // panel.
    player("{}");
    EXPECT_FALSE(raidPanel().shown) << "no dock";
}

TEST_F(CityBuildingStatesTest, GuideHintsFollowTheirGuidesAndBuildings)
{
    // Two item types are needed: type 1 is the equipment the smithy's guide looks for, and type 3
    // is an item that must not count as such.
    tide::test::addItemRow("equip_cutlass_1", "Cutlass")["item_type"] = 1;
    tide::test::addItemRow("material_iron", "Iron")["item_type"] = 3;
    struct Case {
        const char* what;
        int building;
        int guide;
        const char* buildings;
        int level;
        bool shown;
    };
    // One building can serve several guides, each with its own condition; the warship appears with
    // 17, 18, 20, 21 and 23. The plunder hint needs a cool-down strictly past, so 0 is refused
    // here although isPlunderReady() accepts it. The encounter hint reads the dock's record and
    // holds at level 5, below the raid level.
    const Case cases[] = {
        {"the tower", kBuildingTower, 15, "{'tower':{'lv':1}}", 12, true},
        {"no tower", kBuildingTower, 15, "{}", 12, false},
        {"the lab", kBuildingLab, 22, "{'lab':{'lv':1}}", 12, true},
        {"the dock after its plunder", kBuildingDock, 8, "{'dock':{'lv':1,'plunder_cd':-1}}", 12, true},
        {"the dock's plunder ending now", kBuildingDock, 8, "{'dock':{'lv':1,'plunder_cd':0}}", 12, false},
        {"the smithy without equipment", kBuildingSmithy, 9, "{'smithy':{'lv':1}}", 12, false},
        {"the artifacts from their level", kBuildingSmithy, 13, "{}", 16, true},
        {"the artifacts below it", kBuildingSmithy, 13, "{}", 15, false},
        {"the warship's eddy", kBuildingWarship, 17, "{}", 11, true},
        {"the raid from its level", kBuildingWarship, 18, "{}", 10, true},
        {"the raid below it", kBuildingWarship, 18, "{}", 9, false},
        {"the copper island", kBuildingWarship, 21, "{}", 14, true},
        {"the exp island is not open", kBuildingWarship, 20, "{}", 14, false},
        {"a raid encounter", kBuildingWarship, 23,
         "{'dock':{'lv':1,'raid_cd':0,'meet_player':1,'raid_battle_result':0}}", 5, true},
        {"a raid encounter fought", kBuildingWarship, 23,
         "{'dock':{'lv':1,'raid_cd':0,'meet_player':1,'raid_battle_result':1}}", 5, false},
        {"the ladder", kBuildingMatch, 19, "{}", 15, true},
        {"the ladder below its level", kBuildingMatch, 19, "{}", 14, false},
        {"the star shrine", kBuildingPower, 14, "{}", 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The material in the bag makes "the smithy without equipment" a test of the item's type,
        // not of an empty bag. Only copper is listed as open, which lets guide 21 through and
        // stops guide 20.
        PlayerRecordBuilder()
            .level(c.level)
            .item(7, "material_iron", 4)
            .section("building", json(c.buildings))
            .section("module", json("{'island':{'open_type':['copper']}}"))
            .install();
        // The same record is asked twice, with the guide open and then done, so a hint that
        // followed the building's state alone would fail the second check.
        guide.unfinished = {c.guide};
        EXPECT_EQ(c.shown, isGuideHintShown(c.building));
        guide.unfinished.clear();
        EXPECT_FALSE(isGuideHintShown(c.building)) << "the guide done";
    }
    // The smithy's equipment guide wants an item of type 1; an item without a row is none, and
    // looking for its row adds none.
    PlayerRecordBuilder()
        .level(12)
        .item(6, "pearl_of_nowhere")
        .item(7, "equip_cutlass_1")
        .section("building", json("{'smithy':{'lv':1}}"))
        .install();
    guide.unfinished = {9};
    EXPECT_TRUE(isGuideHintShown(kBuildingSmithy));
    // The two rows are the cutlass and the iron added at the top. A lookup that created a row for
    // the unknown pearl would make it three.
    EXPECT_EQ(2u, ItemTable.getSize());
}

TEST_F(CityBuildingStatesTest, ASummonSlotIsReadyWithAFreeDrawLeftOnceItsCoolDownEnds)
{
    // Slot 1 has one free draw by the table and slot 2 has none, so slot 2 becomes ready only
    // through the player's own slot info.
    addSummonSlot("1", 1);
    addSummonSlot("2", 0);
    struct Case {
        const char* what;
        const char* slots;
        bool ready;
    };
    // A slot is ready while num is below free and its cd has ended: 0 of 1 passes, 1 of 1 does
    // not. In the last case slot 1 is used up, but slot 2 has 0 of 2 drawn and carries the result.
    const Case cases[] = {
        {"no slot info: the table's free draws", "{}", true},
        {"a draw left, the cool-down ended", "{'1':{'num':0,'free':1,'cd':0}}", true},
        {"all draws used", "{'1':{'num':1,'free':1,'cd':0}}", false},
        {"cooling down", "{'1':{'num':0,'free':1,'cd':60}}", false},
        {"the player's slot grants what the table does not",
         "{'1':{'num':1,'free':1,'cd':0},'2':{'num':0,'free':2,'cd':0}}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRecordBuilder().level(12).base("free_slot_info", json(c.slots)).install();
        EXPECT_EQ(c.ready, isSummonReady());
    }
    // The player's free draws are read, not written into the table: a later look without the
    // slot info still sees the table's own values.
    EXPECT_EQ(0, SummonTable.find("2")->free);
    // With slot 1 gone, slot 2 decides by the table's 0. Had the 2 free draws of the last case
    // been written into the table, this would come out ready.
    SummonTable.erase("1");
    PlayerRecordBuilder().level(12).install();
    EXPECT_FALSE(isSummonReady()) << "slot 2 has no free draw of its own";
    // The medal is enough by itself: the only remaining slot still grants nothing.
    PlayerRecordBuilder().level(12).item(9, "medal_1", 1).install();
    EXPECT_TRUE(isSummonReady()) << "a summoning medal";
}

TEST_F(CityBuildingStatesTest, TheManaMarkWaitsForTheMagicLevelAndItsCoolDown)
{
    struct Case {
        const char* what;
        int level;
        int coolDown;
        ManaMark mark;
    };
    // The level is checked ahead of the cool-down: at 7 the mark is hidden even with 0 seconds
    // left. Unchanged is a third answer beside Hidden and Ready, so a caller must leave the mark
    // as it stands and not treat it as hidden.
    const Case cases[] = {{"below the magic level", 7, 0, ManaMark::Hidden},
                          {"ready now", 8, 0, ManaMark::Ready},
                          {"still filling", 8, 30, ManaMark::Unchanged}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRecordBuilder()
            .level(c.level)
            .section("module", json("{'get_mana':{'cd':" + std::to_string(c.coolDown) + "}}"))
            .install();
        EXPECT_EQ(c.mark, manaMark());
    }
}

TEST_F(CityBuildingStatesTest, TheWitchCountsThePeriodItStopsAtWhileItsAwardWaits)
{
    struct Case {
        const char* what;
        const char* witch;
        bool waiting;
    };
    // A negative value marks the current period; every end time is in seconds from now.
    const Case cases[] = {
        {"period 1 open, its award not taken", "{'0':10,'1':-20,'2':30,'3':40,'status1':0,'status2':0}", true},
        {"period 1 open, taken", "{'0':10,'1':-20,'2':30,'3':40,'status1':1,'status2':0}", false},
        {"period 2 open", "{'0':10,'1':20,'2':-30,'3':40,'status1':0,'status2':0}", false},
        {"period 3 open, not taken", "{'0':10,'1':20,'2':30,'3':-40,'status1':1,'status2':0}", true},
        {"no period open", "{'0':10,'1':20,'2':30,'3':40,'status1':0,'status2':0}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRecordBuilder().level(12).section("act", json(std::string("{'witch':") + c.witch + "}")).install();
        EXPECT_EQ(c.waiting, isWitchAwardWaiting());
    }
    // A current period that has passed moves the count on to the next one still running.
    PlayerRecordBuilder()
        .level(12)
        .section("act", json("{'witch':{'0':10,'1':-20,'2':30,'3':40,'status1':0,'status2':0}}"))
        .install();
    // The size of the negative value is still an end time: after 25 seconds period 1 (20) is over
    // and period 2 (30) is not, so the count goes from an award period to one without an award.
    frame(25.0f);
    EXPECT_FALSE(isWitchAwardWaiting()) << "period 2 runs now";
}

}  // namespace
