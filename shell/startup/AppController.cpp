/*
 * Launches the game on a window or a headless surface, then starts the outside services. It also
 * tracks whether a reward notification brought the player in. The view is created before the
 * application runs, because the director may take it during start-up; whether it did decides who
 * deletes it. Launch and later notifications both write pushRewardLaunch, so the latest one to set
 * it wins.
 */
#include "shell/startup/AppController.h"

#include "base/TDLog.h"
#include "engine/core/TDDirector.h"
#include "engine/platform/TDEGLView.h"
#include "shell/kit/StartupDoors.h"
#include "shell/startup/AppDelegate.h"

// Configuration of the outside services, fixed per release.
const char* const AppController::kAnalyticsKey = "5D1E7A0C93B24F68A1C0E2D47B9F3A16";
const char* const AppController::kSecondAnalyticsKey = "A84C2F19E07D4B3596C1D8E2F04A7B5C";
// Both analytics services are started with this same channel.
const char* const AppController::kAnalyticsChannel = "app3";
const char* const AppController::kShareAppId = "wx3f9a1c7e5b2d8064";
const char* const AppController::kRewardNotificationType = "PUSH_REWARD";

bool AppController::didFinishLaunching(const LaunchOptions& options)
{
    tide::TDEGLView* view = nullptr;
    if (!options.headless) {
        view = tide::TDEGLView::createWindowed("Harbour", options.width, options.height);
        if (view == nullptr) {
            tide::logMessage("launch: no window could be opened; running headless");
        }
    }
    // Reached with no view both when headless was asked for and when the window failed to open.
    if (view == nullptr) {
        view = tide::TDEGLView::createHeadless(options.width, options.height);
    }
    if (view == nullptr) {
        tide::logMessage("launch: no GL surface; the game cannot start");
        return false;
    }
    tide::TDApplication* application = tide::TDApplication::sharedApplication();
    if (application == nullptr) {
        tide::logMessage("launch: no application object");
        delete view;
        return false;
    }
    const bool launched = application->run() == 0;
    // A start-up that failed before the director took the view leaves it to us.
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    // Must be worked out before the delete below, since it compares the director's view with this
    // pointer. No director, or one holding another view, means the view is still ours.
    const bool viewTaken = director != nullptr && director->getOpenGLView() == view;
    if (!viewTaken) {
        delete view;
    }
    // A run that returned 0 without the director holding the view still counts as a failed start.
    const bool started = launched && viewTaken;

    DeviceServicesDoor* device = door<DeviceServicesDoor>();
    pushRewardLaunch = device->launchedByRewardNotification() ? 1 : 0;
    device->startGameAnalytics(kAnalyticsKey, kAnalyticsChannel);
    device->startSecondAnalytics(kSecondAnalyticsKey, kAnalyticsChannel);
    device->registerShare(kShareAppId);
    return started;
}

void AppController::didReceiveLocalNotification(const std::string& type, bool applicationInactive)
{
    // A notification arriving while the application is active leaves the flag as it was.
    if (!applicationInactive) {
        return;
    }
    // Cleared first, so a notification of another type ends an earlier reward launch.
    pushRewardLaunch = 0;
    if (type == kRewardNotificationType) {
        pushRewardLaunch = 1;
        // The cast gives null when the application is not an AppDelegate; the flag is then set,
        // but nobody is told.
        if (AppDelegate* game = dynamic_cast<AppDelegate*>(tide::TDApplication::sharedApplication())) {
            game->onPushRewardNotification();
        }
    }
}
