#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/core/TDGeometry.h"
#include "engine/core/TDObject.h"

namespace tide {

// One glyph of a bitmap font: where it lies in the atlas (pixels, as the file writes it)
// and how it is placed and advanced.
struct BMFontGlyph {
    unsigned int charID = 0;
    TDRect rect;
    short xOffset = 0;
    short yOffset = 0;
    short xAdvance = 0;
};

// The parsed form of one bitmap-font description (.fnt text file): a glyph per character
// code, the line height, the atlas image's path and the kerning pairs. Immutable once
// parsed. Labels hold 16-bit text: a glyph whose code is past 16 bits is skipped (with a
// log line), and a kerning pair is stored under the low 16 bits of its codes.
class TDBMFontConfiguration : public TDObject {
public:
    // Autoreleased; null (after one log line) when the file cannot be read or is malformed:
    // a char, kerning or common line without one of its keys or with a value that does not
    // scan or is out of range, no common line or no page line.
    static TDBMFontConfiguration* create(const char* fntFile);

    ~TDBMFontConfiguration() override;

    // Reads the file into the tables; false after a log line when it is refused.
    bool parseConfigFile(const char* fntFile);

    // The glyph of a character, or null.
    const BMFontGlyph* glyphFor(unsigned int charID) const;
    // The amount stored for the pair, 0 when none.
    int kerningAmount(unsigned short first, unsigned short second) const;
    bool hasKerning() const { return !m_kerningTable.empty(); }
    int getCommonHeight() const { return m_nCommonHeight; }
    // The atlas path: the .fnt name's folder followed by the page's file name.
    const std::string& getAtlasName() const { return m_sAtlasName; }
    // Every code a char line defined.
    const std::set<unsigned int>& getCharacterSet() const { return m_characterSet; }

    void clearGlyphTable() { m_glyphTable.clear(); }
    void clearKerningTable() { m_kerningTable.clear(); }

private:
    bool parseCharLine(const std::string& line, const char* fntFile, int lineNumber);
    bool parseKerningLine(const std::string& line);
    bool parseCommonLine(const std::string& line);
    bool parsePageLine(const std::string& line, const char* fntFile);

    std::unordered_map<uint32_t, BMFontGlyph> m_glyphTable;
    int m_nCommonHeight = 0;
    std::string m_sAtlasName;
    std::unordered_map<uint32_t, int> m_kerningTable;
    std::set<unsigned int> m_characterSet;
};

// The configuration of a .fnt file, parsed once per name (as the caller passes it) and
// kept by a process-wide cache; null when it cannot be parsed (nothing is cached then).
// The cache owns the result; a caller that keeps it retains it.
TDBMFontConfiguration* loadFntConfiguration(const char* fntFile);
// Empties and drops the cache; labels keep the configurations they retain.
void purgeFntConfigurations();

}  // namespace tide
