#include "engine/platform/linux/TDTextRenderer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "base/TDLog.h"
#include "base/TDUnicode.h"
#include "engine/platform/linux/TDFontSet.h"
#include "engine/platform/linux/TDImageCodecs.h"

namespace tide {

namespace {

// FreeType, the game's font set and the faces opened so far, kept for the process: labels
// change their text often and opening a face each time would dominate the cost.
class FontLibrary {
public:
    ~FontLibrary()
    {
        for (auto& entry : m_faces) {
            FT_Done_Face(entry.second);
        }
        if (m_library != nullptr) {
            FT_Done_FreeType(m_library);
        }
        // The set's configuration goes before fontconfig lets go of what it keeps for the
        // process; without that every process that draws text would end with it unreleased.
        m_set.reset();
        FcFini();
    }

    // Built at the first text, which is when a missing font file is reported.
    const TDFontSet& set()
    {
        if (m_set == nullptr) {
            m_set = std::make_unique<TDFontSet>(TDFontSet::gameFonts());
        }
        return *m_set;
    }

    FT_Face face(const TDFontFace& font)
    {
        const std::string key = font.file + "#" + std::to_string(font.index);
        auto found = m_faces.find(key);
        if (found != m_faces.end()) {
            return found->second;
        }
        if (m_library == nullptr && FT_Init_FreeType(&m_library) != 0) {
            m_library = nullptr;
            return nullptr;
        }
        FT_Face face = nullptr;
        if (FT_New_Face(m_library, font.file.c_str(), font.index, &face) != 0) {
            return nullptr;
        }
        m_faces[key] = face;
        return face;
    }

    // The face that draws a character the named font lacks (null when no font of the set has
    // it), remembered per character.
    std::map<unsigned short, FT_Face> fallbacks;

private:
    FT_Library m_library = nullptr;
    std::unique_ptr<TDFontSet> m_set;
    std::map<std::string, FT_Face> m_faces;
};

FontLibrary& fontLibrary()
{
    static FontLibrary library;
    return library;
}

// "fonts/Arial.ttf" and "Arial" name the same font.
std::string bareFontName(const char* fontName)
{
    std::string name = fontName != nullptr ? fontName : "";
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

// The first face of the game's set that has the character, so a name typed in any script
// still shows; null when none has it.
FT_Face fallbackFace(unsigned short character)
{
    FontLibrary& library = fontLibrary();
    auto found = library.fallbacks.find(character);
    if (found != library.fallbacks.end()) {
        return found->second;
    }
    FT_Face face = nullptr;
    for (const TDFontFace& candidate : library.set().facesWith(character)) {
        face = library.face(candidate);
        if (face != nullptr && FT_Get_Char_Index(face, character) != 0) {
            break;
        }
        face = nullptr;
    }
    library.fallbacks[character] = face;
    return face;
}

// Which face draws each character: the named one, or per glyph another font that has it,
// each set to the text's pixel size when first used.
class FaceChooser {
public:
    FaceChooser(FT_Face primary, int pixelSize) : m_primary(primary), m_pixelSize(pixelSize) {}

    FT_Face faceFor(unsigned short character)
    {
        if (FT_Get_Char_Index(m_primary, character) != 0) {
            return m_primary;
        }
        FT_Face face = fallbackFace(character);
        if (face == nullptr) {
            return m_primary;
        }
        if (m_sized.insert(face).second && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(m_pixelSize)) != 0) {
            m_failed.insert(face);
        }
        return m_failed.count(face) != 0 ? m_primary : face;
    }

private:
    FT_Face m_primary;
    int m_pixelSize;
    std::set<FT_Face> m_sized;
    std::set<FT_Face> m_failed;
};

// One row of text after wrapping: units [begin, end) and its advance in 26.6 pixels.
struct Row {
    size_t begin;
    size_t end;
    long advance;
};

class TextLayout {
public:
    explicit TextLayout(FaceChooser& faces) : m_faces(faces) {}

    long advanceOf(unsigned short unit)
    {
        auto found = m_advances.find(unit);
        if (found != m_advances.end()) {
            return found->second;
        }
        long advance = 0;
        FT_Face face = m_faces.faceFor(unit);
        if (FT_Load_Char(face, unit, FT_LOAD_DEFAULT) == 0) {
            advance = face->glyph->advance.x;
        }
        m_advances[unit] = advance;
        return advance;
    }

    long advanceOf(const std::vector<unsigned short>& text, size_t begin, size_t end)
    {
        long sum = 0;
        for (size_t i = begin; i < end; ++i) {
            sum += advanceOf(text[i]);
        }
        return sum;
    }

    // Greedy word wrap of one line within maxWidth (26.6); spaces at a break vanish.
    void wrap(const std::vector<unsigned short>& text, size_t begin, size_t end, long maxWidth, std::vector<Row>* rows)
    {
        if (begin == end) {
            rows->push_back(Row{begin, end, 0});
            return;
        }
        size_t start = begin;
        while (start < end) {
            long width = 0;
            size_t i = start;
            size_t lastSpace = SIZE_MAX;
            while (i < end) {
                const long advance = advanceOf(text[i]);
                if (text[i] == ' ') {
                    lastSpace = i;
                } else if (width + advance > maxWidth && i > start) {
                    break;
                }
                width += advance;
                ++i;
            }
            size_t rowEnd = i;
            size_t next = i;
            if (i < end && lastSpace != SIZE_MAX && lastSpace > start) {
                rowEnd = lastSpace;
                next = lastSpace + 1;
            }
            while (rowEnd > start && text[rowEnd - 1] == ' ') {
                --rowEnd;
            }
            rows->push_back(Row{start, rowEnd, advanceOf(text, start, rowEnd)});
            start = next;
            if (rows->back().end != end) {
                while (start < end && text[start] == ' ') {
                    ++start;
                }
            }
        }
    }

private:
    FaceChooser& m_faces;
    std::map<unsigned short, long> m_advances;
};

long pixelsCeil(long value26)
{
    return (value26 + 63) >> 6;
}

}  // namespace

bool resolveFontFile(const char* fontName, std::string* file, int* faceIndex)
{
    TDFontFace face;
    if (!fontLibrary().set().resolve(bareFontName(fontName), &face)) {
        return false;
    }
    *file = face.file;
    *faceIndex = face.index;
    return true;
}

bool renderText(const char* text, int width, int height, int alignment, const char* fontName, int fontSize,
                TextBitmap* out)
{
    if (text == nullptr || text[0] == '\0') {
        logMessage("text rendering: no text");
        return false;
    }
    TDFontFace font;
    FT_Face face = nullptr;
    if (fontSize > 0 && fontLibrary().set().resolve(bareFontName(fontName), &font)) {
        face = fontLibrary().face(font);
    }
    if (face == nullptr || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(fontSize)) != 0) {
        logMessage("text rendering: no font for \"%s\" at size %d", fontName != nullptr ? fontName : "", fontSize);
        return false;
    }

    int unitCount = 0;
    std::unique_ptr<unsigned short[]> units(utf8ToUtf16(text, &unitCount));
    std::vector<unsigned short> chars(units.get(), units.get() + unitCount);

    // Measure: each "\n"-separated line wraps within the box; a box height keeps only the
    // rows that fit of each line (one at least).
    FaceChooser faces(face, fontSize);
    TextLayout layout(faces);
    const long lineHeight = pixelsCeil(face->size->metrics.height);
    const long ascender = pixelsCeil(face->size->metrics.ascender);
    const long maxWidth26 = width > 0 ? static_cast<long>(width) * 64 : LONG_MAX / 2;
    const long rowsPerLine = height > 0 && lineHeight > 0 ? std::max(1L, height / lineHeight) : LONG_MAX;
    std::vector<Row> rows;
    long textWidth = 0;
    size_t lineStart = 0;
    for (size_t i = 0; i <= chars.size(); ++i) {
        if (i < chars.size() && chars[i] != '\n') {
            continue;
        }
        std::vector<Row> lineRows;
        layout.wrap(chars, lineStart, i, maxWidth26, &lineRows);
        if (static_cast<long>(lineRows.size()) > rowsPerLine) {
            lineRows.resize(static_cast<size_t>(rowsPerLine));
        }
        for (const Row& row : lineRows) {
            textWidth = std::max(textWidth, pixelsCeil(row.advance));
            rows.push_back(row);
        }
        lineStart = i + 1;
    }
    const long textHeight = static_cast<long>(rows.size()) * lineHeight;

    const int vertical = (alignment >> 4) & 0x0F;
    const int horizontal = alignment & 0x0F;
    long startY = 0;
    if (height > textHeight) {
        startY = vertical == 1   ? 0
                 : vertical == 3 ? static_cast<long>((height - textHeight) * 0.5)
                                 : height - textHeight;
    }
    // A text of blanks draws nothing and measures no width: it is a clear bitmap a point wide.
    const long w = std::max(1L, width > textWidth && width > 0 ? width : textWidth);
    const long h = height > textHeight && height > 0 ? height : textHeight;
    unsigned char* pixels = allocateImagePixels(w, h, "text bitmap");
    if (pixels == nullptr) {
        return false;
    }
    memset(pixels, 0, static_cast<size_t>(w) * h * 4);

    // Draw: coverage composited as premultiplied white, so all four bytes are equal.
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        long pen = 0;
        if (horizontal == 2) {
            pen = w * 64 - row.advance;
        } else if (horizontal == 3) {
            pen = (w * 64 - row.advance) / 2;
        }
        const long baseline = startY + static_cast<long>(r) * lineHeight + ascender;
        for (size_t i = row.begin; i < row.end; ++i) {
            FT_Face glyphFace = faces.faceFor(chars[i]);
            if (FT_Load_Char(glyphFace, chars[i], FT_LOAD_RENDER) != 0) {
                continue;
            }
            const FT_GlyphSlot glyph = glyphFace->glyph;
            const FT_Bitmap& bitmap = glyph->bitmap;
            const long left = ((pen + 32) >> 6) + glyph->bitmap_left;
            const long top = baseline - glyph->bitmap_top;
            for (unsigned by = 0; by < bitmap.rows && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY; ++by) {
                const long y = top + by;
                if (y < 0 || y >= h) {
                    continue;
                }
                const unsigned char* source = bitmap.buffer + static_cast<long>(by) * bitmap.pitch;
                for (unsigned bx = 0; bx < bitmap.width; ++bx) {
                    const long x = left + bx;
                    const unsigned coverage = source[bx];
                    if (x < 0 || x >= w || coverage == 0) {
                        continue;
                    }
                    unsigned char* target = pixels + (static_cast<size_t>(y) * w + x) * 4;
                    const unsigned value = coverage + (target[3] * (255 - coverage) + 127) / 255;
                    memset(target, static_cast<int>(std::min(255u, value)), 4);
                }
            }
            pen += glyph->advance.x;
        }
    }
    out->pixels = pixels;
    out->width = static_cast<int>(w);
    out->height = static_cast<int>(h);
    return true;
}

}  // namespace tide
