/*
 * Keeps one animation document per file name and hands it to the callers that ask for that name,
 * counting the uses. addAnimation and removeAnimation build their key with the same
 * hierarchiesKey, so a use must be given back under the name it was taken with.
 */
#include "engine/render/TDHierarchiesSpriteAnimationCache.h"

namespace tide::extension {

namespace {
TDHierarchiesSpriteAnimationCache* s_sharedAnimationCache = nullptr;
}

TDHierarchiesSpriteAnimationCache* TDHierarchiesSpriteAnimationCache::sharedCache()
{
    if (s_sharedAnimationCache == nullptr) {
        s_sharedAnimationCache = new TDHierarchiesSpriteAnimationCache();
    }
    return s_sharedAnimationCache;
}

void TDHierarchiesSpriteAnimationCache::purgeSharedCache()
{
    safeRelease(s_sharedAnimationCache);
}

TDHierarchiesSpriteAnimation* TDHierarchiesSpriteAnimationCache::addAnimation(const char* fileName)
{
    const std::string key = hierarchiesKey(fileName);
    return m_animations.add(key, [&key] { return std::make_unique<TDHierarchiesSpriteAnimation>(key); });
}

void TDHierarchiesSpriteAnimationCache::removeAnimation(const char* fileName)
{
    m_animations.remove(hierarchiesKey(fileName));
}

}  // namespace tide::extension
