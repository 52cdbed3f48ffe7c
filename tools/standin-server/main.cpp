// The stand-in game server: speaks the game's protocol on 127.0.0.1 and answers every call
// from a scenario folder. See README.md for the command line and the scenario format.

#include <arpa/inet.h>
#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "config/Deployment.h"
#include "tools/standin-server/CallLog.h"
#include "tools/standin-server/GameRequest.h"
#include "tools/standin-server/RandomFailures.h"
#include "tools/standin-server/Scenario.h"
#include "tools/standin-server/ScenarioRules.h"
#include "tools/standin-server/WireFormat.h"

namespace {

using nlohmann::json;
using standin::GameRequest;

constexpr char kHost[] = "127.0.0.1";
constexpr char kGamePath[] = "/game";
constexpr char kFilePath[] = "/cdn";
constexpr char kRouterName[] = "service_gateway";
// The file server's scripted answers, by file name ("cdn.json" in the scenario).
constexpr char kFileRulesName[] = "cdn";
// The scenario's clock, when it sets one (standin::Clock).
constexpr char kClockFile[] = "clock.json";
// Error codes of our own rejections: a malformed request may be a glitch worth a retry; a bad
// signature means the client's secrets are wrong, so it goes back to login.
constexpr int kMalformedCode = 1;
constexpr int kBadSignatureCode = 2;
constexpr long kMaxDelayMs = 600000;

void logLine(const std::string& text)
{
    std::fprintf(stderr, "standin-server: %s\n", text.c_str());
}

// Members of a scenario entry, read without trusting their types.
int intMember(const json& entry, const char* key, int fallback)
{
    const auto found = entry.find(key);
    return found != entry.end() && found->is_number_integer() ? found->get<int>() : fallback;
}

std::string textMember(const json& entry, const char* key)
{
    const auto found = entry.find(key);
    return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string dump(const json& value)
{
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The router path and default port from the deployment's router address
// ("http://host:port/path").
void parseRouterAddress(std::string& path, int& port)
{
    const std::string address = harbour::deployment::kRouterAddress;
    path = "/router";
    port = 8600;
    const std::size_t scheme = address.find("://");
    const std::size_t slash = address.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (scheme == std::string::npos || slash == std::string::npos) {
        return;
    }
    path = address.substr(slash);
    const std::size_t colon = address.rfind(':', slash);
    if (colon != std::string::npos && colon > scheme) {
        port = std::atoi(address.substr(colon + 1, slash - colon - 1).c_str());
    }
}

// Route patterns are regular expressions; the router path is taken literally.
std::string literalPattern(const std::string& path)
{
    std::string pattern;
    for (char c : path) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern;
}

struct Options {
    int port = -1;
    std::string scenario;
    // The design tables the scenario's rules read.
    std::string tables = HARBOUR_DESIGN_TABLES;
    std::string logPath;
    // Request names and the entry (from 1) their calls start at.
    std::vector<std::pair<std::string, std::size_t>> startAt;
    // The percentage of game calls that go wrong at random, and the seed of their choice.
    int failPercent = 0;
    std::uint32_t failSeed = 1;
};

// A whole number from low to high, all of the text.
bool parseNumber(const std::string& text, long low, long high, long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && errno == 0 && *end == '\0' && value >= low && value <= high;
}

// "NAME=N": a request name and an entry number from 1.
bool parseStartAt(const std::string& value, Options& options)
{
    const std::size_t equals = value.find('=');
    if (equals == std::string::npos || equals == 0) {
        return false;
    }
    const std::string number = value.substr(equals + 1);
    char* end = nullptr;
    const long first = std::strtol(number.c_str(), &end, 10);
    if (number.empty() || *end != '\0' || first < 1 || first > 1000000) {
        return false;
    }
    options.startAt.emplace_back(value.substr(0, equals), static_cast<std::size_t>(first));
    return true;
}

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc || (flag != "--port" && flag != "--scenario" && flag != "--log" && flag != "--start-at" &&
                              flag != "--fail-share" && flag != "--fail-seed" && flag != "--tables")) {
            return false;
        }
        const std::string value = argv[++i];
        long number = 0;
        if (flag == "--start-at") {
            if (!parseStartAt(value, options)) {
                return false;
            }
        } else if (flag == "--port") {
            if (!parseNumber(value, 0, 65535, number)) {
                return false;
            }
            options.port = static_cast<int>(number);
        } else if (flag == "--fail-share") {
            if (!parseNumber(value, 0, 100, number)) {
                return false;
            }
            options.failPercent = static_cast<int>(number);
        } else if (flag == "--fail-seed") {
            if (!parseNumber(value, 0, 4294967295L, number)) {
                return false;
            }
            options.failSeed = static_cast<std::uint32_t>(number);
        } else if (flag == "--scenario") {
            options.scenario = value;
        } else if (flag == "--tables") {
            options.tables = value;
        } else {
            options.logPath = value;
        }
    }
    return true;
}

// Closes the connection a request came in on without writing a byte of reply. The library
// does not hand its sockets to handlers, so find ours by the peer's port.
bool dropConnection(const httplib::Request& request)
{
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) {
        return false;
    }
    bool dropped = false;
    while (dirent* item = readdir(folder)) {
        const int fd = std::atoi(item->d_name);
        sockaddr_in peer{};
        socklen_t size = sizeof(peer);
        if (item->d_name[0] < '0' || item->d_name[0] > '9' ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || peer.sin_family != AF_INET ||
            ntohs(peer.sin_port) != request.remote_port) {
            continue;
        }
        char address[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &peer.sin_addr, address, sizeof(address));
        if (request.remote_addr == address) {
            shutdown(fd, SHUT_RDWR);
            dropped = true;
        }
    }
    closedir(folder);
    return dropped;
}

class StandinServer {
public:
    StandinServer(const Options& options, std::string routerPath)
        : m_routerPath(std::move(routerPath)),
          m_folder(options.scenario),
          m_rules(options.tables, options.scenario.empty() ? std::string() : options.scenario + "/" + kClockFile),
          m_failures(options.failPercent / 100.0, options.failSeed)
    {
        m_server.set_payload_max_length(4 << 20);
        m_server.Get(literalPattern(m_routerPath),
                     [this](const httplib::Request& req, httplib::Response& res) { onRouter(req, res); });
        m_server.Post(kGamePath, [this](const httplib::Request& req, httplib::Response& res) { onGame(req, res); });
        // The hot update's file server: plain files of the scenario's "cdn" folder, when it has one.
        if (!m_folder.empty()) {
            m_server.set_pre_routing_handler(
                [this](const httplib::Request& req, httplib::Response& res) { return onFileRule(req, res); });
            m_server.set_mount_point(kFilePath, m_folder + "/cdn");
        }
    }

    bool openLog(const std::string& path) { return path.empty() || m_log.open(path); }

    // After bind: the calls of the request name start at that entry of their lists.
    void startAt(const std::string& name, std::size_t first) { m_scenario->startAt(name, first); }

    // Binds to 127.0.0.1 (port 0: any free port); the bound port, or -1.
    int bind(int port)
    {
        if (port == 0) {
            m_port = m_server.bind_to_any_port(kHost);
        } else {
            m_port = m_server.bind_to_port(kHost, port) ? port : -1;
        }
        if (m_port > 0) {
            const std::string base = "http://" + std::string(kHost) + ":" + std::to_string(m_port);
            m_gameUrl = base + kGamePath;
            m_scenario = std::make_unique<standin::Scenario>(
                m_folder, json{{"${game_url}", m_gameUrl},
                               {"${cdn_url}", base + kFilePath + "/"},
                               {"${app_version}", harbour::deployment::kAppVersion}});
        }
        return m_port;
    }

    bool run() { return m_server.listen_after_bind(); }
    bool running() const { return m_server.is_running(); }

    // Wakes delayed replies and stops the server; safe from any thread.
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_stopMutex);
            m_stopping = true;
        }
        m_stopped.notify_all();
        m_server.stop();
    }

private:
    void onRouter(const httplib::Request& req, httplib::Response& res)
    {
        const std::string channel = req.get_param_value("name");
        const std::string version = req.get_param_value("version");
        json entry{
            {"kind", "router"}, {"path", req.path}, {"name", kRouterName}, {"params", json::array({version, channel})}};
        if (channel != standin::kChannelTag || version.empty()) {
            reject(entry, res, kMalformedCode,
                   "router lookup for channel \"" + channel + "\" and version \"" + version + "\"");
            return;
        }
        json reply;
        std::string error;
        if (!m_scenario->has(kRouterName)) {
            reply = {{"code", 0}, {"data", {{"url", m_gameUrl}}}};
        } else if (!m_scenario->nextEntry(kRouterName, entry["params"], reply, error)) {
            reject(entry, res, kMalformedCode, error);
            return;
        }
        serve(entry, reply, req, res);
    }

    void onGame(const httplib::Request& req, httplib::Response& res)
    {
        const GameRequest request = standin::readGameRequest(req.body);
        json entry{{"kind", "game"},           {"path", req.path},         {"name", request.name},
                   {"params", request.params}, {"header", request.header}, {"version", request.version}};
        if (request.verdict != GameRequest::Verdict::Accepted) {
            const bool badSignature = request.verdict == GameRequest::Verdict::BadSignature;
            reject(entry, res, badSignature ? kBadSignatureCode : kMalformedCode, request.error);
            return;
        }
        const json fate = m_failures.enabled() ? m_failures.next() : json();
        if (fate.contains("$fail")) {
            // Failed on its way: the scenario keeps its turn for the call that gets through.
            entry["random"] = true;
            serve(entry, fate, req, res);
            return;
        }
        json reply;
        std::string error;
        if (!m_scenario->nextEntry(request.name, request.params, reply, error) ||
            !m_rules.apply(request.name, request.params, reply, error)) {
            reject(entry, res, kMalformedCode, error);
            return;
        }
        if (fate.contains("$delay_ms")) {
            entry["random"] = true;
            reply["$delay_ms"] = fate["$delay_ms"];
        }
        serve(entry, reply, req, res);
    }

    // A file of the file server while the scenario has file rules: the call is logged and the
    // rule may fail it, cut it short or ignore its range; otherwise the mount point serves it.
    httplib::Server::HandlerResponse onFileRule(const httplib::Request& req, httplib::Response& res)
    {
        using Handled = httplib::Server::HandlerResponse;
        const std::string prefix = std::string(kFilePath) + "/";
        if (req.method != "GET" || req.path.compare(0, prefix.size(), prefix) != 0 ||
            !m_scenario->has(kFileRulesName)) {
            return Handled::Unhandled;
        }
        const std::string name = req.path.substr(prefix.size());
        json entry{{"kind", "file"}, {"path", req.path}, {"name", name}, {"range", req.get_header_value("Range")}};
        json rule;
        std::string error;
        if (!m_scenario->nextFileRule(kFileRulesName, name, rule, error)) {
            return failFile(entry, res, error);
        }
        const std::string fail = textMember(rule, "$fail");
        const bool ignoreRange = rule.value("$ignore_range", false);
        for (const auto& member : rule.items()) {
            const std::string& key = member.key();
            if (!key.empty() && key[0] == '$' && key != "$fail" && key != "$ignore_range") {
                return failFile(entry, res, "file rule has an unknown directive \"" + key + "\"");
            }
        }
        if (rule.contains("$fail") && fail != "status" && fail != "drop" && fail != "cut") {
            return failFile(entry, res, "file rule has an unknown \"$fail\" " + dump(rule["$fail"]));
        }
        entry["outcome"] = fail.empty() ? "file" : "fail";
        entry["rule"] = rule;
        m_log.write(entry);
        if (fail.empty() && !ignoreRange) {
            return Handled::Unhandled;
        }
        // The library would cut every answer down to the asked range once more; the rules
        // answer ranges themselves.
        const std::string range = req.get_header_value("Range");
        const_cast<httplib::Request&>(req).ranges.clear();
        if (fail == "status") {
            const int status = intMember(rule, "status", 500);
            res.status = status >= 100 && status <= 599 ? status : 500;
            res.set_content(textMember(rule, "body"), "text/plain");
            return Handled::Handled;
        }
        if (fail == "drop") {
            if (!dropConnection(req)) {
                res.status = 500;
            }
            return Handled::Handled;
        }
        std::string content;
        if (name.find("..") != std::string::npos || !readWholeFile(m_folder + "/cdn/" + name, content)) {
            res.status = 404;
            return Handled::Handled;
        }
        // A range "bytes=N-" is honoured unless the rule ignores it.
        std::size_t offset = 0;
        if (!ignoreRange && range.compare(0, 6, "bytes=") == 0) {
            offset = std::strtoul(range.c_str() + 6, nullptr, 10);
            if (offset >= content.size()) {
                offset = 0;
            }
        }
        if (offset > 0) {
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(offset) + "-" +
                                                std::to_string(content.size() - 1) + "/" +
                                                std::to_string(content.size()));
            content.erase(0, offset);
        } else {
            res.status = 200;
        }
        if (fail != "cut") {
            res.set_content(content, "application/octet-stream");
            return Handled::Handled;
        }
        // The whole length is announced, then the connection ends after the given bytes.
        const std::size_t sent = std::min<std::size_t>(content.size(), std::max(0, intMember(rule, "bytes", 0)));
        auto body = std::make_shared<std::string>(std::move(content));
        res.set_content_provider(body->size(), "application/octet-stream",
                                 [body, sent](std::size_t at, std::size_t, httplib::DataSink& sink) {
                                     if (at < sent) {
                                         sink.write(body->data() + at, sent - at);
                                         return true;
                                     }
                                     return false;
                                 });
        return Handled::Handled;
    }

    httplib::Server::HandlerResponse failFile(json& entry, httplib::Response& res, const std::string& error)
    {
        logLine("file rule for " + dump(entry["name"]) + ": " + error);
        entry["outcome"] = "rejected";
        entry["error"] = error;
        m_log.write(entry);
        res.status = 500;
        res.set_content(error, "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    }

    static bool readWholeFile(const std::string& path, std::string& content)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            return false;
        }
        std::ostringstream text;
        text << file.rdbuf();
        content = text.str();
        return true;
    }

    void reject(json& entry, httplib::Response& res, int code, const std::string& error)
    {
        logLine("rejected " + entry["kind"].get<std::string>() + " call " + dump(entry["name"]) + ": " + error);
        const json reply{{"code", code}, {"data", error}};
        entry["outcome"] = "rejected";
        entry["error"] = error;
        entry["reply"] = reply;
        m_log.write(entry);
        res.set_content(standin::sealEnvelope(dump(reply)), "application/octet-stream");
    }

    // Answers with a scenario entry: a reply object, or a failure described by "$fail".
    void serve(json& entry, json reply, const httplib::Request& req, httplib::Response& res)
    {
        long delayMs = 0;
        if (reply.contains("$delay_ms")) {
            delayMs = std::clamp(static_cast<long>(intMember(reply, "$delay_ms", 0)), 0L, kMaxDelayMs);
            reply.erase("$delay_ms");
            entry["delay_ms"] = delayMs;
        }
        // What the rule kept for the server alone, and a load's own entry data, are never sent.
        json kept;
        if (reply.contains(standin::kKeepDirective)) {
            kept = reply[standin::kKeepDirective];
            reply.erase(standin::kKeepDirective);
        }
        json origin;
        if (reply.contains(standin::kOriginDirective)) {
            origin = reply[standin::kOriginDirective];
            reply.erase(standin::kOriginDirective);
        }
        const std::string fail = textMember(reply, "$fail");
        if (reply.contains("$fail") && fail != "status" && fail != "code" && fail != "drop" && fail != "text") {
            reject(entry, res, kMalformedCode, "scenario entry has an unknown \"$fail\" " + dump(reply["$fail"]));
            return;
        }
        for (const auto& member : reply.items()) {
            if (member.key() != "$fail" && !member.key().empty() && member.key()[0] == '$') {
                reject(entry, res, kMalformedCode, "scenario entry has an unknown directive \"" + member.key() + "\"");
                return;
            }
        }
        if (fail.empty()) {
            entry["outcome"] = "reply";
            entry["reply"] = reply;
            if (entry["kind"] == "game") {
                m_rules.served(textMember(entry, "name"), entry["params"], reply, kept, origin);
            }
        } else {
            entry["outcome"] = "fail";
            entry["fail"] = reply;
        }
        m_log.write(entry);
        if (delayMs > 0 && waitOrStop(delayMs)) {
            return;
        }

        if (fail.empty()) {
            res.set_content(standin::sealEnvelope(dump(reply)), "application/octet-stream");
        } else if (fail == "status") {
            const int status = intMember(reply, "status", 500);
            res.status = status >= 100 && status <= 599 ? status : 500;
            res.set_content(textMember(reply, "body"), "text/plain");
        } else if (fail == "code") {
            const json coded{{"code", intMember(reply, "code", 1)},
                             {"data", reply.contains("data") ? reply["data"] : json("")}};
            res.set_content(standin::sealEnvelope(dump(coded)), "application/octet-stream");
        } else if (fail == "text") {
            res.set_content(textMember(reply, "text"), "text/plain");
        } else if (!dropConnection(req)) {
            logLine("could not find the connection to drop; answering HTTP 500");
            res.status = 500;
        }
    }

    // Waits up to ms; true when the server is stopping meanwhile.
    bool waitOrStop(long ms)
    {
        std::unique_lock<std::mutex> lock(m_stopMutex);
        return m_stopped.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
    }

    httplib::Server m_server;
    std::string m_routerPath;
    std::string m_folder;
    std::string m_gameUrl;
    int m_port = -1;
    std::unique_ptr<standin::Scenario> m_scenario;
    standin::ScenarioRules m_rules;
    standin::RandomFailures m_failures;
    standin::CallLog m_log;
    std::mutex m_stopMutex;
    std::condition_variable m_stopped;
    bool m_stopping = false;
};

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string routerPath;
    int defaultPort = 0;
    parseRouterAddress(routerPath, defaultPort);
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--port N (0: any free port)] [--scenario DIR] [--log FILE] [--start-at NAME=N ...]\n"
                     "       [--fail-share PERCENT] [--fail-seed N] [--tables DIR]\n",
                     argv[0]);
        return 2;
    }
    struct stat info {};
    if (!options.scenario.empty() && (stat(options.scenario.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))) {
        logLine("scenario folder \"" + options.scenario + "\" does not exist");
        return 2;
    }

    // Termination arrives through sigwait on a thread of our own, so the server stops cleanly
    // and the call log is complete; the worker threads inherit the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    StandinServer server(options, routerPath);
    if (!server.openLog(options.logPath)) {
        logLine("cannot write the call log \"" + options.logPath + "\"");
        return 2;
    }
    const int port = server.bind(options.port < 0 ? defaultPort : options.port);
    if (port <= 0) {
        logLine("cannot listen on " + std::string(kHost) + ":" +
                std::to_string(options.port < 0 ? defaultPort : options.port));
        return 1;
    }
    for (const auto& [name, first] : options.startAt) {
        server.startAt(name, first);
    }
    std::printf("listening %s:%d\n", kHost, port);
    std::fflush(stdout);

    std::atomic<bool> ended{false};
    std::thread signalWaiter([&server, &ended, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        // A stop that lands before the accept loop has started would be lost.
        while (!ended && !server.running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        server.stop();
    });
    const bool ran = server.run();
    ended = true;
    kill(getpid(), SIGTERM);  // releases the waiter when the server ended on its own
    signalWaiter.join();
    return ran ? 0 : 1;
}
