#pragma once

#include <functional>

#include "engine/core/TDNode.h"
#include "engine/core/TDWeakRef.h"

// The base of the kit's helpers that tick or wait on a screen's behalf (countdowns, list
// builders, tab frames, pop-up slots): a hidden node the screen owns as its child. So a helper
// pauses while its screen is off the running scene, stops when the screen is closed (clean-up
// ends its timers and timelines) and goes with it. A timer or timeline callback that still
// comes afterwards asks screen() first and finds nothing. Main thread only.
class ScreenHelper : public tide::TDNode {
protected:
    // How a helper's attach makes it: the new helper initialised, autoreleased and joined to
    // the screen; without a screen, null after a log line under what (the helper dropped).
    template <typename Helper>
    static Helper* joinNew(Helper* helper, tide::TDNode* screen, const char* what)
    {
        if (screen == nullptr) {
            logNoScreen(what);
            helper->release();
            return nullptr;
        }
        helper->init();
        helper->autorelease();
        helper->joinScreen(screen);
        return helper;
    }
    // Joins the screen as a hidden child (the screen must not be null).
    void joinScreen(tide::TDNode* screen);
    // The screen while this helper is still its child, else null.
    tide::TDNode* screen();
    // Calls the screen's callback while this helper is kept alive, so that the screen may close
    // itself (and drop this helper) inside it. Nothing for an empty callback.
    void callScreen(const std::function<void()>& callback);

private:
    static void logNoScreen(const char* what);

    tide::TDWeakRef m_screen;
};
