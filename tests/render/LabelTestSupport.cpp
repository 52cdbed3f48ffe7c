/*
 * Makes fonts for label tests and counts the pixels that the labels lit. A font comes either from
 * the content tool or from a hand-written .fnt text over a plain page; both are written into the
 * sandbox's bundle, and the path relative to it is returned. The counter works on a frame that has
 * already been read back. The content scale is changed on the shared director itself, so it holds
 * for everything that reads it while the scope object lives.
 */
#include "tests/render/LabelTestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>

#include "engine/core/TDDirector.h"
#include "engine/render/TDBMFontConfiguration.h"
#include "tests/platform/ImageFixtures.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/SingletonResets.h"
#include "tools/content/BitmapFontMaker.h"

TIDE_TEST_RESET(bitmapFontConfigurations)
{
    tide::purgeFntConfigurations();
}

namespace tide::test {

std::string dejaVuFont(const FileSandbox& sandbox, const std::string& name, int pixelSize,
                       const std::string& characters)
{
    bmfont::FontSpec spec;
    spec.pixelSize = pixelSize;
    spec.characters = characters;
    const std::string fnt = "fonts/" + name + ".fnt";
    sandbox.write("bundle/" + fnt, "");  // makes the folder
    // A failure here is recorded against the test but does not stop it, and the name is returned
    // all the same.
    const std::string error = bmfont::writeBitmapFont(spec, sandbox.bundlePath() + fnt);
    EXPECT_EQ(error, "");
    return fnt;
}

std::string charLine(const GlyphLine& glyph)
{
    return "char id=" + std::to_string(glyph.id) + " x=" + std::to_string(glyph.x) + " y=" + std::to_string(glyph.y) +
           " width=" + std::to_string(glyph.width) + " height=" + std::to_string(glyph.height) +
           " xoffset=" + std::to_string(glyph.xOffset) + " yoffset=" + std::to_string(glyph.yOffset) +
           " xadvance=" + std::to_string(glyph.xAdvance) + " page=0 chnl=15";
}

std::string blockFont(const FileSandbox& sandbox, const std::string& name, int lineHeight,
                      const std::vector<GlyphLine>& glyphs, const std::vector<KerningLine>& kernings, int alpha)
{
    PngSpec page;
    page.width = 128;
    page.height = 64;
    page.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    page.samples.assign(static_cast<size_t>(page.width) * page.height * 4, 255);
    // Alpha is every fourth sample from index 3, so the colour samples stay at 255 whatever alpha
    // is asked for.
    for (size_t i = 3; i < page.samples.size(); i += 4) {
        page.samples[i] = static_cast<uint16_t>(alpha);
    }
    sandbox.write("bundle/fonts/" + name + ".png", makePNG(page));

    // scaleW and scaleH repeat the page size set above and must change with it.
    std::string fnt = "info face=\"Block\" size=32\ncommon lineHeight=" + std::to_string(lineHeight) +
                      " base=26 scaleW=128 scaleH=64 pages=1\npage id=0 file=\"" + name +
                      ".png\"\nchars count=" + std::to_string(glyphs.size()) + "\n";
    for (const GlyphLine& glyph : glyphs) {
        fnt += charLine(glyph) + "\n";
    }
    fnt += "kernings count=" + std::to_string(kernings.size()) + "\n";
    for (const KerningLine& kerning : kernings) {
        fnt += "kerning first=" + std::to_string(kerning.first) + " second=" + std::to_string(kerning.second) +
               " amount=" + std::to_string(kerning.amount) + "\n";
    }
    sandbox.write("bundle/fonts/" + name + ".fnt", fnt);
    return "fonts/" + name + ".fnt";
}

LitPixels litPixels(const std::vector<uint8_t>& frame, const TDRect& rect, int margin)
{
    LitPixels counts;
    // The scanned box is half open: an origin of 10, a width of 20 and a margin of 2 give x from 8
    // to 31, of which 10 to 29 count as inside. The loops clip it to the surface, so a rectangle
    // partly off screen never indexes outside the frame.
    const int left = static_cast<int>(rect.origin.x) - margin;
    const int bottom = static_cast<int>(rect.origin.y) - margin;
    const int right = static_cast<int>(rect.origin.x + rect.size.width) + margin;
    const int top = static_cast<int>(rect.origin.y + rect.size.height) + margin;
    for (int y = std::max(0, bottom); y < std::min(HeadlessGL::kHeight, top); ++y) {
        for (int x = std::max(0, left); x < std::min(HeadlessGL::kWidth, right); ++x) {
            if (frame[(static_cast<size_t>(y) * HeadlessGL::kWidth + x) * 4] <= 128) {
                continue;
            }
            const bool within = x >= rect.origin.x && x < rect.origin.x + rect.size.width && y >= rect.origin.y &&
                                y < rect.origin.y + rect.size.height;
            ++(within ? counts.inside : counts.outside);
        }
    }
    return counts;
}

namespace {

// Deriving from the director allows a protected member to be named. The resulting pointer has the
// base class's type, so it applies to the real director without a cast.
struct DirectorAccess : TDDirector {
    static float TDDirector::*factor() { return &DirectorAccess::m_fContentScaleFactor; }
};

}  // namespace

ScopedContentScale::ScopedContentScale(float factor)
{
    TDDirector::sharedDirector()->*DirectorAccess::factor() = factor;
}

ScopedContentScale::~ScopedContentScale()
{
    // The factor goes back to 1, not to the value it had before, so an inner scope also ends the
    // effect of an outer one.
    if (TDDirector* director = TDDirector::peekSharedDirector()) {
        director->*DirectorAccess::factor() = 1.0f;
    }
}

}  // namespace tide::test
