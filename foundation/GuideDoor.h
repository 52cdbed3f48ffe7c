#pragma once

#include <functional>
#include <string>

// The newbie guide as every other screen and the scene flow reach it: whether a guide kind is
// still to do and armed, showing and continuing its steps, and running something once the
// server has confirmed the step on show. The guide screens install the answer
// (installDoor<GuideDoor>, foundation/Door.h); the built-in one has no guide: nothing is
// unfinished, armed or shown, so every wrapper below is harmless without one. Main thread only.
class GuideDoor {
public:
    virtual ~GuideDoor() = default;
    // The guide's layer is on screen (lists stop scrolling, dialogs skip their entrance).
    virtual bool isShown();
    virtual bool isUnfinished(int guideKind);
    // The progress key of the guide kind ("" when unknown).
    virtual std::string name(int guideKind);
    virtual bool isArmed(int guideKind);
    // Marks the guide kind as started without showing a step (a badge that leads to the guide).
    virtual void arm(int guideKind);
    virtual void disarm(int guideKind);
    virtual void disarmAll();
    // Arms the guide kind and shows its current step.
    virtual void armAndShow(int guideKind);
    // Shows the current step of the guide kind on the guide layer.
    virtual void showStep(int guideKind);
    // Reports the step on show and moves the guide kind on, with the step's voice line or not.
    virtual void continueGuide(int guideKind, bool playVoice);
    // Runs done once the server has confirmed the next report, and hides the guide layer until
    // then. The built-in one runs it at once.
    virtual void runAfterStep(std::function<void()> done);
    // Shows or hides the highlight, the hands and the hints of the step on show (a screen busy
    // with an effect of its own); nothing while the guide layer is not up.
    virtual void setButtonsEnabled(bool enabled);
};

// ---- the wrappers screens use ----

// Continues the guide kind, with its voice line, when it is unfinished.
void continueGuideIfUnfinished(int guideKind);
// Continues the guide kind, with its voice line, when it is unfinished and armed.
void continueGuideIfArmed(int guideKind);
// Shows the guide kind's step when it is unfinished and armed.
void showGuideStepIfArmed(int guideKind);
// Arms and shows the guide kind when it is unfinished.
void armAndShowGuideIfUnfinished(int guideKind);
// When the guide kind is unfinished and armed: continues it (without its voice line) and runs
// then once the server has confirmed the step; otherwise runs then at once. For work that must
// wait for the step (a fight, leaving the screen).
void runAfterGuide(int guideKind, std::function<void()> then);
