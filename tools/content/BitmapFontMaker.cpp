/*
 * Turns a font face into a bitmap font: one page of white glyphs with their coverage in alpha, and
 * a text that says where each glyph sits. makeBitmapFont works in memory: it finds the face,
 * renders the wanted characters, packs them on shelves, paints the page and writes the text from
 * the same glyph list. writeBitmapFont saves the result as two files. Errors travel as text, and
 * an empty text means success.
 */
#include "tools/content/BitmapFontMaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "engine/core/linux/TDAtomicWrite.h"
#include "engine/platform/TDImage.h"
#include "engine/platform/linux/TDTextRenderer.h"

namespace bmfont {

namespace {

// The code points of UTF-8 text; broken sequences are skipped.
std::set<uint32_t> codePointsOf(const std::string& text)
{
    // The set sorts the characters by code and drops repeats, so the order of the glyphs does not
    // depend on how the text was typed.
    std::set<uint32_t> codes;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length: 0xC3 shifted right by 5 is 0x6, so two
        // bytes. A continuation byte fits no pattern and gives 0, and the loop moves on by one
        // byte.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
            ++i;
            continue;
        }
        // For 0xC3 0xA9 the mask is 0x7F >> 2 = 0x1F, which leaves 3; (3 << 6) | 0x29 then gives
        // 0xE9.
        uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
        for (int k = 1; k < length; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3Fu);
        }
        codes.insert(code);
        i += static_cast<size_t>(length);
    }
    return codes;
}

bool isFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

long pixelsCeil(FT_Pos value)
{
    // FreeType counts these sizes in 64ths of a pixel: 64 gives 1, and 65 already gives 2.
    return static_cast<long>((value + 63) >> 6);
}

// One rendered character. The offsets and the advance serve the text layout; x and y are its place
// in the page and stay 0 until the glyphs are packed.
struct Glyph {
    uint32_t code = 0;
    FT_UInt index = 0;
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
    int x = 0;
    int y = 0;
    std::vector<uint8_t> coverage;  // width x height, first row first
};

// Closes the library (and with it the face) whichever way the maker leaves.
struct FreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeType()
    {
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
};

}  // namespace

std::string asciiCharacters()
{
    std::string text;
    for (char c = ' '; c <= '~'; ++c) {
        text += c;
    }
    return text;
}

BitmapFont makeBitmapFont(const FontSpec& spec, const std::string& pageFileName)
{
    BitmapFont font;
    std::string file = spec.face;
    int faceIndex = 0;
    // A path to an existing file wins over a family name and uses the first face in it, index 0.
    if (!isFile(file) && !tide::resolveFontFile(spec.face.c_str(), &file, &faceIndex)) {
        font.error = "no face named " + spec.face;
        return font;
    }
    FreeType freeType;
    // Each call needs the one before it, and || stops at the first that fails. A width of 0 means
    // the same as the height.
    if (FT_Init_FreeType(&freeType.library) != 0 ||
        FT_New_Face(freeType.library, file.c_str(), faceIndex, &freeType.face) != 0 ||
        FT_Set_Pixel_Sizes(freeType.face, 0, static_cast<FT_UInt>(std::max(1, spec.pixelSize))) != 0) {
        font.error = "cannot open " + file + " at " + std::to_string(spec.pixelSize) + " pixels";
        return font;
    }
    FT_Face face = freeType.face;
    const long lineHeight = pixelsCeil(face->size->metrics.height);
    const long base = pixelsCeil(face->size->metrics.ascender);

    std::vector<Glyph> glyphs;
    for (uint32_t code : codePointsOf(spec.characters)) {
        Glyph glyph;
        glyph.code = code;
        glyph.index = FT_Get_Char_Index(face, code);
        // Index 0 is how a face answers for a character it lacks; without this test its
        // missing-glyph shape would land in the page.
        if (glyph.index == 0 || FT_Load_Glyph(face, glyph.index, FT_LOAD_RENDER) != 0) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", code);
            font.error = std::string("the face has no glyph for ") + name;
            return font;
        }
        const FT_GlyphSlot slot = face->glyph;
        glyph.width = static_cast<int>(slot->bitmap.width);
        glyph.height = static_cast<int>(slot->bitmap.rows);
        glyph.xOffset = slot->bitmap_left;
        // Measured down from the top of the line: with a base of 30 and a bitmap top of 23, the
        // glyph starts 7 pixels down.
        glyph.yOffset = static_cast<int>(base) - slot->bitmap_top;
        glyph.xAdvance = static_cast<int>((slot->advance.x + 32) >> 6);
        // The next FT_Load_Glyph reuses the slot, so the pixels are copied out now. They go row by
        // row because pitch can be larger than the width.
        glyph.coverage.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height));
        for (int row = 0; row < glyph.height; ++row) {
            const unsigned char* source = slot->bitmap.buffer + static_cast<long>(row) * slot->bitmap.pitch;
            std::copy(source, source + glyph.width, glyph.coverage.begin() + static_cast<long>(row) * glyph.width);
        }
        glyphs.push_back(std::move(glyph));
    }

    // Shelves, left to right and top to bottom, padding around each glyph.
    const int padding = std::max(0, spec.padding);
    int x = padding;
    int y = padding;
    int shelfHeight = 0;
    for (Glyph& glyph : glyphs) {
        if (glyph.width + 2 * padding > spec.pageWidth) {
            font.error = "a glyph of " + std::to_string(glyph.width) + " pixels is wider than the page";
            return font;
        }
        // The padding on the right has to fit too. On a page 256 wide with a padding of 1, a glyph
        // 254 wide still fits, alone on its shelf.
        if (x + glyph.width + padding > spec.pageWidth) {
            x = padding;
            y += shelfHeight + padding;
            shelfHeight = 0;
        }
        glyph.x = x;
        glyph.y = y;
        x += glyph.width + padding;
        shelfHeight = std::max(shelfHeight, glyph.height);
    }
    const int usedHeight = y + shelfHeight + padding;
    font.pageWidth = spec.pageWidth;
    font.pageHeight = 1;
    // A used height of 130 doubles 1 up to 256.
    while (font.pageHeight < usedHeight) {
        font.pageHeight *= 2;
    }
    font.pagePixels.assign(static_cast<size_t>(font.pageWidth) * static_cast<size_t>(font.pageHeight) * 4, 0);
    // Clear pixels are white as well, so smooth scaling blends no dark rim into the edges of a
    // glyph.
    for (size_t i = 0; i < font.pagePixels.size(); i += 4) {
        font.pagePixels[i] = font.pagePixels[i + 1] = font.pagePixels[i + 2] = 255;
    }
    for (const Glyph& glyph : glyphs) {
        for (int row = 0; row < glyph.height; ++row) {
            for (int column = 0; column < glyph.width; ++column) {
                const size_t at = (static_cast<size_t>(glyph.y + row) * static_cast<size_t>(font.pageWidth) +
                                   static_cast<size_t>(glyph.x + column)) *
                                  4;
                font.pagePixels[at + 3] = glyph.coverage[static_cast<size_t>(row) * glyph.width + column];
            }
        }
    }

    std::string fnt;
    char line[256];
    std::snprintf(line, sizeof line,
                  "info face=\"%s\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
                  "padding=0,0,0,0 spacing=%d,%d\n",
                  face->family_name != nullptr ? face->family_name : "", spec.pixelSize, padding, padding);
    fnt += line;
    std::snprintf(line, sizeof line, "common lineHeight=%ld base=%ld scaleW=%d scaleH=%d pages=1 packed=0\n",
                  lineHeight, base, font.pageWidth, font.pageHeight);
    fnt += line;
    fnt += "page id=0 file=\"" + pageFileName + "\"\n";
    fnt += "chars count=" + std::to_string(glyphs.size()) + "\n";
    for (const Glyph& glyph : glyphs) {
        std::snprintf(line, sizeof line,
                      "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
                      glyph.code, glyph.x, glyph.y, glyph.width, glyph.height, glyph.xOffset, glyph.yOffset,
                      glyph.xAdvance);
        fnt += line;
    }
    // Gathered apart from the description because the count line has to come before the pairs.
    std::string kernings;
    size_t pairs = 0;
    if (FT_HAS_KERNING(face)) {
        for (const Glyph& first : glyphs) {
            for (const Glyph& second : glyphs) {
                FT_Vector delta{};
                if (FT_Get_Kerning(face, first.index, second.index, FT_KERNING_DEFAULT, &delta) != 0) {
                    continue;
                }
                // The sign is taken off before rounding so that both directions round alike: 32
                // gives 1 and -32 gives -1, where (-32 + 32) >> 6 would give 0.
                const long amount = delta.x >= 0 ? (delta.x + 32) >> 6 : -((-delta.x + 32) >> 6);
                if (amount != 0) {
                    std::snprintf(line, sizeof line, "kerning first=%u second=%u amount=%ld\n", first.code, second.code,
                                  amount);
                    kernings += line;
                    ++pairs;
                }
            }
        }
    }
    fnt += "kernings count=" + std::to_string(pairs) + "\n" + kernings;
    font.fnt = fnt;
    return font;
}

std::string writeBitmapFont(const FontSpec& spec, const std::string& fntPath)
{
    const size_t slash = fntPath.find_last_of('/');
    const std::string name = slash == std::string::npos ? fntPath : fntPath.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    const std::string pageName = (dot == std::string::npos ? name : name.substr(0, dot)) + ".png";
    // For "out/numbers_24.fnt" this is "out/numbers_24.png", while the description names only
    // "numbers_24.png".
    const std::string pagePath = fntPath.substr(0, fntPath.size() - name.size()) + pageName;

    const BitmapFont font = makeBitmapFont(spec, pageName);
    if (!font.ok()) {
        return font.error;
    }
    tide::TDImage* page = new tide::TDImage();
    const bool saved = page->initWithRawData(font.pagePixels.data(), static_cast<int>(font.pagePixels.size()),
                                             font.pageWidth, font.pageHeight, 8) &&
                       page->saveToFile(pagePath.c_str(), false);
    page->release();
    if (!saved) {
        return "cannot write " + pagePath;
    }
    // Written after the page, so a page that cannot be saved leaves an existing description as it
    // was.
    if (!tide::writeFileAtomically(fntPath, font.fnt)) {
        return "cannot write " + fntPath;
    }
    return "";
}

}  // namespace bmfont
