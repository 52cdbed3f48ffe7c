/*
 * Runs a menu item around one label child: press and release animate the item's own scale, while
 * disabling and enabling swap the label's colour. Both zooms carry one tag, so a press or a
 * release can find the one in progress. selected() records the resting scale that unselected() and
 * activate() go back to.
 */
#include "engine/render/TDMenuItemLabel.h"

#include "engine/core/TDActionInterval.h"

namespace tide {

namespace {

constexpr float kZoomDuration = 0.1f;
constexpr float kZoomFactor = 1.2f;

}  // namespace

TDMenuItemLabel* TDMenuItemLabel::create(TDNode* label, TDObject* target, SEL_MenuHandler selector)
{
    TDMenuItemLabel* item = new TDMenuItemLabel();
    item->initWithLabel(label, target, selector);
    item->autorelease();
    return item;
}

bool TDMenuItemLabel::initWithLabel(TDNode* label, TDObject* target, SEL_MenuHandler selector)
{
    initWithTarget(target, selector);
    // Gives activate() and unselected() a scale to go to when no press has recorded one; the
    // member's default of 0 would shrink the item to nothing.
    m_fOriginalScale = 1.0f;
    m_tColorBackup = kColorWhite;
    setDisabledColor(tdColor3B{126, 126, 126});
    setLabel(label);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

const tdColor3B& TDMenuItemLabel::getDisabledColor() const
{
    return m_tDisabledColor;
}

void TDMenuItemLabel::setDisabledColor(const tdColor3B& color)
{
    m_tDisabledColor = color;
}

TDNode* TDMenuItemLabel::getLabel() const
{
    return m_pLabel;
}

void TDMenuItemLabel::setLabel(TDNode* label)
{
    if (label == m_pLabel) {
        return;  // removing the old label would remove this one
    }
    if (label != nullptr) {
        addChild(label);
        label->setAnchorPoint(TDPoint(0.0f, 0.0f));
        setContentSize(label->getContentSize());
    }
    if (m_pLabel != nullptr) {
        removeChild(m_pLabel, true);
    }
    m_pLabel = label;
}

void TDMenuItemLabel::activate()
{
    if (!m_bEnabled) {
        return;
    }
    // The zoom has to stop before the scale is set, or its next step would overwrite it.
    stopAllActions();
    setScale(m_fOriginalScale);
    TDMenuItem::activate();
}

void TDMenuItemLabel::selected()
{
    if (!m_bEnabled) {
        return;
    }
    TDMenuItem::selected();
    if (TDAction* zoom = getActionByTag(kTDMenuItemZoomTag)) {
        // A press during the zoom keeps the scale from before the first press.
        stopAction(zoom);
    } else {
        m_fOriginalScale = getScale();
    }
    // With a resting scale of 1, a second press while the zoom out stands at 1.1 aims at 1.2
    // again, not at 1.32.
    TDAction* zoomIn = TDScaleTo::create(kZoomDuration, m_fOriginalScale * kZoomFactor);
    zoomIn->setTag(kTDMenuItemZoomTag);
    runAction(zoomIn);
}

void TDMenuItemLabel::unselected()
{
    if (!m_bEnabled) {
        return;
    }
    TDMenuItem::unselected();
    stopActionByTag(kTDMenuItemZoomTag);
    TDAction* zoomOut = TDScaleTo::create(kZoomDuration, m_fOriginalScale);
    zoomOut->setTag(kTDMenuItemZoomTag);
    runAction(zoomOut);
}

void TDMenuItemLabel::setEnabled(bool enabled)
{
    // Disabling twice must not back up the disabled colour over the label's own.
    if (enabled != m_bEnabled) {
        if (auto* label = dynamic_cast<TDRGBAProtocol*>(m_pLabel)) {
            if (enabled) {
                label->setColor(m_tColorBackup);
            } else {
                m_tColorBackup = label->getColor();
                label->setColor(m_tDisabledColor);
            }
        }
    }
    TDMenuItem::setEnabled(enabled);
}

}  // namespace tide
