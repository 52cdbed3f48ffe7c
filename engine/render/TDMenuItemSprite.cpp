/*
 * Shows one of up to three image children according to the item's state. The setters change a slot
 * through replaceImage() and then work out visibility from the enabled flag, while selected() and
 * unselected() switch the images directly. The slots are borrowed pointers, so a slot and the
 * child list have to change together.
 */
#include "engine/render/TDMenuItemSprite.h"

namespace tide {

namespace {

void show(TDNode* image, bool visible)
{
    if (image != nullptr) {
        image->setVisible(visible);
    }
}

}  // namespace

bool TDMenuItemSprite::initWithNormalSprite(TDNode* normalSprite, TDNode* selectedSprite, TDNode* disabledSprite,
                                            TDObject* target, SEL_MenuHandler selector)
{
    initWithTarget(target, selector);
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    // setNormalImage() sizes the item only when its slot changes; this also covers a second
    // initialisation with the node already held.
    if (m_pNormalImage != nullptr) {
        setContentSize(m_pNormalImage->getContentSize());
    }
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

bool TDMenuItemSprite::replaceImage(TDNode** slot, TDNode* image, int tag)
{
    // Going on with the node already held would add it and then remove it as the old image,
    // leaving the slot pointing at a node that is no longer a child.
    if (image == *slot) {
        return false;
    }
    if (image != nullptr) {
        addChild(image, 0, tag);
        image->setAnchorPoint(TDPoint(0.0f, 0.0f));
    }
    if (*slot != nullptr) {
        removeChild(*slot, true);
    }
    *slot = image;
    return true;
}

TDNode* TDMenuItemSprite::getNormalImage() const
{
    return m_pNormalImage;
}

void TDMenuItemSprite::setNormalImage(TDNode* image)
{
    if (!replaceImage(&m_pNormalImage, image, kNormalTag)) {
        return;
    }
    if (image != nullptr) {
        setContentSize(image->getContentSize());
    }
    updateImagesVisibility();
}

TDNode* TDMenuItemSprite::getSelectedImage() const
{
    return m_pSelectedImage;
}

void TDMenuItemSprite::setSelectedImage(TDNode* image)
{
    replaceStateImage(&m_pSelectedImage, image, kSelectedTag);
}

TDNode* TDMenuItemSprite::getDisabledImage() const
{
    return m_pDisabledImage;
}

void TDMenuItemSprite::setDisabledImage(TDNode* image)
{
    replaceStateImage(&m_pDisabledImage, image, kDisabledTag);
}

void TDMenuItemSprite::replaceStateImage(TDNode** slot, TDNode* image, int tag)
{
    // With one node in both slots, the enabled state would show it as the normal image and then
    // hide it as the selected one. The slot keeps what it held; null still clears it.
    if (image != nullptr && image == m_pNormalImage) {
        return;
    }
    if (replaceImage(slot, image, tag)) {
        updateImagesVisibility();
    }
}

void TDMenuItemSprite::updateImagesVisibility()
{
    // A press is not considered here: an image replaced during one brings the normal image back
    // until the next selected().
    if (m_bEnabled) {
        show(m_pNormalImage, true);
        show(m_pSelectedImage, false);
        show(m_pDisabledImage, false);
    } else if (m_pDisabledImage != nullptr) {
        show(m_pNormalImage, false);
        show(m_pSelectedImage, false);
        show(m_pDisabledImage, true);
    } else {
        show(m_pNormalImage, true);
        show(m_pSelectedImage, false);
    }
}

void TDMenuItemSprite::selected()
{
    TDMenuItem::selected();
    if (m_pNormalImage == nullptr) {
        return;
    }
    show(m_pDisabledImage, false);
    if (m_pSelectedImage != nullptr) {
        show(m_pNormalImage, false);
        show(m_pSelectedImage, true);
    } else {
        show(m_pNormalImage, true);
    }
}

void TDMenuItemSprite::unselected()
{
    TDMenuItem::unselected();
    if (m_pNormalImage == nullptr) {
        return;
    }
    show(m_pNormalImage, true);
    show(m_pSelectedImage, false);
    show(m_pDisabledImage, false);
}

void TDMenuItemSprite::setEnabled(bool enabled)
{
    if (enabled != m_bEnabled) {
        TDMenuItem::setEnabled(enabled);
        // Reads m_bEnabled, so the base has to take the new state first.
        updateImagesVisibility();
    }
}

}  // namespace tide
