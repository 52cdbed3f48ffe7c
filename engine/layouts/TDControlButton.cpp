#include "engine/layouts/TDControlButton.h"

#include "engine/layouts/TDScale9Sprite.h"

namespace tide::extension {

bool TDControlButton::initWithBackgroundSprite(TDScale9Sprite* sprite)
{
    if (sprite == nullptr || !TDControl::init()) {
        return false;
    }
    m_parentInited = true;
    setTouchEnabled(true);
    m_isPushed = false;
    m_zoomOnTouchDown = true;
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(TDPoint(0.5f, 0.5f));
    m_backgroundSprite = sprite;
    sprite->setAnchorPoint(TDPoint(0.5f, 0.5f));
    addChild(sprite);
    setPreferredSize(kSizeZero);
    return true;
}

void TDControlButton::setPreferredSize(const TDSize& size)
{
    m_preferredSize = size;
    if ((size.width != 0 || size.height != 0) && m_backgroundSprite != nullptr) {
        m_backgroundSprite->setPreferredSize(size);
    }
    needsLayout();
}

void TDControlButton::setHighlighted(bool highlighted)
{
    m_state = highlighted ? kControlStateHighlighted : kControlStateNormal;
    TDControl::setHighlighted(highlighted);
}

void TDControlButton::needsLayout()
{
    if (!m_parentInited || m_backgroundSprite == nullptr) {
        return;
    }
    const TDSize size = m_backgroundSprite->getContentSize();
    setContentSize(size);
    m_backgroundSprite->setPosition(TDPoint(size.width / 2, size.height / 2));
}

bool TDControlButton::tdTouchBegan(TDTouch* touch, TDEvent* /*event*/)
{
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !hasVisibleParents()) {
        return false;
    }
    m_isPushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(kControlEventTouchDown);
    return true;
}

void TDControlButton::tdTouchMoved(TDTouch* touch, TDEvent* /*event*/)
{
    if (!isEnabled() || !m_isPushed || isSelected()) {
        if (isHighlighted()) {
            setHighlighted(false);
        }
        return;
    }
    const bool inside = isTouchInside(touch);
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(kControlEventTouchDragEnter);
    } else if (inside) {
        sendActionsForControlEvents(kControlEventTouchDragInside);
    } else if (isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(kControlEventTouchDragExit);
    } else {
        sendActionsForControlEvents(kControlEventTouchDragOutside);
    }
}

void TDControlButton::tdTouchEnded(TDTouch* touch, TDEvent* /*event*/)
{
    m_isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(isTouchInside(touch) ? kControlEventTouchUpInside : kControlEventTouchUpOutside);
}

void TDControlButton::tdTouchCancelled(TDTouch* /*touch*/, TDEvent* /*event*/)
{
    m_isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(kControlEventTouchCancel);
}

}  // namespace tide::extension
