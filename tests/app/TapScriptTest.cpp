// Reading tap scripts: what each command becomes, and the mistakes refused with their line;
// and the pace of a watched run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TapScript.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScene.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/PooledTest.h"

namespace {

using Kind = TapScriptStep::Kind;

TEST(TapScriptTest, ReadsEachCommandWithItsLineAndSkipsCommentsAndBlankLines)
{
    const std::string script =
        "# a road\n"
        "\n"
        "wait LoginLayer\n"
        "wait tide::TDScene 1800   # with a limit\n"
        "  frames 45\n"
        "tap 640 390.5\n"
        "shot 1-login.png\n"
        "memory\n";
    std::vector<TapScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseTapScript(script, steps, error)) << error;
    // The steps are indexed below, so a wrong count has to end the test here instead of reading
    // past the vector.
    ASSERT_EQ(steps.size(), 6u);

    EXPECT_EQ(steps[0].kind, Kind::Wait);
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[0].text, "LoginLayer");
    // A wait with no number gets a limit of 900 frames; the 1800 written on the next wait replaces
    // it.
    EXPECT_EQ(steps[0].frames, 900u);
    EXPECT_EQ(steps[1].text, "tide::TDScene");
    EXPECT_EQ(steps[1].frames, 1800u);
    EXPECT_EQ(steps[2].kind, Kind::Frames);
    EXPECT_EQ(steps[2].frames, 45u);
    EXPECT_EQ(steps[3].kind, Kind::Tap);
    EXPECT_FLOAT_EQ(steps[3].x, 640.0f);
    EXPECT_FLOAT_EQ(steps[3].y, 390.5f);
    EXPECT_EQ(steps[4].kind, Kind::Shot);
    EXPECT_EQ(steps[4].text, "1-login.png");
    EXPECT_EQ(steps[4].line, 7);
    // The memory command has no kind of its own: it becomes a one-frame Frames step with
    // reportsMemory set. A plain frames step must leave that flag clear, which the last check
    // covers.
    EXPECT_EQ(steps[5].kind, Kind::Frames);
    EXPECT_EQ(steps[5].frames, 1u);
    EXPECT_TRUE(steps[5].reportsMemory);
    EXPECT_FALSE(steps[2].reportsMemory);
}

TEST(TapScriptTest, ReadsNamesDragsAndExpectations)
{
    const std::string script =
        "press StartGameBtn\n"
        "press ChooseServerLayer.ChooseListServerBtn#1   # the second cell\n"
        "press Cells#-2\n"
        "drag 10 20 300 20\n"
        "drag 10 20 300 20 4\n"
        "expect-text AlertMessageLabel   The harbour is closed.  \n"
        "expect-text tip Level \\#3\\nreached, c:\\\\ # a comment\n"
        "expect-call rplayer.init_role\n"
        "expect-call service_gateway 60\n"
        "type  Harbour 2026\\n  # then Return\n";
    std::vector<TapScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseTapScript(script, steps, error)) << error;
    ASSERT_EQ(steps.size(), 10u);

    EXPECT_EQ(steps[0].kind, Kind::Press);
    EXPECT_EQ(nodeNameText(steps[0].node), "StartGameBtn");
    EXPECT_EQ(steps[1].node.screen, "ChooseServerLayer");
    EXPECT_EQ(steps[1].node.name, "ChooseListServerBtn");
    EXPECT_TRUE(steps[1].node.hasTag);
    EXPECT_EQ(steps[1].node.tag, 1);
    EXPECT_EQ(steps[2].node.tag, -2);
    EXPECT_EQ(steps[3].kind, Kind::Drag);
    EXPECT_FLOAT_EQ(steps[3].toX, 300.0f);
    // A drag with four numbers takes 10 frames; a fifth number, 4 in the next step, sets the
    // count.
    EXPECT_EQ(steps[3].frames, 10u);
    EXPECT_EQ(steps[4].frames, 4u);
    EXPECT_EQ(steps[5].kind, Kind::ExpectText);
    EXPECT_EQ(steps[5].node.name, "AlertMessageLabel");
    // Blanks around the text are dropped, while the single spaces between its words stay.
    EXPECT_EQ(steps[5].text, "The harbour is closed.");
    EXPECT_EQ(steps[6].text, "Level #3\nreached, c:\\");
    EXPECT_EQ(steps[7].kind, Kind::ExpectCall);
    EXPECT_EQ(steps[7].text, "rplayer.init_role");
    EXPECT_EQ(steps[7].frames, 900u);
    EXPECT_EQ(steps[8].frames, 60u);
    EXPECT_EQ(firstCallExpectation(steps), 8);
    EXPECT_EQ(steps[9].kind, Kind::Type);
    // The blanks around the text go, but the written \n becomes a real newline and survives the
    // trimming at the end.
    EXPECT_EQ(steps[9].text, "Harbour 2026\n");
}

TEST(TapScriptTest, RefusesMistakesWithTheirLineAndKeepsNoSteps)
{
    struct Case {
        const char* script;
        const char* error;
    };
    // Each error is only the start of the message. Numbers are refused for their form (3x, nan) as
    // well as for their range (-1, 99999), and a tag must fit its integer, which 99999999999 does
    // not. Names take one dot at most, with text on both sides of it.
    const Case cases[] = {
        {"jump 3", "line 1: unknown command \"jump\""},
        {"frames 1\nwait", "line 2: wait wants a class name"},
        {"wait Login-Layer", "line 1: wait wants a class name"},
        {"wait LoginLayer 0", "line 1: wait's frame count"},
        {"wait LoginLayer 10 20", "line 1: wait wants a class name and at most a frame count"},
        {"frames", "line 1: frames wants one number"},
        {"frames -3", "line 1: frames wants one number"},
        {"frames 2000000", "line 1: frames wants one number"},
        {"frames 3x", "line 1: frames wants one number"},
        {"tap 10", "line 1: tap wants two coordinates"},
        {"tap 10 nan", "line 1: tap wants two coordinates"},
        {"tap -1 10", "line 1: tap wants two coordinates"},
        {"tap 10 99999", "line 1: tap wants two coordinates"},
        {"shot", "line 1: shot wants one file name"},
        {"shot my picture.png", "line 1: shot wants one file name"},
        {"memory now", "line 1: memory wants nothing after it"},
        {"type", "line 1: type wants a text"},
        {"type a\\tb", "line 1: type wants a text"},
        {"press", "line 1: press wants one name"},
        {"press Start Game", "line 1: press wants one name"},
        {"press Start-Btn", "line 1: press wants one name"},
        {"press StartBtn#", "line 1: press wants one name"},
        {"press StartBtn#x", "line 1: press wants one name"},
        {"press StartBtn#99999999999", "line 1: press wants one name"},
        {"press .StartBtn", "line 1: press wants one name"},
        {"drag 1 2 3", "line 1: drag wants four coordinates"},
        {"drag 1 2 3 4 0", "line 1: drag's frame count"},
        {"expect-text AlertMessageLabel", "line 1: expect-text wants a label's name and the text"},
        {"expect-text Alert.Message.Label hi", "line 1: expect-text wants a label's name"},
        {"expect-text AlertMessageLabel a\\tb", "line 1: expect-text's text knows only the escapes"},
        {"expect-call", "line 1: expect-call wants a request name"},
        {"expect-call rplayer.", "line 1: expect-call wants a request name"},
        {"expect-call rplayer/init", "line 1: expect-call wants a request name"},
        {"expect-call rplayer.init 0", "line 1: expect-call's frame count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The vector starts with one step in it, so the empty check below proves that a refused
        // script clears what the caller passed in, and not merely that nothing was added.
        std::vector<TapScriptStep> steps(1);
        std::string error;
        EXPECT_FALSE(parseTapScript(c.script, steps, error));
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test and the rest of the message may vary.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_TRUE(steps.empty());
    }
}

class TapScriptPaceTest : public tide::test::PooledTest {};

TEST_F(TapScriptPaceTest, AWatchedRunPausesBeforeEachActionAndNowhereElse)
{
    // The runner acts on the running scene, so a view and a scene must be in place before its
    // first frame. The scene is empty, so no node can answer to NoSuchButton.
    tide::TDDirector* director = tide::TDDirector::sharedDirector();
    director->setOpenGLView(tide::test::HeadlessGL::makeView());
    director->runWithScene(tide::TDScene::create());
    std::vector<TapScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseTapScript("frames 2\ntap 10 10\npress NoSuchButton\n", steps, error)) << error;

    for (const unsigned int pause : {0u, 3u}) {
        SCOPED_TRACE(pause);
        // Each pause gets a new runner over the same steps, so no position or failure carries over
        // from the round before.
        TapScriptRunner runner(steps);
        runner.pauseBeforeActions(pause);
        // The lines run on each frame after the first: frames 2 takes two, then the tap waits.
        std::vector<int> lines;
        // The line is read after the frame has run, so each entry is the line still to come. The
        // frame in which the press fails returns false and adds no entry.
        while (runner.afterFrame()) {
            lines.push_back(runner.nextLine());
        }
        // Without a pause the list is 1, 2, 3. With a pause of 3 it is 1, 2, 2, 2, 2, 3, 3, 3, 3:
        // the tap and the press are each held for three more frames, and the frames line for none.
        std::vector<int> expected = {1, 2};
        expected.insert(expected.end(), pause, 2);
        expected.push_back(3);
        expected.insert(expected.end(), pause, 3);
        EXPECT_EQ(lines, expected);
        // The press still fails with its line, however long the pause before it.
        EXPECT_TRUE(runner.failed());
    }
}

}  // namespace
