#include "shell/kit/ShellServiceScreens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layouts/HGListGuideDoor.h"
#include "shell/kit/AlertDialog.h"
#include "shell/kit/SmallLoadingLayer.h"
#include "tests/net/GameServiceTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/shell/StandinLogin.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/StandinServer.h"
#include "tests/support/StandinSession.h"

namespace {

// The request road with the shell's real screens, against the stand-in server: the wait
// indicator and the error dialogs are the real ones on the running scene; the scene
// switches go on to the screens installed before (here a recording stand-in).
class ShellServiceScreensTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        scenario = sandbox.root() + "scenario/";
        sandbox.write(scenario + "rcard.evolve.json", R"({"code":0,"data":{}})");
        ASSERT_TRUE(server.start(scenario, sandbox.root() + "calls.log")) << server.error();
        setGameServiceScreens(&next);
        installShellServiceScreens();
        setReplyMergeTarget(&record);
        shell_test::logInTo(server);
        tide::test::loadStartupTexts();
    }
    void TearDown() override
    {
        // The installed screens forward to next, a member of this fixture, so they are unset
        // before it is destroyed.
        setGameServiceScreens(nullptr);
        ScreenTest::TearDown();
    }

    // Frames of the running scene until the road is idle.
    bool settle()
    {
        return tide::test::StandinSession::settle([this] { frame(0); });
    }
    // Null when no alert is open. It looks the dialog up afresh on each call, so it also tells
    // whether a tap has closed it.
    AlertDialog* dialog() { return dynamic_cast<AlertDialog*>(scene->getChildByTag(AlertDialog::kTag)); }

    std::string scenario;
    tide::test::FileSandbox sandbox;
    tide::test::StandinServer server;
    road_test::RecordingScreens next;
    road_test::RecordingRecord record;
    road_test::Receiver receiver;
};

TEST_F(ShellServiceScreensTest, InstallingWrapsTheScreensBeforeOnce)
{
    GameServiceScreens* installed = gameServiceScreens();
    EXPECT_NE(nullptr, dynamic_cast<ShellServiceScreens*>(installed));
    installShellServiceScreens();
    // Forwarded calls would still count 1 through two nested wrappers, so this pointer comparison
    // is what catches a second wrap.
    EXPECT_EQ(installed, gameServiceScreens());
    installed->switchToReloadScene();
    installed->exitGame();
    EXPECT_EQ(1, next.reloads);
    EXPECT_EQ(1, next.exits);
    setNewbieGuideShownQuery([] { return true; });
    EXPECT_TRUE(installed->isGuideShown());
    // Without a query the guide reads as not shown; this also leaves no query behind for later
    // tests.
    setNewbieGuideShownQuery(nullptr);
    EXPECT_FALSE(installed->isGuideShown());
}

TEST_F(ShellServiceScreensTest, ARequestShowsTheWaitIndicatorUntilItsReply)
{
    GameService::sharedGameService()->sendRequest(road_test::makeRequest("rcard.evolve", &receiver));
    // No frame has run yet, so the indicator must appear within sendRequest itself.
    SmallLoadingLayer* indicator = SmallLoadingLayer::existingLayer();
    ASSERT_NE(nullptr, indicator);
    EXPECT_EQ(scene, indicator->getParent());
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::vector<std::string>{"rcard.evolve"}, receiver.names);
    // A layer taken off the scene can live on until the autorelease pool is drained, so the null
    // check comes after this.
    drainPool();
    EXPECT_EQ(nullptr, SmallLoadingLayer::existingLayer());
    EXPECT_EQ(0, next.shows);
}

TEST_F(ShellServiceScreensTest, ARefusedRequestOpensTheAlertDialogWhoseButtonRetries)
{
    // The first request is refused with code 1 and the second succeeds, so one retry is enough to
    // finish.
    sandbox.write(scenario + "rcard.evolve.json", R"([{"$fail":"code","code":1},{"code":0,"data":{}}])");
    GameService::sharedGameService()->sendRequest(road_test::makeRequest("rcard.evolve", &receiver));
    ASSERT_TRUE(settle());
    AlertDialog* open = dialog();
    ASSERT_NE(nullptr, open);
    EXPECT_EQ(tide::test::shippedText("@connect_error_3"), open->getMessageLabel()->getString());
    EXPECT_EQ(kAlertDialogModeClose, open->getMode());
    EXPECT_TRUE(next.dialogTexts.empty());
    // The receiver hears nothing of the refusal while the dialog waits for the player.
    EXPECT_TRUE(receiver.names.empty());

    frames(10);
    tap(480, 420);  // Close: try again
    EXPECT_EQ(nullptr, dialog());
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::vector<std::string>{"rcard.evolve"}, receiver.names);
    // Two served requests but one name at the receiver: the refused try and its retry count as a
    // single answer.
    EXPECT_EQ(2u, server.logLines().size());
}

TEST_F(ShellServiceScreensTest, AnExpiredPassReturnsToLoginThroughTheScreensBefore)
{
    sandbox.write(scenario + "rcard.evolve.json", R"({"$fail":"code","code":2})");
    GameService::sharedGameService()->sendRequest(road_test::makeRequest("rcard.evolve", &receiver));
    ASSERT_TRUE(settle());
    ASSERT_NE(nullptr, dialog());
    EXPECT_EQ(tide::test::shippedText("@connect_error_4"), dialog()->getMessageLabel()->getString());
    frames(10);
    tap(480, 420);
    // The same tap that retried after code 1 asks for a reload after code 2, and the wrapped
    // screens receive it.
    EXPECT_EQ(1, next.reloads);
}

}  // namespace
