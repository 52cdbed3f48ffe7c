// The file server's scripted answers ("cdn.json"): ranges honoured or ignored, transfers cut
// short, failed statuses, and every file call logged while rules exist.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "tests/standin/StandinTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/StandinServer.h"

using standin_test::boundedClient;
using standin_test::json;
using tide::test::FileSandbox;
using tide::test::StandinServer;

namespace {

// The alphabet repeats every 26 bytes, so a body read from the wrong offset begins with a
// different letter unless it is off by a multiple of 26. Byte 500 is 'g', since 500 % 26 is 6,
// while byte 0 is 'a'.
std::string fileBytes()
{
    std::string bytes;
    for (int i = 0; i < 1000; ++i) {
        bytes += static_cast<char>('a' + i % 26);
    }
    return bytes;
}

TEST(StandinFileRules, AnswerRangesCutsFailuresAndPlainFilesInTurnAndLogEachCall)
{
    FileSandbox sandbox;
    const std::string bytes = fileBytes();
    sandbox.write("scenario/cdn/data/f.bin", bytes);
    // One entry answers each request in turn, so the gets below must keep this order. The empty
    // last entry changes nothing, which leaves the range honoured.
    sandbox.write("scenario/cdn.json", R"({"data/f.bin": [
        {"$fail": "cut", "bytes": 300},
        {"$ignore_range": true},
        {"$fail": "status", "status": 503, "body": "busy"},
        {}]})");
    StandinServer server;
    ASSERT_TRUE(server.start(sandbox.root() + "scenario", sandbox.root() + "calls.log")) << server.error();

    httplib::Client client = boundedClient(server.port());
    const httplib::Headers fromByte500 = {{"Range", "bytes=500-"}};

    // Cut: the whole rest announced, 300 bytes of it sent, then the connection ends.
    auto cut = client.Get("/cdn/data/f.bin", fromByte500);
    // The client may report a cut transfer as no result or as a short body. Both pass, and only
    // the full 500 bytes from byte 500 to the end would fail.
    EXPECT_FALSE(cut && cut->body.size() == 500);

    auto ignored = client.Get("/cdn/data/f.bin", fromByte500);
    ASSERT_TRUE(ignored);
    EXPECT_EQ(200, ignored->status);
    // With the range ignored, the status is 200 rather than 206 and all 1000 bytes come back.
    EXPECT_EQ(bytes, ignored->body);

    auto failed = client.Get("/cdn/data/f.bin", fromByte500);
    ASSERT_TRUE(failed);
    EXPECT_EQ(503, failed->status);
    EXPECT_EQ("busy", failed->body);

    auto resumed = client.Get("/cdn/data/f.bin", fromByte500);
    ASSERT_TRUE(resumed);
    EXPECT_EQ(206, resumed->status);
    EXPECT_EQ(bytes.substr(500), resumed->body);

    // A file without a rule is served as it is, and logged too.
    auto whole = client.Get("/cdn/data/f.bin");
    ASSERT_TRUE(whole);
    EXPECT_EQ(200, whole->status);
    EXPECT_EQ(bytes, whole->body);

    const auto lines = server.waitForLogLines(5);
    // A fatal check, because the loop below indexes the five outcomes by log line.
    ASSERT_EQ(5u, lines.size());
    // The cut and the 503 are logged as "fail", while an ignored range still counts as "file".
    const char* outcomes[] = {"fail", "file", "fail", "file", "file"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const json entry = json::parse(lines[i]);
        EXPECT_EQ("file", entry["kind"]);
        EXPECT_EQ("data/f.bin", entry["name"]);
        EXPECT_EQ(outcomes[i], entry["outcome"]);
        // Only the fifth get sent no Range header, and its entry holds an empty string.
        EXPECT_EQ(i < 4 ? "bytes=500-" : "", entry["range"]);
    }
}

TEST(StandinFileRules, RefuseAnUnknownRuleWithAnErrorAndLeaveFilesUnloggedWithoutRules)
{
    FileSandbox sandbox;
    sandbox.write("scenario/cdn/a.txt", "hello");
    // The server starts even with this unknown kind of failure and refuses it only when the file
    // is asked for.
    sandbox.write("scenario/cdn.json", R"({"a.txt": {"$fail": "slow"}})");
    StandinServer server;
    ASSERT_TRUE(server.start(sandbox.root() + "scenario", sandbox.root() + "calls.log")) << server.error();
    httplib::Client client = boundedClient(server.port());
    auto refused = client.Get("/cdn/a.txt");
    ASSERT_TRUE(refused);
    EXPECT_EQ(500, refused->status);
    const auto lines = server.waitForLogLines(1);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("rejected", json::parse(lines[0])["outcome"]);

    // This sandbox gets no cdn.json, so the same file is served without a log line.
    FileSandbox plain;
    plain.write("scenario/cdn/a.txt", "hello");
    StandinServer quiet;
    ASSERT_TRUE(quiet.start(plain.root() + "scenario", plain.root() + "calls.log")) << quiet.error();
    httplib::Client other = boundedClient(quiet.port());
    auto served = other.Get("/cdn/a.txt");
    ASSERT_TRUE(served);
    EXPECT_EQ("hello", served->body);
    EXPECT_TRUE(quiet.logLines().empty());
}

}  // namespace
