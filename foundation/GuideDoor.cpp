/*
 * Supplies the guide's behaviour when none is installed, and the wrappers through which screens
 * drive whichever guide is. Each wrapper fetches the door afresh and asks about the guide kind's
 * state before acting. The defaults answer false there, so the wrappers never reach the logging
 * defaults, and work handed to runAfterGuide runs at once.
 */
#include "foundation/GuideDoor.h"

#include <utility>

#include "base/TDLog.h"
#include "engine/layouts/HGListGuideDoor.h"
#include "foundation/Door.h"

bool GuideDoor::isShown()
{
    // The engine's lists ask the same question of the guide; both answers agree.
    return isNewbieGuideShown();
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

void GuideDoor::arm(int /*guideKind*/) {}

void GuideDoor::disarm(int /*guideKind*/) {}

void GuideDoor::disarmAll() {}

void GuideDoor::armAndShow(int guideKind)
{
    tide::logMessage("guide: no guide is installed to show guide %d", guideKind);
}

void GuideDoor::showStep(int guideKind)
{
    tide::logMessage("guide: no guide is installed to show a step of guide %d", guideKind);
}

void GuideDoor::continueGuide(int guideKind, bool /*playVoice*/)
{
    tide::logMessage("guide: no guide is installed to continue guide %d", guideKind);
}

void GuideDoor::runAfterStep(std::function<void()> done)
{
    // An empty function is allowed and skipped, as calling one would throw.
    if (done) {
        done();
    }
}

void GuideDoor::setButtonsEnabled(bool /*enabled*/) {}

void continueGuideIfUnfinished(int guideKind)
{
    GuideDoor* guide = door<GuideDoor>();
    if (guide->isUnfinished(guideKind)) {
        guide->continueGuide(guideKind, true);
    }
}

void continueGuideIfArmed(int guideKind)
{
    GuideDoor* guide = door<GuideDoor>();
    if (guide->isUnfinished(guideKind) && guide->isArmed(guideKind)) {
        guide->continueGuide(guideKind, true);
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

void runAfterGuide(int guideKind, std::function<void()> then)
{
    GuideDoor* guide = door<GuideDoor>();
    if (guide->isUnfinished(guideKind) && guide->isArmed(guideKind)) {
        // The work must be registered before the guide continues, because it waits for the next
        // report and continueGuide makes that report. In the other order it would miss this step's
        // confirmation.
        guide->runAfterStep(std::move(then));
        guide->continueGuide(guideKind, false);
    } else if (then) {
        // Reached with the function still intact, since only the other branch moves it away.
        then();
    }
}
