/*
 * Checks how loadFntConfiguration turns the text of a .fnt file into glyphs, kerning amounts, a
 * line height and an atlas name. Typically a test writes font text into the sandbox's bundle
 * directory, loads it by its path relative to that directory, and reads the result through the
 * accessors or the captured log. Loaded configurations stay cached under the name they were asked
 * for, so a test that rewrites a file and loads it again under that name has to purge first. A
 * refused file leaves no entry and needs no purge. The line numbers expected in log messages
 * depend on the three lines that header() puts in front of a font's own lines.
 */
#include "engine/render/TDBMFontConfiguration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include "engine/render/TDLabelBMFont.h"
#include "tests/render/LabelTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PooledTest.h"

namespace tide {
namespace {

class TDBMFontConfigurationTest : public test::PooledTest {
protected:
    test::FileSandbox m_sandbox;
};

// The lines every font needs, before its own.
std::string header(const std::string& page = "page id=0 file=\"a.png\"")
{
    return "info face=\"Test\" size=16\ncommon lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n" + page + "\n";
}

TEST_F(TDBMFontConfigurationTest, AFontMadeByTheContentToolParsesWithItsGlyphsAndKerning)
{
    // No character occurs twice here. The size check below needs that, because the character set
    // would hold a repeated one once.
    const std::string characters = "AVTo.,Wa 1";
    const std::string name = test::dejaVuFont(m_sandbox, "dejavu", 24, characters);
    TDBMFontConfiguration* font = loadFntConfiguration(name.c_str());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getAtlasName(), "fonts/dejavu.png");
    EXPECT_EQ(font->getCharacterSet().size(), characters.size());

    // Every char and kerning line the tool wrote is what the configuration holds.
    std::istringstream lines(test::FileSandbox::read(m_sandbox.bundlePath() + name));
    // Counted so that the test cannot pass on a file without kerning lines, where the comparison
    // in the loop would never run.
    int kerningLines = 0;
    for (std::string line; std::getline(lines, line);) {
        unsigned id = 0;
        int x = 0, y = 0, width = 0, height = 0, xOffset = 0, yOffset = 0, xAdvance = 0;
        int first = 0, second = 0, amount = 0;
        // sscanf returns the number of fields it converted, so 8 means the whole char line was
        // understood. A space in the format matches any run of blanks, so columns padded by the
        // tool still match.
        if (std::sscanf(line.c_str(), "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d", &id,
                        &x, &y, &width, &height, &xOffset, &yOffset, &xAdvance) == 8) {
            SCOPED_TRACE(line);
            const BMFontGlyph* glyph = font->glyphFor(id);
            ASSERT_NE(glyph, nullptr);
            EXPECT_TRUE(glyph->rect.equals(TDRect(x, y, width, height)));
            EXPECT_EQ(glyph->xOffset, xOffset);
            EXPECT_EQ(glyph->yOffset, yOffset);
            EXPECT_EQ(glyph->xAdvance, xAdvance);
        } else if (std::sscanf(line.c_str(), "kerning first=%d second=%d amount=%d", &first, &second, &amount) == 3) {
            ++kerningLines;
            // Kerning is looked up by 16-bit codes, hence the casts from the parsed ints.
            EXPECT_EQ(font->kerningAmount(static_cast<unsigned short>(first), static_cast<unsigned short>(second)),
                      amount);
        } else if (std::sscanf(line.c_str(), "common lineHeight=%d", &amount) == 1) {
            EXPECT_EQ(font->getCommonHeight(), amount);
        }
    }
    // DejaVu kerns A and V against each other.
    EXPECT_GT(kerningLines, 0);
    EXPECT_LT(font->kerningAmount('A', 'V'), 0);
    // A pair that has no kerning line gives 0, not an error.
    EXPECT_EQ(font->kerningAmount('1', '1'), 0);
}

TEST_F(TDBMFontConfigurationTest, EveryLineKindIsReadOrSkippedAsItsLeadingWordsSay)
{
    // The text mixes the awkward forms in one font: carriage returns, two page lines, a repeated
    // id 66, an unknown line between two kerning lines, and a last line without a line feed. The
    // lines "chars count" and "kernings count" start with the same letters as the real records but
    // must not be read as such.
    m_sandbox.write("bundle/ui/b.fnt",
                    "info face=\"Test\" size=16 bold=0\r\n"
                    "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=2\r\n"
                    "page id=0 file=\"first.png\"\r\n"
                    "page id=1 file=\"fonts/a.png\"\r\n"
                    "chars count=3\r\n"
                    "char id=65 x=1 y=2 width=3 height=4 xoffset=-1 yoffset=5 xadvance=6 page=0 chnl=15\r\n"
                    "char id=66 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\r\n"
                    "char id=66 x=9 y=9 width=7 height=7 xoffset=1 yoffset=1 xadvance=9 page=0 chnl=15\r\n"
                    "kernings count=1\r\n"
                    "kerning first=65 second=66 amount=-3\r\n"
                    "something else entirely\r\n"
                    "kerning first=66 second=65 amount=2");
    TDBMFontConfiguration* font = loadFntConfiguration("ui/b.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getCommonHeight(), 20);
    // The last page line wins, found beside the .fnt name as the caller gave it.
    EXPECT_EQ(font->getAtlasName(), "ui/fonts/a.png");
    // Three char lines give two codes, because the second line for 66 replaces the first and does
    // not add to the set.
    EXPECT_EQ(font->getCharacterSet(), (std::set<unsigned int>{65, 66}));
    const BMFontGlyph* a = font->glyphFor('A');
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->rect.equals(TDRect(1, 2, 3, 4)));
    EXPECT_EQ(a->xOffset, -1);
    EXPECT_EQ(a->yOffset, 5);
    EXPECT_EQ(a->xAdvance, 6);
    // A later char line of the same id is the one used.
    EXPECT_TRUE(font->glyphFor('B')->rect.equals(TDRect(9, 9, 7, 7)));
    // A code without a char line gives null, so callers have to test the pointer before using it.
    EXPECT_EQ(font->glyphFor('C'), nullptr);
    // The last line has no line feed after it, and the carriage returns disturb nothing.
    EXPECT_EQ(font->kerningAmount('A', 'B'), -3);
    EXPECT_EQ(font->kerningAmount('B', 'A'), 2);
    EXPECT_EQ(font->kerningAmount('A', 'A'), 0);
}

TEST_F(TDBMFontConfigurationTest, ConfigurationsAreCachedByTheNameAsGivenUntilPurged)
{
    m_sandbox.write("bundle/a.fnt", header() + "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=4\n");
    TDBMFontConfiguration* first = loadFntConfiguration("a.fnt");
    ASSERT_NE(first, nullptr);
    // The same pointer shows that the second load came from the cache and did not build a new
    // object.
    EXPECT_EQ(loadFntConfiguration("a.fnt"), first);
    // Another spelling of the same file is another entry.
    TDBMFontConfiguration* other = loadFntConfiguration("./a.fnt");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);

    // The purge drops the cache's hold on the object, so this extra reference is what keeps it
    // alive for the reads below. It also keeps its address in use; without it a new configuration
    // could be allocated at the same address and the pointer comparison would mean nothing.
    first->retain();  // as a label would
    TDLabelBMFont::purgeCachedData();
    EXPECT_EQ(first->getCommonHeight(), 20);
    TDBMFontConfiguration* again = loadFntConfiguration("a.fnt");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_EQ(again->getCommonHeight(), 20);
    // Balances the retain above, once the old object is no longer compared or read.
    first->release();
}

// Each case breaks one thing in an otherwise loadable font and expects a null result plus a
// message that names the file and, where one line is at fault, its number.
TEST_F(TDBMFontConfigurationTest, AFileWithAMissingOrBadValueOrLineIsLoggedAndRefused)
{
    const std::string okChar = "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=4";
    struct Case {
        const char* what;
        std::string text;
        // The message text that follows "TDBMFontConfiguration: bad.fnt ". It may stop early,
        // since the log is searched for it as a substring.
        const char* logged;
    };
    const Case cases[] = {
        {"a char line without its advance", header() + "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0\n",
         "line 4: a char line with a missing or bad value"},
        {"a width that is no number",
         header() + "char id=65 x=0 y=0 width=wide height=4 xoffset=0 yoffset=0 xadvance=4\n", "line 4: a char line"},
        {"a character code past 32 bits",
         header() + "char id=4294967296 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=4\n",
         "line 4: a char line"},
        {"a negative character code", header() + "char id=-1 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=4\n",
         "line 4: a char line"},
        {"an offset past 16 bits",
         header() + "char id=65 x=0 y=0 width=4 height=4 xoffset=40000 yoffset=0 xadvance=4\n", "line 4: a char line"},
        {"an atlas rectangle past any texture",
         header() + "char id=65 x=0 y=0 width=1e30 height=4 xoffset=0 yoffset=0 xadvance=4\n", "line 4: a char line"},
        {"a negative kerning code", header() + okChar + "\nkerning first=65 second=-66 amount=-1\n",
         "line 5: a kerning line"},
        {"a kerning line without its amount", header() + okChar + "\nkerning first=65 second=66\n",
         "line 5: a kerning line"},
        {"a line height that is no number", "common lineHeight=tall\npage id=0 file=\"a.png\"\n",
         "line 1: a common line"},
        {"a page without its closing quote", header("page id=0 file=\"a.png"), "line 3: a page line"},
        {"an empty page name", header("page id=0 file=\"\""), "line 3: a page line"},
        {"no page line", "common lineHeight=20\n" + okChar + "\n", "has no page line"},
        {"no common line", "page id=0 file=\"a.png\"\n" + okChar + "\n", "has no common line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rewriting the same name needs no purge here, because a refused load is not cached.
        m_sandbox.write("bundle/bad.fnt", c.text);
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Nothing is cached: each attempt reads the file again and says why it fails.
            test::LogCapture log;
            EXPECT_EQ(loadFntConfiguration("bad.fnt"), nullptr);
            EXPECT_TRUE(log.contains(std::string("TDBMFontConfiguration: bad.fnt ") + c.logged)) << log.text();
        }
    }
    test::LogCapture log;
    // An unreadable file is logged by name, and a null name simply gives null as well.
    EXPECT_EQ(loadFntConfiguration("absent.fnt"), nullptr);
    EXPECT_EQ(loadFntConfiguration(nullptr), nullptr);
    EXPECT_TRUE(log.contains("TDBMFontConfiguration: cannot read absent.fnt")) << log.text();
}

// Codes are cut to their low 16 bits without any message, so a pair can land on ordinary
// characters: 0x10041 has the low bits 0x0041 and is stored as 'A'.
TEST_F(TDBMFontConfigurationTest, KerningCodesPast16BitsAreStoredUnderTheirLow16Bits)
{
    struct Case {
        long first;
        long second;
        // The codes expected after the cut, which are also the ones used for the lookup: 0x10000
        // becomes 0 and 0x7FFFFFFF becomes 0xFFFF.
        unsigned short storedFirst;
        unsigned short storedSecond;
    };
    const Case cases[] = {
        {0xFFFE, 0xFFFF, 0xFFFE, 0xFFFF}, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, {'A', 0x10000, 'A', 0},
        {'A', 0x10041, 'A', 'A'},         {0x10042, 'A', 'B', 'A'},         {0x1FFFF, 0x1FFFE, 0xFFFF, 0xFFFE},
        {'V', 0x7FFFFFFF, 'V', 0xFFFF},
    };
    const std::string okChar = "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=4\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
        // The codes go into the file in decimal, so 0x10041 is written as 65601.
        m_sandbox.write("bundle/kern.fnt", header() + okChar + "kerning first=" + std::to_string(c.first) +
                                               " second=" + std::to_string(c.second) + " amount=-7\n");
        // The file name is the same on each turn. Without the purge, the second case would get the
        // first case's configuration back from the cache.
        TDLabelBMFont::purgeCachedData();
        test::LogCapture log;
        TDBMFontConfiguration* font = loadFntConfiguration("kern.fnt");
        ASSERT_NE(font, nullptr) << log.text();
        // The empty log sets kerning apart from glyphs, where a code past 16 bits is reported and
        // its line left out.
        EXPECT_EQ(log.text(), "");
        EXPECT_EQ(font->kerningAmount(c.storedFirst, c.storedSecond), -7);
        EXPECT_NE(font->glyphFor('A'), nullptr);
    }
}

TEST_F(TDBMFontConfigurationTest, AGlyphPast16BitsIsSkippedWithALogLineAndTheFontLoads)
{
    m_sandbox.write("bundle/wide.fnt", header() +
                                           "char id=65535 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5\n"
                                           "char id=65536 x=4 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=6\n"
                                           "char id=128512 x=8 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=7\n"
                                           "char id=65 x=12 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=8\n");
    test::LogCapture log;
    TDBMFontConfiguration* font = loadFntConfiguration("wide.fnt");
    ASSERT_NE(font, nullptr) << log.text();
    EXPECT_EQ(font->getCharacterSet(), (std::set<unsigned int>{65, 65535}));
    ASSERT_NE(font->glyphFor(65535), nullptr);
    EXPECT_EQ(font->glyphFor(65535)->xAdvance, 5);
    EXPECT_EQ(font->glyphFor(65536), nullptr);
    EXPECT_EQ(font->glyphFor(128512), nullptr);
    EXPECT_EQ(font->glyphFor('A')->xAdvance, 8);
    EXPECT_TRUE(log.contains("TDBMFontConfiguration: wide.fnt line 5: glyph 65536 is past 16 bits; skipped\n"))
        << log.text();
    EXPECT_TRUE(log.contains("line 6: glyph 128512 is past 16 bits; skipped")) << log.text();
    // Each message ends in a line feed, so two of them mean that nothing beyond the two skipped
    // glyphs was logged.
    EXPECT_EQ(std::count(log.text().begin(), log.text().end(), '\n'), 2) << log.text();
}

TEST_F(TDBMFontConfigurationTest, CountLinesAddNothingAndAFontWithoutCharactersIsEmpty)
{
    // The counts promise two characters and four kernings but no such lines follow; the font still
    // loads, because the numbers are not checked against the records.
    m_sandbox.write("bundle/empty.fnt", header() + "chars count=2\nkernings count=4\n");
    TDBMFontConfiguration* font = loadFntConfiguration("empty.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->getCharacterSet().empty());
    EXPECT_FALSE(font->hasKerning());
    // Looking up a pair must also work when the font has no kerning at all, and then gives 0.
    EXPECT_EQ(font->kerningAmount(0xFFFF, 'A'), 0);
}

}  // namespace
}  // namespace tide
