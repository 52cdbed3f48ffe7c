/*
 * Turns each analytics call into one JSON line and appends it to a log file that both service
 * objects share. The two accessors hand out function-local statics that differ only in the name
 * written as "service". start goes through record like any other call, so its line stands in the
 * file among the others.
 */
#include "engine/platform/device/AnalyticsService.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "base/TDLog.h"
#include "engine/platform/device/DeviceFiles.h"

AnalyticsService& AnalyticsService::gameAnalytics()
{
    static AnalyticsService service("game_analytics");
    return service;
}

AnalyticsService& AnalyticsService::secondAnalytics()
{
    static AnalyticsService service("second_analytics");
    return service;
}

void AnalyticsService::start(const std::string& appKey, const std::string& channelId)
{
    JsonCore::Array args;
    args.pushBack(JsonCore::Value(appKey));
    args.pushBack(JsonCore::Value(channelId));
    record("start", args);
}

void AnalyticsService::record(const std::string& call, const JsonCore::Array& args)
{
    JsonCore::Value line;
    line["service"] = JsonCore::Value(m_name);
    line["call"] = JsonCore::Value(call);
    line["args"] = JsonCore::Value(args);
    std::ostringstream text;
    line.writeToStream(text, false, false);
    text << '\n';
    const std::string path = logFilePath();
    FILE* file = fopen(path.c_str(), "ab");
    if (file == nullptr) {
        tide::logMessage("analytics: cannot write %s: %s", path.c_str(), strerror(errno));
        return;
    }
    const std::string bytes = text.str();
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the condition so that the file is closed after a short write too. It
    // also flushes, so a full disk may show up only here.
    if (fclose(file) != 0 || !written) {
        tide::logMessage("analytics: cannot write %s: %s", path.c_str(), strerror(errno));
    }
}

std::string AnalyticsService::logFilePath()
{
    return deviceFilePath("analytics.jsonl");
}
