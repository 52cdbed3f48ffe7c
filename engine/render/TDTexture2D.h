#pragma once

#include <GLES2/gl2.h>

#include "engine/core/TDGeometry.h"
#include "engine/core/TDObject.h"

namespace tide {

class TDGLProgram;
class TDImage;

// Pixel layouts of a texture; 0 to 7 upload from raw pixels, the PVRTC ones only come
// from PVR files.
enum class TexturePixelFormat {
    RGBA8888 = 0,
    RGB888 = 1,
    RGB565 = 2,
    A8 = 3,
    I8 = 4,
    AI88 = 5,
    RGBA4444 = 6,
    RGB5A1 = 7,
    PVRTC4 = 8,
    PVRTC2 = 9,
};

// Filters and wraps set together by TDTexture2D::setTexParameters.
struct TexParams {
    GLuint minFilter;
    GLuint magFilter;
    GLuint wrapS;
    GLuint wrapT;
};

// One GL texture and what the renderer needs to know of it: pixel format, size in pixels,
// the share of it that holds content, whether colours are premultiplied by alpha, mipmaps
// and a GL program (retained). Made with new and one init; main thread only (GL context).
class TDTexture2D : public TDObject {
public:
    TDTexture2D() = default;
    // Releases the program and deletes the GL texture.
    ~TDTexture2D() override;

    // Uploads pixelsWide x pixelsHigh raw pixels of the format (data may be null for an
    // empty texture); contentSize is in pixels. Formats past 7 upload nothing.
    bool initWithData(const void* data, TexturePixelFormat pixelFormat, unsigned int pixelsWide,
                      unsigned int pixelsHigh, const TDSize& contentSize);
    // False for a null image or one larger than the maximum texture size.
    bool initWithImage(TDImage* image);
    // Decodes an image file's bytes (the caller keeps them; format as TDImage takes it)
    // straight into an RGBA8888 texture of the picture's size, a band of rows at a time, so
    // that the decoded picture is never held whole beside the texture. False after one log
    // line when the bytes do not decode or the picture is larger than the maximum texture
    // size; largerThanTextures, when given, tells the second apart (nothing is made then).
    bool initWithImageData(const void* data, int length, int format, bool* largerThanTextures = nullptr);
    bool uploadImage(TDImage* image, unsigned int width, unsigned int height);
    // Text rendered by the image class; the alignments are 0 left / top, 1 centre, 2 right /
    // bottom (another horizontal value counts as right; another vertical one fails).
    bool initWithString(const char* text, const char* fontName, float fontSize, const TDSize& dimensions,
                        int hAlignment, int vAlignment);
    // Takes over the GL texture of a PVR file (see TDTexturePVR); no program is set.
    bool initWithPVRFile(const char* path);

    // Binds the texture and sets the four parameters in their order.
    void setTexParameters(const TexParams& texParams);
    // Nearest filtering (nearest-mipmap-nearest minification when there are mipmaps).
    void setAliasTexParameters();

    virtual TexturePixelFormat getPixelFormat() const { return m_ePixelFormat; }
    virtual unsigned int getPixelsWide() const { return m_uPixelsWide; }
    virtual unsigned int getPixelsHigh() const { return m_uPixelsHigh; }
    virtual GLuint getName() const { return m_uName; }
    virtual float getMaxS() const { return m_fMaxS; }
    virtual void setMaxS(float maxS) { m_fMaxS = maxS; }
    virtual float getMaxT() const { return m_fMaxT; }
    virtual void setMaxT(float maxT) { m_fMaxT = maxT; }
    // The content size in points (pixels divided by the director's content scale factor).
    virtual TDSize getContentSize() const;
    virtual TDGLProgram* getShaderProgram() const { return m_pShaderProgram; }
    // Retains the new program, then releases the old.
    virtual void setShaderProgram(TDGLProgram* program);

    const TDSize& getContentSizeInPixels() const { return m_tContentSize; }
    bool hasPremultipliedAlpha() const { return m_bHasPremultipliedAlpha; }
    bool hasMipmaps() const { return m_bHasMipmaps; }

    // The bytes its pixels take as uploaded (its format's size of a pixel, a third more with
    // mipmaps): what the GL holds for it.
    unsigned long long getMemoryBytes() const;
    // Of every texture alive, made by any init: their count and getMemoryBytes summed.
    static unsigned int liveTextureCount();
    static unsigned long long liveTextureBytes();

private:
    // Counts the texture's bytes anew in the live figures, after an init.
    void tally();

    TexturePixelFormat m_ePixelFormat = TexturePixelFormat::RGBA8888;
    unsigned int m_uPixelsWide = 0;
    unsigned int m_uPixelsHigh = 0;
    GLuint m_uName = 0;
    float m_fMaxS = 0.0f;
    float m_fMaxT = 0.0f;
    TDSize m_tContentSize;
    bool m_bHasPremultipliedAlpha = false;
    bool m_bHasMipmaps = false;
    TDGLProgram* m_pShaderProgram = nullptr;  // retained
    unsigned long long m_ullTallied = 0;      // its bytes as counted in liveTextureBytes
    bool m_bTallied = false;                  // counted in liveTextureCount
};

}  // namespace tide
