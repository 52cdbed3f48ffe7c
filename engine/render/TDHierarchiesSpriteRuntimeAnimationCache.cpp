/*
 * Keeps one list of frame slots per animation file, shared by the sprites that show it. Sprites
 * take and give back a use by passing themselves, while frames are looked up by file name, so a
 * sprite's file name must be the same at both calls.
 */
#include "engine/render/TDHierarchiesSpriteRuntimeAnimationCache.h"

#include "engine/render/TDHierarchiesSprite.h"

namespace tide::extension {

namespace {
TDHierarchiesSpriteRuntimeAnimationCache* s_sharedRuntimeCache = nullptr;
}

TDHierarchiesSpriteRuntimeAnimationCache* TDHierarchiesSpriteRuntimeAnimationCache::sharedCache()
{
    if (s_sharedRuntimeCache == nullptr) {
        s_sharedRuntimeCache = new TDHierarchiesSpriteRuntimeAnimationCache();
    }
    return s_sharedRuntimeCache;
}

void TDHierarchiesSpriteRuntimeAnimationCache::purgeSharedCache()
{
    safeRelease(s_sharedRuntimeCache);
}

void TDHierarchiesSpriteRuntimeAnimationCache::addRuntimeAnimation(TDHierarchiesSprite* sprite)
{
    // The sprite must hold its document by now: the frame count is read from it when a new entry
    // is made.
    const TDHierarchiesSpriteAnimation* animation = sprite->getAnimation();
    m_entries.add(sprite->getAnimationFileName(), [animation] {
        auto entry = std::make_unique<RuntimeAnimation>();
        entry->frames.resize(static_cast<size_t>(animation->getFrameCount()));
        return entry;
    });
}

TDHierarchiesSpriteRuntimeAnimationCache::RuntimeAnimation*
TDHierarchiesSpriteRuntimeAnimationCache::findRuntimeAnimation(const char* animationFileName) const
{
    return m_entries.find(hierarchiesKey(animationFileName));
}

void TDHierarchiesSpriteRuntimeAnimationCache::removeRuntimeAnimation(TDHierarchiesSprite* sprite)
{
    m_entries.remove(sprite->getAnimationFileName());
}

}  // namespace tide::extension
