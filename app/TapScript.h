#pragma once

#include <string>
#include <vector>

// A tap script drives the program as a player would, one command a line ('#' starts a
// comment):
//
//     wait LoginLayer          until a node of that class shows on the running scene
//     wait MainCityScene 1800  ... giving up after that many frames (default 900)
//     frames 30                let 30 frames pass
//     tap 480 470              a finger down and up at a view point (origin top left)
//     shot login.png           write the next frame to a picture (PNG or JPEG by its name)
//
// Each command starts on the frame after the one before ended.

struct TapScriptStep {
    enum class Kind { Wait, Frames, Tap, Shot };
    Kind kind = Kind::Frames;
    int line = 0;
    // Wait: the class name; Shot: the picture's path.
    std::string text;
    // Wait: the most frames to wait; Frames: how many.
    unsigned int frames = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// Reads a script; false with the first mistake ("line 3: ...") in error.
bool parseTapScript(const std::string& text, std::vector<TapScriptStep>& steps, std::string& error);

// Plays a script against the running director and view, a frame at a time.
class TapScriptRunner {
public:
    explicit TapScriptRunner(std::vector<TapScriptStep> steps);
    ~TapScriptRunner();
    TapScriptRunner(const TapScriptRunner&) = delete;
    TapScriptRunner& operator=(const TapScriptRunner&) = delete;

    // Called after each drawn frame. False once the script has ended, played through or
    // failed (a wait that ran out, a picture not written: logged).
    bool afterFrame();
    bool failed() const { return m_failed; }
    // Every command has run.
    bool finished() const { return m_next >= m_steps.size(); }
    // The line of the command to run next (0 once finished).
    int nextLine() const { return finished() ? 0 : m_steps[m_next].line; }

private:
    bool fail(const TapScriptStep& step, const std::string& why);

    std::vector<TapScriptStep> m_steps;
    std::size_t m_next = 0;
    unsigned int m_framesOnStep = 0;
    bool m_shotArmed = false;
    bool m_shotWritten = false;
    bool m_failed = false;
};
