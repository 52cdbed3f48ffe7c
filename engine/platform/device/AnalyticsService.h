#pragma once

#include <string>

#include "json/JsonValue.h"

// The two analytics services the game reports to, on the desktop: every call becomes one
// JSON line {"args": [...], "call": <name>, "service": <service>} appended to
// "analytics.jsonl" of the writable folder, in the order made. Main thread only.
class AnalyticsService {
public:
    // The game-analytics service ("game_analytics") and the second one ("second_analytics").
    static AnalyticsService& gameAnalytics();
    static AnalyticsService& secondAnalytics();

    // Started once at launch with the service's application key and the channel.
    void start(const std::string& appKey, const std::string& channelId);
    // One call of the service with its arguments.
    void record(const std::string& call, const JsonCore::Array& args);

    static std::string logFilePath();

private:
    explicit AnalyticsService(const char* name) : m_name(name) {}

    const char* m_name;
};
