// The harbour program as a person runs it: headless with a screenshot, and in a real window
// on an X server of its own.
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FileSandbox.h"

namespace {

struct Outcome {
    int status = -1;  // exit status, or -1 when it did not exit in time
    std::string output;
};

// Runs the program with the arguments and extra environment, its output in a file; gives up
// (and kills it) after the limit.
Outcome runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                   const std::string& outputPath, std::chrono::seconds limit = std::chrono::seconds(120))
{
    Outcome outcome;
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        // The GL driver and SDL keep a little until exit; that is theirs, not ours.
        setenv("LSAN_OPTIONS", "suppressions=" HARBOUR_LSAN_SUPPRESSIONS, 1);
        for (const std::string& entry : environment) {
            putenv(const_cast<char*>(entry.c_str()));
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(HARBOUR_PROGRAM));
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(HARBOUR_PROGRAM, argv.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            outcome.output = tide::test::FileSandbox::read(outputPath);
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.output = tide::test::FileSandbox::read(outputPath);
    return outcome;
}

// An X server of the test's own on a free display, stopped when it goes.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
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
            const std::string fd = std::to_string(pipeFds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        char c = 0;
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
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

struct Picture {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> rgba;
};

// Decoded with libpng, independently of how the program wrote it.
bool readPng(const std::string& path, Picture& picture)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    picture.width = image.width;
    picture.height = image.height;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) != 0;
}

TEST(ProgramTest, AHeadlessRunWritesAPictureOfTheFirstScene)
{
    tide::test::FileSandbox sandbox;
    const std::string picturePath = sandbox.root() + "out.png";
    const Outcome outcome = runProgram({"--headless", "--frames", "30", "--screenshot", picturePath, "--res",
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
        const unsigned char* p = &picture.rgba[(row * picture.width + picture.width / 2) * 4];
        return p[0] + p[1] + p[2];
    };
    EXPECT_GT(brightness(0), brightness(picture.height - 1));
    EXPECT_GT(brightness(picture.height - 1), 0);
    EXPECT_EQ(picture.rgba[3], 255);
}

TEST(ProgramTest, MistakesOnTheCommandLineAreRefusedWithTheReason)
{
    tide::test::FileSandbox sandbox;
    struct Case {
        std::vector<std::string> arguments;
        const char* reason;
    };
    const Case cases[] = {
        {{"--frames", "0"}, "--frames wants a positive number"},
        {{"--frames", "12x"}, "--frames wants a positive number"},
        {{"--size", "960"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "0x640"}, "--size wants WIDTHxHEIGHT"},
        {{"--res"}, "--res needs a value"},
        {{"--res", sandbox.root() + "missing"}, "does not exist"},
        {{"--fast"}, "unknown option \"--fast\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const Outcome outcome = runProgram(c.arguments, {}, sandbox.root() + "output.txt");
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.output.find(c.reason), std::string::npos) << outcome.output;
    }
}

TEST(ProgramTest, TheWindowOpensRunsAndClosesCleanlyOnAnXServer)
{
    VirtualDisplay display;
    ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
    tide::test::FileSandbox sandbox;
    const std::string displayVariable = "DISPLAY=" + display.display();
    const Outcome outcome = runProgram({"--frames", "10", "--size", "640x400", "--data", sandbox.dataPath()},
                                       {displayVariable}, sandbox.root() + "output.txt");
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_EQ(outcome.output.find("running headless"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("surface size: 640x400"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("stopped after 10 frames"), std::string::npos) << outcome.output;
}

}  // namespace
