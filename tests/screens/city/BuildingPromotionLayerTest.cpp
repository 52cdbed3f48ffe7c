// The level-up result on its built layout: each building's lines from the record and the
// tables (missing rows as 0, the minus kept after "+"), the castle's unlock rows, the tower's
// mana gain both ways, the card and research strips and their surplus, closing by any tap or
// by the button alone, the map effect and its sound, sharing, and the level gain cleared.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/BuildingTables.h"
#include "data/CardTables.h"
#include "data/ConfigTable.h"
#include "data/DockTables.h"
#include "data/JobTables.h"
#include "engine/core/TDFileUtils.h"
#include "engine/platform/device/AnalyticsService.h"
#include "foundation/TextLookup.h"
#include "screens/city/BuildingPromotionLayer.h"
#include "shell/kit/RecordView.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/screens/city/CityViewTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/support/AnalyticsCalls.h"
#include "tests/support/CatalogueStandIns.h"
#include "tests/support/ContentTexts.h"

namespace {

using city_view_test::CityViewTest;
using tide::test::addCardRow;
using tide::test::addTexts;
using tide::test::shippedText;

// Gives the live record by reference, so what a test writes here is what the next opened result
// reads.
PlayerRecord& promotionRecord()
{
    return PlayerLoadData::sharedPlayerLoadData()->record;
}

// A test fills the record and the level tables first, then calls openResult, which builds the
// panel from both. Most tests open several results in turn and remove each before the next.
class BuildingPromotionLayerTest : public CityViewTest {
protected:
    void SetUp() override
    {
        CityViewTest::SetUp();
        // The log is a file and outlasts a test, so it is deleted here; reports found later then
        // come from the current test. A missing file does no harm, as the return value is ignored.
        std::remove(AnalyticsService::logFilePath().c_str());
    }

    // The key names the building whose level-up is shown. The layer is also stored in result, so
    // tests can open one and go on without taking the return value.
    BuildingPromotionLayer* openResult(const std::string& key)
    {
        result = openScreen<BuildingPromotionLayer>(scene, BuildingPromotionLayer::Args{key});
        EXPECT_NE(result, nullptr);
        return result;
    }
    // The building's panel, 0 the castle's to 6 the market's.
    static tide::TDNode* panel(int index)
    {
        // The order fixes the panel numbers used throughout these tests, such as 3 for the tower
        // in panel(3); reordering the names would silently point checks at other buildings.
        static const char* const kNames[] = {"CastlePanel", "TavernPanel", "DockPanel",  "TowerPanel",
                                             "SmithyPanel", "LabPanel",    "MarketPanel"};
        return named(kNames[index]);
    }
    // A panel that is absent and one that is hidden both count as not shown.
    static bool panelShown(int index) { return panel(index) != nullptr && panel(index)->isVisible(); }
    // The title's name (0) or level (1).
    static std::string titleText(int label) { return textAt(named("TitleNode"), {label}); }

    // Rows are keyed by the level as text. A gain needs two of them, the new level's and the one
    // below it.
    static void setTavernRow(int level, int islandHp, int collect)
    {
        auto row = std::make_unique<TavernLevelRow>();
        row->level = std::to_string(level);
        row->max_island_hp = islandHp;
        row->collect = collect;
        // Copied before the call: arguments are evaluated in no fixed order, so reading row->level
        // beside std::move(row) could reach a pointer already emptied.
        const std::string key = row->level;
        BuildingTavernTable.insert(key, std::move(row));
    }
    static void setTowerRow(int level, int maxMana)
    {
        auto row = std::make_unique<TowerLevelRow>();
        row->level = std::to_string(level);
        row->max_mana = maxMana;
        // Taken out before the row is moved, for the same reason as in setTavernRow.
        const std::string key = row->level;
        BuildingTowerTable.insert(key, std::move(row));
    }
    // Builds a JSON array of strings, the form in which the level-up tables hold their card and
    // research lists.
    static JsonCore::Value list(std::initializer_list<const char*> items)
    {
        JsonCore::Array array;
        for (const char* item : items) {
            array.pushBack(JsonCore::Value(item));
        }
        return JsonCore::Value(array);
    }

    // The result opened last; each openResult overwrites it.
    BuildingPromotionLayer* result = nullptr;
};

TEST_F(BuildingPromotionLayerTest, EachBuildingShowsItsTitleAndLinesFromTheRecordAndTheTables)
{
    promotionRecord().tavern["lv"] = 5;
    // Island health falls from 120 to 100 while the collected amount rises from 20 to 30. The
    // tavern's lines are therefore "+-20" and "+10": the plus is put before the difference
    // whatever its sign.
    setTavernRow(5, 100, 30);
    setTavernRow(4, 120, 20);
    promotionRecord().dock["lv"] = 1;
    DockPlunderTable["1"]["bonus"] = 300;
    // With row 0 gone, level 1 has nothing below it to subtract. The missing bonus counts as 0 and
    // the line reads 300 - 0, "+300".
    if (DockPlunderTable.find("0") != DockPlunderTable.getEnd()) {
        DockPlunderTable.erase(DockPlunderTable.find("0"));
    }
    promotionRecord().smithy["lv"] = 7;
    // The market's gain comes from two record fields and no level table: 50 now less 70 last time
    // gives "+-20".
    promotionRecord().market["rum_bonus"] = 50;
    promotionRecord().market["lasttime_rum_bonus"] = 70;
    promotionRecord().market["lv"] = 3;
    struct Case {
        const char* key;
        int panel;
        const char* name;  // its key
        const char* level;
        // Labels by panel, row and tag.
        std::vector<std::pair<std::vector<int>, std::string>> lines;
    };
    // The smithy's line is not a gain but a plain value without a plus, 14 at level 7, twice the
    // level.
    const Case cases[] = {
        {"tavern", 1, "@tavern", "5", {{{1, 3, 3}, "+-20"}, {{1, 2, 2}, "+10"}}},
        {"dock", 2, "@dock", "1", {{{2, 3, 3}, "+300"}}},
        {"smithy", 4, "@smithy", "7", {{{4, 3, 3}, "14"}}},
        {"market", 6, "@market", "3", {{{6, 3, 3}, "+-20"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        openResult(c.key);
        EXPECT_EQ(shippedText(c.name), titleText(0));
        EXPECT_EQ(c.level, titleText(1));
        // Goes through the seven panels, so a panel left visible beside the right one fails too.
        for (int other = 0; other <= 6; ++other) {
            EXPECT_EQ(other == c.panel, panelShown(other)) << other;
        }
        // The first number of a path picks the panel; the other two lead from there to the label.
        for (const auto& [path, text] : c.lines) {
            EXPECT_EQ(text, textAt(panel(path[0]), {path[1], path[2]}));
        }
        EXPECT_FALSE(isShown(named("CloseButton"))) << "any tap closes";
        result->removeFromParentAndCleanup(true);
    }
}

TEST_F(BuildingPromotionLayerTest, TheCastleIsThePlayersLevelUpWithItsUnlocksAndReport)
{
    addTexts({{"@fun_arena", "The arena"}, {"@build_lab", "The laboratory"}});
    // Starts above zero so that the check after the loop can see it cleared.
    promotionRecord().levelGain = 1;
    ConfigTable["shares_switch"] = "1";
    struct Case {
        const char* function;
        const char* building;
        bool row2;
        std::string row2Text;
        bool row3;
        std::string row3Text;
    };
    // Without a function the building takes row 2; row 3 keeps the layout's (hidden).
    const Case cases[] = {
        {"@fun_arena", "@build_lab", true, "The arena", true, "The laboratory"},
        {"", "@build_lab", true, "The laboratory", false, ""},
        {"@fun_arena", "", true, "The arena", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + "/" + c.building);
        JsonCore::Value row;
        // Matches the player's level, under which the row is looked up. The title does not depend
        // on the row, as the last step of this test shows.
        row["lv"] = "12";
        row["unlock_fun"] = c.function;
        row["unlock_fun_icon"] = "menu_lineup.png";
        row["unlock_build"] = c.building;
        row["unlock_build_icon"] = "building_tower.png";
        BuildingLevelupShopTable["12"] = row;
        openResult("castle");
        EXPECT_EQ("12", titleText(1));
        EXPECT_TRUE(panelShown(0));
        EXPECT_EQ("+" + RecordView(ConfigTable)["common"]["add_compass"].asText(), textAt(panel(0), {0, 1}));
        // Twice the level: 2 * 12.
        EXPECT_EQ("24", textAt(panel(0), {1, 1}));
        EXPECT_EQ(c.row2, visibleAt(panel(0), {2}));
        EXPECT_EQ(c.row2Text, textAt(panel(0), {2, 3}));
        EXPECT_EQ(c.row3, visibleAt(panel(0), {3}));
        // A hidden row 3 still holds the layout's own text, so its label is compared only when the
        // row shows.
        if (c.row3) {
            EXPECT_EQ(c.row3Text, textAt(panel(0), {3, 3}));
        }
        EXPECT_TRUE(named("ShareButton")->isVisible()) << "sharing is on";
        // The castle's result has a title picture of its own in place of the one for buildings,
        // and a close button.
        EXPECT_TRUE(isShown(named("TeamTitleSprite")));
        EXPECT_FALSE(isShown(named("BuildingTitleSprite")));
        EXPECT_TRUE(isShown(named("CloseButton")));
        result->removeFromParentAndCleanup(true);
    }
    EXPECT_EQ(0, promotionRecord().levelGain) << "no castle opener shows this level-up again";
    const std::vector<std::string> reports = tide::test::analyticsCallsLogged();
    // The report joins the role id and the new level with a comma. The search accepts it anywhere
    // in the log, since other calls may be logged around it.
    EXPECT_NE(std::find(reports.begin(), reports.end(), "setAccountLevel:" + promotionRecord().roleId + ",12"),
              reports.end());

    // An empty switch counts as off, just like "0".
    for (const char* switchValue : {"0", ""}) {
        ConfigTable["shares_switch"] = switchValue;
        openResult("castle");
        EXPECT_FALSE(named("ShareButton")->isVisible()) << "no share control for \"" << switchValue << "\"";
        result->removeFromParentAndCleanup(true);
    }
    // A level without a row: no castle panel, the title still.
    BuildingLevelupShopTable.erase(BuildingLevelupShopTable.find("12"));
    openResult("castle");
    EXPECT_FALSE(panelShown(0));
    EXPECT_EQ("12", titleText(1));
}

TEST_F(BuildingPromotionLayerTest, EveryCastleLevelOfTheShippedTablesListsWhatItBrings)
{
    // From the first level up to the last the castle table has, each level-up lists the compass
    // and card caps, and its unlocks where it has them: no level shows an empty result.
    const int levels = static_cast<int>(BuildingCastleTable.size());
    // Without this an empty table would skip the loop and the test would pass having checked
    // nothing.
    ASSERT_GE(levels, 3);
    const std::string compass = "+" + RecordView(ConfigTable)["common"]["add_compass"].asText();
    // Starts at 2, the lowest level that a level-up can reach.
    for (int lv = 2; lv <= levels; ++lv) {
        SCOPED_TRACE(lv);
        // The castle has no level of its own here: its result reads the player's.
        promotionRecord().level = lv;
        openResult("castle");
        EXPECT_EQ(std::to_string(lv), titleText(1));
        ASSERT_TRUE(panelShown(0));
        EXPECT_EQ(compass, textAt(panel(0), {0, 1}));
        EXPECT_EQ(std::to_string(2 * lv), textAt(panel(0), {1, 1}));
        const RecordView row = RecordView(BuildingLevelupShopTable)[std::to_string(lv)];
        // One unlock of either kind is enough for row 2, because a building moves up into it when
        // there is no function.
        const bool unlocks = !row["unlock_fun"].asText().empty() || !row["unlock_build"].asText().empty();
        EXPECT_EQ(unlocks, visibleAt(panel(0), {2}));
        result->removeFromParentAndCleanup(true);
    }
}

TEST_F(BuildingPromotionLayerTest, TheTowerCountsItsManaGainBothWaysAndShowsAtMostThreeCards)
{
    // card_missing gets no row here, which makes it the card the table lacks. Card b has a row but
    // no text, since its place in the list keeps it from being shown.
    addCardRow("card_a", "@card_a", 3);
    addCardRow("card_b", "@card_b", 3);
    addCardRow("card_c", "@card_c", 3);
    addTexts({{"@card_a", "Ada"}, {"@card_c", "Cole"}});
    promotionRecord().tower["lv"] = 4;
    setTowerRow(4, 180);
    setTowerRow(3, 150);
    JsonCore::Value row;
    row["lv"] = "4";
    // Four entries for three cells. Places count and not valid cards: card_missing uses up cell 2,
    // card_c goes to cell 3, and card_b is left over although it has a row.
    row["card_list"] = list({"card_a", "card_missing", "card_c", "card_b"});
    BuildingLevelupCardTable["4"] = row;

    // Zero means that no earlier value is known, so the gain is taken from the tower table: 180 at
    // level 4 less 150 at level 3.
    promotionRecord().tower["last_max_mana"] = 0;
    openResult("tower");
    EXPECT_EQ("+30", textAt(panel(3), {3, 3})) << "from the table";
    EXPECT_TRUE(named("TowerCardStrip")->isVisible());
    for (int cell : {1, 2, 3}) {
        EXPECT_TRUE(visibleAt(named("TowerCardStrip"), {cell})) << cell;
    }
    EXPECT_EQ("Ada", textAt(named("TowerCardStrip"), {1, 5}));
    EXPECT_EQ("", textAt(named("TowerCardStrip"), {2, 5})) << "a card the table lacks leaves its cell unfilled";
    EXPECT_EQ("Cole", textAt(named("TowerCardStrip"), {3, 5}));
    result->removeFromParentAndCleanup(true);

    // An earlier value above zero takes precedence over the table: 190 - 200 gives "+-10", where
    // the table would still give "+30".
    promotionRecord().tower["last_max_mana"] = 200;
    promotionRecord().maxMana = 190;
    openResult("tower");
    EXPECT_EQ("+-10", textAt(panel(3), {3, 3})) << "the server's value before the rise";
    result->removeFromParentAndCleanup(true);

    // No cards: the strip and its caption go. No row at all: no tower panel.
    BuildingLevelupCardTable["4"]["card_list"] = JsonCore::Array();
    openResult("tower");
    EXPECT_FALSE(named("TowerCardsCaption")->isVisible());
    EXPECT_FALSE(named("TowerCardStrip")->isVisible());
    result->removeFromParentAndCleanup(true);
    // Losing the row hides the whole panel, unlike an empty list, which hides just the strip and
    // its caption. The title's level comes from the record and stays.
    BuildingLevelupCardTable.erase(BuildingLevelupCardTable.find("4"));
    openResult("tower");
    EXPECT_FALSE(panelShown(3));
    EXPECT_EQ("4", titleText(1));
}

TEST_F(BuildingPromotionLayerTest, TheLabShowsAtMostFourResearchEntries)
{
    promotionRecord().lab["lv"] = 3;
    // Skills are looked up by id and then by level, so each id gets an entry under level "1".
    for (const char* id : {"1", "2", "3", "4", "5"}) {
        ResearchSkillsTable[id]["1"]["image"] = "research_" + std::string(id) + ".png";
        ResearchSkillsTable[id]["1"]["Name"] = "@research_" + std::string(id);
    }
    JsonCore::Value row;
    row["lv"] = "3";
    // The two lists run side by side: the id and the level at the same place make one entry. Five
    // are given, one more than the cells checked below.
    row["research_id"] = list({"1", "2", "3", "4", "5"});
    row["research_level"] = list({"1", "1", "1", "1", "1"});
    BuildingLevelupResearchTable["3"] = row;
    openResult("lab");
    EXPECT_TRUE(named("LabResearchStrip")->isVisible());
    for (int cell : {1, 2, 3, 4}) {
        EXPECT_TRUE(visibleAt(named("LabResearchStrip"), {cell})) << cell;
    }
    // The label joins the skill's name and its level; checking the first and fourth cells shows
    // that the entries keep the list's order.
    EXPECT_EQ(shippedText("@research_1") + " Lv.1", textAt(named("LabResearchStrip"), {1, 0, 2}));
    EXPECT_EQ(shippedText("@research_4") + " Lv.1", textAt(named("LabResearchStrip"), {4, 0, 2}));
}

TEST_F(BuildingPromotionLayerTest, AnyTapClosesABuildingsResultAndItsEffectPlaysAtItsPlaceOnTheMap)
{
    // The city must be open before the result closes, because the effect is added to its map.
    ASSERT_NE(openCity(), nullptr);
    soundEffectSwitch = 1;
    // Unloaded beforehand, so that an earlier use of the sound does not stand in for the one this
    // close should bring.
    unloadSoundEffect("sound_001.mp3");
    // The effect has no name to look up, so it is recognised as one child more than this count.
    const int before = static_cast<int>(map->getChildrenCount());
    openResult("dock");
    tide::TDWeakRef alive(result);
    tap(100, 100);
    EXPECT_NE(result->getParent(), nullptr) << "\"out\" plays first";
    // Long enough for the closing animation to end and the layer to leave, and short enough that
    // the effect is still on the map.
    seconds(0.3f);
    EXPECT_EQ(nullptr, result->getParent());
    ASSERT_EQ(before + 1, static_cast<int>(map->getChildrenCount()));
    auto* effect = static_cast<tide::TDNode*>(map->getChildren()->lastObject());
    // The place comes from the position table's row for the same key the result was opened with.
    const RecordView position = RecordView(BuildingPositionTable)["dock"];
    EXPECT_EQ(position["x"].asInt(), static_cast<int>(effect->getPositionX()));
    EXPECT_EQ(position["y"].asInt(), static_cast<int>(effect->getPositionY()));
    EXPECT_TRUE(effectPlayed("sound_001.mp3"));
    seconds(1.2f);
    EXPECT_EQ(before, static_cast<int>(map->getChildrenCount())) << "the effect goes when it has played";
}

TEST_F(BuildingPromotionLayerTest, TheCastlesResultClosesOnlyByItsButtonAndLeavesTheMapAlone)
{
    ASSERT_NE(openCity(), nullptr);
    // A count that is unchanged after the close shows that no effect was added.
    const int before = static_cast<int>(map->getChildrenCount());
    openResult("castle");
    tap(40, 40);
    // Waits longer than a building's result needs to go after a tap, so one that was merely slow
    // to close would not pass for one that stays.
    seconds(0.5f);
    EXPECT_NE(result->getParent(), nullptr);
    press("CloseBtn");
    seconds(0.5f);
    EXPECT_EQ(nullptr, result->getParent());
    EXPECT_EQ(before, static_cast<int>(map->getChildrenCount()));
}

TEST_F(BuildingPromotionLayerTest, AResultClosedOutsideTheCityPlaysNoEffect)
{
    // No city is opened in this test, so the close has no map to put an effect on and must still
    // finish.
    openResult("market");
    tap(100, 100);
    seconds(0.5f);
    EXPECT_EQ(nullptr, result->getParent());
}

TEST_F(BuildingPromotionLayerTest, SharingWaitsForTheGuideThenSavesTheScreenForTheShareScreen)
{
    tide::test::CatalogueStandIns share;
    // Takes the share screen's place in the catalogue; share.loaded then lists what the button
    // opened.
    share.standIn("ShareLayer");
    ConfigTable["shares_switch"] = "1";
    JsonCore::Value row;
    row["lv"] = "12";
    BuildingLevelupShopTable["12"] = row;
    const std::string shot = tide::TDFileUtils::sharedFileUtils()->getWritablePath() + "Farrowick.jpg";
    // A picture left by an earlier run would make the file checks below meaningless.
    std::remove(shot.c_str());

    // While the guide shows, a press brings a tip and nothing else: no share screen and no
    // picture. A null from fopen in read mode stands for the absent file.
    guide.shown = true;
    openResult("castle");
    press("ShareBtn");
    EXPECT_EQ(shippedText("@share_guide"), shownText("tip"));
    EXPECT_TRUE(share.loaded.empty());
    EXPECT_EQ(nullptr, std::fopen(shot.c_str(), "rb"));

    // The same result stays open, so the refused press must not have used up the button.
    guide.shown = false;
    press("ShareBtn");
    ASSERT_EQ(std::vector<std::string>{"ShareLayer"}, share.loaded);
    std::FILE* file = std::fopen(shot.c_str(), "rb");
    EXPECT_NE(file, nullptr);
    // The file is closed only if it was opened, since fclose on a null pointer is undefined.
    if (file != nullptr) {
        std::fclose(file);
    }
}

}  // namespace
