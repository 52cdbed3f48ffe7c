#pragma once

#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Door.h"
#include "foundation/GuideDoor.h"

namespace tide::test {

// The newbie guide as a test sets it, installed as the guide's door while it lives: shown or
// not, the kinds still to do and those armed. What the screens ask of it is noted in order:
// "arm 3", "show 3" (armAndShow notes both), "continue 5" ("continue 5 quietly" without the
// step's voice line), "after step", "disarm 2", "disarm all", "buttons on" and "buttons off".
// Work handed to runAfterStep runs at once, or, with holdSteps, when the test confirms the step.
class RecordingGuide : public GuideDoor {
public:
    RecordingGuide() { installDoor<GuideDoor>(this); }
    ~RecordingGuide() override { installDoor<GuideDoor>(nullptr); }
    RecordingGuide(const RecordingGuide&) = delete;
    RecordingGuide& operator=(const RecordingGuide&) = delete;

    bool isShown() override { return shown; }
    bool isUnfinished(int kind) override { return unfinished.count(kind) != 0; }
    std::string name(int kind) override { return "guide_" + std::to_string(kind); }
    bool isArmed(int kind) override { return armed.count(kind) != 0; }
    void arm(int kind) override
    {
        armed.insert(kind);
        note("arm", kind);
    }
    void disarm(int kind) override
    {
        armed.erase(kind);
        note("disarm", kind);
    }
    void disarmAll() override
    {
        armed.clear();
        calls.push_back("disarm all");
    }
    void armAndShow(int kind) override
    {
        arm(kind);
        showStep(kind);
    }
    void showStep(int kind) override { note("show", kind); }
    void continueGuide(int kind, bool playVoice) override
    {
        note("continue", kind);
        if (!playVoice) {
            calls.back() += " quietly";
        }
    }
    void runAfterStep(std::function<void()> done) override
    {
        calls.push_back("after step");
        if (!holdSteps) {
            done();
            return;
        }
        m_afterStep = std::move(done);
    }
    void setButtonsEnabled(bool enabled) override { calls.push_back(enabled ? "buttons on" : "buttons off"); }

    // The server confirms the step on show: the work held for it runs.
    void confirm()
    {
        std::function<void()> done = std::move(m_afterStep);
        m_afterStep = nullptr;
        if (done) {
            done();
        }
    }

    // The kinds of the calls noted as what ("continue", "show", ...), in order.
    std::vector<int> kindsOf(const std::string& what) const
    {
        std::vector<int> kinds;
        for (const std::string& call : calls) {
            if (call.compare(0, what.size() + 1, what + " ") == 0 && call.size() > what.size() + 1 &&
                std::isdigit(static_cast<unsigned char>(call[what.size() + 1])) != 0) {
                kinds.push_back(std::stoi(call.substr(what.size() + 1)));
            }
        }
        return kinds;
    }

    bool shown = false;
    std::set<int> unfinished;
    std::set<int> armed;
    bool holdSteps = false;
    std::vector<std::string> calls;

private:
    void note(const char* what, int kind) { calls.push_back(std::string(what) + " " + std::to_string(kind)); }

    std::function<void()> m_afterStep;
};

}  // namespace tide::test
