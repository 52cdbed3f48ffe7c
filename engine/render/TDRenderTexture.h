#pragma once

#include <GLES2/gl2.h>

#include "engine/core/TDNode.h"
#include "engine/render/TDTexture2D.h"

namespace tide {

class TDImage;
class TDSprite;

// An off-screen render target: a texture attached to its own framebuffer. Nodes visited
// between begin and end draw into the texture (adding to what it holds); its pixels can be
// read back into an image and saved in the writable folder. On stage it shows its texture
// through its sprite. Main thread only (GL context).
class TDRenderTexture : public TDNode {
public:
    // width and height in points; the texture is that size times the content scale factor
    // in pixels, RGBA8888, without depth buffer. Autoreleased; null (logged) on failure.
    static TDRenderTexture* create(int width, int height);

    TDRenderTexture() = default;
    // Releases the sprite (and with it the texture) and deletes the GL buffers.
    ~TDRenderTexture() override;

    // depthStencilFormat 0 for none, else a renderbuffer format (GL_DEPTH24_STENCIL8_OES
    // also serves as the stencil). False (logged) for a size no texture can have or a
    // framebuffer GL cannot complete.
    bool initWithWidthAndHeight(int width, int height, TexturePixelFormat format, GLuint depthStencilFormat);

    // Every begin needs one end; draws in between go to the texture.
    void begin();
    void end();

    // A new image of the texture's pixels (count 1, the caller releases it); with flip the
    // first row is the top of the picture. Null when there is no texture.
    TDImage* newTDImage(bool flip);
    // Writes the picture, upright, as fileName in the writable folder: a PNG when the name
    // contains ".png", else a JPEG; alpha is dropped. False when nothing could be written.
    bool saveToFile(const char* fileName);

    // Shows the sprite only; other children are not visited.
    void visit() override;
    // Draws nothing: the texture is only ever filled between begin and end.
    void draw() override;

    virtual TDSprite* getSprite() const;
    // Retains the new sprite and releases the old.
    virtual void setSprite(TDSprite* sprite);

    GLuint getFBO() const { return m_uFBO; }

private:
    TDSprite* m_pSprite = nullptr;  // retained; also a child
    GLuint m_uFBO = 0;
    GLuint m_uDepthRenderBuffer = 0;
    GLint m_nOldFBO = 0;
    TDTexture2D* m_pTexture = nullptr;      // borrowed: the sprite holds it
    TDTexture2D* m_pTextureCopy = nullptr;  // retained; made only for GL_QCOM renderers
    TexturePixelFormat m_ePixelFormat = TexturePixelFormat::RGBA8888;
};

}  // namespace tide
