// The notice board and a notice in full: the rows in the server's order, a row's notice, a
// drag that opens nothing, a long notice that scrolls, and the start-up order: the first notice
// over the board, then the card turn once the board closes, only after the start-up. Also
// every screen of the activities under its catalogue name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/activities/ActivityBGLayer.h"
#include "screens/activities/ActivityCanBaiLayer.h"
#include "screens/activities/ActivityGradeRewardLayer.h"
#include "screens/activities/ActivityLogonLayer.h"
#include "screens/activities/ActivityNoticeLayer.h"
#include "screens/activities/ActivityTiaWitchLayer.h"
#include "screens/activities/NoticeDetailLayer.h"
#include "shell/kit/NodePaths.h"
#include "tests/screens/activities/ActivitiesTestSupport.h"

namespace {

using activities_test::ActivitiesTest;
using Names = std::vector<std::string>;

// The board is opened in two ways, and the tests turn on the difference: openBoard passes no
// arguments and leaves the rows to the record, while openAtStartup hands over the notices and
// marks the start-up. Only the second opens a notice by itself, leads on to the card turn and
// clears startupNoticesPending.
class ActivityNoticeLayerTest : public ActivitiesTest {
protected:
    void SetUp() override
    {
        ActivitiesTest::SetUp();
        notices = json(
            "[{'date':'05/14','title_sc':'Tides','board_sc':'The spring tide.'},"
            "{'date':'05/10','title_sc':'Levels','board_sc':'Level rewards.'},"
            "{'date':'05/02','title_sc':'Rules','board_sc':'Be fair.'}]");
        // The two nested levels are made first, and the list then replaces the empty inner one,
        // where the board looks for its notices.
        record().boardInfo = json("{'base':{'base':[]}}");
        record().boardInfo["base"]["base"] = notices;
    }
    // The card turn, when it is open on the scene: the board opens it by type.
    Names cardTurnOpen()
    {
        return findOpenScreen("ActivityLogonLayer", scene) != nullptr ? Names{"ActivityLogonLayer"} : Names{};
    }
    // As the function menu opens it.
    ActivityNoticeLayer* openBoard()
    {
        ActivityNoticeLayer* board = openScreen<ActivityNoticeLayer>(scene, OpenOptions().withTimeline("in"));
        // Half a second lets the opening timeline run before a test presses anything on the board.
        seconds(0.5f);
        return board;
    }
    // As the city opens it at start-up: by name, with the notices in hand.
    ActivityNoticeLayer* openAtStartup(const JsonCore::Value& handed)
    {
        JsonCore::Object args;
        args["at_startup"] = true;
        args["notices"] = handed;
        // The cast gives null if nothing opened or if the name led to another class, so callers
        // assert the result.
        auto* board = dynamic_cast<ActivityNoticeLayer*>(
            openNamed("ActivityNoticeLayer", scene, JsonCore::Value(args), OpenOptions().withTimeline("in")));
        seconds(0.5f);
        return board;
    }
    // The open notice in full on the board, or null.
    static NoticeDetailLayer* detailOn(ActivityNoticeLayer* board)
    {
        // The notice is looked for among the board's own children, so one opened straight on the
        // scene is not found here.
        for (tide::TDNode* child : childrenOf(board)) {
            if (auto* detail = dynamic_cast<NoticeDetailLayer*>(child)) {
                return detail;
            }
        }
        return nullptr;
    }
    // Closes the notice in full and then the board, as a player would.
    void closeBoth()
    {
        // The notice lies over the board and has to go first. It gets half a second to close,
        // while the board needs only a frame.
        press("BackBtn");
        seconds(0.5f);
        press("CloseBtn");
        frame();
    }

    // The same list goes into the record and into the start-up arguments, so both ways of opening
    // show the same three rows.
    JsonCore::Value notices;
};

TEST_F(ActivityNoticeLayerTest, RowsKeepTheServersOrderAndARowOpensItsNotice)
{
    ActivityNoticeLayer* board = openBoard();
    ASSERT_NE(nullptr, board);
    EXPECT_EQ(nullptr, detailOn(board)) << "opened from the menu: the board alone";
    Names rows;
    for (tide::TDNode* row : childrenOf(listUnder(board)->getContainer())) {
        tide::TDNode* cell = nodeAtPath(row, {0});
        // A row without its button reads as #0 instead of failing on an empty list. The real tags
        // start at 1, so the two cannot be confused.
        const std::vector<tide::TDNode*> button = childrenOf(nodeAtPath(cell, {0, 4}));
        rows.push_back(textAt(cell, {0, 1}) + " " + textAt(cell, {0, 2}) + " #" +
                       std::to_string(button.empty() ? 0 : button[0]->getTag()));
    }
    EXPECT_EQ((Names{"05/14 Tides #1", "05/10 Levels #2", "05/02 Rules #3"}), rows);

    press("ViewNoticeListItem#2");
    seconds(0.5f);
    NoticeDetailLayer* detail = detailOn(board);
    ASSERT_NE(nullptr, detail);
    EXPECT_EQ("Levels", textAt(detail, {0, 1}));
    // The text is a list of its own inside the notice, and a short one is held by a single label.
    const std::vector<tide::TDNode*> text = childrenOf(detail->textList()->getContainer());
    ASSERT_EQ(1u, text.size());
    EXPECT_EQ("Level rewards.", textAt(text[0], {}));

    press("BackBtn");
    seconds(0.5f);
    EXPECT_EQ(nullptr, detailOn(board));
    EXPECT_EQ(scene, board->getParent()) << "the board stays";
}

TEST_F(ActivityNoticeLayerTest, ADragThatEndsOverARowOpensNothing)
{
    ActivityNoticeLayer* board = openBoard();
    ASSERT_NE(nullptr, board);
    const tide::TDPoint centre = viewCentreOf(named("ViewNoticeListItem#1"));
    // The finger moves 40 up and returns to where it began, so the start and end points alone look
    // like a tap. Only the movement in between tells the row that this was a drag.
    touchBegin(centre.x, centre.y);
    touchMove(centre.x, centre.y + 40);
    touchMove(centre.x, centre.y);
    touchEnd(centre.x, centre.y);
    seconds(0.5f);
    EXPECT_EQ(nullptr, detailOn(board));
}

TEST_F(ActivityNoticeLayerTest, ALongNoticeScrollsInsideItsPage)
{
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += "The harbour keeps its lanterns lit all night. ";
    }
    // The notice is opened straight on the scene with its title and text, so no board is needed.
    // Forty sentences of 46 characters make 1840, and the list's content has to grow with them.
    NoticeDetailLayer* detail =
        openScreen<NoticeDetailLayer>(scene, NoticeDetailLayer::Args{"Long", text});
    ASSERT_NE(nullptr, detail);
    frame();
    EXPECT_GT(detail->textList()->getContainer()->getContentSize().height, 260.0f);
}

TEST_F(ActivityNoticeLayerTest, AtStartUpTheFirstNoticeOpensAndClosingLeadsToTheCardTurn)
{
    // The two cases differ only in the turns left: with 2 the card turn follows the board, with 0
    // nothing does.
    const struct {
        const char* what;
        int turnsLeft;
        Names opened;
    } cases[] = {{"turns left", 2, {"ActivityLogonLayer"}}, {"no turn left", 0, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Closing the start-up board sets this to 0, so each round has to raise it again for the
        // later check to mean anything.
        startupNoticesPending = 1;
        record().turnCard = json("{'award_count':" + std::to_string(c.turnsLeft) + "}");
        ActivityNoticeLayer* board = openAtStartup(notices);
        ASSERT_NE(nullptr, board);
        NoticeDetailLayer* detail = detailOn(board);
        ASSERT_NE(nullptr, detail) << "the first notice over the board";
        EXPECT_EQ("Tides", textAt(detail, {0, 1}));
        EXPECT_EQ(Names{}, cardTurnOpen()) << "the card turn waits for the board";

        closeBoth();
        EXPECT_EQ(c.opened, cardTurnOpen());
        EXPECT_EQ(0, startupNoticesPending);
        // A card turn left on the scene would be found in the next round, where none is expected.
        if (tide::TDNode* cardTurn = findOpenScreen("ActivityLogonLayer", scene)) {
            cardTurn->removeFromParentAndCleanup(true);
        }
    }
}

TEST_F(ActivityNoticeLayerTest, OpenedWithoutTheNoticesTheBoardLeadsNowhere)
{
    // A start-up is pending and two turns are left, so everything else speaks for the card turn.
    // Only the way the board was opened can hold it back.
    startupNoticesPending = 1;
    record().turnCard = json("{'award_count':2}");
    ASSERT_NE(nullptr, openBoard());
    press("CloseBtn");
    frame();
    EXPECT_EQ(Names{}, cardTurnOpen());
    EXPECT_EQ(1, startupNoticesPending) << "the start-up board's to clear";

    // Handed no notice at all, the start-up board opens nothing over itself.
    ActivityNoticeLayer* empty = openAtStartup(json("[]"));
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(nullptr, detailOn(empty));
    // The record still holds three notices, so an empty list shows that the start-up board takes
    // its rows from what it is handed, even when that is nothing.
    EXPECT_EQ(0u, childrenOf(listUnder(empty)->getContainer()).size());
}

TEST_F(ActivityNoticeLayerTest, EveryActivityScreenOpensUnderItsCatalogueName)
{
    standIns.restore();
    // Each name is paired with a cast to its own class, so a name that opens the wrong screen
    // fails even though something did open. The lambdas capture nothing, which lets them be kept
    // as plain function pointers.
    const struct {
        const char* name;
        bool (*is)(tide::TDNode*);
    } screens[] = {
        {"ActivityBGLayer", [](tide::TDNode* n) { return dynamic_cast<ActivityBGLayer*>(n) != nullptr; }},
        {"ActivityCanBaiLayer", [](tide::TDNode* n) { return dynamic_cast<ActivityCanBaiLayer*>(n) != nullptr; }},
        {"ActivityGradeRewardLayer",
         [](tide::TDNode* n) { return dynamic_cast<ActivityGradeRewardLayer*>(n) != nullptr; }},
        {"ActivityLogonLayer", [](tide::TDNode* n) { return dynamic_cast<ActivityLogonLayer*>(n) != nullptr; }},
        {"ActivityTiaWitchLayer", [](tide::TDNode* n) { return dynamic_cast<ActivityTiaWitchLayer*>(n) != nullptr; }},
        {"ActivityNoticeLayer", [](tide::TDNode* n) { return dynamic_cast<ActivityNoticeLayer*>(n) != nullptr; }},
        {"NoticeDetailLayer", [](tide::TDNode* n) { return dynamic_cast<NoticeDetailLayer*>(n) != nullptr; }},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        // No arguments are passed, so every one of these screens must be able to open without
        // them, the notice in full included.
        tide::TDNode* screen = openNamed(s.name, scene);
        ASSERT_NE(nullptr, screen);
        EXPECT_TRUE(s.is(screen));
        screen->removeFromParentAndCleanup(true);
    }
}

}  // namespace
