#pragma once

#include "engine/render/TDMenuItem.h"

namespace tide {

// Tag of the zoom a label item runs while pressed.
constexpr int kTDMenuItemZoomTag = static_cast<int>(0xC0C05002u);

// A menu item showing a label (any node with colour): pressed, it zooms to 1.2 times its
// scale in 0.1 s and back when released; disabled, the label turns the disabled colour
// (126, 126, 126 unless set) and gets its own colour back when enabled again.
class TDMenuItemLabel : public TDMenuItem {
public:
    // Autoreleased.
    static TDMenuItemLabel* create(TDNode* label, TDObject* target, SEL_MenuHandler selector);

    TDMenuItemLabel() = default;

    bool initWithLabel(TDNode* label, TDObject* target, SEL_MenuHandler selector);

    // Stops the zoom and snaps back to the scale before it, then calls back.
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    virtual const tdColor3B& getDisabledColor() const;
    virtual void setDisabledColor(const tdColor3B& color);
    virtual TDNode* getLabel() const;
    // The label becomes the only child shown, anchored at its lower left, and the item
    // takes its size; the old label goes (with clean-up). The label already held changes
    // nothing.
    virtual void setLabel(TDNode* label);

private:
    tdColor3B m_tDisabledColor = {126, 126, 126};
    TDNode* m_pLabel = nullptr;  // borrowed: held as a child
    tdColor3B m_tColorBackup = kColorWhite;
    float m_fOriginalScale = 0.0f;
};

}  // namespace tide
