// scripts/run.sh plays a road as the road test does: the road's sidecar picks the player and
// puts its replies over the demo's. The roads that cannot be played without their sidecar play
// through it to their last picture (the test build's programs stand in for the Release ones).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/TapScript.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/FileSandbox.h"

namespace {

using tide::test::FileSandbox;
using tide::test::ProgramOutcome;
using tide::test::readPng;
using tide::test::runExecutable;

TEST(RunScriptTest, RoadsThatNeedTheirSidecarPlayThroughRunSh)
{
    struct Road {
        const char* name;
        const char* sidecarSays;  // what run.sh tells of the sidecar
        bool endsItself;
    };
    const Road roads[] = {
        {"card_bag", "the returning player", false},
        {"exit_game", "the new player", true},
        {"required_update", "the new player", true},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        FileSandbox sandbox;
        const std::string script = std::string(HARBOUR_TAPS_DIR) + "/" + road.name + ".taps";
        const ProgramOutcome outcome =
            runExecutable("/bin/bash", {HARBOUR_RUN_SCRIPT, "--headless", "--data", sandbox.dataPath(), "--script", script},
                          {"HARBOUR_BUILD=" HARBOUR_BUILD_DIR, "HARBOUR_CHANNEL_TOKEN=local-player"},
                          sandbox.root() + "output.txt", sandbox.root(), std::chrono::seconds(180));
        ASSERT_EQ(0, outcome.status) << outcome.output;
        EXPECT_NE(std::string::npos, outcome.output.find(road.sidecarSays)) << outcome.output;
        EXPECT_EQ(road.endsItself, outcome.output.find("tap script: the game ended before line") != std::string::npos)
            << outcome.output;

        // Every picture the script takes is there.
        std::vector<TapScriptStep> steps;
        std::string error;
        ASSERT_TRUE(parseTapScript(FileSandbox::read(script), steps, error)) << error;
        for (const TapScriptStep& step : steps) {
            if (step.kind == TapScriptStep::Kind::Shot) {
                tide::test::Picture picture;
                EXPECT_TRUE(readPng(sandbox.root() + step.text, picture)) << step.text;
            }
        }
    }
}

// --tour plays the tour with its sidecar; cut short here by --frames, the run ends before the
// script's end and says so.
TEST(RunScriptTest, TheTourIsPlayedWithItsSidecar)
{
    const std::string tour = std::string(HARBOUR_TAPS_DIR) + "/tour.taps";
    if (!std::filesystem::exists(tour)) {
        GTEST_SKIP() << "no tour to play yet";
    }
    FileSandbox sandbox;
    const ProgramOutcome outcome = runExecutable(
        "/bin/bash", {HARBOUR_RUN_SCRIPT, "--tour", "--headless", "--data", sandbox.dataPath(), "--frames", "30"},
        {"HARBOUR_BUILD=" HARBOUR_BUILD_DIR, "HARBOUR_CHANNEL_TOKEN=local-player"}, sandbox.root() + "output.txt",
        sandbox.root(), std::chrono::seconds(180));
    EXPECT_EQ(1, outcome.status) << outcome.output;
    EXPECT_NE(std::string::npos, outcome.output.find("tour.json: the returning player")) << outcome.output;
    EXPECT_NE(std::string::npos, outcome.output.find("tap script: stopped before line")) << outcome.output;
}

}  // namespace
