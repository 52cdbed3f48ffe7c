#include "battle/BattleResultLayer.h"

#include <gtest/gtest.h>

#include "battle/BattleCore.h"
#include "battle/BattleHud.h"
#include "battle/BattleScene.h"
#include "battle/JsonMembers.h"
#include "data/CardTables.h"
#include "data/ChapterTables.h"
#include "data/ConfigTable.h"
#include "data/ItemTables.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDScheduler.h"
#include "engine/core/TDWeakRef.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/HGListGuideDoor.h"
#include "engine/layouts/TDBSequence.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/platform/TDImage.h"
#include "engine/platform/device/AnalyticsService.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenu.h"
#include "engine/render/TDProgressTimer.h"
#include "engine/render/TDTextureCache.h"
#include "engine/render/TDTransitionScene.h"
#include "foundation/GameUtils.h"
#include "net/GameService.h"
#include "shell/kit/ChapterSession.h"
#include "shell/views/LongPressPopLayer.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneLoadSteps.h"
#include "state/scene/TransitionScene.h"
#include "tests/battle/BattleStage.h"
#include "tests/battle/ResultScreenTestSupport.h"
#include "tests/fixtures/battles/BattleFixtures.h"
#include "tests/net/GameServiceTestSupport.h"
#include "tests/shell/StandinLogin.h"
#include "tests/shell/ViewTestSupport.h"
#include "tests/support/FixtureData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandinServer.h"
#include "tests/support/StandinSession.h"

namespace tide::test {
namespace {

using Names = std::vector<std::string>;

// The list's entries in the order they were added.
std::vector<TDNode*> entriesOf(HGHList* list)
{
    // A null list, or a container that has no child array yet, gives an empty vector, so a test
    // can compare sizes without a check of its own.
    std::vector<TDNode*> entries;
    if (list != nullptr && list->getContainer()->getChildren() != nullptr) {
        for (TDObject* child : *list->getContainer()->getChildren()) {
            entries.push_back(static_cast<TDNode*>(child));
        }
    }
    return entries;
}

// Loads through the shared texture cache, which hands back one texture per path. That is what lets
// a test compare a sprite's picture by pointer.
TDTexture2D* bundlePicture(const std::string& name, const std::string& folder)
{
    return TDTextureCache::sharedTextureCache()->addImage(resolveResourcePath(name, folder).c_str());
}

class BattleResultLayerTest : public ResultScreenTest {};

TEST_F(BattleResultLayerTest, TheOutcomeShowsItsGroupStarsAndCountsAndChapterFightsAreReported)
{
    // The icon type decides whether a win is graded: with 99 the stars show, with 100 the grade
    // stays hidden and a loss shows no advice.
    ChapterMissionTable["chapter_1"]["mission_graded"]["icon_type"] = 99;
    ChapterMissionTable["chapter_1"]["mission_boss"]["icon_type"] = 100;
    struct Case {
        const char* what;
        int type;
        int result;
        int rank;
        const char* mission;
        int litStars;      // -1: the grade is hidden
        bool defeatExtra;  // the defeat's hint
        // The calls expected in this order. Only battles of type 0 report any; the raid and arena
        // cases expect an empty list although a mission is chosen.
        Names analytics;
    };
    // The rank gives the number of lit stars, capped at the three that exist: rank 2 lights two,
    // rank 7 lights three and is logged. Results 0 and 2 both count as a loss; only 1 is a win.
    const Case cases[] = {
        {"graded chapter win",
         0,
         1,
         2,
         "mission_graded",
         2,
         false,
         {"onMissionCompleted:mission_graded", "levelComplete:mission_graded"}},
        {"boss chapter win",
         0,
         1,
         2,
         "mission_boss",
         -1,
         false,
         {"onMissionCompleted:mission_boss", "levelComplete:mission_boss"}},
        {"chapter win without a mission key", 0, 1, 3, "", 3, false, {"onMissionCompleted:", "levelComplete:"}},
        {"rank beyond the stars",
         0,
         1,
         7,
         "mission_graded",
         3,
         false,
         {"onMissionCompleted:mission_graded", "levelComplete:mission_graded"}},
        {"raid win", 1, 1, 3, "mission_graded", -1, false, {}},
        {"graded chapter loss",
         0,
         2,
         0,
         "mission_graded",
         -1,
         true,
         {"onMissionFailed:mission_graded,Fighting capacity", "levelFail:mission_graded,Fighting capacity"}},
        {"boss chapter loss",
         0,
         0,
         0,
         "mission_boss",
         -1,
         false,
         {"onMissionFailed:mission_boss,Fighting capacity", "levelFail:mission_boss,Fighting capacity"}},
        {"arena loss", 2, 0, 0, "mission_graded", -1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is a file that outlives a case, so it is deleted first; otherwise the exact
        // comparison with c.analytics would also see the calls of the case before.
        std::remove(AnalyticsService::logFilePath().c_str());
        chapter_session::publishChapter("chapter_1");
        chapter_session::chooseMission("mission_graded", false);
        // The two choices differ in their flag and are kept apart. The one made with true names
        // the mission for the grade and the analytics; the one made with false is what a win
        // leaves as the pending clear. The boss win shows both: it reports mission_boss, yet the
        // pending clear is mission_graded.
        chapter_session::chooseMission(c.mission, true);
        JsonCore::Value battle = battleRecordOfType(c.type, c.result);
        battle["base"]["result"]["rank"] = c.rank;
        LogCapture log;
        BattleResultLayer* layer = openResult(battle);
        log.text();  // the capture ends: what fails below is seen
        ASSERT_NE(layer, nullptr);

        const bool won = c.result == 1;
        EXPECT_EQ(won, named("VictoryGroup")->isVisible());
        EXPECT_EQ(!won, named("DefeatGroup")->isVisible());
        if (won) {
            EXPECT_EQ(c.litStars >= 0, named("GradeStars")->isVisible());
            int lit = 0;
            for (int star = 1; star <= 3; ++star) {
                // Each star is a child tagged 1 to 3, and the child tagged 0 below it is the lit
                // picture, so counting the visible ones gives the grade shown.
                lit += visibleAt(named("GradeStars"), {star, 0}) ? 1 : 0;
            }
            // A hidden grade, -1 here, must have no star lit underneath either: the boss win has
            // rank 2 but counts 0.
            EXPECT_EQ(std::max(c.litStars, 0), lit);
            EXPECT_EQ("mission_graded", chapter_session::pendingClear());
        } else {
            EXPECT_EQ(c.defeatExtra, named("DefeatAdvice")->isVisible());
            // A loss drops the pending clear even though a mission was chosen before the screen
            // opened.
            EXPECT_EQ("", chapter_session::pendingClear());
        }
        // Compares both ways: the warning must appear for rank 7 and must be absent for the ranks
        // the stars can show.
        EXPECT_EQ(c.rank == 7, log.contains("rank 7, but the grade has 3 stars"));
        // These three values come from the fixture record and stay the same whatever the type,
        // result or rank of the case.
        EXPECT_EQ("5", shownText("MyArmsCountLabel"));
        EXPECT_EQ("12", shownText("FoeArmsCountLabel"));
        EXPECT_EQ("40", shownText("TeamUpExpLabel"));
        EXPECT_EQ(c.analytics, analyticsCalls());
        layer->removeFromParentAndCleanup(true);
    }
}

TEST_F(BattleResultLayerTest, SharingShowsOnlyWhenSwitchedOnAndAMissingRecordShowsAnEmptyDefeat)
{
    // Only the exact text "1" switches sharing on; "yes" counts as off, just like "0".
    for (const char* setting : {"1", "0", "yes"}) {
        SCOPED_TRACE(setting);
        ConfigTable["shares_switch"] = setting;
        BattleResultLayer* layer = openResult(battleRecordOfType(1));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(std::string(setting) == "1", named("ShareGroup")->isVisible());
        layer->removeFromParentAndCleanup(true);
    }
    // With the table emptied the switch has no entry at all, which must read as off.
    ConfigTable.clear();
    LogCapture log;
    BattleResultLayer* layer = openResult(JsonCore::Value());
    log.text();  // the capture ends: what fails below is seen
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(log.contains("no battle record is stored")) << log.text();
    EXPECT_FALSE(named("ShareGroup")->isVisible());
    EXPECT_TRUE(named("DefeatGroup")->isVisible());
    EXPECT_TRUE(entriesOf(layer->getCardList()).empty());
    EXPECT_TRUE(entriesOf(layer->getDropList()).empty());
    // Looking up members of a missing record must not create them: the stored record is still null
    // after the screen was shown.
    EXPECT_TRUE(record().isNull());
}

TEST_F(BattleResultLayerTest, CopperDropsBecomeOneEntryAndHolidayDropsFollowWithTheirMark)
{
    // The last argument is the item's quality, which picks the name's colour and the frame. Frames
    // exist for 1 to 6, so the 9 of material_odd has none.
    ItemResourcesTable["copper"] = itemRow("@res_copper", "res_copper.png", 1);
    ItemTable["material_iron"] = itemRow("@material_iron", "material_iron.png", 4);
    ItemTable["material_odd"] = itemRow("@material_odd", "material_iron.png", 9);
    // Seven ordinary drops go in. The three copper ones become a single entry of 10 + 20 + 30 = 60
    // in the place of the first, which leaves five entries; the holiday drop makes six. The
    // unknown type and the missing item keep their entries.
    JsonCore::Value battle = battleRecordOfType(1);
    JsonCore::Array awards;
    awards.pushBack(fixtureAward("copper", "", 10));
    awards.pushBack(fixtureAward("item", "material_iron", 1));
    awards.pushBack(fixtureAward("copper", "", 20));
    awards.pushBack(fixtureAward("copper", "", 30));
    awards.pushBack(fixtureAward("trinket", "", 2));
    awards.pushBack(fixtureAward("item", "material_missing", 4));
    awards.pushBack(fixtureAward("item", "material_odd", 5));
    // An extra member on the first copper drop only. Finding it on the combined entry shows that
    // this entry is the first drop with its number raised, not a new one.
    awards[0]["from"] = "first";
    JsonCore::Array holiday;
    holiday.pushBack(fixtureAward("item", "material_iron", 3));
    battle["base"]["awards"] = awards;
    battle["base"]["holiday_awards"] = holiday;

    LogCapture log;
    BattleResultLayer* layer = openResult(battle);
    log.text();  // the capture ends: what fails below is seen
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(Names{}, layer->unboundNames());
    EXPECT_TRUE(log.contains("award of unknown type 'trinket'")) << log.text();
    EXPECT_TRUE(log.contains("no item row for key 'material_missing'"));
    EXPECT_TRUE(log.contains("no frame for quality 9"));

    // The record's drops are the ordinary ones followed by the marked holiday ones.
    EXPECT_EQ(record()["base"]["awards"].getArray().getSize(), 8u);
    // The holiday drops are copied into the ordinary ones, not moved, so their own list keeps its
    // one drop while the other grows from 7 to 8.
    EXPECT_EQ(record()["base"]["holiday_awards"].getArray().getSize(), 1u);

    const JsonCore::Array& drops = layer->getShownDrops();
    ASSERT_EQ(drops.getSize(), 6u);
    // The mark is a member added to the drop itself, so a holiday drop can still be told apart
    // once the lists are joined.
    EXPECT_EQ(jsonMember(drops[5], "holiday").getInt(), 1);
    EXPECT_EQ(jsonMember(drops[5], "num").getInt(), 3);
    EXPECT_EQ(jsonMember(drops[0], "num").getInt(), 60);
    EXPECT_EQ(jsonMember(drops[0], "from").getString(), "first");

    struct Shown {
        std::string count;
        std::string name;
        tdColor3B colour;
        int frame;  // the quality frame shown, 0 for none
        TDTexture2D* picture;
        bool holiday;
    };
    TDTexture2D* nothing = bundlePicture("item_nothing.jpg", "item/");
    TDTexture2D* iron = bundlePicture("material_iron.png", "item/");
    // A drop that cannot be looked up, such as the trinket or material_missing, still shows its
    // count, with no name, no frame and the item_nothing picture. An item whose quality has no
    // frame loses only the frame and keeps its name, colour and picture.
    const Shown expected[] = {
        {"x60", "@res_copper", {193, 193, 193}, 1, bundlePicture("res_copper.png", "item/"), false},
        {"x1", "@material_iron", {0, 255, 255}, 4, iron, false},
        {"x2", "", {0, 0, 0}, 0, nothing, false},
        {"x4", "", {0, 0, 0}, 0, nothing, false},
        {"x5", "@material_odd", {255, 255, 0}, 0, iron, false},
        {"x3", "@material_iron", {0, 255, 255}, 4, iron, true},
    };
    const std::vector<TDNode*> entries = entriesOf(layer->getDropList());
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        TDNode* entry = entries[i];
        EXPECT_EQ(expected[i].count, textAt(entry, {0, 0, 0}));
        EXPECT_EQ(expected[i].name, textAt(entry, {0, 0, 1}));
        const tdColor3B colour = static_cast<TDLabelTTF*>(nodeAtPath(entry, {0, 0, 1}))->getColor();
        EXPECT_EQ(expected[i].colour.r, colour.r);
        EXPECT_EQ(expected[i].colour.g, colour.g);
        EXPECT_EQ(expected[i].colour.b, colour.b);
        // Goes through all six frames, so a second frame left visible fails as well as a missing
        // one. With an expected frame of 0 none may show.
        for (int quality = 1; quality <= 6; ++quality) {
            EXPECT_EQ(quality == expected[i].frame, visibleAt(entry, {0, 1, quality})) << "frame " << quality;
        }
        auto* icon = dynamic_cast<TDSprite*>(nodeAtPath(entry, {0, 1, 0}));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(expected[i].picture, icon->getTexture());
        EXPECT_EQ(expected[i].holiday, visibleAt(entry, {2}));
        // The button (the menu's one child, tagged 0 in the layout) is tagged with its index.
        auto* menu = dynamic_cast<TDMenu*>(nodeAtPath(entry, {0, 2}));
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(1u, menu->getChildrenCount());
        EXPECT_EQ(static_cast<int>(i), static_cast<TDNode*>(menu->getChildren()->objectAtIndex(0))->getTag());
    }
}

TEST_F(BattleResultLayerTest, TheRecordKeepsItsDropsWithTheHolidayDropsMergedOnceHoweverOftenShown)
{
    ItemResourcesTable["copper"] = itemRow("@res_copper", "res_copper.png", 1);
    ItemTable["material_iron"] = itemRow("@material_iron", "material_iron.png", 4);
    JsonCore::Value battle = battleRecordOfType(1);
    battle["base"]["awards"][0u] = fixtureAward("copper", "", 10);
    battle["base"]["awards"][1u] = fixtureAward("item", "material_iron", 1);
    battle["base"]["holiday_awards"][0u] = fixtureAward("item", "material_iron", 3);
    battle["base"]["holiday_awards"][1u] = fixtureAward("copper", "", 5);
    // Copied before the screen opens and without the mark, so the check below also notices a mark
    // written into the holiday list by mistake.
    const JsonCore::Value holidayDrops = battle["base"]["holiday_awards"];
    JsonCore::Value expected = battle["base"]["awards"];
    // The stored list should hold the two ordinary drops at 0 and 1 and the holiday ones at 2 and
    // 3, each of these with holiday set to 1.
    for (unsigned i = 0; i < 2; ++i) {
        expected[2 + i] = holidayDrops.getArray()[i];
        expected[2 + i]["holiday"] = 1;
    }

    for (int look = 1; look <= 2; ++look) {
        SCOPED_TRACE(look);
        // The second look is at the record the first one left.
        BattleResultLayer* layer =
            look == 1 ? openResult(battle) : openScreen<BattleResultLayer>(scene, OpenOptions().at(2, 2));
        ASSERT_NE(layer, nullptr);
        // After the second look the list must still hold four drops; merging the holiday list
        // again would make it six. Copper also stays as two separate drops here, because adding it
        // up is done for display only.
        EXPECT_EQ(expected, record()["base"]["awards"]);
        EXPECT_EQ(holidayDrops, record()["base"]["holiday_awards"]);
        // All copper in the first entry, the holiday's too; the holiday iron after the rest.
        const JsonCore::Array& shown = layer->getShownDrops();
        ASSERT_EQ(shown.getSize(), 3u);
        // 10 from the ordinary copper and 5 from the holiday copper. The combined entry stands
        // first, so the four stored drops give three shown ones.
        EXPECT_EQ(jsonMember(shown[0], "num").getInt(), 15);
        EXPECT_EQ(jsonMember(shown[2], "holiday").getInt(), 1);
        EXPECT_EQ(entriesOf(layer->getDropList()).size(), 3u);
        layer->removeFromParentAndCleanup(true);
    }
}

TEST_F(BattleResultLayerTest, ViewItemOpensTheDetailOfTheDropItsButtonNames)
{
    JsonCore::Value battle = battleRecordOfType(1);
    battle["base"]["awards"][0u] = fixtureAward("copper", "", 10);
    battle["base"]["awards"][1u] = fixtureAward("item", "material_iron", 1);
    BattleResultLayer* layer = openResult(battle);
    ASSERT_NE(layer, nullptr);
    // The last step of the path is the button's tag, which equals the index of its drop, so the
    // second entry's button is found under 1.
    TDNode* button = nodeAtPath(entriesOf(layer->getDropList()).at(1), {0, 2, 1});
    ASSERT_NE(button, nullptr);
    press(button);
    auto* popup = dynamic_cast<LongPressPopLayer*>(layer->getChildByTag(1001));
    ASSERT_NE(popup, nullptr);
    // The pop-up has to go first: the checks below take a child with tag 1001 as proof that a
    // press opened one.
    popup->removeFromParentAndCleanup(true);

    // A tag naming no drop shows nothing.
    button->setTag(7);
    LogCapture log;
    press(button);
    log.text();  // the capture ends: what fails below is seen
    EXPECT_TRUE(log.contains("no award 7 to show (2 shown)")) << log.text();
    EXPECT_EQ(layer->getChildByTag(1001), nullptr);
    // Called directly, without a sender there is no tag to read an index from, and nothing may
    // open.
    layer->onViewItem(nullptr);
    EXPECT_EQ(layer->getChildByTag(1001), nullptr);
}

TEST_F(BattleResultLayerTest, EachCardShowsItsLevelMarksAndABarSweptThroughEveryLevelGained)
{
    for (const char* key : {"card_a"}) {
        auto row = std::make_unique<CardRow>();
        row->key = key;
        // A level's cap is its table entry times this factor: 100 * 1.5 = 150 at level 3, 300 at
        // level 4, 450 at level 5 and 600 at level 10.
        row->exp_modulus = 1.5f;
        CardTable.insert(key, std::move(row));
    }
    CardLevelupExpTable["3"] = 100;
    CardLevelupExpTable["4"] = 200;
    CardLevelupExpTable["5"] = 300;
    CardLevelupExpTable["10"] = 400;
    // A card that has reached this level gets the cap mark, which here is the third card. The main
    // card id below matches the first card only.
    player().cardMaxLevel = 10;
    player().mainCardId = 21;
    JsonCore::Value battle = battleRecordOfType(0);
    JsonCore::Array list;
    // The numbers after the card's id are its old level and experience, the new level and
    // experience, and the gain. For the first card that is 60 / 150 = 40 % at the start and 90 /
    // 450 = 20 % at the end.
    list.pushBack(fixtureCardExp("card_a", 21, 3, 60, 5, 90, 500));   // two levels: 40 % -> 100 -> 100 -> 20 %
    list.pushBack(fixtureCardExp("card_gone", 22, 4, 10, 4, 10, 0));  // no row: every cap is 0
    list.pushBack(fixtureCardExp("card_a", 23, 10, 0, 10, 600, 0));   // at the cap with a full bar
    list.pushBack(fixtureCardExp("card_a", 24, 4, 50, 4, 80, 30));    // 50 / 300 -> 80 / 300
    battle["base"]["result"]["cards"] = list;

    BattleResultLayer* layer = openResult(battle);
    ASSERT_NE(layer, nullptr);
    const std::vector<TDNode*> entries = entriesOf(layer->getCardList());
    ASSERT_EQ(entries.size(), 4u);
    // The cast gives null when the child with the bar's tag is not a progress timer, so the null
    // check below covers both a missing bar and a bar of another kind.
    auto bar = [&entries](int i) {
        return dynamic_cast<TDProgressTimer*>(entries[i]->getChildByTag(BattleResultLayer::kExpBarTag));
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(i, entries[i]->getTag());
        ASSERT_NE(bar(i), nullptr);
        EXPECT_EQ(entries[i]->getChildByTag(2), nullptr);  // the picture became the timer
        EXPECT_EQ(i == 0, visibleAt(entries[i], {4}));     // levelled up
        EXPECT_EQ(i == 2, visibleAt(entries[i], {5}));     // at the level cap
        EXPECT_EQ(i == 0, visibleAt(entries[i], {0, 0, 1, 3, 99}));
    }
    // The label shows the level reached, 5, not the level 3 the card entered the battle with.
    EXPECT_EQ("5", textAt(entries[0], {0, 0, 1, 1}));
    EXPECT_EQ("EXP+500", textAt(entries[0], {3}));
    EXPECT_EQ(100, nodeAtPath(entries[2], {5})->getZOrder());
    EXPECT_FLOAT_EQ(100.0f, bar(2)->getPercentage());
    // This card has no row and so a cap of 0; its 10 points must give an empty bar and not the
    // result of a division by zero.
    EXPECT_FLOAT_EQ(0.0f, bar(1)->getPercentage());

    // Time from the screen's entry: 1/30 s has passed.
    struct Mark {
        float at;
        float first;
    };
    // The first bar's sweep has three stretches: 40 to 100 in the first half second, 0 to 100 in
    // the next, then 0 to 20 over a full second. So it stands at 70 after 0.25 s, at 50 after 0.75
    // s, at 10 after 1.5 s, and rests at 20 from 2 s on.
    const Mark marks[] = {{0.25f, 70}, {0.75f, 50}, {1.5f, 10}, {2.2f, 20}};
    float elapsed = kFrame;
    for (const Mark& mark : marks) {
        // The elapsed time carries over from one mark to the next, so the marks have to be in
        // rising order.
        while (elapsed < mark.at - 0.001f) {
            frame(0.05f);
            elapsed += 0.05f;
        }
        SCOPED_TRACE(mark.at);
        // The wide tolerance is for the coarse steps: in the second stretch a single step of 0.05
        // s moves the bar by 10 points.
        EXPECT_NEAR(mark.first, bar(0)->getPercentage(), 6.0f);
        if (mark.at <= 1.0f) {
            // A card that gains no level has one stretch of a second, from 16.67 % to 26.67 %,
            // which is 10 points per second; after that the bar rests.
            EXPECT_NEAR(16.67f + 10.0f * mark.at, bar(3)->getPercentage(), 2.0f);
        } else {
            EXPECT_NEAR(26.67f, bar(3)->getPercentage(), 0.1f);
        }
        // The empty and the full bar have nothing to sweep and must hold their value at every
        // mark.
        EXPECT_FLOAT_EQ(0.0f, bar(1)->getPercentage());
        EXPECT_FLOAT_EQ(100.0f, bar(2)->getPercentage());
    }
}

TEST_F(BattleResultLayerTest, CardsWithoutIdsAreNoPlayersMainCard)
{
    JsonCore::Value battle = battleRecordOfType(1);
    // The card's id is 0 and the test sets no main card. Comparing the two ids alone could take
    // "no id" and "no main card" for a match and show the mark.
    battle["base"]["result"]["cards"][0u] = fixtureCardExp("card_a", 0, 1, 0, 1, 0, 0);
    BattleResultLayer* layer = openResult(battle);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(entriesOf(layer->getCardList()).size(), 1u);
    EXPECT_FALSE(visibleAt(entriesOf(layer->getCardList())[0], {0, 0, 1, 3, 99}));
}

TEST_F(BattleResultLayerTest, CloseGoesWhereTheBattleTypeSays)
{
    // The switches back to a chapter must carry this key, which shows that they take it from the
    // session and not from the battle record.
    chapter_session::publishChapter("chapter_4");
    struct Case {
        int type;
        const char* parent;  // "parent_layer"
        // Empty when closing switches no scene. That is type 5, where the chapter interface in the
        // same scene is told to show the outcome instead.
        std::optional<SceneSwitch> target;
        // Types 2, 4 and 8 clear the stored battle on the way out; the others leave it in place.
        bool recordKept;
        bool screenStays;  // until the switch replaces its scene
        Names chapterCalls;
        const char* logLine;
    };
    // Type 7 is the one whose way back depends on parent_layer, so it has three rows: two known
    // parents and an unknown one. The unknown parent and the unknown type 42 both fall back to the
    // main city and log why.
    const Case cases[] = {
        {0, "", SceneSwitch{kSceneKindChapter, 0, "chapter_4"}, true, true, {}, nullptr},
        {1, "", SceneSwitch{kSceneKindMainCity, -1, ""}, true, true, {}, nullptr},
        {2, "", SceneSwitch{kSceneKindArena, 6, ""}, false, true, {}, nullptr},
        {3, "", SceneSwitch{kSceneKindMainCity, -1, ""}, true, true, {}, nullptr},
        {4, "", SceneSwitch{kSceneKindOpeningCartoon, -1, ""}, false, false, {}, nullptr},
        {5, "", std::nullopt, true, false, {"showBattleOutcome"}, nullptr},
        {6, "", SceneSwitch{kSceneKindContestIsland, -1, ""}, true, true, {}, nullptr},
        {7, "chapter_interface_layer", SceneSwitch{kSceneKindChapter, 0, "chapter_4"}, true, true, {}, nullptr},
        {7, "frient_layer", SceneSwitch{kSceneKindMainCity, 0, "chapter_4"}, true, true, {}, nullptr},
        {7,
         "harbour",
         SceneSwitch{kSceneKindMainCity, -1, ""},
         true,
         true,
         {},
         "a sea monster battle from 'harbour'; back to the city"},
        {8, "", SceneSwitch{kSceneKindHighLadder, -1, ""}, false, true, {}, nullptr},
        {42, "", SceneSwitch{kSceneKindMainCity, -1, ""}, true, true, {}, "battle type 42 has no way back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.parent);
        freshScene();
        RecordingChapterInterface* chapter = addChapterInterface();
        // Every case starts from the same scene kind, so the target can be put down to the battle
        // type and the parent layer alone.
        currentSceneKind = -1;
        JsonCore::Value battle = battleRecordOfType(c.type);
        // For an empty parent the member is left out of the record altogether, not stored as an
        // empty string.
        if (c.parent[0] != '\0') {
            battle["parent_layer"] = c.parent;
        }
        BattleResultLayer* layer = openResult(battle);
        ASSERT_NE(layer, nullptr);
        // The capture starts after the screen has opened, so the line it looks for can only come
        // from the close.
        LogCapture log;
        press("CloseButton");
        log.text();  // the capture ends: what fails below is seen
        EXPECT_EQ(c.screenStays, scene->getChildByTag(2) != nullptr);
        EXPECT_EQ(c.recordKept, !record().isNull());
        EXPECT_EQ(c.chapterCalls, chapter->calls);
        if (c.logLine != nullptr) {
            EXPECT_TRUE(log.contains(c.logLine)) << log.text();
        }
        EXPECT_EQ(c.target, pendingSceneSwitch());
    }
}

TEST_F(BattleResultLayerTest, TapsBesideTheButtonsAreTakenAndDoNothing)
{
    // Put into the scene before the result screen opens. It counts the touches that reach it, so a
    // count of 0 shows that the screen above took the taps, not merely that it ignored them.
    TouchCounter* behind = TouchCounter::create();
    scene->addChild(behind);
    BattleResultLayer* layer = openResult(battleRecordOfType(1));
    ASSERT_NE(layer, nullptr);
    tap(100, 320);
    tap(900, 600);
    EXPECT_EQ(0, behind->began);
    EXPECT_EQ(layer, scene->getChildByTag(2));
    EXPECT_EQ(std::nullopt, pendingSceneSwitch());
    // The close button, at (620, 62) of the screen.
    tap(620, 640 - 62);
    EXPECT_EQ((SceneSwitch{kSceneKindMainCity, -1, ""}), pendingSceneSwitch());
}

TEST_F(BattleResultLayerTest, TheBattleBehindDoesNotShowThroughTheEmptyCardAndDropAreas)
{
    // Whatever the battle draws behind, an empty area of the board keeps the board's colour.
    TDLayerColor* behind = TDLayerColor::create(tdColor4B{255, 255, 255, 255});
    scene->addChild(behind, -1);
    ASSERT_NE(openResult(battleRecordOfType(1)), nullptr);
    const std::pair<int, int> emptySpots[] = {{600, 380}, {600, 180}};  // the cards' area, the drops'
    for (const auto& [x, y] : emptySpots) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        // The same spot is read once over white and once over black. Any transparency would let
        // the difference through: a board covering only 90 % would differ by about 25 of 255. The
        // tolerance of 1 leaves room for rounding only.
        behind->setColor(tdColor3B{255, 255, 255});
        // The new colour reaches the pixels only when a frame is drawn, so each reading needs its
        // own frame first.
        frame();
        const HeadlessGL::Pixel overWhite = HeadlessGL::readPixel(x, y);
        behind->setColor(tdColor3B{0, 0, 0});
        frame();
        const HeadlessGL::Pixel overBlack = HeadlessGL::readPixel(x, y);
        EXPECT_NEAR(overWhite.r, overBlack.r, 1);
        EXPECT_NEAR(overWhite.g, overBlack.g, 1);
        EXPECT_NEAR(overWhite.b, overBlack.b, 1);
    }
}

TEST_F(BattleResultLayerTest, ShareWritesAPictureOfTheScreenAndOpensTheSharePopUp)
{
    addStandInLayouts({{"35_meirifenxiang", {"ShareLayer", 35}}});
    ConfigTable["shares_switch"] = "1";
    const std::string picturePath = TDFileUtils::sharedFileUtils()->getWritablePath() + "Farrowick.jpg";

    // Without a share screen the picture is written all the same.
    standIns.withdraw("ShareLayer");
    BattleResultLayer* layer = openResult(battleRecordOfType(1));
    ASSERT_NE(layer, nullptr);
    {
        LogCapture log;
        press("ShareButton");
        log.text();  // the capture ends: what fails below is seen
        EXPECT_TRUE(log.contains("no screen \"ShareLayer\" is registered")) << log.text();
    }
    const std::string bytes = FileSandbox::read(picturePath);
    ASSERT_GT(bytes.size(), 2u);
    TDImage* image = new TDImage();
    ASSERT_TRUE(image->initWithImageData(bytes.data(), static_cast<int>(bytes.size()), ImageFormatJPEG));
    // The picture covers the full 960 by 640 screen, which the offset into the pixel data below
    // also relies on.
    EXPECT_EQ(960, image->getWidth());
    EXPECT_EQ(640, image->getHeight());
    // It is the screen as drawn: the board's colour and the close button's, upright.
    frame();
    for (const auto& [x, y] : {std::pair{200, 200}, std::pair{560, 44}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const HeadlessGL::Pixel drawn = HeadlessGL::readPixel(x, y);
        // The image stores its rows from the top and readPixel counts y from the bottom, so the
        // row is flipped. With four bytes per pixel, (200, 200) lies in row 439, at byte (439 *
        // 960 + 200) * 4 = 1686560. A picture saved upside down would fail here.
        const unsigned char* saved = image->getData() + ((640 - 1 - y) * 960 + x) * 4;
        // JPEG is lossy, so the colours are only compared to within 16.
        EXPECT_NEAR(drawn.r, saved[0], 16);
        EXPECT_NEAR(drawn.g, saved[1], 16);
        EXPECT_NEAR(drawn.b, saved[2], 16);
    }
    image->release();
    EXPECT_EQ(layer->getChildByTag(35), nullptr);

    standIns.standIn("ShareLayer", "35_meirifenxiang");
    // The picture of the first press is deleted, so finding one afterwards proves that this press
    // wrote it anew.
    std::remove(picturePath.c_str());
    press("ShareButton");
    EXPECT_TRUE(FileSandbox::exists(picturePath));
    auto* share = dynamic_cast<StandInScreen*>(layer->getChildByTag(35));
    ASSERT_NE(share, nullptr);
    auto* manager = dynamic_cast<extension::TDBAnimationManager*>(share->getUserObject());
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->getRunningSequence(), nullptr);
    // The pop-up must already be playing its opening sequence; its animation manager is reached
    // through the node's user object.
    EXPECT_EQ("in", manager->getRunningSequence()->getName());

    // During the newbie guide only the tip shows.
    share->removeFromParentAndCleanup(true);
    std::remove(picturePath.c_str());
    // From here on the guide counts as shown. The press must stop at the tip, before the picture
    // is written and before the pop-up opens.
    setNewbieGuideShownQuery([] { return true; });
    press("ShareButton");
    EXPECT_EQ("@share_guide", overlay_test::tipText());
    EXPECT_FALSE(FileSandbox::exists(picturePath));
    EXPECT_EQ(layer->getChildByTag(35), nullptr);
}

TEST_F(BattleResultLayerTest, AGainedLevelOpensTheCastlePromotionWithItsTimelines)
{
    addStandInLayouts({{"42_shengji", {"BuildingPromotionLayer", 42}}});
    BattleResultLayer* layer = openResult(battleRecordOfType(0));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getChildByTag(42), nullptr);
    // Without a gained level the promotion screen must not even be loaded, which is more than not
    // being added to the layer.
    EXPECT_TRUE(standIns.loaded.empty());
    layer->removeFromParentAndCleanup(true);

    player().levelGain = 2;
    layer = openResult(battleRecordOfType(0));
    ASSERT_NE(layer, nullptr);
    auto* promotion = dynamic_cast<StandInScreen*>(layer->getChildByTag(42));
    ASSERT_NE(promotion, nullptr);
    JsonCore::Object castle;
    castle["buildingKey"] = "castle";
    // The whole argument value is compared, so a member beyond buildingKey would fail as well.
    EXPECT_EQ(JsonCore::Value(castle), promotion->args);
    EXPECT_NE(dynamic_cast<extension::TDBAnimationManager*>(promotion->getUserObject()), nullptr);
    // The screen reads the gain without using it up; it is still 2 after the promotion has opened.
    EXPECT_EQ(2, player().levelGain);
}

// "monster.attack" against the stand-in server: the fight against a sea monster the battle
// revealed, and the ways back when it cannot start.
class ResultFollowUpTest : public ResultScreenTest {
protected:
    // The reply file is written before the server starts on its folder, and the login needs the
    // server running, so the order of these steps matters. The default reply is a refusal, error
    // 1; a test that needs another one sets it itself.
    void SetUp() override
    {
        ResultScreenTest::SetUp();
        scenario = sandbox.root() + "scenario/";
        setReply(R"({"code":0,"data":{"error":1}})");
        ASSERT_TRUE(server.start(scenario, sandbox.root() + "calls.log")) << server.error();
        setGameServiceScreens(&screens);
        shell_test::logInTo(server);
        player().roleId = "role-77";
        // This event sets these battles apart from the ones in the close test above: here the
        // close button first asks the server for the fight and leaves only once the answer is in.
        result()["event_type"] = 4;
    }
    // Overwrites the one reply file of this call, which also works while the server is running;
    // the tests change it between their cases.
    void setReply(const std::string& json) { sandbox.write(scenario + "monster.attack.json", json); }
    // Scheduler passes without game time until the reply has been handled (bounded); a scene
    // switch the reply starts stays pending.
    bool settle()
    {
        return tide::test::StandinSession::settle([this] { advance(0); });
    }
    // The params of each "monster.attack" the server received, as compact JSON.
    Names attackCalls() const
    {
        Names calls;
        // The server logs one JSON object per line; calls with another name are skipped, so a test
        // can compare the full list.
        for (const std::string& line : server.logLines()) {
            JsonCore::Value entry;
            entry.loadFromString(line);
            if (entry["name"].getString() == "monster.attack") {
                calls.push_back(road_test::RecordingRecord::compact(entry["params"]));
            }
        }
        return calls;
    }

    std::string scenario;
    StandinServer server;
    road_test::RecordingScreens screens;
};

TEST_F(ResultFollowUpTest, ARevealedSeaMonsterIsFoughtAtOnce)
{
    setReply(R"({"code":0,"data":{"error":0,"monster_key":"kraken","battle_data":{"base":{"result":{"result":1}}}}})");
    chapter_session::publishChapter("chapter_2");
    BattleResultLayer* layer = openResult(battleRecordOfType(0));
    ASSERT_NE(layer, nullptr);
    press("CloseButton");
    // Until the reply arrives the screen holds one pending request and shows the loading sign, and
    // the scene kind is untouched.
    EXPECT_EQ(1u, layer->pendingReplyCount());
    EXPECT_TRUE(screens.loadingVisible);
    EXPECT_EQ(-1, currentSceneKind);
    ASSERT_TRUE(settle());

    EXPECT_EQ(Names{R"(["role-77",0])"}, attackCalls());
    // The stored record is replaced by the reply's battle_data, and the members the next battle
    // needs are added: its type, the parent layer and the monster's key. The parent layer is the
    // one that leads a sea monster battle back to the chapter.
    EXPECT_EQ(kBattleTypeSeaMonster, record()["type"].getInt());
    EXPECT_EQ("chapter_interface_layer", record()["parent_layer"].getString());
    EXPECT_EQ("kraken", record()["monster_key"].getString());
    // The type is checked as well as the value, since a number 1 would not do for a member that
    // has to be a JSON boolean.
    EXPECT_EQ(JsonCore::kBoolean, record()["first_encounter"].getType());
    EXPECT_TRUE(record()["first_encounter"].getBoolean());
    EXPECT_EQ(1, record()["base"]["result"]["result"].getInt());
    EXPECT_EQ((SceneSwitch{kSceneKindBattle, -1, ""}), pendingSceneSwitch());
}

TEST_F(ResultFollowUpTest, AFailedFollowUpTellsWhyAndHalfASecondLaterTakesTheNormalWayBack)
{
    struct Case {
        int type;
        const char* reply;
        const char* tip;
        std::optional<SceneSwitch> target;
        Names chapterCalls;
    };
    // Errors 1 and 2 have their own texts; any other, like 9, is told by the general text with the
    // call's name and the code. The target and the chapter calls then follow from the battle type,
    // as for a plain close, except that type 5 also asks the chapter interface for the sea
    // monster.
    const Case cases[] = {
        {0, R"({"code":0,"data":{"error":1}})", "@friend_boss_4", SceneSwitch{kSceneKindChapter, 0, "chapter_2"}, {}},
        {0, R"({"code":0,"data":{"error":2}})", "@friend_boss_5", SceneSwitch{kSceneKindChapter, 0, "chapter_2"}, {}},
        {5,
         R"({"code":0,"data":{"error":9}})",
         "@connect_error_7(monster.attack:9)",
         std::nullopt,
         {"showBattleOutcome", "requestSeaMonster"}},
        // Success without a fight to start, told as a reply that did not read: the finished
        // battle's record stays for the way back.
        {0,
         R"({"code":0,"data":{"error":0}})",
         "@connect_error_7(monster.attack:-1)",
         SceneSwitch{kSceneKindChapter, 0, "chapter_2"},
         {}},
    };
    chapter_session::publishChapter("chapter_2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        freshScene();
        RecordingChapterInterface* chapter = addChapterInterface();
        setReply(c.reply);
        BattleResultLayer* layer = openResult(battleRecordOfType(c.type));
        ASSERT_NE(layer, nullptr);
        // Kept from before the close, to show that a failed follow-up leaves the finished battle's
        // record as it was; the way back still needs it.
        const JsonCore::Value battle = record();
        press("CloseButton");
        // Settling passes no game time, so the half second before the way back has not begun to
        // run out when the tip is checked.
        ASSERT_TRUE(settle());
        EXPECT_EQ(c.tip, overlay_test::tipText());
        EXPECT_EQ(battle, record());
        // 0.45 s is just short of the half second: the screen still stands and the chapter has not
        // been called. The further 0.1 s brings it to 0.55 s, past the delay.
        advance(0.45f);
        EXPECT_TRUE(chapter->calls.empty());
        EXPECT_EQ(layer, scene->getChildByTag(2));
        advance(0.1f);
        EXPECT_EQ(c.chapterCalls, chapter->calls);
        EXPECT_EQ(c.type == 0, scene->getChildByTag(2) != nullptr);
        EXPECT_EQ(c.target, pendingSceneSwitch());
    }
}

TEST_F(ResultFollowUpTest, AReplyAfterTheScreenClosedCallsNothing)
{
    // The delay of 200 ms makes sure that the reply is still on its way when the screen is
    // removed.
    setReply(R"({"$delay_ms":200,"code":0,"data":{"error":1}})");
    BattleResultLayer* layer = openResult(battleRecordOfType(0));
    ASSERT_NE(layer, nullptr);
    press("CloseButton");
    layer->removeFromParentAndCleanup(true);
    // Draining the pool drops the references it still holds, so the reply comes in when the screen
    // is gone and not merely out of the scene.
    drainPool();
    ASSERT_TRUE(settle());
    EXPECT_EQ("", overlay_test::tipText());
    // Twice the half-second delay, so a way back that had been scheduled all the same would show
    // by now.
    advance(1.0f);
    EXPECT_EQ(std::nullopt, pendingSceneSwitch());
}

// A stored battle played through the battle scene ends on the real result screen.
class BattleToResultTest : public BattleStageTest {
protected:
    void SetUp() override
    {
        BattleStageTest::SetUp();
        // The HUD gets a pointer to the shared load data's record, so the result screen it opens
        // reads the same record the battle was loaded from. The test can therefore put in another
        // battle later without setting the source again.
        setHudBattleRecordSource(&BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord);
    }
};

TEST_F(BattleToResultTest, AStoredBattleEndsOnTheResultScreenWhoseCloseGoesWhereItsTypeSays)
{
    struct Case {
        const char* file;
        SceneSwitch target;
    };
    chapter_session::publishChapter("chapter_1");
    const Case cases[] = {{"plain_win.json", {kSceneKindChapter, 0, "chapter_1"}},
                          {"raid.json", {kSceneKindMainCity, -1, ""}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        JsonCore::Value stored;
        for (const StoredBattle& battle : storedBattles()) {
            if (battle.file == c.file) {
                stored = battle.value;
            }
        }
        // Catches a file name that matches none of the stored battles, which would otherwise play
        // a null record.
        ASSERT_FALSE(stored.isNull());
        JsonCore::Value& held = BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord;
        // Assigned through the reference, so the value changes in place and the pointer given to
        // the HUD in SetUp stays good.
        held = stored;
        BattleScene* battleScene = BattleScene::create();
        ASSERT_NE(battleScene, nullptr);
        director->replaceScene(battleScene);
        tick();
        // A negative count means that the result never came. The tick after it lets the HUD put up
        // the screen that is looked for next.
        ASSERT_GE(ticksUntilResult(), 0);
        tick();
        BattleHud* hud = core()->getHud();
        ASSERT_NE(hud, nullptr);
        // In a real battle the result screen is a child of the HUD, not of the scene as in the
        // tests above, but under the same tag, 2.
        auto* layer = dynamic_cast<BattleResultLayer*>(hud->getChildByTag(2));
        ASSERT_NE(layer, nullptr);
        // The expected values are worked out from the stored record itself, so they follow the
        // fixture files when those change.
        const BattleOutcome outcome = battleOutcomeOf(stored);
        EXPECT_EQ(outcome.won(), named("VictoryGroup")->isVisible());
        EXPECT_EQ(std::to_string(outcome.kill), shownText("FoeArmsCountLabel"));
        EXPECT_EQ(outcome.cards.size(), entriesOf(layer->getCardList()).size());
        // By the time the result shows, the scheduler must be back at normal speed, because its
        // time scale applies to the whole game and not to the battle alone.
        EXPECT_FLOAT_EQ(1.0f, director->getScheduler()->getTimeScale());

        press("CloseButton");
        EXPECT_EQ(c.target, pendingSceneSwitch());
    }
}

}  // namespace
}  // namespace tide::test
