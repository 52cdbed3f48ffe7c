#pragma once

#include <functional>

#include "engine/core/TDWeakRef.h"
#include "shell/kit/ScreenHelper.h"

namespace tide::extension {
class TDBAnimationManager;
}

// The one pop-up a screen shows over itself (a result, a claim, a worship answer): read from
// its layout with the screen as owner, added to the screen, and closed through its "out"
// timeline. While "out" runs the slot is closing, and the screen's buttons do nothing
// (isClosing), so a second tap cannot close twice or open another one on top:
//
//     void ActivityWorshipLayer::onClose(...)
//     {
//         if (m_popup->isClosing()) return;
//         if (m_popup->isOpen()) { m_popup->close(); return; }
//         leaveWithTimeline("out");
//     }
//
// A ScreenHelper: the pop-up goes with the screen, and an "out" ending after the screen has
// gone reaches nothing. Main thread only.
class PopupSlot : public ScreenHelper {
public:
    // The slot (borrowed: a child of the screen), empty; null after a log line without a
    // screen.
    static PopupSlot* attach(tide::TDNode* screen);

    // Reads the layout (with the screen as owner) and adds its root to the screen at z; a
    // pop-up still open is removed at once first. The pop-up, or null when the layout does not
    // load (logged by the reader) or the slot is closing one (logged).
    tide::TDNode* open(const char* layout, int zOrder = 0);
    // The open pop-up (also while closing), or null.
    tide::TDNode* popup();
    bool isOpen() { return popup() != nullptr; }
    // The pop-up's "out" runs: every button of the screen waits.
    bool isClosing() const { return m_closing; }
    // The open pop-up's timeline player (to run "in" and the like), or null.
    tide::extension::TDBAnimationManager* timelines();
    // Runs the pop-up's "out" and removes it when that ends (at once when it has none). False
    // with nothing open or while already closing.
    bool close();
    // Called once each pop-up has gone by close.
    void setOnClosed(std::function<void()> onClosed) { m_onClosed = std::move(onClosed); }

    void cleanup() override;

private:
    PopupSlot() = default;
    void onOutEnded();
    void removePopup();

    tide::TDWeakRef m_popup;
    std::function<void()> m_onClosed;
    bool m_closing = false;
};
