// The activity board: its tiles from the player's activities, the marks that follow the
// record and the clock, the count it hands the function menu, what each tile opens and what
// it refuses, and a drag that opens nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GuideTables.h"
#include "engine/core/TDLayer.h"
#include "screens/activities/ActivityBGLayer.h"
#include "shell/kit/ActivityBadgeCount.h"
#include "shell/kit/NodePaths.h"
#include "state/player/ActivityClaims.h"
#include "tests/screens/activities/ActivitiesTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace {

using activities_test::ActivitiesTest;
using Types = std::vector<int>;

// The function menu as the board finds it under itself: counts how often it is uncovered.
class MenuUnderTheBoard : public GameLayer<MenuUnderTheBoard> {
public:
    // Nothing to bind: the menu is made with create() and only has to lie under the board and
    // count.
    static void bindings(Bindings<MenuUnderTheBoard>& /*b*/) {}
    int uncovered = 0;

protected:
    void onUncovered() override { ++uncovered; }
};

class ActivityBGLayerTest : public ActivitiesTest {
protected:
    ActivityBGLayer* openBoard()
    {
        // The player's activities must be installed before this call, since the tiles are read
        // from the board as it opened.
        ActivityBGLayer* board = openScreen<ActivityBGLayer>(scene, OpenOptions().withTimeline("play"));
        frames(2);
        return board;
    }
    // The tiles' types row by row, read from their buttons.
    static std::vector<Types> tileRows(ActivityBGLayer* board)
    {
        // One entry for each child of the list's container, even a row without tiles. An empty row
        // thus reads as {} and is not dropped, which is how a tile that failed to load can be told
        // from a missing row.
        std::vector<Types> rows;
        for (tide::TDNode* row : childrenOf(listUnder(board)->getContainer())) {
            Types types;
            for (tide::TDNode* tile : childrenOf(row)) {
                types.push_back(typeOf(tile));
            }
            rows.push_back(types);
        }
        return rows;
    }
    // The type a tile's button carries as its tag (the button is its menu's one item).
    static int typeOf(tide::TDNode* tile)
    {
        // Child 0 of the tile is its body, and child 3 of that is the menu. childrenOf takes null,
        // so a tile without this path gives no items and reads as -100 instead of indexing an
        // empty vector.
        const std::vector<tide::TDNode*> items = childrenOf(nodeAtPath(tile, {0, 3}));
        return items.empty() ? -100 : items[0]->getTag();
    }
    // The tile of the type's button, or null.
    static tide::TDNode* tileOf(ActivityBGLayer* board, int type)
    {
        // Searches in reading order and returns the first match, so a type is expected on one tile
        // at most.
        for (tide::TDNode* row : childrenOf(listUnder(board)->getContainer())) {
            for (tide::TDNode* tile : childrenOf(row)) {
                if (typeOf(tile) == type) {
                    return tile;
                }
            }
        }
        return nullptr;
    }
    // The mark is the sibling just before the button's menu in the tile's body ({0, 2} beside {0,
    // 3}); reordering the tile's layout breaks both paths.
    static bool marked(ActivityBGLayer* board, int type) { return visibleAt(tileOf(board, type), {0, 2}); }
    // The activity screens open on the scene, by class: the board opens them by type.
    std::vector<std::string> openActivities()
    {
        // Names come back in the order of this list, not in the order the screens opened. A class
        // absent from the list goes unnoticed, so a new activity screen has to be added here or
        // the tests that expect nothing open would miss it.
        std::vector<std::string> open;
        for (const char* name :
             {"ActivityTiaWitchLayer", "ActivityCanBaiLayer", "ActivityLogonLayer", "ActivityGradeRewardLayer",
              "RechargeActivityLayer", "OpenServerBaglayer", "ActivityHolidayLayer"}) {
            if (findOpenScreen(name, scene) != nullptr) {
                open.push_back(name);
            }
        }
        return open;
    }
};

TEST_F(ActivityBGLayerTest, TheTilesFollowTheActivitiesThreeToARow)
{
    // The rows follow the names of the keys, not the order they are written in: witch, worship,
    // turn_card, grade_reward give grade_reward, turn_card, witch in the first row and worship
    // alone in the second. The keys deposit, recharge and consume share one recharge tile,
    // first_deposit and vip_bag give none, and pirates still takes a place as kNoActivity.
    const struct {
        const char* act;
        std::vector<Types> rows;
    } cases[] = {
        {"{}", {}},
        {"{'first_deposit':{},'vip_bag':{}}", {}},
        {"{'deposit':{},'recharge':{},'consume':{},'witch':{}}",
         {{ActivityBGLayer::kRecharge, ActivityBGLayer::kWitch}}},
        {"{'witch':{},'worship':{},'turn_card':{},'grade_reward':{}}",
         {{ActivityBGLayer::kGradeReward, ActivityBGLayer::kTurnCard, ActivityBGLayer::kWitch},
          {ActivityBGLayer::kWorship}}},
        {"{'island':'','pirates':{},'holiday':{},'login_bag':{}}",
         {{ActivityBGLayer::kHoliday, ActivityBGLayer::kIsland, ActivityBGLayer::kLoginBag},
          {ActivityBGLayer::kNoActivity}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.act);
        installActivities(c.act);
        ActivityBGLayer* board = openBoard();
        ASSERT_NE(nullptr, board);
        EXPECT_EQ(c.rows, tileRows(board));
        // The board leaves before the next case, so that each one opens on the scene without an
        // older board.
        board->removeFromParentAndCleanup(true);
    }
}

TEST_F(ActivityBGLayerTest, ATileThatDoesNotLoadLeavesItsPlaceEmpty)
{
    // The built bundle comes first, then the one broken layout over it, then the resource root is
    // turned there: the board's own layout still loads and the tile's alone fails.
    sandbox.linkBuiltBundle(HARBOUR_BUNDLE_DIR);
    sandbox.write(sandbox.bundlePath() + "res/tdb/02_huodong_item.tdbi", "not a layout");
    useResourceRoot(sandbox.bundlePath());
    installActivities("{'witch':{},'worship':{},'turn_card':{},'grade_reward':{}}");
    ActivityBGLayer* board = openBoard();
    ASSERT_NE(nullptr, board);
    EXPECT_EQ((std::vector<Types>{{}, {}}), tileRows(board)) << "two rows, no tile";
    // Longer than the one-second pass over the marks, so the count is read after that pass has met
    // rows without tiles.
    seconds(1.5f);
    EXPECT_EQ(0, activity_badge::count());
}

TEST_F(ActivityBGLayerTest, TheMarksFollowTheRecordAndTheClockEverySecond)
{
    // The demo's returning player: the noon brew open for an hour, worship, a reached level
    // reward, card turns, recharge levels, a holiday exchange and login gifts wait.
    ActivityBGLayer* board = openBoard();
    ASSERT_NE(nullptr, board);
    const struct {
        int type;
        bool marked;
    } marks[] = {{ActivityBGLayer::kWitch, true},       {ActivityBGLayer::kWorship, true},
                 {ActivityBGLayer::kGradeReward, true}, {ActivityBGLayer::kTurnCard, true},
                 {ActivityBGLayer::kRecharge, true},    {ActivityBGLayer::kHoliday, true},
                 {ActivityBGLayer::kLoginBag, true}};
    for (const auto& mark : marks) {
        SCOPED_TRACE(mark.type);
        EXPECT_EQ(mark.marked, marked(board, mark.type));
    }
    // One for each of the seven marked tiles above.
    EXPECT_EQ(7, activity_badge::count());

    // The noon window closes and the worship is done: the next second's pass sees both.
    advanceClock(3600);
    record().worship = json("{'status':1,'day_count':2}");
    seconds(1.0f);
    EXPECT_FALSE(marked(board, ActivityBGLayer::kWitch));
    EXPECT_FALSE(marked(board, ActivityBGLayer::kWorship));
    EXPECT_TRUE(marked(board, ActivityBGLayer::kGradeReward));
    // Seven less the brew and the worship; the grade reward's mark shows that the pass clears only
    // what has ended.
    EXPECT_EQ(5, activity_badge::count());
    // activityClaimCount works from the record without a board, so the two ways of counting have
    // to be kept in step.
    EXPECT_EQ(activityClaimCount(record()), activity_badge::count()) << "the menu's count";
}

TEST_F(ActivityBGLayerTest, ClosingUncoversTheMenuUnderIt)
{
    MenuUnderTheBoard* menu = MenuUnderTheBoard::create();
    // The menu goes on the scene before the board, so that the board lies over it and its closing
    // is what uncovers it.
    scene->addChild(menu);
    ActivityBGLayer* board = openBoard();
    ASSERT_NE(nullptr, board);
    EXPECT_EQ(0, menu->uncovered);
    // A weak reference, because the raw pointer may not be read once the board is freed.
    tide::TDWeakRef gone(board);
    press("CloseBtn");
    frames(2);
    // References waiting in the pool would keep the board alive, so it is drained before the check
    // that the board is gone.
    drainPool();
    EXPECT_EQ(1, menu->uncovered);
    EXPECT_EQ(nullptr, gone.get());
}

TEST_F(ActivityBGLayerTest, EachTileOpensItsActivity)
{
    const struct {
        const char* name;
        int type;
        const char* opens;
        bool replacesTheBoard;
    } cases[] = {
        {"witch", ActivityBGLayer::kWitch, "ActivityTiaWitchLayer", false},
        {"worship", ActivityBGLayer::kWorship, "ActivityCanBaiLayer", false},
        {"turn_card", ActivityBGLayer::kTurnCard, "ActivityLogonLayer", false},
        {"grade_reward", ActivityBGLayer::kGradeReward, "ActivityGradeRewardLayer", false},
        {"consume", ActivityBGLayer::kRecharge, "RechargeActivityLayer", false},
        {"login_bag", ActivityBGLayer::kLoginBag, "OpenServerBaglayer", false},
        {"holiday", ActivityBGLayer::kHoliday, "ActivityHolidayLayer", true},
        {"island", ActivityBGLayer::kIsland, nullptr, false},
        {"pirates", ActivityBGLayer::kNoActivity, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        installActivities(std::string("{'") + c.name + "':{}}");
        // One turn is left, since the card tile refuses to open without any. It is set after the
        // install so that the board opens with it.
        record().turnCard = json("{'award_count':1}");
        ActivityBGLayer* board = openBoard();
        ASSERT_NE(nullptr, board);
        // The holiday screen takes the board off the scene, and its parent is still read
        // afterwards; the extra reference keeps it alive until the release below.
        board->retain();
        // The number after # is the tile's type, the same tag typeOf reads, not its position: each
        // case has a single tile.
        press("ActivityMenuItem#" + std::to_string(c.type));
        frame();
        if (c.opens == nullptr) {
            EXPECT_EQ(std::vector<std::string>{}, openActivities());
        } else {
            ASSERT_EQ(std::vector<std::string>{c.opens}, openActivities());
            tide::TDNode* opened = findOpenScreen(c.opens, scene);
            ASSERT_NE(nullptr, opened);
            // A screen opened over the board is the board's child, while one that replaces it
            // hangs on the scene. The cast gives both branches of the choice one type.
            EXPECT_EQ(c.replacesTheBoard ? static_cast<tide::TDNode*>(scene) : board, opened->getParent());
            EXPECT_EQ(!c.replacesTheBoard, board->getParent() == scene);
            // A screen that replaced the board would outlive the board's removal and show up in
            // the next case's openActivities.
            opened->removeFromParentAndCleanup(true);
        }
        board->removeFromParentAndCleanup(true);
        board->release();
    }
}

TEST_F(ActivityBGLayerTest, WorshipBelowItsLevelAndACardTurnWithoutTurnsAreRefused)
{
    // Without the shipped texts the tips would read as their keys.
    tide::test::loadShippedTexts();
    installActivities("{'worship':{},'turn_card':{}}");
    // The tip names level 8, so 7 is the highest level still refused.
    record().level = 7;  // one below the demo's unlock level
    record().turnCard = json("{'award_count':0}");
    ASSERT_NE(nullptr, openBoard());

    press("ActivityMenuItem#" + std::to_string(ActivityBGLayer::kWorship));
    EXPECT_EQ("Worship opens when the castle reaches level 8.", tip());
    press("ActivityMenuItem#" + std::to_string(ActivityBGLayer::kTurnCard));
    EXPECT_EQ(tide::test::shippedText("@action_4_3_pop_desc"), tip());
    EXPECT_EQ(std::vector<std::string>{}, openActivities());
}

TEST_F(ActivityBGLayerTest, ATapThatEndsADragOpensNothing)
{
    installActivities("{'witch':{}}");
    ActivityBGLayer* board = openBoard();
    ASSERT_NE(nullptr, board);
    const tide::TDPoint centre = viewCentreOf(named("ActivityMenuItem#0"));
    touchBegin(centre.x, centre.y);
    // Goes 30 points away and back, so the touch ends exactly where it began: only the path
    // between can tell it from a tap.
    touchMove(centre.x, centre.y - 30);
    touchMove(centre.x, centre.y);
    touchEnd(centre.x, centre.y);
    frame();
    EXPECT_EQ(std::vector<std::string>{}, openActivities());

    // A plain press on the same tile does open it, which shows that the drag, not a dead button,
    // kept it shut before.
    press("ActivityMenuItem#0");
    EXPECT_EQ(std::vector<std::string>{"ActivityTiaWitchLayer"}, openActivities());
}

}  // namespace
