#pragma once

#include <string>
#include <vector>

#include "engine/core/TDDirector.h"
#include "engine/platform/TDApplication.h"

namespace tide::test {

// An application object that notes each call it gets, with the director's pause state where
// the order matters ("background paused").
class RecordingApplication : public TDApplication {
public:
    bool applicationDidFinishLaunching() override
    {
        events.push_back("launch");
        return launchResult;
    }
    void applicationDidEnterBackground() override { events.push_back(withPause("background")); }
    void applicationWillEnterForeground() override { events.push_back(withPause("foreground")); }
    void purgeGameData() override { events.push_back("purge"); }

    bool launchResult = true;
    std::vector<std::string> events;

private:
    static std::string withPause(const char* event)
    {
        TDDirector* director = TDDirector::peekSharedDirector();
        if (director == nullptr) {
            return event;
        }
        return std::string(event) + (director->isPaused() ? " paused" : " running");
    }
};

}  // namespace tide::test
