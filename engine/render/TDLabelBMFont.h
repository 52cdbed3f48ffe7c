#pragma once

#include <string>
#include <vector>

#include "engine/core/TDNodeRGBA.h"
#include "engine/render/TDLabelProtocol.h"
#include "engine/render/TDSpriteBatchNode.h"

namespace tide {

class TDBMFontConfiguration;

// Text drawn from a bitmap font: a batch node over the font's atlas holding one glyph
// sprite per character, the sprite of the character at index i of the shown text tagged i.
// Lines wrap to a width (at spaces, or anywhere) and align left, centred or right; colour
// and opacity pass down to the glyphs. Glyph sprites are kept and hidden when a shorter
// text follows. Main thread only.
class TDLabelBMFont : public TDSpriteBatchNode, public TDLabelProtocol, public TDRGBAProtocol {
public:
    enum Alignment { kAlignmentLeft = 0, kAlignmentCenter = 1, kAlignmentRight = 2 };

    // Each returns an autoreleased label, or null when the font cannot be loaded.
    static TDLabelBMFont* create();
    static TDLabelBMFont* createWithString(const char* text, const char* fntFile);
    // width in points, not above 0 for no wrapping; imageOffset (points) is added to every
    // glyph's atlas rectangle.
    static TDLabelBMFont* createWithWidth(const char* text, const char* fntFile, float width, int alignment,
                                          const TDPoint& imageOffset);
    // Forgets every parsed font description.
    static void purgeCachedData();

    TDLabelBMFont() = default;
    ~TDLabelBMFont() override;

    bool init() override;
    // Without a .fnt file the label shows nothing until it gets one.
    bool initWithString(const char* text, const char* fntFile, float width, int alignment, const TDPoint& imageOffset);

    // Layout follows every change of scale and anchor point.
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setAnchorPoint(const TDPoint& anchorPoint) override;

    // ---- text ----
    void setString(const char* text) override;
    // update false shows the text as it is (the wrapping's own path); true makes it the
    // label's text and lays it out again.
    virtual void setStringUpdate(const char* text, bool update);
    // The UTF-8 text last set with update, not the wrapped form.
    const char* getString() const override;
    virtual void setCString(const char* text);
    virtual void setUTF16String(const unsigned short* text, bool update);
    // Unwrapped layout, then wrapping to the width and alignment of the lines.
    virtual void updateLabel();
    virtual void setAlignment(int alignment);
    virtual void setWidth(float width);
    virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);
    // A font that cannot be loaded keeps the current one (after a log line).
    void setFntFile(const char* fntFile);
    const char* getFntFile() const { return m_sFntFile.c_str(); }
    // The kerning amount of the pair in the font, 0 when none.
    int kerningAmount(unsigned short first, unsigned short second) const;

    // ---- colour: always passed on to every glyph ----
    bool isOpacityModifyRGB() const override;
    void setOpacityModifyRGB(bool modify) override;
    GLubyte getOpacity() const override;
    GLubyte getDisplayedOpacity() const override;
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    // Reports false: the stored flag only decides whether setOpacity folds in the parent's.
    bool isCascadeOpacityEnabled() const override;
    void setCascadeOpacityEnabled(bool enabled) override;
    const tdColor3B& getColor() const override;
    const tdColor3B& getDisplayedColor() const override;
    void setColor(const tdColor3B& color) override;
    void updateDisplayedColor(const tdColor3B& parentColor) override;
    bool isCascadeColorEnabled() const override;
    void setCascadeColorEnabled(bool enabled) override;

    const std::vector<unsigned short>& getDisplayText() const { return m_sDisplayText; }
    TDBMFontConfiguration* getConfiguration() const { return m_pConfiguration; }

protected:
    // Places a glyph sprite for every character of the shown text and sets the content size.
    void createFontChars();

private:
    // Shows the units as they are: glyphs hidden, then laid out again.
    void showText(std::vector<unsigned short> units);
    void hideGlyphs();
    std::vector<unsigned short> wrappedText();
    void alignLines();

    std::vector<unsigned short> m_sDisplayText;
    std::string m_sFntFile;
    std::vector<unsigned short> m_sInitialText;
    std::string m_sInitialTextUTF8;
    int m_nAlignment = kAlignmentLeft;
    float m_fWidth = -1.0f;
    TDBMFontConfiguration* m_pConfiguration = nullptr;  // retained
    bool m_bLineBreakWithoutSpaces = false;
    TDPoint m_tImageOffset;
    GLubyte m_cDisplayedOpacity = 255;
    GLubyte m_cRealOpacity = 255;
    tdColor3B m_tDisplayedColor = kColorWhite;
    tdColor3B m_tRealColor = kColorWhite;
    bool m_bCascadeColorEnabled = true;
    bool m_bCascadeOpacityEnabled = true;
    bool m_bIsOpacityModifyRGB = false;
};

}  // namespace tide
