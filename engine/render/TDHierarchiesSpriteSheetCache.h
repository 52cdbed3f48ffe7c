#pragma once

#include "engine/core/TDObject.h"
#include "engine/render/TDHierarchiesSharedEntries.h"
#include "engine/render/TDHierarchiesSpriteSheet.h"

namespace tide::extension {

// Sheets shared by file name (byte for byte, as passed), each with a count of its users.
// Every user adds a sheet once when it is set up and removes it once when it goes; the
// sheet is deleted when its last user removes it. Main thread only.
class TDHierarchiesSpriteSheetCache : public TDObject {
public:
    // The shared cache, made empty on first use.
    static TDHierarchiesSpriteSheetCache* sharedCache();
    // Deletes the shared cache with every sheet (tests; the game keeps it for its life).
    static void purgeSharedCache();

    // The sheet of the file, read now when no user holds it; one more use. Never null.
    TDHierarchiesSpriteSheet* addSheet(const char* fileName);
    // One use fewer; the last use deletes the sheet. An unknown name does nothing.
    void removeSheet(const char* fileName);
    // The number of users of the file's sheet; 0 when it is not cached.
    int getUseCount(const char* fileName) const { return m_sheets.useCount(hierarchiesKey(fileName)); }

private:
    TDHierarchiesSharedEntries<TDHierarchiesSpriteSheet> m_sheets;
};

}  // namespace tide::extension
