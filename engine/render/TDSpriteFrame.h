#pragma once

#include <string>

#include "engine/core/TDGeometry.h"
#include "engine/core/TDObject.h"

namespace tide {

class TDTexture2D;

// One image inside a texture: its rectangle, whether it is stored turned by 90 degrees,
// and where the trimmed rectangle sits inside the untrimmed image (offset of its centre
// from the untrimmed centre, and the untrimmed size). Kept in pixels and in points
// (pixels divided by the director's content scale factor).
class TDSpriteFrame : public TDObject {
public:
    // Autoreleased; the rect is in points, the frame is unrotated and untrimmed.
    static TDSpriteFrame* createWithTexture(TDTexture2D* texture, const TDRect& rect);
    // Autoreleased, from pixel values.
    static TDSpriteFrame* createWithTextureInPixels(TDTexture2D* texture, const TDRect& rectInPixels, bool rotated,
                                                    const TDPoint& offsetInPixels,
                                                    const TDSize& untrimmedSizeInPixels);

    TDSpriteFrame() = default;
    // Releases the texture.
    ~TDSpriteFrame() override;

    // Retains the texture (which may be null).
    bool initWithTextureInPixels(TDTexture2D* texture, const TDRect& rectInPixels, bool rotated,
                                 const TDPoint& offsetInPixels, const TDSize& untrimmedSizeInPixels);
    // No texture: it is asked of the texture cache by file name whenever it is needed.
    bool initWithTextureFileInPixels(const char* fileName, const TDRect& rectInPixels, bool rotated,
                                     const TDPoint& offsetInPixels, const TDSize& untrimmedSizeInPixels);

    // The texture when one is set, else the texture cache's for the file name (not kept), else null.
    TDTexture2D* getTexture();
    // Retains the new texture, releases the old.
    void setTexture(TDTexture2D* texture);

    const TDRect& getRect() const { return m_obRect; }
    const TDRect& getRectInPixels() const { return m_obRectInPixels; }
    bool isRotated() const { return m_bRotated; }
    const TDPoint& getOffset() const { return m_obOffset; }
    const TDPoint& getOffsetInPixels() const { return m_obOffsetInPixels; }
    const TDSize& getOriginalSize() const { return m_obOriginalSize; }
    const TDSize& getOriginalSizeInPixels() const { return m_obOriginalSizeInPixels; }
    const std::string& getTextureFilename() const { return m_strTextureFilename; }

    // A new frame (count 1) with the same values and texture.
    TDObject* copyWithZone(TDZone* zone) override;

private:
    void setValuesInPixels(const TDRect& rectInPixels, bool rotated, const TDPoint& offsetInPixels,
                           const TDSize& untrimmedSizeInPixels);

    TDPoint m_obOffset;
    TDSize m_obOriginalSize;
    TDRect m_obRectInPixels;
    bool m_bRotated = false;
    TDRect m_obRect;
    TDPoint m_obOffsetInPixels;
    TDSize m_obOriginalSizeInPixels;
    TDTexture2D* m_pobTexture = nullptr;  // retained
    std::string m_strTextureFilename;
};

}  // namespace tide
