/*
 * Turns every touch callback into one line of text, so a test can compare whole dispatches, their
 * order and their number as strings. The four callbacks share one formatter and differ only in the
 * phase word; an empty set still adds a line, such as "cancelled:".
 */
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/EGLTouchDelegate.h"
#include "engine/core/TDSet.h"
#include "engine/core/TDTouch.h"

namespace tide::test {

// Records each dispatch as "phase:slot@x,y ..." with the touches sorted by slot.
class RecordingTouchDelegate : public EGLTouchDelegate {
public:
    void touchesBegan(TDSet* touches, TDEvent*) override { record("began", touches); }
    void touchesMoved(TDSet* touches, TDEvent*) override { record("moved", touches); }
    void touchesEnded(TDSet* touches, TDEvent*) override { record("ended", touches); }
    void touchesCancelled(TDSet* touches, TDEvent*) override { record("cancelled", touches); }

    std::vector<std::string> calls;

private:
    void record(const char* phase, TDSet* touches)
    {
        std::vector<TDTouch*> sorted;
        for (TDObject* object : *touches) {
            // The cast is unchecked: the set must hold nothing but TDTouch objects.
            sorted.push_back(static_cast<TDTouch*>(object));
        }
        // The set's own order is not relied on; sorting by slot keeps the expected strings stable.
        std::sort(sorted.begin(), sorted.end(), [](TDTouch* a, TDTouch* b) { return a->getID() < b->getID(); });
        std::string text = phase;
        text += ":";
        for (TDTouch* touch : sorted) {
            char buffer[64];
            std::snprintf(buffer, sizeof(buffer), " %d@%.2f,%.2f", touch->getID(), touch->getLocationInView().x,
                          touch->getLocationInView().y);
            text += buffer;
        }
        calls.push_back(text);
    }
};

}  // namespace tide::test
