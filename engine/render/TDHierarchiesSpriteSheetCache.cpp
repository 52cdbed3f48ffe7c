/*
 * Gives the users of a sheet file one parsed copy and counts them. Both calls build their key with
 * hierarchiesKey; addSheet passes a callback that reads the sheet from that key, so the file is
 * parsed only for a new entry.
 */
#include "engine/render/TDHierarchiesSpriteSheetCache.h"

namespace tide::extension {

namespace {
TDHierarchiesSpriteSheetCache* s_sharedSheetCache = nullptr;
}

TDHierarchiesSpriteSheetCache* TDHierarchiesSpriteSheetCache::sharedCache()
{
    if (s_sharedSheetCache == nullptr) {
        s_sharedSheetCache = new TDHierarchiesSpriteSheetCache();
    }
    return s_sharedSheetCache;
}

void TDHierarchiesSpriteSheetCache::purgeSharedCache()
{
    safeRelease(s_sharedSheetCache);
}

TDHierarchiesSpriteSheet* TDHierarchiesSpriteSheetCache::addSheet(const char* fileName)
{
    const std::string key = hierarchiesKey(fileName);
    return m_sheets.add(key, [&key] { return std::make_unique<TDHierarchiesSpriteSheet>(key); });
}

void TDHierarchiesSpriteSheetCache::removeSheet(const char* fileName)
{
    m_sheets.remove(hierarchiesKey(fileName));
}

}  // namespace tide::extension
