/*
 * Holds the data of a frame animation: the frames, how long each lasts and how often they repeat.
 * A frame counts its time in delay units and the animation holds the seconds per unit, so changing
 * that one value changes the speed of the whole. Both types keep what they point to by retain and
 * release, through setters that also serve initialisation and copying.
 */
#include "engine/render/TDAnimation.h"

#include "engine/core/TDArray.h"
#include "engine/core/TDDictionary.h"
#include "engine/render/TDSpriteFrame.h"

namespace tide {

// ---- TDAnimationFrame ----

TDAnimationFrame::~TDAnimationFrame()
{
    safeRelease(m_pSpriteFrame);
    safeRelease(m_pUserInfo);
}

bool TDAnimationFrame::initWithSpriteFrame(TDSpriteFrame* spriteFrame, float delayUnits, TDDictionary* userInfo)
{
    setSpriteFrame(spriteFrame);
    setDelayUnits(delayUnits);
    setUserInfo(userInfo);
    return true;
}

void TDAnimationFrame::setSpriteFrame(TDSpriteFrame* spriteFrame)
{
    // Setting the same object again changes no reference count. Otherwise the new frame is
    // retained before the old is released, in case the old one held the last reference to it.
    if (spriteFrame == m_pSpriteFrame) {
        return;
    }
    if (spriteFrame != nullptr) {
        spriteFrame->retain();
    }
    safeRelease(m_pSpriteFrame);
    m_pSpriteFrame = spriteFrame;
}

void TDAnimationFrame::setUserInfo(TDDictionary* userInfo)
{
    if (userInfo == m_pUserInfo) {
        return;
    }
    if (userInfo != nullptr) {
        userInfo->retain();
    }
    safeRelease(m_pUserInfo);
    m_pUserInfo = userInfo;
}

TDObject* TDAnimationFrame::copyWithZone(TDZone* /*zone*/)
{
    TDAnimationFrame* copy = new TDAnimationFrame();
    TDSpriteFrame* spriteFrame =
        m_pSpriteFrame != nullptr ? static_cast<TDSpriteFrame*>(m_pSpriteFrame->copy()) : nullptr;
    TDDictionary* userInfo = m_pUserInfo != nullptr ? static_cast<TDDictionary*>(m_pUserInfo->copy()) : nullptr;
    copy->initWithSpriteFrame(spriteFrame, m_fDelayUnits, userInfo);
    // The setters have retained both copies, so the references that copy() gave are dropped here;
    // otherwise they would leak.
    safeRelease(spriteFrame);
    safeRelease(userInfo);
    return copy;
}

// ---- TDAnimation ----

TDAnimation* TDAnimation::create(TDArray* frames, float delayPerUnit, unsigned int loops)
{
    TDAnimation* animation = new TDAnimation();
    animation->initWithAnimationFrames(frames, delayPerUnit, loops);
    animation->autorelease();
    return animation;
}

TDAnimation::~TDAnimation()
{
    safeRelease(m_pFrames);
}

bool TDAnimation::initWithAnimationFrames(TDArray* frames, float delayPerUnit, unsigned int loops)
{
    m_fDelayPerUnit = delayPerUnit;
    m_uLoops = loops;
    // The array is the animation's own; the frames in it are shared with the caller's.
    TDArray* own = TDArray::createWithCapacity(frames != nullptr && frames->count() > 0 ? frames->count() : 1);
    if (frames != nullptr) {
        own->addObjectsFromArray(frames);
    }
    setFrames(own);
    // Starts from zero so that a second initialisation does not add to the first sum. Frames of 1,
    // 2 and 1 units give 4, which at 0.25 seconds per unit lasts 1 second.
    m_fTotalDelayUnits = 0.0f;
    for (TDObject* object : *m_pFrames) {
        if (auto* frame = dynamic_cast<TDAnimationFrame*>(object)) {
            m_fTotalDelayUnits += frame->getDelayUnits();
        }
    }
    return true;
}

void TDAnimation::setFrames(TDArray* frames)
{
    if (frames == m_pFrames) {
        return;
    }
    if (frames != nullptr) {
        frames->retain();
    }
    safeRelease(m_pFrames);
    m_pFrames = frames;
}

TDObject* TDAnimation::copyWithZone(TDZone* /*zone*/)
{
    TDAnimation* copy = new TDAnimation();
    // Gives the copy its own array and sums the units afresh. The restore flag is not a parameter
    // there, so it follows separately.
    copy->initWithAnimationFrames(m_pFrames, m_fDelayPerUnit, m_uLoops);
    copy->setRestoreOriginalFrame(m_bRestoreOriginalFrame);
    return copy;
}

}  // namespace tide
