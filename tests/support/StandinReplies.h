#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/FileSandbox.h"
#include "tests/support/StandinServer.h"

namespace tide::test {

// The stand-in game server as a screen test talks to it: a scenario of reply files the test
// writes into its sandbox, the game service logged in to the server (a player of server 3), the
// replies merged into the player record as the game's are, the frames that let every reply
// come in, and the call log read back. What every screen test of requests shares:
//
//     tide::test::StandinReplies replies{sandbox};
//     replies.reply("tavern.enlist", R"({"code":0,"data":{"error":0}})");
//     ASSERT_TRUE(replies.start()) << replies.error();
//     press("EnlistBtn");
//     ASSERT_TRUE(replies.settle([this] { frame(0); }));
//     EXPECT_EQ((std::vector<std::string>{"tavern.enlist[1]"}), replies.calls());
class StandinReplies {
public:
    // The scenario and the call log go in the sandbox's folder.
    explicit StandinReplies(const FileSandbox& sandbox);
    ~StandinReplies();
    StandinReplies(const StandinReplies&) = delete;
    StandinReplies& operator=(const StandinReplies&) = delete;

    // The reply the server gives the request: a reply object, or a list of them answered in
    // turn. Written before or after start.
    void reply(const std::string& request, const std::string& json);
    // Starts the server on the scenario and logs the game service in to it; false, with the
    // reason in error(), when it did not come up.
    bool start();
    const std::string& error() const { return m_server.error(); }
    // Lets frames pass (frame steps one) until every request sent has been answered and its
    // reply handled; false after 20 s.
    bool settle(const std::function<void()>& frame) const;
    // Each call the server logged, in order: "name[params]" with the params as compact JSON.
    std::vector<std::string> calls() const;
    // The params of each call of the request, as compact JSON.
    std::vector<std::string> callsOf(const std::string& request) const;

    StandinServer& server() { return m_server; }
    const std::string& scenario() const { return m_scenario; }

private:
    const FileSandbox& m_sandbox;  // the test's, which outlives this
    std::string m_scenario;
    StandinServer m_server;
};

}  // namespace tide::test
