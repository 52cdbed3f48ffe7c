#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/FileSandbox.h"
#include "tests/support/StandinServer.h"

namespace tide::test {

// A screen test's talk with the stand-in server: the replies it gives by request name, the
// player logged in so that game requests reach it, replies merged into the live player record
// as the game's are, and what the server was asked. Link standin_session.
class StandinSession {
public:
    // Writes the replies (request name, JSON text with ' for ") into a scenario of the
    // sandbox and starts the server on it; false, with the server's reason, when it does not
    // come up.
    bool start(const FileSandbox& sandbox, const std::vector<std::pair<std::string, std::string>>& replies);
    void stop() { server.stop(); }
    // Steps frames (the test's frame(0)) until every request sent has been answered and
    // handled, then one more; false, with a failure naming the wait, when replies are still
    // awaited when the support's wait gives up (tests/support/ReplyWait.h: bounded by frames and
    // by the clock, a guard against a server that never answers). A
    // frame is stepped only when a reply waits to be delivered, so the game time a wait takes
    // does not depend on the server's speed. Also for a test that starts its server itself: it
    // waits on the game's request road, not on this session.
    static bool settle(const std::function<void()>& stepFrame);
    // The same with frames of the director's scheduler at dt 0, undrawn: the replies are
    // delivered and no game time passes (a test whose timers or clock must stand still).
    static bool settle();
    // The calls the server logged ("name[params]"), in order.
    std::vector<std::string> calls() const;
    // The parameters of each logged call of the request, as compact JSON ("[1]"), in order.
    std::vector<std::string> paramsOf(const std::string& request) const;
    // The reply (JSON text, " as written) the server gives to the request from now on.
    void reply(const FileSandbox& sandbox, const std::string& request, const std::string& text) const;

    StandinServer server;
};

}  // namespace tide::test
