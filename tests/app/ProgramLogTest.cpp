// What the harbour program says of itself as it starts: one line when the machine has no sound
// (nothing of the sound libraries' own), and no line with the log's prefix twice.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/ProgramRun.h"
#include "tests/support/FileSandbox.h"

namespace {

using tide::test::ProgramOutcome;
using tide::test::runProgram;

int countOf(const std::string& text, const std::string& fragment)
{
    int count = 0;
    for (std::size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) {
        ++count;
    }
    return count;
}

TEST(ProgramLogTest, TheStartSaysOnceThatSoundIsOffAndNothingTwice)
{
    tide::test::FileSandbox sandbox;
    // The login screen's music asks for the sound engine within these frames.
    const ProgramOutcome outcome =
        runProgram({"--headless", "--frames", "60", "--data", sandbox.dataPath()}, {}, sandbox.root() + "output.txt");
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    const std::string& log = outcome.output;
    // A machine with a sound card says nothing; one without says it once.
    EXPECT_LE(countOf(log, "sound is off"), 1) << log;
    EXPECT_EQ(0, countOf(log, "ALSA lib")) << log;
    EXPECT_EQ(0, countOf(log, "AL lib:")) << log;
    EXPECT_EQ(0, countOf(log, "OpenAL is not up")) << log;
    EXPECT_EQ(0, countOf(log, "Tide: tide:")) << log;
    EXPECT_EQ(1, countOf(log, "Tide: surface size: 960x640")) << log;
}

}  // namespace
