#pragma once

#include <string>
#include <vector>

#include "app/ScreenProbe.h"

// A tap script drives the program as a player would, one command a line; a '#' that starts a
// word starts a comment ("\#" in a text is a '#'):
//
//     wait LoginLayer          until a node of that class shows on the running scene and no
//                              scene change covers it (the fade between two scenes, the
//                              entrance a scene plays over itself, such as the city's doors);
//                              logged as the frame that shows it is presented
//     wait MainCityScene 1800  ... giving up after that many frames (default 900)
//     frames 30                let 30 frames pass
//     tap 480 470              a finger down and up at a view point (origin top left)
//     drag 100 300 500 300 20  a finger down at the first point, moved to the second over
//                              20 frames (default 10) and lifted there
//     press StartGameBtn       a tap at the centre of the named member, control or menu item of
//                              the topmost screen (names of its bindings table)
//     press ChooseServerLayer.ChooseListServerBtn#1
//                              ... of the topmost screen of that class; #TAG picks one of
//                              several nodes that share the name
//     expect-text AlertMessageLabel The harbour is closed.
//                              the named label of the topmost screen, else of the open dialog
//                              (or "tip": the tip on the screen) shows that text ("\n" a line
//                              break) within 300 frames, else the run fails naming what shows
//     expect-call rplayer.init the stand-in's call log (--call-log) holds that call after the
//                              one the last expect-call found, within 900 frames (or a count
//                              given after the name)
//     shot login.png           write the next frame to a picture (PNG or JPEG by its name);
//                              its log line says when a scene change covered it
//     memory                   log what holds the program's memory, a line a holder
//                              (app/MemoryReport.h), then let a frame pass
//
// Each command starts on the frame after the one before ended. A command that cannot be done
// (a wait or expectation that ran out, a name nothing answers, a picture not written) fails
// the run with its line. Played at the headless pace (app/HeadlessPacing.h), frames with a
// reply awaited are no frames of the script: it runs and counts only those game time moves on.

struct TapScriptStep {
    enum class Kind { Wait, Frames, Tap, Drag, Press, Type, ExpectText, ExpectCall, Shot };
    Kind kind = Kind::Frames;
    int line = 0;
    // Wait: the class name; ExpectCall: the request name; Shot: the picture's path;
    // ExpectText: the text to show; Type: the text typed.
    std::string text;
    // Press and ExpectText: the node.
    NodeName node;
    // Wait, ExpectText and ExpectCall: the most frames to wait; Frames: how many; Drag: the
    // frames of the move.
    unsigned int frames = 0;
    // Frames: log the memory report first (the memory command, one frame).
    bool reportsMemory = false;
    // Tap: the point; Drag: from (x, y) to (toX, toY).
    float x = 0.0f;
    float y = 0.0f;
    float toX = 0.0f;
    float toY = 0.0f;
};

// Reads a script; false with the first mistake ("line 3: ...") in error.
bool parseTapScript(const std::string& text, std::vector<TapScriptStep>& steps, std::string& error);

// The line of the first expect-call, or 0: such a script needs the stand-in's call log.
int firstCallExpectation(const std::vector<TapScriptStep>& steps);

// Plays a script against the running director and view, a frame at a time.
class TapScriptRunner {
public:
    // callLogPath: the stand-in server's call log, read by expect-call ("" when none).
    // drawShotsOnly: only the frames a shot takes are drawn (a headless run nobody watches).
    explicit TapScriptRunner(std::vector<TapScriptStep> steps, std::string callLogPath = std::string(),
                             bool drawShotsOnly = false);
    ~TapScriptRunner();
    TapScriptRunner(const TapScriptRunner&) = delete;
    TapScriptRunner& operator=(const TapScriptRunner&) = delete;

    // Lets that many frames pass before each tap, drag, press or typing, so that someone who
    // watches sees each screen before it is acted on (none by default).
    void pauseBeforeActions(unsigned int frames) { m_pauseFrames = frames; }

    // Called after each drawn frame. False once the script has ended, played through or
    // failed (logged).
    bool afterFrame();
    bool failed() const { return m_failed; }
    // Every command has run.
    bool finished() const { return m_next >= m_steps.size(); }
    // The line of the command to run next (0 once finished).
    int nextLine() const { return finished() ? 0 : m_steps[m_next].line; }

private:
    bool fail(const TapScriptStep& step, const std::string& why);
    // Runs the step on this frame; true when it is done.
    bool runStep(const TapScriptStep& step);
    void typeText(const std::string& text);
    bool drag(const TapScriptStep& step);
    bool expectText(const TapScriptStep& step);
    bool expectCall(const TapScriptStep& step);
    bool shot(const TapScriptStep& step);
    // Draws the coming frame only when a shot will take it (drawShotsOnly).
    void chooseDrawing();
    // Takes up the call log's complete lines written since the last read.
    void readCallLog();

    std::vector<TapScriptStep> m_steps;
    std::string m_callLogPath;
    std::size_t m_next = 0;
    unsigned int m_framesOnStep = 0;
    unsigned int m_pauseFrames = 0;
    unsigned int m_pausedOnStep = 0;
    bool m_shotArmed = false;
    bool m_shotWritten = false;
    // What covered the screen as the picture was taken ("" for nothing).
    std::string m_shotCovering;
    bool m_failed = false;
    bool m_drawShotsOnly = false;
    // The request names of the call log, in order, and how far the expectations have matched.
    std::vector<std::string> m_calls;
    std::size_t m_callsMatched = 0;
    std::streamoff m_callLogRead = 0;
};
