// Where a missing item is found: the shop row and the mission rows, their colours and locks as
// the player's level and chapters say, the panel without missions, and where a row leads.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/ChapterTables.h"
#include "data/StarPowerTables.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDNodeRGBA.h"
#include "engine/render/TDTransitionScene.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "screens/inventory/DropLinkLayer.h"
#include "shell/kit/LinkDataManager.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"
#include "tests/screens/inventory/InventoryTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"
#include "tests/support/RecordingGuide.h"

namespace {

using inventory_test::InventoryTest;
using inventory_test::shownAt;
using Names = std::vector<std::string>;

// The tables, the link manager and the scene kind are globals that outlive a test. SetUp fills or
// clears what the tests need, and TearDown empties them again so that nothing leaks into the next
// test.
class DropLinkLayerTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        addItem("iron", 2, 3);
        ChapterMissionTable["chapter_1"] =
            json(R"({"m1": {"index": "1"}, "m2": {"index": "2"}, "m3": {"index": "3"}})");
        // Mission m4 has index 1 within its chapter, so "Chapter 2 Mission 1" can come only from
        // the table's index and not from the digits of the key.
        ChapterMissionTable["chapter_2"] = json(R"({"m4": {"index": "1"}})");
        LinkDataManager::sharedLinkDataManager()->clear();
    }
    void TearDown() override
    {
        // No guide may stay installed for the next test, which matters after the test that runs
        // with a RecordingGuide.
        installDoor<GuideDoor>(nullptr);
        LinkDataManager::sharedLinkDataManager()->clear();
        DroplinksTable.clear();
        ChapterMissionTable.clear();
        // The tests read -1 as "no jump has happened".
        currentSceneKind = -1;
        InventoryTest::TearDown();
    }
    // The item's sources: the shop from that level (-1: no shop), then the drops
    // ("chapter/mission").
    static void addLinks(const std::string& key, int shopSale, const std::vector<std::string>& drops)
    {
        // The row is built from scratch and stored under the key, so calling this again for the
        // same item replaces its sources instead of adding to them.
        JsonCore::Value row;
        row["link_key"] = key;
        row["shop_sale"] = shopSale;
        JsonCore::Array list;
        for (const std::string& drop : drops) {
            JsonCore::Value place;
            // "2/m4" splits into chapter "2" and mission "m4". The chapter is the bare number
            // here, while the chapter table and the player's record use "chapter_2". Without a
            // slash both parts would be the whole text.
            place["chapter"] = drop.substr(0, drop.find('/'));
            place["mission"] = drop.substr(drop.find('/') + 1);
            list.pushBack(place);
        }
        row["drop_list"] = list;
        DroplinksTable[key] = row;
    }
    // The player at the level, holding chapter 1 with mission m1 only.
    static void installLevel(int level)
    {
        // The level travels as a base field, which installPlayer applies after its own default of
        // 12.
        installPlayer({}, 20, R"({"level": )" + std::to_string(level) + "}",
                      R"({"chapters": {"chapter_1": {"key": "chapter_1", "status": 1}},
                          "missions": {"m1": {"key": "m1", "chapter_key": "chapter_1", "status": 1}}})");
    }
    DropLinkLayer* openLinks(const std::string& key)
    {
        JsonCore::Value args;
        args["item_key"] = key;
        // The result is null when the screen is missing or of another type, so callers assert it.
        auto* popup = dynamic_cast<DropLinkLayer*>(openNamed("DropLinkLayer", scene, args));
        frame();
        return popup;
    }
    // Taps the button of the row.
    static void pressRow(int row) { press(nodeAtPath(named("LinkListNode"), {row, 1})); }
    // The rows shown, each as its text, with " [locked]" when its lock shows.
    static Names rows()
    {
        // Hidden rows are left out, so a position in the result matches the row number minus one
        // only while the rows fill up without a gap. Child 2 of a row is its text and child 3 its
        // lock.
        Names shown;
        tide::TDNode* list = named("LinkListNode");
        for (int r = 1; r <= 5; ++r) {
            if (shownAt(list, {r})) {
                shown.push_back(textAt(list, {r, 2}) + (shownAt(list, {r, 3}) ? " [locked]" : ""));
            }
        }
        return shown;
    }
};

TEST_F(DropLinkLayerTest, TheShopRowComesFirstAndTheMissionsFillTheRowsLeft)
{
    installLevel(12);
    // The panel has five rows. Four drops and the shop fill them exactly; of six drops, four fit
    // below the shop row and five fit without it.
    struct Case {
        int shopSale;
        std::vector<std::string> drops;
        Names rows;
    } cases[] = {
        {10,
         {"1/m1", "1/m2", "1/m3", "2/m4"},
         {tide::test::shippedText("@shop_go"), "Chapter 1 Mission 1", "Chapter 1 Mission 2 [locked]",
          "Chapter 1 Mission 3 [locked]", "Chapter 2 Mission 1 [locked]"}},
        {-1,
         {"1/m1", "1/m2", "1/m3", "2/m4"},
         {"Chapter 1 Mission 1", "Chapter 1 Mission 2 [locked]", "Chapter 1 Mission 3 [locked]",
          "Chapter 2 Mission 1 [locked]"}},
        // More drops than rows: the rows there are.
        {10,
         {"1/m1", "1/m1", "1/m1", "1/m1", "1/m1", "1/m1"},
         {tide::test::shippedText("@shop_go"), "Chapter 1 Mission 1", "Chapter 1 Mission 1", "Chapter 1 Mission 1",
          "Chapter 1 Mission 1"}},
        {-1,
         {"1/m1", "1/m1", "1/m1", "1/m1", "1/m1", "1/m1"},
         {"Chapter 1 Mission 1", "Chapter 1 Mission 1", "Chapter 1 Mission 1", "Chapter 1 Mission 1",
          "Chapter 1 Mission 1"}},
        // A chapter without a mission table: its number, no mission number.
        {-1, {"7/m9"}, {"Chapter 7 Mission  [locked]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.front());
        // Each round overwrites the row of "iron", so a case sees its own sources only.
        addLinks("iron", c.shopSale, c.drops);
        DropLinkLayer* popup = openLinks("iron");
        ASSERT_NE(nullptr, popup);
        EXPECT_FALSE(named("NoLinkNode")->isVisible());
        EXPECT_EQ(c.rows, rows());
        // The panel is removed before the next round opens another, so the names looked up there
        // belong to a single panel.
        popup->removeFromParentAndCleanup(true);
    }
    // Asking about chapters never adds them to the record.
    EXPECT_TRUE(RecordView(playerRecord().chapters)["chapter_7"].isNull());
    // Chapter 2 has a mission table but no entry in the record, while chapter 7 has neither.
    // Showing a row must leave both absent.
    EXPECT_TRUE(RecordView(playerRecord().chapters)["chapter_2"].isNull());
}

TEST_F(DropLinkLayerTest, WithoutMissionsThePanelOffersTheShopOnlyWhenItSellsTheItem)
{
    installLevel(12);
    // A row that says -1 and a missing row are separate cases, yet both must hide the shop.
    struct Case {
        const char* key;
        int shopSale;  // -2: no row
        bool shop;
    } cases[] = {{"iron", -1, false}, {"iron", 10, true}, {"unknown", -2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shopSale));
        // Clearing first leaves the last case with no row at all, not even one for another item.
        DroplinksTable.clear();
        if (c.shopSale != -2) {
            addLinks(c.key, c.shopSale, {});
        }
        DropLinkLayer* popup = openLinks(c.key);
        ASSERT_NE(nullptr, popup);
        EXPECT_TRUE(named("NoLinkNode")->isVisible());
        EXPECT_FALSE(named("LinkListNode")->isVisible());
        // Children 0 and 2 of the panel's part go with the shop, while child 1 stays hidden in all
        // three cases.
        EXPECT_EQ(c.shop, shownAt(named("NoLinkNode"), {1, 0}));
        EXPECT_FALSE(shownAt(named("NoLinkNode"), {1, 1}));
        EXPECT_EQ(c.shop, shownAt(named("NoLinkNode"), {1, 2}));
        popup->removeFromParentAndCleanup(true);
    }
}

TEST_F(DropLinkLayerTest, TheItemShowsItsNameAndAKeyOfNoTableShowsNone)
{
    installLevel(12);
    addLinks("iron", -1, {"1/m1"});
    DropLinkLayer* popup = openLinks("iron");
    ASSERT_NE(nullptr, popup);
    // The test gives no text for "@iron", so the label shows the key itself.
    EXPECT_EQ("@iron", textAt(named("ItemResNode"), {2}));
    popup->removeFromParentAndCleanup(true);

    // This key has neither an item row nor a source row. The panel must still open, with an empty
    // name.
    ASSERT_NE(nullptr, openLinks("nowhere"));
    EXPECT_EQ("", textAt(named("ItemResNode"), {2}));
}

TEST_F(DropLinkLayerTest, TheShopRowIsRedBelowItsLevelAndOpensTheShopFromIt)
{
    startServer();
    // Opening the shop at level 10 asks for prices, so the answer has to be ready before the tap.
    reply("shop.get_new_price", R"({"code": 0, "data": {"error": 0, "new_price_list": {}}})");
    addLinks("iron", 10, {"1/m1"});
    // The two levels lie on either side of the shop's level 10: 9 gives red 255 and a refusal, 10
    // gives red 0 and opens the shop.
    for (int level : {9, 10}) {
        SCOPED_TRACE(level);
        installLevel(level);
        DropLinkLayer* popup = openLinks("iron");
        ASSERT_NE(nullptr, popup);
        tide::TDNode* label = nodeAtPath(named("LinkListNode"), {1, 2});
        ASSERT_NE(nullptr, label);
        const tide::tdColor3B color = dynamic_cast<tide::TDRGBAProtocol*>(label)->getColor();
        EXPECT_EQ(level < 10 ? 255 : 0, color.r);
        pressRow(1);
        if (level < 10) {
            EXPECT_EQ("The shop sells it from level 10.", tip());
            EXPECT_NE(nullptr, findOpenScreen("DropLinkLayer"));
            // Only the refused tap leaves the panel open for the test to remove. At level 10 the
            // tap itself has closed it.
            popup->removeFromParentAndCleanup(true);
            frames(150);
        } else {
            EXPECT_EQ(nullptr, findOpenScreen("DropLinkLayer"));
            EXPECT_NE(nullptr, findOpenScreen("ShoppeLayer"));
        }
    }
    // The price request of the shop just opened finishes here, before the test tears down.
    ASSERT_TRUE(settle());
}

TEST_F(DropLinkLayerTest, LocksFollowTheChaptersWhileOpenAndOnlyAnOpenMissionIsJumpedTo)
{
    installLevel(12);
    addLinks("iron", -1, {"1/m1", "1/m2", "2/m4"});
    // With no shop row the drops start at row 1, so row 2 is m2 and row 3 is the mission in
    // chapter 2.
    ASSERT_NE(nullptr, openLinks("iron"));
    EXPECT_EQ((Names{"Chapter 1 Mission 1", "Chapter 1 Mission 2 [locked]", "Chapter 2 Mission 1 [locked]"}), rows());

    pressRow(2);
    EXPECT_EQ(tide::test::shippedText("@drop_link_info_1"), tip());
    pressRow(3);  // a chapter the player has not reached
    EXPECT_EQ(tide::test::shippedText("@drop_link_info_1"), tip());
    EXPECT_EQ(-1, currentSceneKind);

    // The mission arrives while the panel is open, and the same panel must drop the lock without
    // being opened again. Its status is 0, so having the mission in the record is enough to unlock
    // the row; status 1 is not needed.
    PlayerLoadData::sharedPlayerLoadData()->record.applyChapterMissionChanges(
        json("{}"), json(R"({"m2": {"key": "m2", "chapter_key": "chapter_1", "status": 0}})"));
    EXPECT_EQ((Names{"Chapter 1 Mission 1", "Chapter 1 Mission 2", "Chapter 2 Mission 1 [locked]"}), rows());

    pressRow(2);
    EXPECT_EQ(kSceneKindChapter, currentSceneKind);
    EXPECT_EQ("m2", LinkDataManager::sharedLinkDataManager()->getSecondKey());
    frame();  // the fade comes in
    // The running scene is the fade, and the scene it leads to sits inside it. The target must be
    // the full key "chapter_1", although the drop names only "1".
    auto* fade = dynamic_cast<tide::TDTransitionScene*>(director->getRunningScene());
    ASSERT_NE(nullptr, fade);
    auto* transition = dynamic_cast<TransitionScene*>(fade->getInScene());
    ASSERT_NE(nullptr, transition);
    EXPECT_EQ("chapter_1", transition->getTargetString());
}

TEST_F(DropLinkLayerTest, DuringTheCombinationGuideTheJumpWaitsForTheStepsConfirmation)
{
    // The combination guide under way: the step's confirmation waits for the test.
    tide::test::RecordingGuide guide;
    guide.unfinished = {13};
    guide.armed = {13};
    guide.holdSteps = true;
    installLevel(12);
    addLinks("iron", -1, {"1/m1"});
    ASSERT_NE(nullptr, openLinks("iron"));
    pressRow(1);
    // The tap has reached the guide, in this order, but the jump has not run: the scene kind is
    // still -1.
    EXPECT_EQ((Names{"after step", "continue 13 quietly"}), guide.calls);
    EXPECT_EQ(-1, currentSceneKind);
    // Confirming carries out the waiting jump within this call, so the scene kind can be checked
    // without another frame.
    guide.confirm();
    EXPECT_EQ(kSceneKindChapter, currentSceneKind);
}

}  // namespace
