#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/device/AnalyticsService.h"
#include "json/JsonValue.h"

namespace tide::test {

// The analytics reports kept so far in the writable folder's log, in order, each as
// "call:arg,arg": texts as they are, other values as compact JSON.
inline std::vector<std::string> analyticsCallsLogged()
{
    std::vector<std::string> calls;
    std::ifstream file(AnalyticsService::logFilePath());
    std::string line;
    while (std::getline(file, line)) {
        JsonCore::Value entry;
        entry.loadFromString(line);
        std::string call = entry["call"].getString() + ":";
        const JsonCore::Array& args = entry["args"].getArray();
        for (unsigned i = 0; i < args.getSize(); ++i) {
            std::ostringstream text;
            if (args[i].isString()) {
                text << args[i].getString();
            } else {
                args[i].writeToStream(text, false, false);
            }
            call += (i > 0 ? "," : "") + text.str();
        }
        calls.push_back(call);
    }
    return calls;
}

}  // namespace tide::test
