#pragma once

#include <cstdarg>

#include "engine/core/TDLayer.h"

namespace tide {

class TDArray;
class TDMenuItem;

enum TDMenuState {
    kTDMenuWaiting = 0,
    kTDMenuTracking = 1,
};

// A full-window layer that turns one finger's touches into item callbacks: a touch that
// begins on an enabled, visible item selects it, moving re-targets the selection, lifting
// over the selected item activates it. Its items are its children; the first child under
// the finger wins. Registers at touch priority 0 and swallows what it claims; a second
// finger is refused while one is tracked.
class TDMenu : public TDLayerRGBA {
public:
    // Each returns an autoreleased menu.
    static TDMenu* create();
    // Null-terminated; a null first item gives an empty menu.
    static TDMenu* createWithItemList(TDMenuItem* item, ...);
    static TDMenu* createWithItems(TDMenuItem* firstItem, va_list items);
    static TDMenu* createWithItem(TDMenuItem* item);
    // The items in array order, z order their index; a null array gives an empty menu.
    static TDMenu* createWithArray(TDArray* items);

    TDMenu() = default;

    bool init() override;
    bool initWithArray(TDArray* items);

    // Forgets the selection when the selected item goes.
    using TDLayerRGBA::removeChild;
    void removeChild(TDNode* child, bool cleanup) override;
    using TDLayerRGBA::removeAllChildrenWithCleanup;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // A tracked touch is let go: its item is unselected.
    void onExit() override;

    bool tdTouchBegan(TDTouch* touch, TDEvent* event) override;
    void tdTouchMoved(TDTouch* touch, TDEvent* event) override;
    void tdTouchEnded(TDTouch* touch, TDEvent* event) override;
    void tdTouchCancelled(TDTouch* touch, TDEvent* event) override;
    // A targeted, swallowing handler at the menu's touch priority.
    void registerWithTouchDispatcher() override;

    // A disabled menu claims no new touch; one already tracked completes.
    virtual bool isEnabled() const;
    virtual void setEnabled(bool enabled);

    TDMenuState getState() const { return m_eState; }
    TDMenuItem* getSelectedItem() const { return m_pSelectedItem; }

protected:
    // The first enabled, visible item whose content rectangle holds the touch.
    TDMenuItem* itemForTouch(TDTouch* touch);

    bool m_bEnabled = false;
    TDMenuState m_eState = kTDMenuWaiting;
    TDMenuItem* m_pSelectedItem = nullptr;  // borrowed: one of the children
};

}  // namespace tide
