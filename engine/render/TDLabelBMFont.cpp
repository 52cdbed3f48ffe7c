/*
 * Draws a text as sprites, one per drawn character, in a batch that shares the font's atlas
 * texture. A text goes from UTF-8 to UTF-16 units and is laid out by createFontChars; updateLabel
 * then uses the resulting positions to wrap and align it. m_sInitialText keeps the text as set,
 * m_sDisplayText the text on show with its added line feeds. A sprite's tag is its unit's index in
 * the shown text, which layout, wrapping and alignment rely on. Sprites are hidden and reused, not
 * removed, when the text changes.
 */
#include "engine/render/TDLabelBMFont.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/TDLog.h"
#include "base/TDUnicode.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/render/TDBMFontConfiguration.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDTexture2D.h"
#include "engine/render/TDTextureAtlas.h"
#include "engine/render/TDTextureCache.h"

namespace tide {

namespace {

constexpr unsigned short kLineFeed = '\n';

GLubyte modulated(GLubyte real, GLubyte parent)
{
    // Divides by 255 and cuts the fraction: 128 under 128 gives 64, and a parent of 255 leaves the
    // value as it is.
    return static_cast<GLubyte>(static_cast<int>(parent * real / 255.0));
}

float contentScale()
{
    return TDDirector::sharedDirector()->getContentScaleFactor();
}

// Where a glyph's box begins and ends along the line, at the label's horizontal scale.
float leftOf(TDNode* glyph, float scaleX)
{
    return glyph->getPosition().x * scaleX - glyph->getContentSize().width * scaleX * glyph->getAnchorPoint().x;
}

float rightOf(TDNode* glyph, float scaleX)
{
    // For a glyph at 10, 8 wide, with anchor 0.5 and scale 2, the left edge is 12 and the right
    // edge 28.
    return glyph->getPosition().x * scaleX + glyph->getContentSize().width * scaleX * glyph->getAnchorPoint().x;
}

void append(std::vector<unsigned short>& to, const std::vector<unsigned short>& units)
{
    to.insert(to.end(), units.begin(), units.end());
}

}  // namespace

// ---- factories ----

TDLabelBMFont* TDLabelBMFont::create()
{
    TDLabelBMFont* label = new TDLabelBMFont();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    label->release();
    return nullptr;
}

TDLabelBMFont* TDLabelBMFont::createWithString(const char* text, const char* fntFile)
{
    return createWithWidth(text, fntFile, -1.0f, kAlignmentLeft, kPointZero);
}

TDLabelBMFont* TDLabelBMFont::createWithWidth(const char* text, const char* fntFile, float width, int alignment,
                                              const TDPoint& imageOffset)
{
    TDLabelBMFont* label = new TDLabelBMFont();
    if (label->initWithString(text, fntFile, width, alignment, imageOffset)) {
        label->autorelease();
        return label;
    }
    label->release();
    return nullptr;
}

void TDLabelBMFont::purgeCachedData()
{
    purgeFntConfigurations();
}

TDLabelBMFont::~TDLabelBMFont()
{
    safeRelease(m_pConfiguration);
}

// ---- initialisation ----

bool TDLabelBMFont::init()
{
    return initWithString(nullptr, nullptr, -1.0f, kAlignmentLeft, kPointZero);
}

bool TDLabelBMFont::initWithString(const char* text, const char* fntFile, float width, int alignment,
                                   const TDPoint& imageOffset)
{
    TDTexture2D* texture = nullptr;
    TDTexture2D* emptyTexture = nullptr;  // owned until the atlas holds it
    if (fntFile != nullptr) {
        TDBMFontConfiguration* configuration = loadFntConfiguration(fntFile);
        if (configuration == nullptr) {
            return false;
        }
        texture = TDTextureCache::sharedTextureCache()->addImage(configuration->getAtlasName().c_str());
        if (texture == nullptr) {
            logMessage("TDLabelBMFont: the atlas %s of %s cannot be loaded", configuration->getAtlasName().c_str(),
                       fntFile);
            return false;
        }
        // Retained before the old one is released, so that the same font given again cannot lose
        // its last reference in between.
        configuration->retain();
        safeRelease(m_pConfiguration);
        m_pConfiguration = configuration;
        m_sFntFile = fntFile;
    } else {
        texture = emptyTexture = new TDTexture2D();
    }
    if (text == nullptr) {
        text = "";
    }
    // The byte count is enough room: a UTF-16 unit comes from at least one byte, so a two-byte "é"
    // asks for 2 quads and uses 1.
    const size_t capacity = std::min<size_t>(std::strlen(text), kTextureAtlasMaxQuads);
    const bool batched = TDSpriteBatchNode::initWithTexture(texture, static_cast<unsigned int>(capacity));
    if (emptyTexture != nullptr) {
        emptyTexture->release();
    }
    if (!batched) {
        return false;
    }
    m_fWidth = width;
    m_nAlignment = alignment;
    m_cDisplayedOpacity = m_cRealOpacity = 255;
    m_tDisplayedColor = m_tRealColor = kColorWhite;
    m_bCascadeOpacityEnabled = true;
    m_bCascadeColorEnabled = true;
    setContentSize(kSizeZero);
    m_bIsOpacityModifyRGB = texture->hasPremultipliedAlpha();
    // Calls the base class: the override would run updateLabel before the offset and the text are
    // set.
    TDSpriteBatchNode::setAnchorPoint(TDPoint(0.5f, 0.5f));
    m_tImageOffset = imageOffset;
    // Comes last because the layout reads the width, alignment, image offset, colour and opacity
    // stored above.
    setStringUpdate(text, true);
    return true;
}

// ---- text ----

void TDLabelBMFont::setString(const char* text)
{
    setStringUpdate(text, true);
}

void TDLabelBMFont::setCString(const char* text)
{
    setString(text);
}

const char* TDLabelBMFont::getString() const
{
    return m_sInitialTextUTF8.c_str();
}

void TDLabelBMFont::setStringUpdate(const char* text, bool update)
{
    if (text == nullptr) {
        text = "";
    }
    // Without update, getString goes on returning the text set before.
    if (update) {
        m_sInitialTextUTF8 = text;
    }
    unsigned short* units = utf8ToUtf16(text);
    setUTF16String(units, update);
    delete[] units;
}

void TDLabelBMFont::setUTF16String(const unsigned short* text, bool update)
{
    std::vector<unsigned short> units;
    if (text != nullptr) {
        units = utf16VectorFromString(text);
    }
    // Shows the units as they are, unwrapped and unaligned; m_sInitialText stays, so the next
    // updateLabel brings the earlier text back.
    if (!update) {
        showText(std::move(units));
        return;
    }
    m_sInitialText = std::move(units);
    // This lays out the text shown so far; updateLabel then takes the new one.
    hideGlyphs();
    createFontChars();
    updateLabel();
}

void TDLabelBMFont::showText(std::vector<unsigned short> units)
{
    m_sDisplayText = std::move(units);
    // Everything is hidden first; createFontChars shows again the sprites whose tags the new text
    // needs, and a shorter text leaves the rest hidden for later use.
    hideGlyphs();
    createFontChars();
}

void TDLabelBMFont::hideGlyphs()
{
    if (m_pChildren != nullptr) {
        for (TDObject* child : *m_pChildren) {
            static_cast<TDNode*>(child)->setVisible(false);
        }
    }
}

// Walks the shown text with a pen measured in font pixels, dividing by the content scale only
// where a sprite's or the label's numbers are set. Positions are computed afresh from the text
// each time, so they do not build on earlier shifts by alignLines.
void TDLabelBMFont::createFontChars()
{
    if (m_sDisplayText.empty() || m_pConfiguration == nullptr) {
        return;
    }
    const float scale = contentScale();
    const std::vector<unsigned short>& text = m_sDisplayText;
    const size_t length = text.size();
    // Pixel arithmetic in 64 bits: long texts of tall fonts must not overflow.
    const long long commonHeight = m_pConfiguration->getCommonHeight();
    // A line feed in last place opens no line: "a\nb" counts 2 lines, "a\n" counts 1.
    long long lines = 1;
    for (size_t i = 0; i + 1 < length; ++i) {
        if (text[i] == kLineFeed) {
            ++lines;
        }
    }
    const long long totalHeight = commonHeight * lines;
    long long penX = 0;
    // y grows upwards, so the first line starts highest: 3 lines of 20 pixels start at 40, 20 and
    // 0.
    long long lineY = commonHeight * (lines - 1);
    unsigned short previous = 0xFFFF;
    long long longestLine = 0;
    BMFontGlyph lastGlyph;
    TDTexture2D* atlasTexture = getTextureAtlas()->getTexture();

    for (size_t i = 0; i < length; ++i) {
        const unsigned short c = text[i];
        if (c == kLineFeed) {
            penX = 0;
            lineY -= commonHeight;
            continue;
        }
        if (m_pConfiguration->getCharacterSet().count(c) == 0) {
            continue;  // not the previous character for kerning either
        }
        const int kerning = kerningAmount(previous, c);
        const BMFontGlyph* glyph = m_pConfiguration->glyphFor(c);
        if (glyph == nullptr) {
            continue;
        }
        lastGlyph = *glyph;

        TDRect rect(glyph->rect.origin.x / scale, glyph->rect.origin.y / scale, glyph->rect.size.width / scale,
                    glyph->rect.size.height / scale);
        rect.origin = rect.origin + m_tImageOffset;

        // Line feeds and characters the font lacks use up an index without getting a sprite, so
        // tags can have gaps: a fresh "a\nb" has sprites 0 and 2.
        const int tag = static_cast<int>(i);
        TDSprite* sprite = dynamic_cast<TDSprite*>(getChildByTag(tag));
        if (sprite == nullptr) {
            sprite = new TDSprite();
            sprite->initWithTextureRect(atlasTexture, rect);
            addChild(sprite, tag, tag);
            // Asked before the release: without a parent holding it, the sprite is deleted there.
            const bool added = sprite->getParent() == this;
            sprite->release();
            if (!added) {
                continue;  // the batch is full (logged); the pen still moves on
            }
            sprite->setOpacityModifyRGB(m_bIsOpacityModifyRGB);
            sprite->updateDisplayedColor(m_tDisplayedColor);
            sprite->updateDisplayedOpacity(m_cDisplayedOpacity);
        } else {
            sprite->setVisible(true);
        }
        sprite->setTextureRectRotated(rect, false, rect.size);

        // The position is the glyph's centre. Pen 10, offset 1, kerning -1 and width 8 give x =
        // 14; line at 20, line height 20, offset 4 and glyph height 10 give y = 31, in pixels
        // before the division.
        const float x = static_cast<float>(penX + glyph->xOffset + kerning) + glyph->rect.size.width * 0.5f;
        const float y = static_cast<float>(lineY + (commonHeight - glyph->yOffset)) - rect.size.height * 0.5f * scale;
        sprite->setPosition(TDPoint(x / scale, y / scale));

        penX += glyph->xAdvance + kerning;
        previous = c;
        longestLine = std::max(longestLine, penX);
    }

    float width = static_cast<float>(longestLine);
    // A last glyph wider than its advance would stick out of the box: with a longest line of 100,
    // advance 8 and width 11, the label is 103 wide.
    if (lastGlyph.xAdvance < lastGlyph.rect.size.width) {
        width = static_cast<float>(longestLine) + lastGlyph.rect.size.width - lastGlyph.xAdvance;
    }
    setContentSize(TDSize(width / scale, static_cast<float>(totalHeight) / scale));
}

int TDLabelBMFont::kerningAmount(unsigned short first, unsigned short second) const
{
    return m_pConfiguration != nullptr ? m_pConfiguration->kerningAmount(first, second) : 0;
}

// Starts again from the text as set, so breaks from an earlier width disappear. The first pass
// gives the positions wrappedText measures, the second shows the text with its new line feeds, and
// alignment comes last because it moves the finished lines. A width of 0 or less, such as the -1
// from createWithString, turns wrapping off.
void TDLabelBMFont::updateLabel()
{
    showText(m_sInitialText);
    if (m_fWidth > 0) {
        showText(wrappedText());
    }
    if (m_nAlignment != kAlignmentLeft) {
        alignLines();
    }
}

// Rebuilds the shown text with line feeds where the laid-out glyphs cross the width.
std::vector<unsigned short> TDLabelBMFont::wrappedText()
{
    const std::vector<unsigned short>& text = m_sDisplayText;
    const size_t length = text.size();
    const float scaleX = getScaleX();
    const unsigned int childCount = getChildrenCount();
    int maxTag = -1;
    if (m_pChildren != nullptr) {
        for (TDObject* child : *m_pChildren) {
            maxTag = std::max(maxTag, static_cast<TDNode*>(child)->getTag());
        }
    }

    std::vector<unsigned short> result;
    std::vector<unsigned short> word;
    // i is the place in the text, j counts the child sprites passed and k the tags found without a
    // sprite, so j + k is the tag to look at next.
    size_t i = 0;
    unsigned int j = 0;
    int k = 0;
    bool inWord = false;
    bool inLine = false;
    float wordStart = -1.0f;
    float lineStart = -1.0f;
    while (j < childCount) {
        // The next glyph sprite; tags of line feeds and missing characters have none.
        TDNode* glyph = nullptr;
        int skipped = 0;
        for (int tag = static_cast<int>(j) + k; tag <= maxTag; ++tag) {
            glyph = getChildByTag(tag);
            if (glyph != nullptr) {
                break;
            }
            ++skipped;
        }
        if (glyph == nullptr) {
            break;
        }
        // Added once per gap: if the same glyph is taken again after a break, the search starts
        // right on its tag and skips nothing.
        k += skipped;
        // Hidden sprites are left from a longer text; they count as children but take no unit of
        // this one.
        if (!glyph->isVisible()) {
            ++j;
            continue;
        }
        if (i >= length) {
            break;
        }
        unsigned short c = text[i];
        if (!inWord) {
            wordStart = leftOf(glyph, scaleX);
        }
        // The left edge the width is measured from: the line's first glyph, or the current word's
        // while no line is under way.
        float start = inLine ? lineStart : wordStart;

        bool broke = false;
        // A feed is met when the glyph after it comes up: the finished word goes out with the
        // feed, then i passes over the units skipped on the way.
        if (c == kLineFeed) {
            utf16TrimTrailingWhitespace(word);
            word.push_back(kLineFeed);
            append(result, word);
            word.clear();
            if (i + static_cast<size_t>(skipped) >= length) {
                break;
            }
            wordStart = -1.0f;
            start = -1.0f;
            i += static_cast<size_t>(skipped);
            c = text[i];
            broke = true;
        }

        // A space closes the word and is added without a width test, so a line's trailing space
        // may lie beyond the width.
        if (isUnicodeSpace(c)) {
            word.push_back(c);
            append(result, word);
            word.clear();
            wordStart = -1.0f;
            lineStart = start;
            ++i;
            inWord = false;
            inLine = !broke;
            ++j;
            continue;
        }

        // A glyph wider than the whole width that would open a line stands alone on it;
        // breaking before it again would never end.
        const bool opensLine = word.empty() && (result.empty() || result.back() == kLineFeed);
        if (rightOf(glyph, scaleX) - start <= m_fWidth || (m_bLineBreakWithoutSpaces && opensLine)) {
            word.push_back(c);
            lineStart = start;
            ++i;
            inLine = inWord = !broke;
            ++j;
            continue;
        }

        if (m_bLineBreakWithoutSpaces) {
            utf16TrimTrailingWhitespace(word);
            word.push_back(kLineFeed);
            append(result, word);
            word.clear();
            wordStart = -1.0f;
            lineStart = -1.0f;
            inWord = inLine = false;
            continue;  // the same glyph again, as the first of the new line
        }

        // Breaking at spaces: the word moves to the next line.
        word.push_back(c);
        // The feed goes into result, ahead of the word still being gathered: if "hello world"
        // crosses at r, result turns from "hello " into "hello" and a feed, and "world" follows
        // later. A result of nothing but spaces has no line to end and is emptied instead.
        if (utf16FindLastNotChar(result, ' ') == -1) {
            result.clear();
        } else {
            utf16TrimTrailingWhitespace(result);
            if (!result.empty()) {
                result.push_back(kLineFeed);
            }
        }
        // With inLine off and inWord on, the next glyph is measured from wordStart, the left edge
        // of the moved word.
        lineStart = -1.0f;
        ++i;
        inLine = false;
        inWord = !broke;
        ++j;
    }
    // The last word has no space or feed after it to send it out.
    append(result, word);
    return result;
}

// Moves each line's glyphs by the line's share of the label's width.
void TDLabelBMFont::alignLines()
{
    const std::vector<unsigned short>& text = m_sDisplayText;
    const size_t length = text.size();
    const float labelWidth = m_obContentSize.width;
    int lineNumber = 0;
    // base counts the units of the lines done and lineNumber the feeds, so their sum is the tag of
    // the line's first unit: in "ab\ncd" the second line has base 2 and lineNumber 1, and c has
    // tag 3.
    int base = 0;
    int lineLength = 0;
    // Runs one step past the end, where the unit 0 closes the last line.
    for (size_t p = 0; p <= length; ++p) {
        const unsigned short unit = p < length ? text[p] : 0;
        if (unit != kLineFeed && unit != 0) {
            ++lineLength;
            continue;
        }
        if (lineLength == 0) {
            ++lineNumber;
            continue;
        }
        TDNode* last = getChildByTag(base + lineLength - 1 + lineNumber);
        if (last == nullptr) {
            continue;  // the line runs on into the next one
        }
        const float lineWidth = last->getPosition().x + last->getContentSize().width * 0.5f;
        // For a label 100 wide and a line of 60, right alignment shifts by 40 and centring by 20.
        float shift = 0.0f;
        if (m_nAlignment == kAlignmentRight) {
            shift = labelWidth - lineWidth;
        } else if (m_nAlignment == kAlignmentCenter) {
            shift = labelWidth * 0.5f - lineWidth * 0.5f;
        }
        if (shift != 0.0f) {
            for (int t = 0; t < lineLength; ++t) {
                if (TDNode* glyph = getChildByTag(base + t + lineNumber)) {
                    glyph->setPosition(glyph->getPosition() + TDPoint(shift, 0.0f));
                }
            }
        }
        base += lineLength;
        lineLength = 0;
        ++lineNumber;
    }
}

// Lays out again from the start, since the shifts of the previous alignment must go first.
void TDLabelBMFont::setAlignment(int alignment)
{
    m_nAlignment = alignment;
    updateLabel();
}

void TDLabelBMFont::setWidth(float width)
{
    m_fWidth = width;
    updateLabel();
}

void TDLabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    m_bLineBreakWithoutSpaces = breakWithoutSpace;
    updateLabel();
}

// The scale takes part in the wrapping, which compares scaled glyph edges with the unscaled width.
void TDLabelBMFont::setScaleX(float scaleX)
{
    TDSpriteBatchNode::setScaleX(scaleX);
    updateLabel();
}

void TDLabelBMFont::setScaleY(float scaleY)
{
    TDSpriteBatchNode::setScaleY(scaleY);
    updateLabel();
}

void TDLabelBMFont::setScale(float scale)
{
    TDSpriteBatchNode::setScale(scale);
    updateLabel();
}

void TDLabelBMFont::setAnchorPoint(const TDPoint& anchorPoint)
{
    if (anchorPoint.equals(m_obAnchorPoint)) {
        return;
    }
    TDSpriteBatchNode::setAnchorPoint(anchorPoint);
    updateLabel();
}

void TDLabelBMFont::setFntFile(const char* fntFile)
{
    if (fntFile == nullptr || m_sFntFile == fntFile) {
        return;
    }
    // Configuration and texture are both loaded before the label is touched, so a failure leaves
    // the old font in place.
    TDBMFontConfiguration* configuration = loadFntConfiguration(fntFile);
    TDTexture2D* texture = configuration != nullptr
                               ? TDTextureCache::sharedTextureCache()->addImage(configuration->getAtlasName().c_str())
                               : nullptr;
    if (texture == nullptr) {
        logMessage("TDLabelBMFont: font %s cannot be loaded; the label keeps %s", fntFile,
                   m_sFntFile.empty() ? "no font" : m_sFntFile.c_str());
        return;
    }
    m_sFntFile = fntFile;
    configuration->retain();
    safeRelease(m_pConfiguration);
    m_pConfiguration = configuration;
    setTexture(texture);
    // Blending and the glyphs' colours follow the new atlas, premultiplied or not.
    const bool premultiplied = texture->hasPremultipliedAlpha();
    setBlendFunc(tdBlendFunc{premultiplied ? static_cast<GLenum>(GL_ONE) : static_cast<GLenum>(GL_SRC_ALPHA),
                             GL_ONE_MINUS_SRC_ALPHA});
    // Set before createFontChars, whose new sprites take the flag from the label.
    setOpacityModifyRGB(premultiplied);
    createFontChars();
}

// ---- colour ----

bool TDLabelBMFont::isOpacityModifyRGB() const
{
    return m_bIsOpacityModifyRGB;
}

void TDLabelBMFont::setOpacityModifyRGB(bool modify)
{
    m_bIsOpacityModifyRGB = modify;
    if (m_pChildren != nullptr) {
        for (TDObject* child : *m_pChildren) {
            if (auto* glyph = dynamic_cast<TDRGBAProtocol*>(child)) {
                glyph->setOpacityModifyRGB(modify);
            }
        }
    }
}

GLubyte TDLabelBMFont::getOpacity() const
{
    return m_cRealOpacity;
}

GLubyte TDLabelBMFont::getDisplayedOpacity() const
{
    return m_cDisplayedOpacity;
}

void TDLabelBMFont::setOpacity(GLubyte opacity)
{
    m_cDisplayedOpacity = m_cRealOpacity = opacity;
    if (m_bCascadeOpacityEnabled) {
        // A parent that is absent or does not cascade counts as 255, which changes nothing.
        GLubyte parentOpacity = 255;
        auto* parent = dynamic_cast<TDRGBAProtocol*>(m_pParent);
        if (parent != nullptr && parent->isCascadeOpacityEnabled()) {
            parentOpacity = parent->getDisplayedOpacity();
        }
        updateDisplayedOpacity(parentOpacity);
    }
}

void TDLabelBMFont::updateDisplayedOpacity(GLubyte parentOpacity)
{
    // Worked out from the real value, not the displayed one, so repeated calls do not fade the
    // label further.
    m_cDisplayedOpacity = modulated(m_cRealOpacity, parentOpacity);
    if (m_pChildren != nullptr) {
        for (TDObject* child : *m_pChildren) {
            if (auto* glyph = dynamic_cast<TDRGBAProtocol*>(child)) {
                glyph->updateDisplayedOpacity(m_cDisplayedOpacity);
            }
        }
    }
}

bool TDLabelBMFont::isCascadeOpacityEnabled() const
{
    return false;
}

void TDLabelBMFont::setCascadeOpacityEnabled(bool enabled)
{
    m_bCascadeOpacityEnabled = enabled;
}

const tdColor3B& TDLabelBMFont::getColor() const
{
    return m_tRealColor;
}

const tdColor3B& TDLabelBMFont::getDisplayedColor() const
{
    return m_tDisplayedColor;
}

void TDLabelBMFont::setColor(const tdColor3B& color)
{
    m_tDisplayedColor = m_tRealColor = color;
    if (m_bCascadeColorEnabled) {
        tdColor3B parentColor = kColorWhite;
        auto* parent = dynamic_cast<TDRGBAProtocol*>(m_pParent);
        if (parent != nullptr && parent->isCascadeColorEnabled()) {
            parentColor = parent->getDisplayedColor();
        }
        updateDisplayedColor(parentColor);
    }
}

void TDLabelBMFont::updateDisplayedColor(const tdColor3B& parentColor)
{
    // Channels are tinted one by one: (255, 128, 0) under a grey of 128 shows as (128, 64, 0).
    m_tDisplayedColor.r = modulated(m_tRealColor.r, parentColor.r);
    m_tDisplayedColor.g = modulated(m_tRealColor.g, parentColor.g);
    m_tDisplayedColor.b = modulated(m_tRealColor.b, parentColor.b);
    if (m_pChildren != nullptr) {
        for (TDObject* child : *m_pChildren) {
            if (auto* glyph = dynamic_cast<TDRGBAProtocol*>(child)) {
                glyph->updateDisplayedColor(m_tDisplayedColor);
            }
        }
    }
}

bool TDLabelBMFont::isCascadeColorEnabled() const
{
    return false;
}

void TDLabelBMFont::setCascadeColorEnabled(bool enabled)
{
    m_bCascadeColorEnabled = enabled;
}

}  // namespace tide
