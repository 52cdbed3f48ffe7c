#include "engine/platform/linux/TDTextRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/TDImage.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

constexpr const char* kRendererFont = "DejaVu Sans";
constexpr int kRendererFontSize = 24;

// The coverage of a rendered text, row by row, and its size.
struct Rendered {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> alpha;

    bool inkInColumns(int from, int to) const
    {
        for (int y = 0; y < height; ++y) {
            for (int x = std::max(0, from); x < std::min(width, to); ++x) {
                if (alpha[static_cast<size_t>(y) * width + x] > 64) {
                    return true;
                }
            }
        }
        return false;
    }
};

Rendered render(const std::string& text)
{
    Rendered rendered;
    TextBitmap bitmap;
    if (!renderText(text.c_str(), 0, 0, kAlignTopLeft, kRendererFont, kRendererFontSize, &bitmap)) {
        return rendered;
    }
    rendered.width = bitmap.width;
    rendered.height = bitmap.height;
    for (int i = 0; i < bitmap.width * bitmap.height; ++i) {
        rendered.alpha.push_back(bitmap.pixels[i * 4 + 3]);
    }
    delete[] bitmap.pixels;
    return rendered;
}

// The characters of UTF-8 text, each as its own UTF-8 string.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> result;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) {
            ++length;
        }
        result.push_back(text.substr(i, length));
        i += length;
    }
    return result;
}

// Names typed in Latin, Cyrillic, Chinese, Japanese and Korean: every glyph is drawn from
// a font that has it, never as the empty box of the missing glyph, and each takes its own
// place in the row.
TEST(TDTextRendererTest, ACharacterTheNamedFontLacksIsDrawnFromAFontThatHasIt)
{
    // An unassigned code point: no font has it, so it shows the missing-glyph box.
    const Rendered missing = render("\xCD\xB8");
    ASSERT_GT(missing.width, 0);

    const std::string name = "Sea Море 海港 みなと 항구";
    const Rendered whole = render(name);
    ASSERT_GT(whole.width, 0);
    EXPECT_EQ(whole.height, render("Sea").height) << "the row keeps the named font's height";
    std::string prefix;
    int start = 0;
    for (const std::string& character : characters(name)) {
        prefix += character;
        const int end = render(prefix).width;
        if (character == " ") {
            start = end;
            continue;
        }
        SCOPED_TRACE(character);
        const Rendered alone = render(character);
        ASSERT_GT(alone.width, 0);
        EXPECT_TRUE(alone.inkInColumns(0, alone.width)) << "no pixels drawn";
        EXPECT_FALSE(alone.width == missing.width && alone.alpha == missing.alpha) << "drawn as the missing glyph";
        EXPECT_GT(end, start) << "no advance";
        EXPECT_TRUE(whole.inkInColumns(start, end)) << "blank in the row, columns " << start << " to " << end;
        start = end;
    }

    // Two characters of one script drawn from the fallback are still two different glyphs.
    EXPECT_NE(render("\xE6\xB5\xB7").alpha, render("\xE6\xB8\xAF").alpha);
}

// A label of blanks (a layout's placeholder " ") is a clear line, not a refused bitmap.
TEST(TDTextRendererTest, BlanksMakeAClearLineWithoutAWord)
{
    test::LogCapture log;
    for (const char* blanks : {" ", "   ", " \n "}) {
        SCOPED_TRACE(std::string("\"") + blanks + "\"");
        const Rendered rendered = render(blanks);
        EXPECT_EQ(1, rendered.width);
        EXPECT_EQ(render("Sea").height * (blanks[1] == '\n' ? 2 : 1), rendered.height);
        EXPECT_FALSE(rendered.inkInColumns(0, rendered.width));
    }
    EXPECT_EQ("", log.text());
}

}  // namespace
}  // namespace tide
