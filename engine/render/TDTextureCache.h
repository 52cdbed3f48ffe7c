#pragma once

#include <functional>

#include "engine/core/TDObject.h"

namespace tide {

class TDDictionary;
class TDTexture2D;

// The one place where image files become textures: each file is loaded once, under the
// full path the file utilities give for its name (letter case kept), and shared by all
// its users. Textures only the cache still holds go at the next removeUnusedTextures (every
// layer and scene exit, a memory warning). Main thread only.
class TDTextureCache : public TDObject {
public:
    // The shared cache, created empty on first use.
    static TDTextureCache* sharedTextureCache();
    // Releases the shared cache and its references; the next sharedTextureCache is new.
    static void purgeSharedTextureCache();

    TDTextureCache();
    ~TDTextureCache() override;

    // The texture of the file, loading it when needed; null (after a log line) when it
    // cannot be loaded. Names containing ".pvr" load as PVR files; the others decode by
    // content, except ".webp" names, which go to the WebP decoder. A picture past the GL
    // view's largest texture or the client's cap is refused by the decoder (null); one
    // decoded without a view that is still too large gives an empty texture that is not
    // kept (autoreleased).
    TDTexture2D* addImage(const char* path);
    // The PVR branch of addImage: the texture is kept and autoreleased once, so it
    // survives a purge in the frame it was made.
    TDTexture2D* addPVRTexture(const char* fullPath);
    // Drops every texture that nothing but the cache holds.
    void removeUnusedTextures();

    // The texture stored under the full path, or null.
    TDTexture2D* textureForKey(const char* fullPath) const;
    unsigned int count() const;
    // Calls visit with each kept texture and its full path, in no set order.
    void forEachTexture(const std::function<void(const char* fullPath, const TDTexture2D& texture)>& visit) const;

private:
    TDDictionary* m_pTextures = nullptr;  // owned; its references own the textures
};

}  // namespace tide
