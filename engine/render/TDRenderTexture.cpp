/*
 * Draws nodes into an off-screen texture and shows that texture on stage through a child sprite.
 * Initialisation builds a zeroed texture, attaches it to a framebuffer of its own and hands it to
 * the sprite, which then keeps it alive. begin turns GL to that framebuffer and end turns it back,
 * so the two must be paired; reading pixels back and saving a file go through the same pair.
 * m_pTexture is set only once the framebuffer is complete, so a null there marks an object that
 * cannot be drawn to.
 */
#include "engine/render/TDRenderTexture.h"

#include <GLES2/gl2ext.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/TDLog.h"
#include "engine/core/TDConfiguration.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDGrid.h"
#include "engine/core/TDMatrix.h"
#include "engine/platform/TDImage.h"
#include "engine/render/TDSprite.h"

namespace tide {

namespace {

// Renderers that need the texture cleared through a second attachment before drawing.
constexpr const char* kQualcommExtension = "GL_QCOM";

bool needsTextureCopy()
{
    return TDConfiguration::sharedConfiguration()->checkForGLExtension(kQualcommExtension);
}

}  // namespace

TDRenderTexture* TDRenderTexture::create(int width, int height)
{
    // The new object carries one reference: autorelease hands it to the pool on success, and
    // release destroys it on failure.
    TDRenderTexture* renderTexture = new TDRenderTexture();
    if (renderTexture->initWithWidthAndHeight(width, height, TexturePixelFormat::RGBA8888, 0)) {
        renderTexture->autorelease();
        return renderTexture;
    }
    renderTexture->release();
    return nullptr;
}

TDRenderTexture::~TDRenderTexture()
{
    // m_pTexture is not released here, because its reference belongs to the sprite.
    safeRelease(m_pSprite);
    safeRelease(m_pTextureCopy);
    if (m_uFBO != 0) {
        glDeleteFramebuffers(1, &m_uFBO);
    }
    if (m_uDepthRenderBuffer != 0) {
        glDeleteRenderbuffers(1, &m_uDepthRenderBuffer);
    }
}

bool TDRenderTexture::initWithWidthAndHeight(int width, int height, TexturePixelFormat format,
                                             GLuint depthStencilFormat)
{
    const float scale = TDDirector::sharedDirector()->getContentScaleFactor();
    // The cast drops fractions: 33 points at a scale of 1.5 give 49 pixels. A size that falls to 0
    // is refused below.
    const int pixelsWide = static_cast<int>(static_cast<float>(width) * scale);
    const int pixelsHigh = static_cast<int>(static_cast<float>(height) * scale);
    const int maxSide = TDConfiguration::sharedConfiguration()->getMaxTextureSize();
    if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > maxSide || pixelsHigh > maxSide) {
        logMessage("TDRenderTexture: no texture of %d x %d pixels can be made (at most %d a side)", pixelsWide,
                   pixelsHigh, maxSide);
        return false;
    }
    const auto w = static_cast<unsigned int>(pixelsWide);
    const auto h = static_cast<unsigned int>(pixelsHigh);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);

    const std::vector<unsigned char> zeroes(static_cast<size_t>(w) * h * 4, 0);
    const TDSize contentSize(static_cast<float>(w), static_cast<float>(h));
    m_ePixelFormat = format;
    TDTexture2D* texture = new TDTexture2D();
    if (!texture->initWithData(zeroes.data(), format, w, h, contentSize)) {
        logMessage("TDRenderTexture: the %u x %u texture cannot be made", w, h);
        texture->release();
        return false;
    }
    GLint oldRenderBuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRenderBuffer);
    if (needsTextureCopy()) {
        safeRelease(m_pTextureCopy);
        m_pTextureCopy = new TDTexture2D();
        m_pTextureCopy->initWithData(zeroes.data(), format, w, h, contentSize);
    }

    glGenFramebuffers(1, &m_uFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    if (depthStencilFormat != 0) {
        glGenRenderbuffers(1, &m_uDepthRenderBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_uDepthRenderBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBuffer);
        if (depthStencilFormat == GL_DEPTH24_STENCIL8_OES) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBuffer);
        }
    }
    // The status must be read while this framebuffer is still bound; the two binds after it
    // restore the caller's bindings on success and failure alike.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRenderBuffer));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logMessage("TDRenderTexture: the framebuffer is incomplete (status 0x%04X)", status);
        texture->release();
        return false;
    }
    texture->setAliasTexParameters();

    m_pTexture = texture;
    // The sprite retains the texture, so the release after it drops only the creating reference
    // and leaves m_pTexture borrowed.
    setSprite(TDSprite::createWithTexture(texture));
    texture->release();
    // The framebuffer's rows run bottom up.
    m_pSprite->setScaleY(-1.0f);
    // The sprite picked a blend function from the texture's own alpha flag when it was created;
    // this call replaces that choice, so it has to come later.
    m_pSprite->setBlendFunc(tdBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    addChild(m_pSprite);
    return true;
}

TDSprite* TDRenderTexture::getSprite() const
{
    return m_pSprite;
}

void TDRenderTexture::setSprite(TDSprite* sprite)
{
    // Retaining first keeps a sprite alive when it is set again over itself.
    if (sprite != nullptr) {
        sprite->retain();
    }
    safeRelease(m_pSprite);
    m_pSprite = sprite;
}

// Saves the two matrix stacks and the framebuffer binding, then points GL at the texture. There is
// one m_nOldFBO per object, so a second begin on the same object before end would overwrite the
// binding to return to.
void TDRenderTexture::begin()
{
    if (m_pTexture == nullptr) {
        logMessage("TDRenderTexture::begin: the render texture was never initialised");
        return;
    }
    matrixStackSetMode(kMatrixModeProjection);
    matrixStackPush();
    matrixStackSetMode(kMatrixModeModelView);
    matrixStackPush();

    TDDirector* director = TDDirector::sharedDirector();
    director->setProjection(director->getProjection());

    const TDSize texSize = m_pTexture->getContentSizeInPixels();
    glViewport(0, 0, static_cast<GLsizei>(texSize.width), static_cast<GLsizei>(texSize.height));
    // A texture smaller or larger than the window still takes the whole window's picture.
    const TDSize winSize = director->getWinSizeInPixels();
    // An orthographic box from -1/ratio to 1/ratio scales by the ratio: a 960-pixel window and a
    // 480-pixel texture give 2, hence a box from -0.5 to 0.5 and a factor of 2 on x.
    const float widthRatio = winSize.width / texSize.width;
    const float heightRatio = winSize.height / texSize.height;
    Matrix4 orthographic;
    mat4OrthographicProjection(&orthographic, -1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio,
                               1.0f / heightRatio, -1.0f, 1.0f);
    matrixStackMultiply(&orthographic);

    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    if (m_pTextureCopy != nullptr && needsTextureCopy()) {
        // The colour clear hits the copy, not the real texture, so what was drawn earlier stays;
        // the texture is attached again before drawing starts.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTextureCopy->getName(), 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTexture->getName(), 0);
    }
}

// Undoes begin: the framebuffer first, then the director's viewport, then one pop for each stack
// begin pushed. Model-view is left as the current mode.
void TDRenderTexture::end()
{
    if (m_pTexture == nullptr) {
        return;  // begin did nothing either
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
    TDDirector::sharedDirector()->setViewport();
    matrixStackSetMode(kMatrixModeProjection);
    matrixStackPop();
    matrixStackSetMode(kMatrixModeModelView);
    matrixStackPop();
}

void TDRenderTexture::visit()
{
    if (!m_bVisible) {
        return;
    }
    matrixStackPush();
    // The grid state is read once, so that afterDraw runs exactly when beforeDraw did, even if
    // drawing the sprite changes it.
    const bool gridActive = m_pGrid != nullptr && m_pGrid->isActive();
    if (gridActive) {
        m_pGrid->beforeDraw();
        transformAncestors();
    }
    transform();
    if (m_pSprite != nullptr) {
        m_pSprite->visit();
    }
    draw();
    if (gridActive) {
        m_pGrid->afterDraw(this);
    }
    matrixStackPop();
    m_uOrderOfArrival = 0;
}

void TDRenderTexture::draw() {}

// Goes through begin and end to read the framebuffer, so it must not be called between them.
TDImage* TDRenderTexture::newTDImage(bool flip)
{
    if (m_pTexture == nullptr) {
        return nullptr;
    }
    const TDSize size = m_pTexture->getContentSizeInPixels();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> read(rowBytes * static_cast<size_t>(height));

    begin();
    // Rows are read without padding, to match rowBytes; an alignment of 8 would pad a 3-pixel row
    // from 12 to 16 bytes and run past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    end();

    const std::vector<unsigned char>* pixels = &read;
    std::vector<unsigned char> flipped;
    if (flip) {
        // GL reads the bottom row first; a picture begins with its top row.
        flipped.resize(read.size());
        for (int row = 0; row < height; ++row) {
            // With a height of 3, row 0 takes source row 2, row 1 takes row 1 and row 2 takes row
            // 0.
            std::memcpy(flipped.data() + static_cast<size_t>(row) * rowBytes,
                        read.data() + static_cast<size_t>(height - 1 - row) * rowBytes, rowBytes);
        }
        pixels = &flipped;
    }
    TDImage* image = new TDImage();
    image->initWithImageData(pixels->data(), static_cast<int>(pixels->size()), ImageFormatRawRGBA, width, height, 8);
    return image;
}

bool TDRenderTexture::saveToFile(const char* fileName)
{
    if (fileName == nullptr) {
        logMessage("TDRenderTexture::saveToFile: no file name");
        return false;
    }
    TDImage* image = newTDImage(true);
    if (image == nullptr) {
        return false;
    }
    const std::string path = TDFileUtils::sharedFileUtils()->getWritablePath() + fileName;
    const bool saved = image->saveToFile(path.c_str(), true);
    image->release();
    return saved;
}

}  // namespace tide
