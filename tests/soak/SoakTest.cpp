// The soak: the harbour program of this build (with the sanitizers in the test build) plays
// long seeded random walks (app/SoakDriver.h) as the demo's returning player, against the
// stand-in server failing a random share of its calls. Each walk must end with the game still
// answering, the program's status 0 and no sanitizer report (leaks included, at exit).
//
// The long walks run only when HARBOUR_SOAK is set (scripts/test.sh --soak sets it), being far too long for
// the ordinary run:
//   HARBOUR_SOAK_SEEDS     the seeds to walk, blank-separated (default: one from the clock)
//   HARBOUR_SOAK_ACTIONS   the actions of each walk (default 20000)
//   HARBOUR_SOAK_FAILURES  the percentage of calls the stand-in fails (default 5)
//   HARBOUR_SOAK_MALFORMED the percentage of replies with one declared field malformed (default 5);
//                          every field malformed must be named by the game's own line
// Each walk leaves its program output, the server's call log and its last picture in soak/ of
// the build folder, named after its seed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/ProgramRun.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/StandinServer.h"

namespace {

using namespace tide::test;

// Far beyond the longest walk asked of it so far (20000 actions, about fifteen minutes here).
constexpr std::chrono::seconds kMostWallTime(3 * 60 * 60);
// The short walk's guard against a program that hangs: far beyond its time on a busy machine.
constexpr std::chrono::seconds kMostShortWalkTime(20 * 60);

std::string environmentOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : fallback;
}

std::vector<std::string> seeds()
{
    std::vector<std::string> list;
    std::istringstream words(environmentOr("HARBOUR_SOAK_SEEDS", ""));
    for (std::string word; words >> word;) {
        list.push_back(word);
    }
    if (list.empty()) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        list.push_back(std::to_string(static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count())));
    }
    return list;
}

// The first line of the output holding the text, or "".
std::string lineWith(const std::string& output, const std::string& text)
{
    const std::size_t at = output.find(text);
    if (at == std::string::npos) {
        return std::string();
    }
    // No line break before it: npos + 1 is the start.
    const std::size_t start = output.rfind('\n', at) + 1;
    const std::size_t end = output.find('\n', at);
    return output.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The fields the walk malformed ("soak: malformed REQUEST PATH") that no line of the game
// named: a "replies: REQUEST ..." line holding the field's own key.
std::vector<std::string> malformedUnnamed(const std::string& output)
{
    std::vector<std::string> replyLines;
    std::vector<std::pair<std::string, std::string>> malformed;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (const std::size_t at = line.find("replies: "); at != std::string::npos) {
            replyLines.push_back(line.substr(at + 9));
        } else if (const std::size_t at = line.find("soak: malformed "); at != std::string::npos) {
            const std::string rest = line.substr(at + 16);
            const std::size_t space = rest.find(' ');
            const std::size_t lastKey = rest.rfind(" \"");
            if (space != std::string::npos && lastKey != std::string::npos) {
                malformed.emplace_back(rest.substr(0, space), rest.substr(lastKey + 1));
            }
        }
    }
    std::vector<std::string> unnamed;
    for (const auto& field : malformed) {
        bool named = false;
        for (const std::string& reply : replyLines) {
            named = named || (reply.compare(0, field.first.size() + 1, field.first + " ") == 0 &&
                              reply.find(field.second) != std::string::npos);
        }
        if (!named) {
            unnamed.push_back(field.first + " " + field.second);
        }
    }
    return unnamed;
}

// A short walk in every run keeps the driver and its options working.
TEST(Soak, AShortWalkPrintsItsSeedAndEndsWithTheGameAnswering)
{
    FileSandbox sandbox;
    StandinServer server;
    server.options = {"--start-at", "rplayer.init=2"};
    ASSERT_TRUE(server.start(HARBOUR_DEMO_SCENARIO, sandbox.root() + "calls.log")) << server.error();
    const ProgramOutcome outcome =
        runProgram({"--headless", "--data", sandbox.dataPath(), "--server", server.routerUrl(), "--soak", "7",
                    "--soak-actions", "150", "--soak-malformed", "20"},
                   {"HARBOUR_CHANNEL_TOKEN=local-player"}, sandbox.root() + "output.txt", sandbox.root(),
                   kMostShortWalkTime);
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(lineWith(outcome.output, "soak: seed 7, 150 actions"), "") << outcome.output;
    EXPECT_NE(lineWith(outcome.output, "soak: 150: "), "") << outcome.output;
    EXPECT_NE(lineWith(outcome.output, "soak: done: 150 actions"), "") << outcome.output;
    EXPECT_NE(lineWith(outcome.output, "soak: malformed "), "") << outcome.output;
    EXPECT_EQ(std::vector<std::string>{}, malformedUnnamed(outcome.output));
}

TEST(Soak, RandomWalksEndWithTheGameAnsweringAndNoSanitizerReport)
{
    if (std::getenv("HARBOUR_SOAK") == nullptr) {
        GTEST_SKIP() << "the soak runs from scripts/test.sh --soak (HARBOUR_SOAK set)";
    }
    const std::string actions = environmentOr("HARBOUR_SOAK_ACTIONS", "20000");
    const std::string failures = environmentOr("HARBOUR_SOAK_FAILURES", "5");
    const std::string malformed = environmentOr("HARBOUR_SOAK_MALFORMED", "5");
    const std::string out = std::string(HARBOUR_BUILD_DIR) + "/soak/";
    std::filesystem::create_directories(out);
    for (const std::string& seed : seeds()) {
        SCOPED_TRACE("seed " + seed);
        std::printf("soak: seed %s, %s actions, %s%% of calls failing, %s%% of replies malformed; output in "
                    "%sseed-%s.*\n",
                    seed.c_str(), actions.c_str(), failures.c_str(), malformed.c_str(), out.c_str(), seed.c_str());
        std::fflush(stdout);
        const std::string name = out + "seed-" + seed;
        FileSandbox sandbox;
        StandinServer server;
        server.options = {"--start-at", "rplayer.init=2", "--fail-share", failures, "--fail-seed", seed};
        ASSERT_TRUE(server.start(HARBOUR_DEMO_SCENARIO, name + ".calls.log")) << server.error();
        const auto begin = std::chrono::steady_clock::now();
        std::vector<std::string> arguments{"--headless", "--data", sandbox.dataPath(), "--server", server.routerUrl(),
                                           "--soak", seed, "--soak-actions", actions, "--screenshot", name + ".png"};
        if (malformed != "0") {
            arguments.insert(arguments.end(), {"--soak-malformed", malformed});
        }
        const ProgramOutcome outcome =
            runProgram(arguments,
                       {"HARBOUR_CHANNEL_TOKEN=local-player"}, name + ".log", sandbox.root(), kMostWallTime);
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - begin).count();
        const std::string done = lineWith(outcome.output, "soak: done:");
        std::printf("soak: seed %s: %s in %lld s of wall time\n", seed.c_str(),
                    done.empty() ? "FAILED" : done.c_str(), static_cast<long long>(seconds));
        std::fflush(stdout);
        EXPECT_EQ(outcome.status, 0) << lineWith(outcome.output, "soak: failed") << " (see " << name << ".log)";
        EXPECT_FALSE(done.empty()) << "the walk did not end with the game answering (see " << name << ".log)";
        EXPECT_EQ(std::vector<std::string>{}, malformedUnnamed(outcome.output)) << "see " << name << ".log";
        for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"}) {
            EXPECT_EQ(lineWith(outcome.output, report), "") << "see " << name << ".log";
        }
        Picture last;
        EXPECT_TRUE(readPng(name + ".png", last)) << "no last picture";
    }
}

}  // namespace
