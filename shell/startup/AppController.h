#pragma once

#include <string>

// The program's side of the launch and of the events the platform sends the game itself:
// it makes the GL view, runs the application object, notes whether a reward reminder
// opened the program and starts the analytics and share services.
class AppController {
public:
    struct LaunchOptions {
        // No window: an off-screen surface (no display, or asked for).
        bool headless = false;
        // Window (or surface) size in points.
        int width = 960;
        int height = 640;
    };

    // The view (a window, or headless when asked or when no window can be opened), then the
    // application's start-up and the services. False when no view or start-up failed.
    static bool didFinishLaunching(const LaunchOptions& options);

    // A local notification arrived: when the player opened the program from it (the
    // program was inactive) a reward reminder marks the launch and is handed to the game.
    static void didReceiveLocalNotification(const std::string& type, bool applicationInactive);

    // The analytics keys, the channel and the share service's application id.
    static const char* const kAnalyticsKey;
    static const char* const kSecondAnalyticsKey;
    static const char* const kAnalyticsChannel;
    static const char* const kShareAppId;
    // The "Type" of the game's reward reminders.
    static const char* const kRewardNotificationType;
};
