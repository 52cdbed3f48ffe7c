#pragma once

#include <vector>

#include "engine/core/TDGeometry.h"
#include "engine/core/TDObject.h"
#include "engine/render/TDHierarchiesSharedEntries.h"
#include "engine/render/TDTextureAtlas.h"

namespace tide::extension {

class TDHierarchiesSprite;

// Per animation file, the frames the sprites of that file have computed (the first pass of
// the frame computation), shared by all of them. An entry lives while sprites of its file
// exist; its frames start unbuilt and, once built, stay. Main thread only.
class TDHierarchiesSpriteRuntimeAnimationCache : public TDObject {
public:
    struct RuntimeFrame {
        std::vector<QuadV3C4T2> quads;  // with the first pass's markers
        TDRect rect;                    // the frame's bounding box
        bool built = false;
    };
    struct RuntimeAnimation {
        std::vector<RuntimeFrame> frames;  // indexed by frame number
    };

    static TDHierarchiesSpriteRuntimeAnimationCache* sharedCache();
    // Deletes the shared cache (tests; the game keeps it for its life).
    static void purgeSharedCache();

    // Keyed by the sprite's animation file name: a new entry has one unbuilt frame per
    // frame of the sprite's document; one more use.
    void addRuntimeAnimation(TDHierarchiesSprite* sprite);
    // Null when no sprite of the file exists.
    RuntimeAnimation* findRuntimeAnimation(const char* animationFileName) const;
    // One use fewer; the last use deletes the entry and its frames.
    void removeRuntimeAnimation(TDHierarchiesSprite* sprite);
    int getUseCount(const char* animationFileName) const
    {
        return m_entries.useCount(hierarchiesKey(animationFileName));
    }

private:
    TDHierarchiesSharedEntries<RuntimeAnimation> m_entries;
};

}  // namespace tide::extension
