#pragma once

#include <string>

#include "engine/core/TDActionInterval.h"
#include "engine/render/TDHierarchiesSpriteAnimation.h"

namespace tide::extension {

// Plays one named animation of a document on a TDHierarchiesSprite: the action's progress
// runs through the animation's frame range, which lasts (frames / frame rate) seconds. A
// looping animation never ends by itself. The target must be a TDHierarchiesSprite.
class TDHierarchiesAnimate : public TDActionInterval {
public:
    // Autoreleased; null (logged) when the document has no animation of that name. The
    // document is not retained: take it from the sprite, whose cache use keeps it alive.
    static TDHierarchiesAnimate* create(const char* animationName, TDHierarchiesSpriteAnimation* animation);

    bool initWithAnimation(const char* animationName, TDHierarchiesSpriteAnimation* animation);
    // The same animation of the same document; nothing else is copied.
    TDObject* copyWithZone(TDZone* zone) override;
    // Shows frame start + (end - start) x t on the target.
    void update(float t) override;
    // A looping animation winds its elapsed time back by one duration instead of ending.
    bool isDone() override;

    const std::string& getAnimationName() const { return m_animationName; }
    const TDHierarchiesSpriteAnimation::Animation& getAnimationRecord() const { return m_animationRecord; }

private:
    TDHierarchiesSpriteAnimation* m_animation = nullptr;  // borrowed
    std::string m_animationName;
    TDHierarchiesSpriteAnimation::Animation m_animationRecord;
};

}  // namespace tide::extension
