// Reading tap scripts: what each command becomes, and the mistakes refused with their line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TapScript.h"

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
        "shot 1-login.png\n";
    std::vector<TapScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseTapScript(script, steps, error)) << error;
    ASSERT_EQ(steps.size(), 5u);

    EXPECT_EQ(steps[0].kind, Kind::Wait);
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[0].text, "LoginLayer");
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
}

TEST(TapScriptTest, RefusesMistakesWithTheirLineAndKeepsNoSteps)
{
    struct Case {
        const char* script;
        const char* error;
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<TapScriptStep> steps(1);
        std::string error;
        EXPECT_FALSE(parseTapScript(c.script, steps, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_TRUE(steps.empty());
    }
}

}  // namespace
