#pragma once

#include <string>

#include "engine/render/TDLabelProtocol.h"
#include "engine/render/TDSprite.h"

namespace tide {

// Text in a system font: a sprite whose texture is the whole text rendered by the image
// class, rendered again whenever the text or a rendering property changes. Sizes of 21
// points or less always render with the "Helvetica" face. Main thread only.
class TDLabelTTF : public TDSprite, public TDLabelProtocol {
public:
    enum HAlignment { kHAlignmentLeft = 0, kHAlignmentCenter = 1, kHAlignmentRight = 2 };
    enum VAlignment { kVAlignmentTop = 0, kVAlignmentCenter = 1, kVAlignmentBottom = 2 };

    // Each returns an autoreleased label, or null when initialisation fails.
    // Left and top aligned, "Helvetica" at 12, no box, no text (and no texture yet).
    static TDLabelTTF* create();
    // Centred, top aligned, as large as the text.
    static TDLabelTTF* createWithString(const char* text, const char* fontName, float fontSize);
    // dimensions in points; (0, 0) is as large as the text.
    static TDLabelTTF* createWithDimensions(const char* text, const char* fontName, float fontSize,
                                            const TDSize& dimensions, int hAlignment, int vAlignment);

    TDLabelTTF() = default;

    bool init() override;
    bool initWithString(const char* text, const char* fontName, float fontSize, const TDSize& dimensions,
                        int hAlignment, int vAlignment);

    // The same text again renders nothing.
    void setString(const char* text) override;
    const char* getString() const override;

    // Each stores a different value and renders again when there is text; an equal value
    // changes nothing.
    void setHorizontalAlignment(int alignment);
    int getHorizontalAlignment() const { return m_hAlignment; }
    void setVerticalAlignment(int alignment);
    int getVerticalAlignment() const { return m_vAlignment; }
    void setFontSize(float fontSize);
    float getFontSize() const { return m_fFontSize; }
    void setDimensions(const TDSize& dimensions);
    const TDSize& getDimensions() const { return m_tDimensions; }
    void setFontName(const char* fontName);
    const char* getFontName() const { return m_sFontName.c_str(); }

protected:
    // A new texture of the text at the content scale factor; a rendering that fails leaves
    // the label with the new, empty texture.
    void updateTexture();

private:
    TDSize m_tDimensions;
    int m_hAlignment = kHAlignmentCenter;
    int m_vAlignment = kVAlignmentTop;
    std::string m_sFontName;
    float m_fFontSize = 0.0f;
    std::string m_string;
};

}  // namespace tide
