#include "tests/support/StandinReplies.h"

#include <chrono>
#include <sstream>
#include <thread>

#include "json/JsonValue.h"
#include "net/GameService.h"
#include "net/LoginState.h"
#include "net/ReleaseService.h"
#include "net/TDHttpClient.h"
#include "state/scene/PlayerLoadData.h"

namespace tide::test {

namespace {

std::string compact(const JsonCore::Value& value)
{
    std::ostringstream out;
    value.writeToStream(out, false, false);
    return out.str();
}

}  // namespace

StandinReplies::StandinReplies(const FileSandbox& sandbox)
    : m_sandbox(sandbox), m_scenario(sandbox.root() + "scenario/")
{
}

StandinReplies::~StandinReplies()
{
    m_server.stop();
}

void StandinReplies::reply(const std::string& request, const std::string& json)
{
    // The request's name picks the file: "tavern.enlist" is written to "tavern.enlist.json" in the
    // scenario folder.
    m_sandbox.write(m_scenario + request + ".json", json);
}

bool StandinReplies::start()
{
    // A scenario folder even when no reply was written yet.
    m_sandbox.write(m_scenario + "README", "scenario");
    if (!m_server.start(m_scenario, m_sandbox.root() + "calls.log")) {
        return false;
    }
    // The login is filled in after the launch because gameUrl() needs the port, which is known
    // only once the server has reported it.
    LoginState* login = loginState();
    login->gameServiceUrl = m_server.gameUrl();
    login->selectedServerId = 3;
    login->uid = "u1001";
    login->gameToken = "token-abc";
    login->accountLoaded = true;
    connectRepliesToPlayerRecord();
    return true;
}

bool StandinReplies::settle(const std::function<void()>& frame) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Requests are counted in two places, the HTTP client and the release service; both must be at
    // zero before the wait ends.
    while (tide::extension::TDHttpClient::sharedHttpClient()->getPendingCount() != 0 ||
           GameService::sharedGameService()->getReleaseService()->getPendingCount() != 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        frame();
        std::this_thread::yield();
    }
    // One more frame runs after the counts reach zero, so frame is called at least once even when
    // nothing was pending.
    frame();
    return true;
}

std::vector<std::string> StandinReplies::calls() const
{
    std::vector<std::string> found;
    for (const std::string& line : m_server.logLines()) {
        JsonCore::Value entry;
        entry.loadFromString(line);
        // A call of "tavern.enlist" with the params [1] becomes "tavern.enlist[1]".
        found.push_back(entry["name"].getString() + compact(entry["params"]));
    }
    return found;
}

std::vector<std::string> StandinReplies::callsOf(const std::string& request) const
{
    std::vector<std::string> found;
    for (const std::string& line : m_server.logLines()) {
        JsonCore::Value entry;
        entry.loadFromString(line);
        if (entry["name"].getString() == request) {
            found.push_back(compact(entry["params"]));
        }
    }
    return found;
}

}  // namespace tide::test
