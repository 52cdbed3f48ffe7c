/*
 * Turns image paths into shared textures, held in a dictionary under the resolved full path. A
 * request is resolved, looked up, and only on a miss read and decoded, with PVR files taking their
 * own branch. Reference counts decide lifetime: a texture whose count is 1 belongs to the
 * dictionary alone and is dropped by the next purge. The shared instance installs a hook on
 * creation, through which the engine core triggers that purge.
 */
#include "engine/render/TDTextureCache.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "base/TDLog.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDTexturePurge.h"
#include "engine/platform/TDImage.h"
#include "engine/render/TDSpriteFrameCache.h"
#include "engine/render/TDTexture2D.h"

namespace tide {

namespace {

TDTextureCache* g_sharedTextureCache = nullptr;

// What layers, scenes and the memory warning call through the core's purge seam. Sheets
// nothing draws from go first: their cached frames would otherwise hold their textures.
void removeUnusedFromSharedCache()
{
    if (TDSpriteFrameCache* frames = TDSpriteFrameCache::peekSharedSpriteFrameCache()) {
        frames->removeUnusedSpriteFrames();
    }
    if (g_sharedTextureCache != nullptr) {
        g_sharedTextureCache->removeUnusedTextures();
    }
}

// The image format a file name suggests; only WebP changes how the bytes are read.
int imageFormatForPath(const std::string& lower)
{
    static const struct {
        const char* suffix;
        int format;
    } kSuffixes[] = {{".png", ImageFormatPNG},  {".jpg", ImageFormatJPEG},  {".jpeg", ImageFormatJPEG},
                     {".tif", ImageFormatTIFF}, {".tiff", ImageFormatTIFF}, {".webp", ImageFormatWebP}};
    // Expects a lower-case path and looks for the text anywhere in it, the first entry found
    // winning: "a.png.webp" counts as PNG.
    for (const auto& entry : kSuffixes) {
        if (lower.find(entry.suffix) != std::string::npos) {
            return entry.format;
        }
    }
    return ImageFormatUnknown;
}

}  // namespace

TDTextureCache* TDTextureCache::sharedTextureCache()
{
    if (g_sharedTextureCache == nullptr) {
        g_sharedTextureCache = new TDTextureCache();
        // Installed together with the cache, so the core can ask for a purge without depending on
        // this class.
        setRemoveUnusedTexturesHook(removeUnusedFromSharedCache);
    }
    return g_sharedTextureCache;
}

void TDTextureCache::purgeSharedTextureCache()
{
    // The hook is cleared only while it is still this one; a hook set by other code stays.
    if (g_sharedTextureCache != nullptr && getRemoveUnusedTexturesHook() == removeUnusedFromSharedCache) {
        setRemoveUnusedTexturesHook(nullptr);
    }
    safeRelease(g_sharedTextureCache);
}

TDTextureCache::TDTextureCache() : m_pTextures(new TDDictionary()) {}

TDTextureCache::~TDTextureCache()
{
    safeRelease(m_pTextures);
}

TDTexture2D* TDTextureCache::addImage(const char* path)
{
    if (path == nullptr) {
        logMessage("TDTextureCache: no file name");
        return nullptr;
    }
    // Names that resolve to the same full path share one texture.
    const std::string key = TDFileUtils::sharedFileUtils()->fullPathForFilename(path);
    if (key.empty()) {
        logMessage("TDTextureCache: %s resolves to no path", path);
        return nullptr;
    }
    if (TDTexture2D* texture = textureForKey(key.c_str())) {
        return texture;
    }
    // The lower-case copy serves only to recognise the type; the key keeps its case for lookup and
    // file access.
    std::string lower = key;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find(".pvr") != std::string::npos) {
        return addPVRTexture(key.c_str());
    }

    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> bytes(TDFileUtils::sharedFileUtils()->getFileData(key.c_str(), "rb", &size));
    // The upper limit is the largest int, since the decoder takes the length as one. The bytes are
    // freed on every return path.
    if (!bytes || size == 0 || size > 0x7FFFFFFFul) {
        logMessage("TDTextureCache: cannot read %s", key.c_str());
        return nullptr;
    }
    // Decoded straight into the texture, band by band: the picture is never held whole beside
    // it. A failure has logged its one line already.
    auto* texture = new TDTexture2D();
    bool largerThanTextures = false;
    if (texture->initWithImageData(bytes.get(), static_cast<int>(size), imageFormatForPath(lower),
                                   &largerThanTextures)) {
        // The dictionary's reference replaces the one from new, so a fresh texture comes back with
        // the cache as its only holder. A caller that keeps it must retain it before the next
        // removeUnusedTextures.
        m_pTextures->setObject(texture, key);
        texture->release();
        return texture;
    }
    if (largerThanTextures) {
        // Nothing keeps it: the caller gets an empty texture for this frame only.
        texture->autorelease();
        return texture;
    }
    texture->release();
    return nullptr;
}

// The path is used as the key unchanged, so it must already be resolved, or the same file could be
// stored twice.
TDTexture2D* TDTextureCache::addPVRTexture(const char* fullPath)
{
    if (fullPath == nullptr) {
        return nullptr;
    }
    if (TDTexture2D* texture = textureForKey(fullPath)) {
        return texture;
    }
    TDTexture2D* texture = new TDTexture2D();
    if (!texture->initWithPVRFile(fullPath)) {
        texture->release();
        return nullptr;
    }
    m_pTextures->setObject(texture, fullPath);
    // The pending release keeps the count above 1 until the autorelease pool drains, so a purge
    // before then passes this texture over.
    texture->autorelease();
    return texture;
}

void TDTextureCache::removeUnusedTextures()
{
    if (m_pTextures->count() == 0) {
        return;
    }
    // Collected first, so the dictionary does not change while it is walked.
    std::vector<TDDictElement*> unused;
    for (TDDictElement* element : *m_pTextures) {
        // The one reference is the dictionary's own. A pending autorelease also counts as a
        // holder, which puts the removal off to a later purge.
        if (element->getObject()->retainCount() == 1) {
            unused.push_back(element);
        }
    }
    for (TDDictElement* element : unused) {
        m_pTextures->removeObjectForElement(element);
    }
}

TDTexture2D* TDTextureCache::textureForKey(const char* fullPath) const
{
    // The cast holds because addImage and addPVRTexture are the only places that store objects,
    // and both store textures.
    return fullPath != nullptr ? static_cast<TDTexture2D*>(m_pTextures->objectForKey(std::string(fullPath))) : nullptr;
}

unsigned int TDTextureCache::count() const
{
    return m_pTextures->count();
}

void TDTextureCache::forEachTexture(
    const std::function<void(const char* fullPath, const TDTexture2D& texture)>& visit) const
{
    // The dictionary is being walked during the calls, so visit must not load or remove textures.
    for (TDDictElement* element : *m_pTextures) {
        visit(element->getStrKey(), *static_cast<const TDTexture2D*>(element->getObject()));
    }
}

}  // namespace tide
