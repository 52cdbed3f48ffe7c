#pragma once

#include "engine/core/TDObject.h"
#include "engine/render/TDHierarchiesSharedEntries.h"
#include "engine/render/TDHierarchiesSpriteAnimation.h"

namespace tide::extension {

// Animation documents shared by file name (byte for byte, as passed), each with a count of
// its users: the same contract as TDHierarchiesSpriteSheetCache. Main thread only.
class TDHierarchiesSpriteAnimationCache : public TDObject {
public:
    static TDHierarchiesSpriteAnimationCache* sharedCache();
    // Deletes the shared cache with every document (tests; the game keeps it for its life).
    static void purgeSharedCache();

    // The document of the file, read now when no user holds it; one more use. Never null.
    TDHierarchiesSpriteAnimation* addAnimation(const char* fileName);
    // One use fewer; the last use deletes the document. An unknown name does nothing.
    void removeAnimation(const char* fileName);
    int getUseCount(const char* fileName) const { return m_animations.useCount(hierarchiesKey(fileName)); }

private:
    TDHierarchiesSharedEntries<TDHierarchiesSpriteAnimation> m_animations;
};

}  // namespace tide::extension
