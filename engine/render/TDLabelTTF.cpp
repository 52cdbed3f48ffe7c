/*
 * Shows a string as a sprite whose picture is the text rendered in a system font. The creators and
 * init all lead to initWithString, which stores the rendering properties and then hands the text
 * to setString. From then on setString and the property setters compare the new value with the
 * stored one, and a difference leads to updateTexture, which takes a texture from the shared table
 * of TDLabelTextures and fits the sprite to it.
 */
#include "engine/render/TDLabelTTF.h"

#include "engine/core/TDDirector.h"
#include "engine/core/TDShaderCache.h"
#include "engine/render/TDLabelTextures.h"
#include "engine/render/TDTexture2D.h"

namespace tide {

namespace {

// Small text always renders with this face, whatever font was asked for.
constexpr float kSmallFontSize = 21.0f;
constexpr const char* kSmallFontName = "Helvetica";

}  // namespace

TDLabelTTF* TDLabelTTF::create()
{
    TDLabelTTF* label = new TDLabelTTF();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    label->release();
    return nullptr;
}

TDLabelTTF* TDLabelTTF::createWithString(const char* text, const char* fontName, float fontSize)
{
    return createWithDimensions(text, fontName, fontSize, kSizeZero, kHAlignmentCenter, kVAlignmentTop);
}

TDLabelTTF* TDLabelTTF::createWithDimensions(const char* text, const char* fontName, float fontSize,
                                             const TDSize& dimensions, int hAlignment, int vAlignment)
{
    TDLabelTTF* label = new TDLabelTTF();
    if (label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        label->autorelease();
        return label;
    }
    label->release();
    return nullptr;
}

bool TDLabelTTF::init()
{
    return initWithString("", kSmallFontName, 12.0f, kSizeZero, kHAlignmentLeft, kVAlignmentTop);
}

bool TDLabelTTF::initWithString(const char* text, const char* fontName, float fontSize, const TDSize& dimensions,
                                int hAlignment, int vAlignment)
{
    if (!TDSprite::init()) {
        return false;
    }
    setShaderProgram(TDShaderCache::sharedShaderCache()->getProgram(kShaderPositionTextureColor));
    m_tDimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    m_sFontName = fontName != nullptr ? fontName : "";
    m_fFontSize = fontSize;
    // The text goes last because setString may render at once, from the font, size, box and
    // alignment stored above. On a new label an empty text equals the stored one, so nothing is
    // rendered.
    setString(text);
    return true;
}

void TDLabelTTF::setString(const char* text)
{
    // Comparing a std::string with a null pointer is undefined, so null becomes empty first.
    if (text == nullptr) {
        text = "";
    }
    if (m_string == text) {
        return;
    }
    m_string = text;
    // Runs for an empty text too, unlike in the setters below: clearing a label must replace its
    // old picture.
    updateTexture();
}

const char* TDLabelTTF::getString() const
{
    return m_string.c_str();
}

void TDLabelTTF::setHorizontalAlignment(int alignment)
{
    if (alignment != m_hAlignment) {
        m_hAlignment = alignment;
        // Without text the value is only stored, and the next text set renders with it.
        if (!m_string.empty()) {
            updateTexture();
        }
    }
}

void TDLabelTTF::setVerticalAlignment(int alignment)
{
    if (alignment != m_vAlignment) {
        m_vAlignment = alignment;
        if (!m_string.empty()) {
            updateTexture();
        }
    }
}

void TDLabelTTF::setFontSize(float fontSize)
{
    if (fontSize != m_fFontSize) {
        m_fFontSize = fontSize;
        if (!m_string.empty()) {
            updateTexture();
        }
    }
}

void TDLabelTTF::setDimensions(const TDSize& dimensions)
{
    if (dimensions.width != m_tDimensions.width || dimensions.height != m_tDimensions.height) {
        m_tDimensions = dimensions;
        if (!m_string.empty()) {
            updateTexture();
        }
    }
}

void TDLabelTTF::setFontName(const char* fontName)
{
    const std::string name = fontName != nullptr ? fontName : "";
    if (name != m_sFontName) {
        m_sFontName = name;
        if (!m_string.empty()) {
            updateTexture();
        }
    }
}

void TDLabelTTF::updateTexture()
{
    // Size and box are kept in points and become pixels here: size 24 in a 100 by 30 box at scale
    // 2 asks for 48 in 200 by 60. The small-font test uses the unscaled size, so 21 at scale 2
    // still changes the face.
    const float scale = TDDirector::sharedDirector()->getContentScaleFactor();
    // The face is replaced for good: getFontName reports it from now on.
    if (m_fFontSize <= kSmallFontSize) {
        m_sFontName = kSmallFontName;
    }
    // An empty text has nothing to render; a failed rendering has logged. Either way the
    // label shows the empty texture.
    TDTexture2D* texture = TDLabelTextures::acquire(m_string, m_sFontName, m_fFontSize * scale,
                                                    TDSize(m_tDimensions.width * scale, m_tDimensions.height * scale),
                                                    m_hAlignment, m_vAlignment);
    setTexture(texture);
    // Gives up the reference acquire handed over; the sprite holds the texture from here on.
    texture->release();
    TDRect rect;
    rect.size = texture->getContentSize();
    setTextureRect(rect);
}

}  // namespace tide
