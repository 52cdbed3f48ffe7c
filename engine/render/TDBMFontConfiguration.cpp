/*
 * Reads bitmap font descriptions in text form and answers glyph and kerning lookups from them.
 * parseConfigFile walks the file line by line and hands each known kind of line to its own parser,
 * which checks every number it uses against a range before storing it. One bad line rejects the
 * whole file, so create answers either a fully read configuration or null. loadFntConfiguration
 * puts a shared cache in front of this, which keeps each configuration until
 * purgeFntConfigurations.
 */
#include "engine/render/TDBMFontConfiguration.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "base/TDLog.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDString.h"

namespace tide {

namespace {

TDDictionary* g_configurations = nullptr;  // owned; its references own the configurations

// Labels hold 16-bit text: a glyph above this can never be shown.
constexpr long kMaxGlyphCode = 0xFFFF;
// Codes as the file writes them (unsigned for glyphs, signed for kerning pairs).
constexpr long kMaxGlyphId = 0xFFFFFFFFL;
constexpr long kMaxKerningCode = 0x7FFFFFFFL;
// Atlas coordinates and line heights beyond any texture a device can hold.
constexpr long kMaxPixels = 65535;

bool startsWith(const std::string& line, const char* prefix)
{
    // compare stops at the end of the line, so a line shorter than the prefix simply does not
    // match.
    return line.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The text after the first occurrence of key up to the next space, or false when the key
// is missing.
bool valueText(const std::string& line, const char* key, std::string* value)
{
    // A plain substring search: a key that is also the tail of an earlier field's name would match
    // there instead. In "char id=65 x=10 y=4" the key "x=" yields "10", and "y=" yields "4"
    // because the last value runs to the end of the line.
    const size_t at = line.find(key);
    if (at == std::string::npos) {
        return false;
    }
    const size_t start = at + std::char_traits<char>::length(key);
    const size_t end = line.find(' ', start);
    *value = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
}

// An integer that starts the value (what follows it is ignored), within [low, high].
bool integerValue(const std::string& line, const char* key, long low, long high, long* out)
{
    std::string text;
    if (!valueText(line, key, &text)) {
        return false;
    }
    char* end = nullptr;
    // strtol reports overflow through errno but never resets it on success, so an old ERANGE would
    // make a good number fail. An end pointer still at the start means there were no digits;
    // "12abc" reads as 12.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || value < low || value > high) {
        return false;
    }
    *out = value;
    return true;
}

bool floatValue(const std::string& line, const char* key, float low, float high, float* out)
{
    std::string text;
    if (!valueText(line, key, &text)) {
        return false;
    }
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // The finite test is needed for NaN, which would slip through both range comparisons since
    // each is false for it. It also stops infinity, the result of an overflow.
    if (end == text.c_str() || !std::isfinite(value) || value < low || value > high) {
        return false;
    }
    *out = value;
    return true;
}

// Codes past 16 bits keep only their low 16 bits, as the labels' own codes do.
uint32_t kerningKey(long first, long second)
{
    // The first code fills the high half and the second the low half: 65 and 86 give 0x00410056.
    // The shift pushes the first code's extra bits out, while the second needs the mask or its
    // extra bits would change the first half.
    return (static_cast<uint32_t>(first) << 16) | (static_cast<uint32_t>(second) & 0xFFFFu);
}

}  // namespace

TDBMFontConfiguration* TDBMFontConfiguration::create(const char* fntFile)
{
    TDBMFontConfiguration* configuration = new TDBMFontConfiguration();
    if (!configuration->parseConfigFile(fntFile)) {
        configuration->release();
        return nullptr;
    }
    configuration->autorelease();
    return configuration;
}

TDBMFontConfiguration::~TDBMFontConfiguration()
{
    clearGlyphTable();
    clearKerningTable();
}

bool TDBMFontConfiguration::parseConfigFile(const char* fntFile)
{
    if (fntFile == nullptr || fntFile[0] == '\0') {
        logMessage("TDBMFontConfiguration: no font file named");
        return false;
    }
    const std::string fullPath = TDFileUtils::sharedFileUtils()->fullPathForFilename(fntFile);
    TDString* contents = TDString::createWithContentsOfFile(fullPath);
    if (contents == nullptr) {
        logMessage("TDBMFontConfiguration: cannot read %s", fntFile);
        return false;
    }
    const std::string& text = contents->getString();
    bool sawCommon = false;
    bool sawPage = false;
    size_t lineStart = 0;
    // The "<=" together with the step past the newline ends the loop after the last line, whether
    // or not a newline closes it. "ab\ncd" has size 5 and gives starts 0 and 3, then 6 stops. A
    // closing newline adds one empty line, which matches no kind.
    for (int lineNumber = 1; lineStart <= text.size(); ++lineNumber) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) {
            lineEnd = text.size();
        }
        // A carriage return before the newline stays in the line; the number parsers stop ahead of
        // it.
        const std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;

        // kind stays null only where ok stays true, so the message below always has a text to
        // print. Lines of unknown kinds are passed over.
        bool ok = true;
        const char* kind = nullptr;
        if (startsWith(line, "info face")) {
            // Nothing of the info line is used.
        } else if (startsWith(line, "common lineHeight")) {
            ok = parseCommonLine(line);
            kind = "common";
            sawCommon = true;
        } else if (startsWith(line, "page id")) {
            ok = parsePageLine(line, fntFile);
            kind = "page";
            sawPage = true;
        } else if (startsWith(line, "chars c")) {
            // The count line; tested before "char" so it never becomes a glyph.
        } else if (startsWith(line, "char")) {
            ok = parseCharLine(line, fntFile, lineNumber);
            kind = "char";
        } else if (startsWith(line, "kerning first")) {
            ok = parseKerningLine(line);
            kind = "kerning";
        }
        if (!ok) {
            logMessage("TDBMFontConfiguration: %s line %d: a %s line with a missing or bad value", fntFile, lineNumber,
                       kind);
            return false;
        }
    }
    // Only these two kinds are required; a font without glyph or kerning lines still loads. When
    // both are missing the message names "common".
    if (!sawCommon || !sawPage) {
        logMessage("TDBMFontConfiguration: %s has no %s line", fntFile, sawCommon ? "page" : "common");
        return false;
    }
    return true;
}

bool TDBMFontConfiguration::parseCommonLine(const std::string& line)
{
    long height = 0;
    if (!integerValue(line, "lineHeight=", 0, kMaxPixels, &height)) {
        return false;
    }
    m_nCommonHeight = static_cast<int>(height);
    return true;
}

bool TDBMFontConfiguration::parsePageLine(const std::string& line, const char* fntFile)
{
    const size_t open = line.find('"');
    const size_t close = open == std::string::npos ? std::string::npos : line.find('"', open + 1);
    // Covers a missing opening quote, a missing closing quote and an empty name, since close is
    // also npos when open is. The line page id=0 file="a.png" gives a.png.
    if (close == std::string::npos || close == open + 1) {
        return false;
    }
    const std::string name = line.substr(open + 1, close - open - 1);
    // Each page line replaces the name: a font uses the image of its last page.
    m_sAtlasName = TDFileUtils::sharedFileUtils()->fullPathFromRelativeFile(name, fntFile);
    return true;
}

bool TDBMFontConfiguration::parseCharLine(const std::string& line, const char* fntFile, int lineNumber)
{
    long id = 0;
    long xOffset = 0;
    long yOffset = 0;
    long xAdvance = 0;
    BMFontGlyph glyph;
    const float maxPixels = static_cast<float>(kMaxPixels);
    // Values go into locals first, so a bad line leaves the tables untouched. All fields must be
    // valid even for a glyph that is then skipped for its code.
    if (!integerValue(line, "id=", 0, kMaxGlyphId, &id) ||
        !floatValue(line, "x=", 0, maxPixels, &glyph.rect.origin.x) ||
        !floatValue(line, "y=", 0, maxPixels, &glyph.rect.origin.y) ||
        !floatValue(line, "width=", 0, maxPixels, &glyph.rect.size.width) ||
        !floatValue(line, "height=", 0, maxPixels, &glyph.rect.size.height) ||
        !integerValue(line, "xoffset=", -32768, 32767, &xOffset) ||
        !integerValue(line, "yoffset=", -32768, 32767, &yOffset) ||
        !integerValue(line, "xadvance=", -32768, 32767, &xAdvance)) {
        return false;
    }
    if (id > kMaxGlyphCode) {
        // One glyph no label can ask for: the rest of the font still serves.
        logMessage("TDBMFontConfiguration: %s line %d: glyph %ld is past 16 bits; skipped", fntFile, lineNumber, id);
        return true;
    }
    // The ranges checked above make these narrowing casts exact.
    glyph.charID = static_cast<unsigned int>(id);
    glyph.xOffset = static_cast<short>(xOffset);
    glyph.yOffset = static_cast<short>(yOffset);
    glyph.xAdvance = static_cast<short>(xAdvance);
    // A later line for the same code wins.
    m_glyphTable[glyph.charID] = glyph;
    m_characterSet.insert(glyph.charID);
    return true;
}

bool TDBMFontConfiguration::parseKerningLine(const std::string& line)
{
    long first = 0;
    long second = 0;
    long amount = 0;
    if (!integerValue(line, "first=", 0, kMaxKerningCode, &first) ||
        !integerValue(line, "second=", 0, kMaxKerningCode, &second) ||
        !integerValue(line, "amount=", -32768, 32767, &amount)) {
        return false;
    }
    // A later line for the same pair replaces the amount, and so does a pair whose codes differ
    // only above the low 16 bits.
    m_kerningTable[kerningKey(first, second)] = static_cast<int>(amount);
    return true;
}

const BMFontGlyph* TDBMFontConfiguration::glyphFor(unsigned int charID) const
{
    const auto found = m_glyphTable.find(charID);
    // The pointer leads into the table, so it must not be used after the entry is cleared or the
    // configuration is destroyed.
    return found != m_glyphTable.end() ? &found->second : nullptr;
}

int TDBMFontConfiguration::kerningAmount(unsigned short first, unsigned short second) const
{
    if (m_kerningTable.empty()) {
        return 0;
    }
    // Order matters: 65 followed by 86 is a different pair from 86 followed by 65. A pair the font
    // does not list needs no adjustment and gives 0.
    const auto found = m_kerningTable.find(kerningKey(first, second));
    return found != m_kerningTable.end() ? found->second : 0;
}

TDBMFontConfiguration* loadFntConfiguration(const char* fntFile)
{
    if (fntFile == nullptr) {
        logMessage("loadFntConfiguration: no font file named");
        return nullptr;
    }
    if (g_configurations == nullptr) {
        g_configurations = new TDDictionary();
    }
    // The key is the name exactly as the caller wrote it, so two spellings of one path are parsed
    // and kept separately.
    if (auto* cached = dynamic_cast<TDBMFontConfiguration*>(g_configurations->objectForKey(fntFile))) {
        return cached;
    }
    TDBMFontConfiguration* configuration = TDBMFontConfiguration::create(fntFile);
    // A failure is not stored, so the next request for the name reads the file again. On success
    // the cache's reference keeps the autoreleased configuration alive; a caller that needs it
    // beyond a purge must retain it.
    if (configuration != nullptr) {
        g_configurations->setObject(configuration, fntFile);
    }
    return configuration;
}

void purgeFntConfigurations()
{
    if (g_configurations != nullptr) {
        g_configurations->removeAllObjects();
        g_configurations->release();
        // The null makes the next load start a new dictionary instead of using the released one.
        g_configurations = nullptr;
    }
}

}  // namespace tide
