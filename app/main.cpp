// The harbour program: the game client in a desktop window, or headless.
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/DisplayLinkClock.h"
#include "app/HeadlessPacing.h"
#include "app/Screenshot.h"
#include "app/SoakDriver.h"
#include "app/SoakMalformer.h"
#include "app/TapScript.h"
#include "base/TDLog.h"
#include "engine/core/TDDirector.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "engine/platform/TDEGLView.h"
#include "engine/platform/TDGLSurface.h"
#include "engine/platform/linux/TDRunLoop.h"
#include "engine/platform/linux/TDSDLEventPump.h"
#include "net/RouterAddress.h"
#include "shell/login/LoginRoadInstall.h"
#include "shell/startup/AppController.h"
#include "shell/startup/AppDelegate.h"
#include "shell/startup/ProgramExit.h"

namespace {

// The game's application object, built before main as the engine expects.
AppDelegate g_appDelegate;

// The initial values are those of an option left out. An empty string means not given, so an empty
// value for --script or --data acts like leaving the option away.
struct Options {
    std::string resources;
    std::string data;
    bool headless = false;
    unsigned int frames = 0;
    std::string screenshot;
    std::string server;
    std::string script;
    std::string callLog;
    // A flag of its own, because 0 is a seed like any other and cannot stand for no soak.
    bool soak = false;
    std::uint32_t soakSeed = 0;
    unsigned int soakActions = 20000;
    // 0 leaves the replies alone; the parser takes only 1 to 100.
    unsigned int soakMalformed = 0;
    std::string soakHostile;
    int width = 960;
    int height = 640;
};

// The frames a script played in a window waits before each tap, press, drag or typing: about
// two thirds of a second.
constexpr unsigned int kWatchedPauseFrames = 40;

// The defaults named here are written by hand and have to follow the initial values of Options.
const char kUsage[] =
    "usage: harbour [--res DIR] [--data DIR] [--headless] [--frames N] [--screenshot FILE]\n"
    "               [--server URL] [--size WxH] [--script FILE] [--call-log FILE]\n"
    "               [--soak SEED [--soak-actions N] [--soak-malformed P]] [--soak-hostile NAME]\n"
    "  --res DIR          resource root, the folder holding res/ and game_common/\n"
    "                     (default: the bundle/ folder beside the program)\n"
    "  --data DIR         writable folder (default: $XDG_DATA_HOME/harbour/)\n"
    "  --headless         draw off screen, without a window\n"
    "  --frames N         stop after N frames\n"
    "  --screenshot FILE  write the last frame as a picture (PNG for a .png name, else JPEG)\n"
    "  --server URL       the router address of the game server\n"
    "  --size WxH         window size in points (default 960x640)\n"
    "  --script FILE      play a tap script (taps, presses, waits, checks, pictures), then stop;\n"
    "                     in a window, each tap or press comes after a pause to watch it by\n"
    "  --call-log FILE    the stand-in server's call log, which the script's expect-call reads\n"
    "  --soak SEED        play a seeded random walk of presses, taps, drags and waits, then\n"
    "                     check the game still answers; the same seed replays it\n"
    "  --soak-actions N   the walk's length in actions (default 20000)\n"
    "  --soak-malformed P in P percent of the replies, one declared field is given a hostile\n"
    "                     value before the game reads it (default 0)\n"
    "  --soak-hostile NAME every reply to the request NAME has each of its declared fields\n"
    "                     given a hostile value before the game reads it; after a --script,\n"
    "                     the game must then settle on a screen that answers\n";

// Takes the whole word as a number from 1 to limit. value is written only on success.
bool parsePositive(const char* text, long limit, long& value)
{
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    // errno tells an overflow, end == text an empty word or one without digits, and *end trailing
    // characters: "12x" is refused, not read as 12.
    if (errno != 0 || end == text || *end != '\0' || parsed <= 0 || parsed > limit) {
        return false;
    }
    value = parsed;
    return true;
}

// "960x640" is cut at its first x into "960" and "640". In "960x640x2" the second part is "640x2",
// which parsePositive refuses.
bool parseSize(const std::string& text, int& width, int& height)
{
    const std::string::size_type x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    // Both sides are read into locals first, so a good width beside a bad height changes neither
    // result.
    long w = 0;
    long h = 0;
    // Larger than any screen, small enough for every GL limit check to fail cleanly.
    constexpr long kMaxSide = 16384;
    if (!parsePositive(text.substr(0, x).c_str(), kMaxSide, w) ||
        !parsePositive(text.substr(x + 1).c_str(), kMaxSide, h)) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Fills options from the command line; false (with the reason printed) on a mistake.
bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // The value check below relies on this and comes before the branches that read a value, so
        // their ++i stays within argv. An option that takes a value has to be named in that list
        // as well as given its own branch.
        const bool hasValue = i + 1 < argc;
        if (option == "--headless") {
            options.headless = true;
        } else if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            // Ends the program at once, so mistakes later on the line are not reported.
            std::exit(0);
        } else if (!hasValue &&
                   (option == "--res" || option == "--data" || option == "--frames" || option == "--screenshot" ||
                    option == "--server" || option == "--size" || option == "--script" || option == "--call-log" ||
                    option == "--soak" || option == "--soak-actions" || option == "--soak-malformed" ||
                    option == "--soak-hostile")) {
            std::fprintf(stderr, "harbour: %s needs a value\n", option.c_str());
            return false;
        } else if (option == "--res") {
            // Moves i onto the value, so the loop does not take it for an option. The value is
            // used as it stands, even one that begins with dashes.
            options.resources = argv[++i];
        } else if (option == "--data") {
            options.data = argv[++i];
        } else if (option == "--screenshot") {
            options.screenshot = argv[++i];
        } else if (option == "--server") {
            options.server = argv[++i];
        } else if (option == "--script") {
            options.script = argv[++i];
        } else if (option == "--call-log") {
            options.callLog = argv[++i];
        } else if (option == "--frames") {
            long frames = 0;
            // The limit INT_MAX lets the number fit the unsigned int it is cast to.
            if (!parsePositive(argv[++i], INT_MAX, frames)) {
                std::fprintf(stderr, "harbour: --frames wants a positive number, not \"%s\"\n", argv[i]);
                return false;
            }
            options.frames = static_cast<unsigned int>(frames);
        } else if (option == "--soak") {
            char* end = nullptr;
            errno = 0;
            // Not parsePositive, which refuses 0: the seed may be any 32-bit value, 0 included.
            const unsigned long long seed = std::strtoull(argv[++i], &end, 10);
            // strtoull reads a minus and wraps the number round instead of failing, so a leading
            // '-' is refused by hand.
            if (errno != 0 || end == argv[i] || *end != '\0' || argv[i][0] == '-' || seed > UINT32_MAX) {
                std::fprintf(stderr, "harbour: --soak wants a seed from 0 to %u, not \"%s\"\n", UINT32_MAX, argv[i]);
                return false;
            }
            options.soak = true;
            options.soakSeed = static_cast<std::uint32_t>(seed);
        } else if (option == "--soak-actions") {
            long actions = 0;
            if (!parsePositive(argv[++i], 10000000, actions)) {
                std::fprintf(stderr, "harbour: --soak-actions wants a number from 1 to 10000000, not \"%s\"\n",
                             argv[i]);
                return false;
            }
            options.soakActions = static_cast<unsigned int>(actions);
        } else if (option == "--soak-malformed") {
            long share = 0;
            if (!parsePositive(argv[++i], 100, share)) {
                std::fprintf(stderr, "harbour: --soak-malformed wants a percentage from 1 to 100, not \"%s\"\n",
                             argv[i]);
                return false;
            }
            options.soakMalformed = static_cast<unsigned int>(share);
        } else if (option == "--soak-hostile") {
            options.soakHostile = argv[++i];
            // An empty name would mean no hostile request at all, since main tests the string for
            // being empty.
            if (options.soakHostile.empty()) {
                std::fprintf(stderr, "harbour: --soak-hostile wants a request name\n");
                return false;
            }
        } else if (option == "--size") {
            if (!parseSize(argv[++i], options.width, options.height)) {
                std::fprintf(stderr, "harbour: --size wants WIDTHxHEIGHT, not \"%s\"\n", argv[i]);
                return false;
            }
        } else {
            std::fprintf(stderr, "harbour: unknown option \"%s\"\n%s", option.c_str(), kUsage);
            return false;
        }
    }
    // Tested after the loop, so the order of the options does not matter. Each of the two would
    // set the run loop's afterFrame, and only one can hold it.
    if (options.soak && !options.script.empty()) {
        std::fprintf(stderr, "harbour: --soak and --script each drive the game; give one\n");
        return false;
    }
    // main keeps a single malformer, so the two ways of changing replies cannot both be in force.
    if (!options.soakHostile.empty() && options.soakMalformed > 0) {
        std::fprintf(stderr, "harbour: --soak-hostile and --soak-malformed each change the replies; give one\n");
        return false;
    }
    return true;
}

// Reads and checks the tap script; false (with the reason printed) when it cannot be played.
bool loadTapScript(const std::string& path, std::vector<TapScriptStep>& steps)
{
    // A script is a few lines; anything this large is not one.
    constexpr std::streamoff kMostBytes = 1 << 20;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "harbour: the script \"%s\" cannot be read\n", path.c_str());
        return false;
    }
    file.seekg(0, std::ios::end);
    // The size is taken by going to the end, and the file is wound back before it is read. A file
    // that cannot be sought gives -1 and is refused with the oversized ones.
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size < 0 || size > kMostBytes) {
        std::fprintf(stderr, "harbour: the script \"%s\" is not a tap script (too large)\n", path.c_str());
        return false;
    }
    std::ostringstream text;
    // An empty file leaves text empty, which parses as a script without steps.
    text << file.rdbuf();
    std::string error;
    if (!parseTapScript(text.str(), steps, error)) {
        std::fprintf(stderr, "harbour: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// stat follows links, so a link to a folder counts as one; a path that does not exist gives false.
bool isDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool hasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset, and either of the two is enough.
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

// Captures the frame about to be presented.
void captureTo(const std::string& path, bool& written)
{
    // written is only ever set to true here. If there is no surface or the file cannot be written
    // it stays as it was, and main's exit status rests on that.
    tide::TDEGLView* view = tide::TDEGLView::sharedOpenGLView();
    tide::TDGLSurface* surface = view != nullptr ? view->getSurface() : nullptr;
    if (surface != nullptr && writeScreenshot(path, surface->getWidth(), surface->getHeight())) {
        written = true;
        tide::logMessage("screenshot written to %s", path.c_str());
    }
}

}  // namespace

// Checks what the command line names before the game is launched, runs the loop, then judges the
// run. Status 2 is a mistake in the options, script or folders, 1 a launch or run that failed, and
// 0 a run that went well or that the game itself ended.
int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        return 2;
    }
    std::vector<TapScriptStep> steps;
    if (!options.script.empty() && !loadTapScript(options.script, steps)) {
        return 2;
    }
    // Without the log an expect-call could only run out of frames, so the run is refused up front.
    // With no script the list is empty and the line is 0.
    if (const int line = firstCallExpectation(steps); line > 0 && options.callLog.empty()) {
        std::fprintf(stderr, "harbour: %s: line %d expects a call of the stand-in server: give its --call-log FILE\n",
                     options.script.c_str(), line);
        return 2;
    }
    if (!options.resources.empty()) {
        // A folder asked for by name has to exist. The default one may be missing, which is only
        // logged below.
        if (!isDirectory(options.resources)) {
            std::fprintf(stderr, "harbour: the resource folder \"%s\" does not exist\n", options.resources.c_str());
            return 2;
        }
        tide::setPlatformBundlePath(options.resources);
    } else if (!isDirectory(tide::platformBundlePath())) {
        tide::logMessage("resources: %s is missing; running with none", tide::platformBundlePath().c_str());
    }
    if (!options.data.empty()) {
        // Unlike the resource folder, a data folder that is missing is made.
        if (!tide::makeDirectories(options.data)) {
            std::fprintf(stderr, "harbour: the data folder \"%s\" cannot be made\n", options.data.c_str());
            return 2;
        }
        tide::setPlatformDataPath(options.data);
    }
    if (!options.server.empty()) {
        setRouterBaseOverride(options.server);
        tide::logMessage("router: %s", options.server.c_str());
    }

    installProgramExit();
    installLoginRoad();
    AppController::LaunchOptions launch;
    launch.headless = options.headless || !hasDisplay();
    // Logged only when headless was not asked for, so that a missing window is explained.
    if (launch.headless && !options.headless) {
        tide::logMessage("launch: no display (DISPLAY and WAYLAND_DISPLAY are unset); running headless");
    }
    // Headless with a script and no picture of its own, or a soak (its picture is the last
    // frame), nobody watches: frames are drawn only for the pictures, and the game keeps its own
    // clock, one frame interval a frame, standing still while a request is under way.
    const bool unwatched = launch.headless && (options.soak || (!options.script.empty() && options.screenshot.empty()));
    // Stays null in a watched run; the afterFrame callbacks below test for that before asking it.
    std::unique_ptr<HeadlessPacing> pacing;
    // Watched, the game keeps the display link's time.
    std::unique_ptr<DisplayLinkClock> displayLinkClock;
    // Exactly one of the two clocks is made, and it is in place before the game launches.
    if (unwatched) {
        pacing = std::make_unique<HeadlessPacing>();
    } else {
        displayLinkClock = std::make_unique<DisplayLinkClock>();
    }
    launch.width = options.width;
    launch.height = options.height;
    if (!AppController::didFinishLaunching(launch)) {
        return 1;
    }

    // Events come from the window; a headless surface has none.
    tide::TDEGLView* view = tide::TDEGLView::sharedOpenGLView();
    // Both the surface and the launch mode are asked, since a headless run can have a surface too.
    const bool windowed = view != nullptr && view->getSurface() != nullptr && !launch.headless;
    tide::TDSDLEventPump events;
    bool screenshotWritten = false;
    tide::TDRunLoopOptions loop;
    loop.maxFrames = options.frames;
    loop.events = windowed ? &events : nullptr;
    if (!options.screenshot.empty()) {
        // Holds references to locals of main, which outlive the loop. The same callback is used
        // again after the loop if the last frame did not come.
        loop.beforeLastPresent = [&options, &screenshotWritten]() { captureTo(options.screenshot, screenshotWritten); };
    }
    std::unique_ptr<TapScriptRunner> script;
    if (!options.script.empty()) {
        // Takes the steps over; from here on the runner is the one to ask about the script.
        // unwatched makes it skip the drawing of frames no shot needs.
        script = std::make_unique<TapScriptRunner>(std::move(steps), options.callLog, unwatched);
        if (windowed) {
            // Someone watches the window: each screen stays a moment before the script acts on it.
            script->pauseBeforeActions(kWatchedPauseFrames);
        }
    }
    std::unique_ptr<SoakDriver> soak;
    // Replies are changed for as long as this object lives, which is from its making below to the
    // end of main.
    std::unique_ptr<SoakMalformer> malformer;
    // The share applies to a soak alone. It gets the walk's own seed, so one number replays both
    // the actions and the changed replies.
    if (options.soak && options.soakMalformed > 0) {
        malformer = std::make_unique<SoakMalformer>(options.soakSeed, options.soakMalformed);
    }
    if (!options.soakHostile.empty()) {
        malformer = std::make_unique<SoakMalformer>(options.soakHostile);
    }
    if (script != nullptr) {
        // Only a hostile reply asks for the extra phase; otherwise the loop ends with the script.
        const bool settleAfterScript = !options.soakHostile.empty();
        // Returning true asks for another frame. When pacing holds a frame back, the || stops
        // there and the script is not called, so its frame counts stand still while a reply is
        // awaited.
        loop.afterFrame = [&script, &pacing, &soak, settleAfterScript, unwatched]() {
            // While a reply is awaited the script waits too, as a player would.
            if ((pacing != nullptr && !pacing->afterFrame()) || script->afterFrame()) {
                return true;
            }
            // Played through with a hostile reply: the screen it led to must still answer.
            if (!settleAfterScript || !script->finished()) {
                // A failed script stays on the step that failed, so finished() is false and the
                // run ends here without the settling phase.
                return false;
            }
            // Made on the first frame after the script's end. The script goes on returning false
            // from then on, so later frames come straight to this driver.
            if (soak == nullptr) {
                soak = std::make_unique<SoakDriver>(unwatched);
            }
            return soak->afterFrame();
        };
    }
    if (options.soak) {
        // Sets afterFrame without replacing a script's, because the parser refuses --soak together
        // with --script.
        soak = std::make_unique<SoakDriver>(options.soakSeed, options.soakActions, unwatched);
        loop.afterFrame = [&soak, &pacing]() {
            // The walk, like a script, is not called on frames that pacing holds back.
            return (pacing != nullptr && !pacing->afterFrame()) || soak->afterFrame();
        };
    }
    if (unwatched) {
        // Between frames nothing is awaited but a reply, which comes in the server's own time.
        loop.skipWait = [] { return HeadlessPacing::maySkipWait(); };
    }
    const unsigned int frames = tide::runMainLoop(loop);
    tide::logMessage("stopped after %u frames", frames);
    // Read before the runner is destroyed below. No script counts as no failure.
    bool scriptFailed = script != nullptr && script->failed();
    // Neither failed nor finished means that something other than the script stopped the loop.
    if (script != nullptr && !scriptFailed && !script->finished()) {
        if (ProgramExit::wasAsked()) {
            // The game's own end is the run's end, with its status.
            tide::logMessage("tap script: the game ended before line %d", script->nextLine());
        } else {
            // Stopped by --frames, a signal or the window: the road was not played through.
            tide::logMessage("tap script: stopped before line %d", script->nextLine());
            // Commands that did not run count as a failure, so that a run cut short does not pass
            // for one played through.
            scriptFailed = true;
        }
    }
    // Has to come before the extra capture below: the runner's destructor turns skipped drawing
    // back on and removes a hook still armed, which could otherwise point at it.
    script.reset();
    bool soakFailed = soak != nullptr && soak->failed();
    if (soak != nullptr && !soak->finished()) {
        // The game's own end is not the walk's failure; a stop by --frames or a signal is.
        tide::logMessage("soak: %s after %u actions", ProgramExit::wasAsked() ? "the game ended" : "stopped",
                         soak->actionsDone());
        // Set from who ended the run: an end the game asked for clears it, any other early stop
        // sets it.
        soakFailed = !ProgramExit::wasAsked();
    }
    // Destroyed while the director is still there, ahead of the purge below.
    soak.reset();

    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    // Covers a loop that ended without its beforeLastPresent picture, for instance when the script
    // or walk was done first, or when the picture could not be written.
    if (!options.screenshot.empty() && !screenshotWritten && director != nullptr) {
        // Stopped before the last frame came: capture one more.
        if (tide::TDEGLView* current = tide::TDEGLView::sharedOpenGLView()) {
            // Hands the loop's own callback to the view, so the frame drawn next is captured in
            // the same way and sets screenshotWritten.
            current->setPresentHook(loop.beforeLastPresent);
            director->drawScene();
        }
    }
    if (director != nullptr) {
        director->purgeDirector();
    }
    // Comes before the failure test, so a run the game ended by itself gives 0.
    if (ProgramExit::wasAsked()) {
        return 0;
    }
    // A picture that was asked for and not written fails the run, even when the script or walk
    // went well.
    if (scriptFailed || soakFailed || (!options.screenshot.empty() && !screenshotWritten)) {
        return 1;
    }
    return 0;
}
