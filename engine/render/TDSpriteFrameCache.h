#pragma once

#include <set>
#include <string>

#include "engine/core/TDObject.h"

namespace tide {

class TDDictionary;
class TDSpriteFrame;
class TDTexture2D;

// The shared table of sprite frames by name (and by alias), filled from sprite-sheet
// property lists of formats 0 to 3. The first sheet to define a name keeps it; frames stay
// until the director's purge releases the cache. Main thread only.
class TDSpriteFrameCache : public TDObject {
public:
    static TDSpriteFrameCache* sharedSpriteFrameCache();
    // Releases the shared cache with all its frames and aliases.
    static void purgeSharedSpriteFrameCache();

    TDSpriteFrameCache();
    ~TDSpriteFrameCache() override;

    // Loads the sheet once. Its texture is the "textureFileName" of its "metadata" (beside the
    // sheet), else the sheet's name ending in ".png". A sheet whose texture cannot be loaded
    // adds nothing and is tried again on the next call.
    void addSpriteFramesWithFile(const char* plist);
    // Adds the frames of a loaded sheet over the texture; names already known are skipped.
    void addSpriteFramesWithDictionary(TDDictionary* sheet, TDTexture2D* texture);
    // The frame of that name or alias, or null.
    TDSpriteFrame* getSpriteFrame(const char* name);

    unsigned int count() const;
    bool isLoaded(const char* plist) const { return plist != nullptr && m_loadedFileNames.count(plist) != 0; }

private:
    TDDictionary* m_pSpriteFrames = nullptr;         // owned: name -> frame
    TDDictionary* m_pSpriteFramesAliases = nullptr;  // owned: alias -> frame name
    std::set<std::string> m_loadedFileNames;         // as passed in, not resolved
};

}  // namespace tide
