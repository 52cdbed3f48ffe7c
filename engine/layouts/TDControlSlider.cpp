/*
 * Turns touches into values, and values into the thumb's place and the width of the progress
 * sprite. A touch is brought into node space, kept on the track, mapped to a value and given to
 * setValue, which clamps it, lays the sprites out and sends value changed. The range setters end
 * in setValue too, so they also send the event. The touch handlers set the touch-ended flag before
 * they call setValue, so that a listener can read it during the event.
 */
#include "engine/layouts/TDControlSlider.h"

#include <algorithm>

#include "base/TDLog.h"
#include "engine/core/TDAction.h"
#include "engine/layouts/TDBRetain.h"
#include "engine/render/TDSprite.h"

namespace tide::extension {

namespace {

constexpr GLubyte kDisabledThumbOpacity = 128;
// Tint of the thumb while it is held; both ways of letting go put it back to white.
constexpr tdColor3B kPressedThumbColor = {166, 166, 166};

}  // namespace

TDControlSlider* TDControlSlider::create(TDSprite* backgroundSprite, TDSprite* progressSprite, TDSprite* thumbSprite)
{
    TDControlSlider* slider = new TDControlSlider();
    return autoreleased(slider, slider->initWithSprites(backgroundSprite, progressSprite, thumbSprite));
}

TDControlSlider::~TDControlSlider()
{
    // These give back the slider's own references, apart from those it holds on the sprites as
    // children.
    safeRelease(m_pThumbSprite);
    safeRelease(m_pProgressSprite);
    safeRelease(m_pBackgroundSprite);
}

bool TDControlSlider::initWithSprites(TDSprite* backgroundSprite, TDSprite* progressSprite, TDSprite* thumbSprite)
{
    if (backgroundSprite == nullptr || progressSprite == nullptr || thumbSprite == nullptr) {
        logMessage("TDControlSlider: a slider needs a track, a progress sprite and a thumb");
        return false;
    }
    if (!TDControl::init()) {
        return false;
    }
    setIgnoreAnchorPointForPosition(false);
    setTouchEnabled(true);
    setBackgroundSprite(backgroundSprite);
    setProgressSprite(progressSprite);
    setThumbSprite(thumbSprite);

    // Both boxes are taken where the sprites stand on arrival, so this has to come before they are
    // placed. A 200 by 10 track and a 30 by 40 thumb centred on the same point give a 200 by 40
    // slider.
    const TDRect box = rectUnion(backgroundSprite->boundingBox(), thumbSprite->boundingBox());
    setContentSize(box.size);
    const TDSize& size = getContentSize();
    backgroundSprite->setAnchorPoint(TDPoint(0.5f, 0.5f));
    backgroundSprite->setPosition(TDPoint(size.width / 2, size.height / 2));
    addChild(backgroundSprite);
    // Anchored at its left edge, so that cutting the width moves only the right end.
    progressSprite->setAnchorPoint(TDPoint(0, 0.5f));
    progressSprite->setPosition(TDPoint(0, size.height / 2));
    addChild(progressSprite);
    thumbSprite->setPosition(TDPoint(0, size.height / 2));
    addChild(thumbSprite);

    m_fMinimumValue = 0;
    m_fMaximumValue = 1;
    // Has to come after the sprites and the range are set, since the layout it triggers needs
    // both.
    setValue(0);
    return true;
}

void TDControlSlider::setThumbSprite(TDSprite* sprite)
{
    assignRetained(m_pThumbSprite, sprite);
}

void TDControlSlider::setProgressSprite(TDSprite* sprite)
{
    assignRetained(m_pProgressSprite, sprite);
}

void TDControlSlider::setBackgroundSprite(TDSprite* sprite)
{
    assignRetained(m_pBackgroundSprite, sprite);
}

void TDControlSlider::setValue(float value)
{
    // The upper bound is applied last and would win if the two ever crossed. In a range of 0 to 1,
    // 1.7 becomes 1 and -0.3 becomes 0.
    m_fValue = std::min(std::max(value, m_fMinimumValue), m_fMaximumValue);
    // Laid out before the event, so listeners find the thumb already in its new place.
    needsLayout();
    sendActionsForControlEvents(kTDControlEventValueChanged);
}

void TDControlSlider::setMinimumValue(float value)
{
    // Overwrites the allowed minimum as well, so a narrower one has to be set after this call.
    // From a range of 0 to 1 with value 0, a minimum of 5 moves the maximum to 6 and the value to
    // 5.
    m_fMinimumValue = m_fMinimumAllowedValue = value;
    if (m_fMinimumValue >= m_fMaximumValue) {
        m_fMaximumValue = m_fMinimumValue + 1.0f;
    }
    setValue(m_fValue);
}

void TDControlSlider::setMaximumValue(float value)
{
    m_fMaximumValue = m_fMaximumAllowedValue = value;
    if (m_fMaximumValue <= m_fMinimumValue) {
        // With a minimum of 0, a new maximum of -3 moves the minimum to -4.
        m_fMinimumValue = m_fMaximumValue - 1.0f;
    }
    setValue(m_fValue);
}

void TDControlSlider::setEnabled(bool enabled)
{
    TDControl::setEnabled(enabled);
    if (m_pThumbSprite != nullptr) {
        // Enabling sets full opacity, whatever the thumb had before.
        m_pThumbSprite->setOpacity(enabled ? 255 : kDisabledThumbOpacity);
    }
}

bool TDControlSlider::isTouchInside(TDTouch* touch)
{
    TDNode* parent = getParent();
    // The bounding box is in the parent's space, so the touch is converted to that space and not
    // to the slider's.
    const TDPoint location =
        parent != nullptr ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    TDRect box = boundingBox();
    const float thumbWidth = m_pThumbSprite != nullptr ? m_pThumbSprite->getContentSize().width : 0.0f;
    // At either end the thumb's centre sits on the end of the track and half of it sticks out. A
    // box from 0 to 200 with a 30 wide thumb takes touches from -15 to 215.
    box.origin.x -= thumbWidth / 2;
    box.size.width += thumbWidth;
    return box.containsPoint(location);
}

TDPoint TDControlSlider::locationOnTrack(const TDPoint& nodePoint) const
{
    const float trackWidth = m_pBackgroundSprite != nullptr ? m_pBackgroundSprite->getContentSize().width : 0.0f;
    return TDPoint(std::min(std::max(nodePoint.x, 0.0f), trackWidth), nodePoint.y);
}

float TDControlSlider::valueForLocation(const TDPoint& location) const
{
    const float trackWidth = m_pBackgroundSprite != nullptr ? m_pBackgroundSprite->getContentSize().width : 0.0f;
    // A track without width has one place: the minimum.
    const float share = trackWidth > 0 ? location.x / trackWidth : 0.0f;
    // On a 200 wide track with a range of 0 to 10, x 50 gives 2.5; allowed bounds of 4 to 8 then
    // raise it to 4.
    const float value = m_fMinimumValue + share * (m_fMaximumValue - m_fMinimumValue);
    return std::max(std::min(value, m_fMaximumAllowedValue), m_fMinimumAllowedValue);
}

void TDControlSlider::needsLayout()
{
    if (m_pThumbSprite == nullptr || m_pProgressSprite == nullptr || m_pBackgroundSprite == nullptr) {
        return;
    }
    const float range = m_fMaximumValue - m_fMinimumValue;
    // The range is 0 until init has set it, and the test avoids dividing by it.
    const float percent = range != 0 ? (m_fValue - m_fMinimumValue) / range : 0.0f;
    const float thumbX = percent * m_pBackgroundSprite->getContentSize().width;
    m_pThumbSprite->setPosition(TDPoint(thumbX, m_pThumbSprite->getPositionY()));

    TDRect cut = m_pProgressSprite->getTextureRect();
    // Only the width changes; the origin, height and rotation flag stay, so the sprite keeps
    // showing the left part of its own image.
    cut.size.width = thumbX;
    m_pProgressSprite->setTextureRectRotated(cut, m_pProgressSprite->isTextureRectRotated(), cut.size);
}

bool TDControlSlider::tdTouchBegan(TDTouch* touch, TDEvent* /*event*/)
{
    if (m_pThumbSprite == nullptr || !isTouchInside(touch) || !isEnabled() || !isVisible()) {
        return false;
    }
    m_bTouchEnded = false;
    setSelected(true);
    m_pThumbSprite->setColor(kPressedThumbColor);
    setValue(valueForLocation(locationOnTrack(getTouchLocation(touch))));
    return true;
}

void TDControlSlider::tdTouchMoved(TDTouch* touch, TDEvent* /*event*/)
{
    setValue(valueForLocation(locationOnTrack(getTouchLocation(touch))));
}

void TDControlSlider::tdTouchEnded(TDTouch* /*touch*/, TDEvent* /*event*/)
{
    // Set before setValue, so the last value changed of a drag is seen with isTouchEnded true.
    m_bTouchEnded = true;
    if (m_pThumbSprite == nullptr) {
        return;
    }
    if (isSelected()) {
        // Uses the thumb's position, not the touch, so letting go sends the event for the place
        // already shown.
        setValue(valueForLocation(locationOnTrack(m_pThumbSprite->getPosition())));
    }
    m_pThumbSprite->setColor(kColorWhite);
    setSelected(false);
}

void TDControlSlider::tdTouchCancelled(TDTouch* /*touch*/, TDEvent* /*event*/)
{
    m_bTouchEnded = true;
    if (m_pThumbSprite != nullptr) {
        m_pThumbSprite->setColor(kColorWhite);
    }
    setSelected(false);
}

}  // namespace tide::extension
