#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/TDObject.h"

namespace tide {

class TDDictionary;
class TDSpriteFrame;
class TDTexture2D;

// The shared table of sprite frames by name (and by alias), filled from sprite-sheet
// property lists of formats 0 to 3. The first sheet to define a name keeps it. Frames stay
// until the director's purge releases the cache, except that the frames of a sheet file
// nothing uses any more go when textures are purged (removeUnusedSpriteFrames), or they
// would hold the sheet's texture for good. Main thread only.
class TDSpriteFrameCache : public TDObject {
public:
    static TDSpriteFrameCache* sharedSpriteFrameCache();
    // The shared cache, or null when there is none (nothing is made).
    static TDSpriteFrameCache* peekSharedSpriteFrameCache();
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
    // Forgets every sheet file none of whose frames is held outside the cache and whose
    // texture nothing but the caches holds (no sprite shows it): its frames and aliases go
    // and the next addSpriteFramesWithFile reads it again. Runs before textures are purged
    // (every layer and scene exit, a memory warning). Frames added without a file stay.
    void removeUnusedSpriteFrames();

    unsigned int count() const;
    bool isLoaded(const char* plist) const { return plist != nullptr && m_loadedFileNames.count(plist) != 0; }

private:
    // The names and aliases one sheet file added (names another sheet had taken are not its).
    struct SheetEntries {
        std::vector<std::string> frames;
        std::vector<std::string> aliases;
    };

    void addFrames(TDDictionary* sheet, TDTexture2D* texture, SheetEntries* added);
    bool isSheetInUse(const SheetEntries& entries, const std::map<TDTexture2D*, unsigned int>& frameHolds);

    TDDictionary* m_pSpriteFrames = nullptr;             // owned: name -> frame
    TDDictionary* m_pSpriteFramesAliases = nullptr;      // owned: alias -> frame name
    std::set<std::string> m_loadedFileNames;             // as passed in, not resolved
    std::map<std::string, SheetEntries> m_sheetEntries;  // by sheet file, as passed in
};

}  // namespace tide
