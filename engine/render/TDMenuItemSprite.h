#pragma once

#include "engine/render/TDMenuItem.h"

namespace tide {

// Tags of a sprite item's images among its children.
constexpr int kNormalTag = 1;
constexpr int kSelectedTag = 2;
constexpr int kDisabledTag = 3;

// A menu item of up to three images, each a child anchored at its lower left: the normal
// one, shown while pressed the selected one, and while disabled the disabled one (the
// normal one when there is none). The item takes the normal image's size.
class TDMenuItemSprite : public TDMenuItem {
public:
    TDMenuItemSprite() = default;

    // Any image may be null.
    bool initWithNormalSprite(TDNode* normalSprite, TDNode* selectedSprite, TDNode* disabledSprite, TDObject* target,
                              SEL_MenuHandler selector);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    // Each setter replaces the image of its slot, removing the old one with clean-up; the
    // node a slot already holds (or, for the selected and disabled slots, the normal image)
    // changes nothing.
    virtual TDNode* getNormalImage() const;
    virtual void setNormalImage(TDNode* image);
    virtual TDNode* getSelectedImage() const;
    virtual void setSelectedImage(TDNode* image);
    virtual TDNode* getDisabledImage() const;
    virtual void setDisabledImage(TDNode* image);
    // Shows the image the enabled state calls for.
    virtual void updateImagesVisibility();

protected:
    TDNode* m_pNormalImage = nullptr;    // borrowed: held as a child
    TDNode* m_pSelectedImage = nullptr;  // borrowed: held as a child
    TDNode* m_pDisabledImage = nullptr;  // borrowed: held as a child

private:
    // Puts image in a slot under tag; false when it is what the slot holds.
    bool replaceImage(TDNode** slot, TDNode* image, int tag);
    // The selected or disabled slot: the normal image is never put there.
    void replaceStateImage(TDNode** slot, TDNode* image, int tag);
};

}  // namespace tide
