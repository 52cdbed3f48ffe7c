/*
 * Supplies the answers that stand while no guide is installed, and free helpers that ask whichever
 * guide door<GuideDoor>() returns. The built-in answers report no guide as unfinished or armed, so
 * the helpers skip their guide calls and runAfterGuide goes straight to its callback. The showing
 * and continuing methods here only log the guide number they were asked for.
 */
#include "shell/common/GuideDoor.h"

#include <utility>

#include "engine/platform/TDLog.h"
#include "shell/common/Door.h"

bool GuideDoor::isShown()
{
    return false;
}

bool GuideDoor::isUnfinished(int /*guideKind*/)
{
    return false;
}

std::string GuideDoor::name(int /*guideKind*/)
{
    return std::string();
}

bool GuideDoor::isArmed(int /*guideKind*/)
{
    return false;
}

void GuideDoor::disarmAll() {}

void GuideDoor::armAndShow(int guideKind)
{
    tide::logMessage("guide: no guide is installed to show guide %d", guideKind);
}

void GuideDoor::showStep(int guideKind)
{
    tide::logMessage("guide: no guide is installed to show a step of guide %d", guideKind);
}

void GuideDoor::continueGuide(int guideKind, int context)
{
    tide::logMessage("guide: no guide is installed to continue guide %d (context %d)", guideKind, context);
}

// With no step to wait for, done runs before this returns; an empty function is skipped.
void GuideDoor::runAfterStep(std::function<void()> done)
{
    if (done) {
        done();
    }
}

void continueGuideIfUnfinished(int guideKind, int context)
{
    GuideDoor* guide = door<GuideDoor>();
    if (guide->isUnfinished(guideKind)) {
        guide->continueGuide(guideKind, context);
    }
}

void showGuideStepIfArmed(int guideKind)
{
    GuideDoor* guide = door<GuideDoor>();
    if (guide->isUnfinished(guideKind) && guide->isArmed(guideKind)) {
        guide->showStep(guideKind);
    }
}

void armAndShowGuideIfUnfinished(int guideKind)
{
    GuideDoor* guide = door<GuideDoor>();
    if (guide->isUnfinished(guideKind)) {
        guide->armAndShow(guideKind);
    }
}

void runAfterGuide(int guideKind, int context, std::function<void()> then)
{
    GuideDoor* guide = door<GuideDoor>();
    // Both answers must be yes: an unfinished guide that is not armed does not hold the callback
    // back. The callback is handed over before the guide continues, and is moved only in this
    // branch, so the other one can still call it.
    if (guide->isUnfinished(guideKind) && guide->isArmed(guideKind)) {
        guide->runAfterStep(std::move(then));
        guide->continueGuide(guideKind, context);
    } else if (then) {
        then();
    }
}
