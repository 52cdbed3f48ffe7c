/*
 * Describes a region of a texture, keeping each measure both in pixels and in points. The pixel
 * values are the source: every initialiser passes them to setValuesInPixels, which derives the
 * points from the director's content scale factor. The texture is either held by reference or
 * known only by file name, in which case getTexture asks the texture cache for it.
 */
#include "engine/render/TDSpriteFrame.h"

#include "engine/core/TDDirector.h"
#include "engine/render/TDTexture2D.h"
#include "engine/render/TDTextureCache.h"

namespace tide {

namespace {

float contentScaleFactor()
{
    return TDDirector::sharedDirector()->getContentScaleFactor();
}

}  // namespace

TDSpriteFrame* TDSpriteFrame::createWithTexture(TDTexture2D* texture, const TDRect& rect)
{
    const float scale = contentScaleFactor();
    // Points are turned into pixels here and back into points in setValuesInPixels. At a scale of
    // 2, a width of 30 points is stored as 60 pixels and 30 points. The zero offset and equal
    // untrimmed size describe an untrimmed region.
    const TDRect rectInPixels(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale,
                              rect.size.height * scale);
    return createWithTextureInPixels(texture, rectInPixels, false, kPointZero, rectInPixels.size);
}

TDSpriteFrame* TDSpriteFrame::createWithTextureInPixels(TDTexture2D* texture, const TDRect& rectInPixels,
                                                        bool rotated, const TDPoint& offsetInPixels,
                                                        const TDSize& untrimmedSizeInPixels)
{
    TDSpriteFrame* frame = new TDSpriteFrame();
    frame->initWithTextureInPixels(texture, rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
    frame->autorelease();
    return frame;
}

TDSpriteFrame::~TDSpriteFrame()
{
    safeRelease(m_pobTexture);
}

void TDSpriteFrame::setValuesInPixels(const TDRect& rectInPixels, bool rotated, const TDPoint& offsetInPixels,
                                      const TDSize& untrimmedSizeInPixels)
{
    // The scale is read at this moment only; points already stored do not follow a later change of
    // the factor.
    const float scale = contentScaleFactor();
    m_obRectInPixels = rectInPixels;
    m_obRect = TDRect(rectInPixels.origin.x / scale, rectInPixels.origin.y / scale, rectInPixels.size.width / scale,
                      rectInPixels.size.height / scale);
    m_bRotated = rotated;
    m_obOffsetInPixels = offsetInPixels;
    m_obOffset = TDPoint(offsetInPixels.x / scale, offsetInPixels.y / scale);
    m_obOriginalSizeInPixels = untrimmedSizeInPixels;
    m_obOriginalSize = TDSize(untrimmedSizeInPixels.width / scale, untrimmedSizeInPixels.height / scale);
}

bool TDSpriteFrame::initWithTextureInPixels(TDTexture2D* texture, const TDRect& rectInPixels, bool rotated,
                                            const TDPoint& offsetInPixels, const TDSize& untrimmedSizeInPixels)
{
    setTexture(texture);
    setValuesInPixels(rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
    return true;
}

bool TDSpriteFrame::initWithTextureFileInPixels(const char* fileName, const TDRect& rectInPixels, bool rotated,
                                                const TDPoint& offsetInPixels, const TDSize& untrimmedSizeInPixels)
{
    // Drops a texture held from before, which getTexture would otherwise prefer to the file name.
    setTexture(nullptr);
    // A std::string must not be built from a null pointer, so null becomes the empty name, meaning
    // no file.
    m_strTextureFilename = fileName != nullptr ? fileName : "";
    setValuesInPixels(rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
    return true;
}

TDTexture2D* TDSpriteFrame::getTexture()
{
    if (m_pobTexture != nullptr) {
        return m_pobTexture;
    }
    if (!m_strTextureFilename.empty()) {
        // The result is not stored, so the frame takes no reference of its own and the next call
        // asks the cache again.
        return TDTextureCache::sharedTextureCache()->addImage(m_strTextureFilename.c_str());
    }
    return nullptr;
}

void TDSpriteFrame::setTexture(TDTexture2D* texture)
{
    // The file name is left alone, so after a null texture getTexture falls back to the name if
    // there is one.
    if (texture == m_pobTexture) {
        return;
    }
    if (texture != nullptr) {
        texture->retain();
    }
    safeRelease(m_pobTexture);
    m_pobTexture = texture;
}

TDObject* TDSpriteFrame::copyWithZone(TDZone* /*zone*/)
{
    TDSpriteFrame* copy = new TDSpriteFrame();
    // The order matters: this initialiser clears the texture, so the shared one is set afterwards.
    // The copy is not autoreleased; the caller owns the reference from new.
    copy->initWithTextureFileInPixels(m_strTextureFilename.c_str(), m_obRectInPixels, m_bRotated, m_obOffsetInPixels,
                                      m_obOriginalSizeInPixels);
    copy->setTexture(m_pobTexture);
    return copy;
}

}  // namespace tide
