#pragma once

#include <GLES2/gl2.h>

#include "engine/core/TDObject.h"
#include "engine/render/TDTexture2D.h"

namespace tide {

// One row of the PVR format table: how a layout uploads and what texture format it is.
struct PVRFormatInfo {
    GLenum internalFormat;
    GLenum format;  // 0 for compressed rows
    GLenum type;    // 0 for compressed rows
    unsigned int bitsPerPixel;
    bool compressed;
    TexturePixelFormat pixelFormat;
};

// One mipmap level: an address into the loaded file bytes and its length.
struct PVRMipmap {
    const unsigned char* address;
    unsigned int len;
};

// Reads a PVR texture file (the legacy "PVR!" header or the version-3 header), plain or
// wrapped in TDZ or gzip (chosen by ".tdz" or ".gz" in the path), and uploads every level
// it carries into one GL texture. Every level must lie inside the file and there are at
// most kMaxMipmaps; a file that breaks that, names a format this GL lacks, or cannot be
// read fails with one log line. Main thread only (GL context).
class TDTexturePVR : public TDObject {
public:
    static constexpr unsigned int kMaxMipmaps = 16;
    // Whether PVR pixels are premultiplied; nothing changes it.
    static constexpr bool kPVRHavePremultipliedAlpha = false;

    TDTexturePVR() = default;
    // Deletes the GL texture unless a texture has taken it over (retainName).
    ~TDTexturePVR() override;

    // Reads, parses and uploads. On failure the object releases itself: the caller must
    // not touch it after false.
    bool loadFile(const char* path);
    // The three steps of loadFile. A parse answers false without a log line when the data
    // does not carry its header tag, so the other may try; with the tag, a bad file logs.
    bool parseV2(const unsigned char* data, unsigned int length);
    bool parseV3(const unsigned char* data, unsigned int length);
    bool uploadLevels();

    GLuint getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }
    TexturePixelFormat getFormat() const { return m_eFormat; }
    unsigned int getNumberOfMipmaps() const { return m_uNumberOfMipmaps; }
    // After loadFile the addresses are gone (the bytes are freed); the lengths stay.
    const PVRMipmap& getMipmap(unsigned int level) const { return m_asMipmaps[level]; }
    const PVRFormatInfo* getFormatInfo() const { return m_pFormatInfo; }
    bool isRetainName() const { return m_bRetainName; }
    void setRetainName(bool retainName) { m_bRetainName = retainName; }

private:
    // Cuts the levels from data[offset, end): each w x h level (halved each time, never
    // below 1) is at most its block-rounded size and at least what GL will read.
    bool cutLevels(const unsigned char* data, unsigned long offset, unsigned long end, bool isPVRTC2, bool isPVRTC4,
                   bool isBGRA, unsigned int levels);

    PVRMipmap m_asMipmaps[kMaxMipmaps] = {};
    unsigned int m_uNumberOfMipmaps = 0;
    unsigned int m_uWidth = 0;
    unsigned int m_uHeight = 0;
    GLuint m_uName = 0;
    bool m_bRetainName = false;
    TexturePixelFormat m_eFormat = TexturePixelFormat::RGBA8888;
    const PVRFormatInfo* m_pFormatInfo = nullptr;
};

}  // namespace tide
