#pragma once

#include "engine/core/TDObject.h"

namespace tide {

class TDAnimation;
class TDDictionary;

// The shared table of animations by name, filled by hand or from animation property lists
// (formats 1 and 2). Animations stay until the director's purge releases the cache; a later
// one of the same name replaces the earlier. Main thread only.
class TDAnimationCache : public TDObject {
public:
    static TDAnimationCache* sharedAnimationCache();
    // Releases the shared cache with its animations.
    static void purgeSharedAnimationCache();

    TDAnimationCache();
    ~TDAnimationCache() override;

    // Stores the animation (retained) under name, replacing one already there.
    void addAnimation(TDAnimation* animation, const char* name);
    // Null when absent.
    TDAnimation* getAnimation(const char* name);
    // Reads the property list at the file's full path; its sprite sheets load first.
    void addAnimationsWithFile(const char* plist);
    void addAnimationsWithDictionary(TDDictionary* dictionary);

    unsigned int count() const;

private:
    void readFormat1(TDDictionary* animations);
    void readFormat2(TDDictionary* animations);

    TDDictionary* m_pAnimations = nullptr;  // owned: name -> animation
};

}  // namespace tide
