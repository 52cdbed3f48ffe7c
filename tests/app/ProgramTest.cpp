// The harbour program as a person runs it: headless with a screenshot, and in a real window
// on an X server of its own.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/app/ProgramRun.h"
#include "tests/support/FileSandbox.h"

namespace {

using tide::test::Picture;
using tide::test::ProgramOutcome;
using tide::test::readPng;
using tide::test::runProgram;

// An X server of the test's own on a free display, stopped when it goes.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        // Carries the display number from the X server to the test. If the constructor gives up at
        // any point, m_display stays empty, and the test checks for that.
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(pipeFds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            // The write end stays open across execlp, since pipe sets no close-on-exec flag, so
            // the server can use the same descriptor number.
            const std::string fd = std::to_string(pipeFds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            // Reached when Xvfb could not be executed. The exit closes the child's write end, and
            // the parent's read then ends with no number.
            _exit(127);
        }
        // The parent must drop its own write end, or the read below would block forever when the
        // server ends without writing a number.
        close(pipeFds[1]);
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        char c = 0;
        // Reads byte by byte up to the newline, so this also waits until the server is ready: "12"
        // and a newline become the display ":12".
        while (read(pipeFds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(pipeFds[0]);
        if (!number.empty()) {
            m_display = ":" + number;
        }
    }
    ~VirtualDisplay()
    {
        // The check matters: kill with -1 would signal every process this user may signal, and
        // with 0 the test's own process group.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            // Waits until the server is really gone, and leaves no zombie.
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

TEST(ProgramTest, AHeadlessRunWritesAPictureOfTheFirstScene)
{
    tide::test::FileSandbox sandbox;
    const std::string picturePath = sandbox.root() + "out.png";
    const ProgramOutcome outcome = runProgram({"--headless", "--frames", "30", "--screenshot", picturePath, "--res",
                                               sandbox.root(), "--data", sandbox.dataPath()},
                                              {}, sandbox.root() + "output.txt");
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("stopped after 30 frames"), std::string::npos) << outcome.output;

    Picture picture;
    ASSERT_TRUE(readPng(picturePath, picture));
    EXPECT_EQ(picture.width, 960u);
    EXPECT_EQ(picture.height, 640u);
    // Not blank: the scene's colours, lighter at the top than at the bottom.
    auto brightness = [&picture](unsigned row) {
        // The middle pixel of the row, four bytes to a pixel: for row 639 at width 960 that is
        // (639 * 960 + 480) * 4 = 2455680.
        const unsigned char* p = &picture.rgba[(row * picture.width + picture.width / 2) * 4];
        return p[0] + p[1] + p[2];
    };
    EXPECT_GT(brightness(0), brightness(picture.height - 1));
    EXPECT_GT(brightness(picture.height - 1), 0);
    // Byte 3 is the alpha of the top left pixel: the picture has to be opaque there.
    EXPECT_EQ(picture.rgba[3], 255);
}

TEST(ProgramTest, AScriptsMemoryLineLogsWhatHoldsTheProgramsMemoryHolderByHolder)
{
    tide::test::FileSandbox sandbox;
    const std::string script = sandbox.write("memory.taps", "frames 5\nmemory\n");
    const ProgramOutcome outcome =
        runProgram({"--headless", "--script", script, "--data", sandbox.dataPath()}, {}, sandbox.root() + "output.txt");
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    // In their order, the first screen's pictures and nodes counted (the allocators' own figures
    // read nothing under the address sanitizer, which stands in for them).
    size_t at = 0;
    for (const char* line :
         {"memory: textures kept by the cache: ", "memory: the largest kept textures: ",
          "memory: kept textures nothing but the cache holds", "memory: other textures",
          "memory: design tables: ", "memory: reply declarations: ", "memory: the player record: ",
          "memory: layouts kept, the running scene's nodes: ", "memory: sound effects' buffers: ",
          "memory: the allocator's free pages: ", "memory: in use and not named above: ", "memory: end"}) {
        SCOPED_TRACE(line);
        // The search goes on from the previous hit, so a line that is present but out of order is
        // not found. On a miss, at becomes npos, and the assertion ends the test before it is used
        // again.
        at = outcome.output.find(line, at);
        ASSERT_NE(at, std::string::npos) << outcome.output;
    }
    // Their sizes in MiB, and neither of them empty.
    for (const char* line :
         {"memory: textures kept by the cache: ", "memory: layouts kept, the running scene's nodes: "}) {
        SCOPED_TRACE(line);
        // Wants two decimals and a count that does not begin with 0: "12.34 MiB in 57" matches,
        // "0.00 MiB in 0" does not. The names go into the pattern as they are, so they must stay
        // free of characters special to a regular expression.
        EXPECT_TRUE(std::regex_search(outcome.output, std::regex(std::string(line) + "[0-9]+\\.[0-9]{2} MiB in [1-9]")))
            << outcome.output;
    }
}

TEST(ProgramTest, MistakesOnTheCommandLineAreRefusedWithTheReason)
{
    tide::test::FileSandbox sandbox;
    struct Case {
        std::vector<std::string> arguments;
        const char* reason;
    };
    // Covers values just outside what is allowed, such as 4294967296, one above the largest seed,
    // as well as trailing characters ("12x"), options without their value and options that exclude
    // each other. The reasons may be only part of the message, since they are searched for in the
    // output.
    const Case cases[] = {
        {{"--frames", "0"}, "--frames wants a positive number"},
        {{"--frames", "12x"}, "--frames wants a positive number"},
        {{"--size", "960"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "0x640"}, "--size wants WIDTHxHEIGHT"},
        {{"--res"}, "--res needs a value"},
        {{"--res", sandbox.root() + "missing"}, "does not exist"},
        {{"--fast"}, "unknown option \"--fast\""},
        {{"--soak", "seven"}, "--soak wants a seed from 0 to 4294967295"},
        {{"--soak", "4294967296"}, "--soak wants a seed"},
        {{"--soak", "-1"}, "--soak wants a seed"},
        {{"--soak", "1", "--soak-actions", "0"}, "--soak-actions wants a number"},
        {{"--soak", "1", "--script", "road.taps"}, "--soak and --script each drive the game"},
        {{"--soak-hostile"}, "--soak-hostile needs a value"},
        {{"--soak-hostile", "x", "--soak", "1", "--soak-malformed", "5"}, "each change the replies"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const ProgramOutcome outcome = runProgram(c.arguments, {}, sandbox.root() + "output.txt");
        // Status 2 sets a refused command line apart from a run that started and failed.
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.output.find(c.reason), std::string::npos) << outcome.output;
    }
}

TEST(ProgramTest, WithoutADisplayItRunsHeadlessAndSaysSoOnce)
{
    tide::test::FileSandbox sandbox;
    struct Case {
        std::vector<std::string> extraArguments;
        size_t noticeLines;  // asked for headless: nothing to say
    };
    // The same run twice: falling back to headless unasked is worth one notice, while asking for
    // it leaves nothing to report.
    const Case cases[] = {{{}, 1}, {{"--headless"}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noticeLines);
        std::vector<std::string> arguments = {"--frames", "2", "--data", sandbox.dataPath()};
        arguments.insert(arguments.end(), c.extraArguments.begin(), c.extraArguments.end());
        const ProgramOutcome outcome =
            runProgram(arguments, {"DISPLAY=", "WAYLAND_DISPLAY="}, sandbox.root() + "output.txt");
        ASSERT_EQ(outcome.status, 0) << outcome.output;
        size_t lines = 0;
        // Goes on one character after each hit, so a repeated notice is counted again, even on the
        // same line.
        for (size_t at = outcome.output.find("no display"); at != std::string::npos;
             at = outcome.output.find("no display", at + 1)) {
            ++lines;
        }
        EXPECT_EQ(lines, c.noticeLines) << outcome.output;
        EXPECT_NE(outcome.output.find("stopped after 2 frames"), std::string::npos) << outcome.output;
    }
}

TEST(ProgramTest, TheWindowOpensRunsAndClosesCleanlyOnAnXServer)
{
    // Declared first, so it is destroyed last: the X server is still there for as long as the
    // program runs.
    VirtualDisplay display;
    ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
    tide::test::FileSandbox sandbox;
    const std::string displayVariable = "DISPLAY=" + display.display();
    // The size differs from the 960x640 of the headless pictures, so the surface line checked
    // below shows that the option took effect.
    const ProgramOutcome outcome = runProgram({"--frames", "10", "--size", "640x400", "--data", sandbox.dataPath()},
                                              {displayVariable}, sandbox.root() + "output.txt");
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    // A headless run also ends with status 0 and reaches its frame count, so those two checks
    // alone would not show that a window was opened.
    EXPECT_EQ(outcome.output.find("running headless"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("surface size: 640x400"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("stopped after 10 frames"), std::string::npos) << outcome.output;
}

}  // namespace
