/*
 * Puts a scripted server behind a test's game: the reply files go into the sandbox, the server
 * starts on them, and the player is logged in. A test then lets the game send its requests,
 * settles until the answers are handled, and reads from the server's log what was asked. start has
 * to succeed before that, while settle waits on the game's own services and uses no state of the
 * session.
 */
#include "tests/support/StandinSession.h"

#include <algorithm>
#include <sstream>

#include "engine/core/TDDirector.h"
#include "engine/core/TDScheduler.h"
#include "json/JsonValue.h"
#include "net/GameService.h"
#include "net/ReleaseService.h"
#include "net/TDHttpClient.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/shell/StandinLogin.h"
#include "tests/support/ReplyWait.h"

namespace tide::test {

namespace {

std::string scenarioOf(const FileSandbox& sandbox)
{
    return sandbox.root() + "scenario/";
}

}  // namespace

bool StandinSession::start(const FileSandbox& sandbox, const std::vector<std::pair<std::string, std::string>>& replies)
{
    const std::string scenario = scenarioOf(sandbox);
    for (const auto& [name, text] : replies) {
        std::string reply = text;
        // Each single quote turns into a double one, so a reply given here cannot hold an
        // apostrophe; reply() writes its text unchanged.
        std::replace(reply.begin(), reply.end(), '\'', '"');
        sandbox.write(scenario + name + ".json", reply);
    }
    // A scenario folder even when no reply was written yet.
    sandbox.write(scenario + "README", "scenario");
    if (!server.start(scenario, sandbox.root() + "calls.log")) {
        return false;
    }
    // The login is made against the running server, so it can only follow a start that succeeded.
    shell_test::logInTo(server);
    connectRepliesToPlayerRecord();
    return true;
}

bool StandinSession::settle(const std::function<void()>& stepFrame)
{
    // The frames of the wait are not drawn: drawing is most of a screen test's time, and only the
    // frame after the replies shows what a test looks at.
    tide::extension::TDHttpClient* http = tide::extension::TDHttpClient::sharedHttpClient();
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    // The earlier setting is kept and put back, so a test that already skips drawing still does so
    // afterwards.
    const bool wasSkipped = director != nullptr && director->isDrawingSkipped();
    if (director != nullptr) {
        director->setDrawingSkipped(true);
    }
    // Settled when the release service's own game-time steps are done too.
    const bool settled = stepUntil(
        [http] {
            return http->getPendingCount() == 0 &&
                   GameService::sharedGameService()->getReleaseService()->getPendingCount() == 0;
        },
        stepFrame, "every request sent answered and handled");
    if (director != nullptr) {
        director->setDrawingSkipped(wasSkipped);
    }
    if (settled) {
        // Stepped only after the drawing setting is back, so this one frame is drawn unless the
        // caller had drawing off.
        stepFrame();
    }
    return settled;
}

bool StandinSession::settle()
{
    return settle([] { tide::TDDirector::sharedDirector()->getScheduler()->update(0.0f); });
}

std::vector<std::string> StandinSession::calls() const
{
    std::vector<std::string> found;
    for (const std::string& line : server.logLines()) {
        JsonCore::Value entry;
        entry.loadFromString(line);
        std::ostringstream params;
        entry["params"].writeToStream(params, false, false);
        found.push_back(entry["name"].getString() + params.str());
    }
    return found;
}

std::vector<std::string> StandinSession::paramsOf(const std::string& request) const
{
    std::vector<std::string> found;
    for (const std::string& call : calls()) {
        // The bracket is part of the match: asking for "buy" finds "buy[1]" but not "buyAll[1]",
        // and "[1]" is what is kept.
        if (call.compare(0, request.size() + 1, request + "[") == 0) {
            found.push_back(call.substr(request.size()));
        }
    }
    return found;
}

void StandinSession::reply(const FileSandbox& sandbox, const std::string& request, const std::string& text) const
{
    sandbox.write(scenarioOf(sandbox) + request + ".json", text);
}

}  // namespace tide::test
