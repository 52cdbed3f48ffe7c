#pragma once

#include "engine/platform/TDApplication.h"
#include "engine/platform/plugin/PluginProtocol.h"

namespace tide {
class TDScene;
}

// 1 when the program was opened (or brought back) by one of its own reward reminders.
extern unsigned char pushRewardLaunch;

// The game's application object: its start-up (the view, the design resolution, the frame
// rate, the start-up texts and the first scene), the moves to the background and back, the
// purge of its static data and the channel's logout. Exactly one exists, a static object of
// the program.
class AppDelegate : public tide::TDApplication, public tide::plugin::LogoutListener {
public:
    // Registers as the shared application and seeds the random generator with the time.
    AppDelegate();
    // Closes the sound engine.
    ~AppDelegate() override;

    // Hands the shared GL view to the director, maps 960 x 640 design points onto it (show
    // all), sets 30 frames per second, loads the start-up texts and runs the first scene.
    // False when there is no view or no first scene.
    bool applicationDidFinishLaunching() override;
    // Stops the animation, pauses the sounds that are switched on and, outside the login,
    // player-load and reload scenes, replaces the reminders.
    void applicationDidEnterBackground() override;
    // Starts the animation and resumes the sounds that are switched on.
    void applicationWillEnterForeground() override;
    // Empties every static game table; the texts stay.
    void purgeGameData() override;

    // The channel's account logged out: forget the channel login and the stored e-mail and
    // go back to the login.
    void onLogout() override;
    // A reward reminder arrived while the game was in the background.
    void onPushRewardNotification();

    // The design resolution and frame interval the game is laid out for.
    static constexpr float kDesignWidth = 960.0f;
    static constexpr float kDesignHeight = 640.0f;
    static constexpr double kAnimationInterval = 1.0 / 30;
    // The longest side, in pixels, of a picture the game can use: its largest, a chapter map,
    // is 1920 x 770, and a picture larger than this is refused from its file's header, with a
    // log line, rather than decoded (a few kilobytes can claim hundreds of megabytes).
    static constexpr int kMaxPictureSide = 2048;

private:
    // Shows the game's first scene behind the black fade of every scene switch, and brings the
    // sound stack up while it loads.
    void runStartScene(tide::TDScene* scene);
};
