/*
 * Maps an interval action's progress onto the frame range of one named animation and shows the
 * resulting frame on the target sprite. Initialising copies the animation's record, which then
 * supplies the range for each update and the loop flag for the end test.
 */
#include "engine/render/TDHierarchiesAnimate.h"

#include <cmath>
#include <limits>

#include "base/TDLog.h"
#include "engine/render/TDHierarchiesSprite.h"

namespace tide::extension {

TDHierarchiesAnimate* TDHierarchiesAnimate::create(const char* animationName, TDHierarchiesSpriteAnimation* animation)
{
    auto* action = new TDHierarchiesAnimate();
    return autoreleased(action, action->initWithAnimation(animationName, animation));
}

bool TDHierarchiesAnimate::initWithAnimation(const char* animationName, TDHierarchiesSpriteAnimation* animation)
{
    const std::string name = animationName != nullptr ? animationName : "";
    // The lookup fills the record, and the members below are set only after it succeeds.
    if (animation == nullptr || !animation->getAnimation(name, m_animationRecord)) {
        logMessage("TDHierarchiesAnimate: no animation named %s", name.c_str());
        return false;
    }
    // The end frame is inclusive: start 10 and end 19 give 10 frames, which at rate 20 last 0.5
    // seconds.
    const unsigned int frames = m_animationRecord.endFrameIndex + 1 - m_animationRecord.startFrameIndex;
    const unsigned int rate = animation->getFrameRate();
    // A frame rate of 0 plays the start frame for ever.
    const float duration =
        rate == 0 ? std::numeric_limits<float>::infinity() : static_cast<float>(frames) / static_cast<float>(rate);
    initWithDuration(duration);
    m_animation = animation;
    m_animationName = name;
    return true;
}

TDObject* TDHierarchiesAnimate::copyWithZone(TDZone* zone)
{
    auto* copy = actionCopyTarget<TDHierarchiesAnimate>(zone);
    // The name is looked up again in the borrowed document, so that document must still be alive
    // when the action is copied.
    if (!copy->initWithAnimation(m_animationName.c_str(), m_animation)) {
        // An object supplied through the zone belongs to the caller; only one made here is
        // released on failure.
        if (zone == nullptr || zone->m_pCopyObject == nullptr) {
            copy->release();
        }
        return nullptr;
    }
    return copy;
}

void TDHierarchiesAnimate::update(float t)
{
    const unsigned int start = m_animationRecord.startFrameIndex;
    const unsigned int span = m_animationRecord.endFrameIndex - start;
    const float frame = static_cast<float>(start) + static_cast<float>(span) * t;
    auto* sprite = dynamic_cast<TDHierarchiesSprite*>(m_pTarget);
    if (sprite == nullptr) {
        logMessage("TDHierarchiesAnimate %s: the target is not a hierarchies sprite", m_animationName.c_str());
        return;
    }
    // The fraction is cut off: range 10 to 19 at t = 0.5 gives 14.5 and shows frame 14. Negative
    // progress is raised to 0 first, as converting a negative float to unsigned is undefined.
    sprite->showFrame(static_cast<int>(static_cast<unsigned int>(std::fmax(frame, 0.0f))));
}

bool TDHierarchiesAnimate::isDone()
{
    if (m_elapsed < m_fDuration) {
        return false;
    }
    if (!m_animationRecord.loop) {
        return true;
    }
    // Subtracting, rather than resetting to 0, keeps the overshoot: 0.53 of a 0.5 second loop
    // carries on from 0.03. The test therefore changes the action's state.
    m_elapsed -= m_fDuration;
    return false;
}

}  // namespace tide::extension
