/*
 * Writes sprite sheet XML into a sandboxed bundle, reads it back through the sheet class, and
 * checks the image header, the rectangles stored by full name, and what remains when the XML has
 * gaps or is broken. A sheet reads its file while it is being constructed, so the XML has to be in
 * the sandbox first. The last test goes through the shared cache instead, where sheets are counted
 * by name and a later add rereads the file once the count has dropped to zero.
 */
#include "engine/render/TDHierarchiesSpriteSheet.h"

#include <gtest/gtest.h>

#include "engine/render/TDHierarchiesSpriteSheetCache.h"
#include "tests/render/HierarchiesTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

namespace tide::extension {
namespace {

using test::FileSandbox;

class TDHierarchiesSpriteSheetTest : public ::testing::Test {
protected:
    // Each call overwrites the same sandbox file and parses it anew, bypassing the cache, so a
    // test can read several sheets in turn without one affecting the next.
    TDHierarchiesSpriteSheet read(const std::string& xml)
    {
        m_sandbox.write("bundle/fx.sprites", xml);
        return TDHierarchiesSpriteSheet("fx.sprites");
    }
    static bool has(const TDHierarchiesSpriteSheet& sheet, const std::string& name)
    {
        // The definition is a throwaway, since callers want just the yes or no of the lookup.
        TDHierarchiesSpriteSheet::SpriteDef def;
        return sheet.getDefinition(name, def);
    }

    FileSandbox m_sandbox;
};

TEST_F(TDHierarchiesSpriteSheetTest, FoldersPrefixTheirNamesAndTheFirstRectangleOfANameWins)
{
    // Folder names are joined with no separator, so a + b + c and a + bc both give "abc". The
    // nested rectangle 1,2,3,4 comes first in the document and has to win over the later one made
    // of nines. The text also starts with a byte order mark and has an escaped ampersand in the
    // image name.
    const TDHierarchiesSpriteSheet sheet = read(
        "\xEF\xBB\xBF<img name=\"fx&amp;co.png\" w=\"256\" h=\"128\"><definitions>"
        "<dir name=\"a\"><dir name=\"b\"><spr name=\"c\" x=\"1\" y=\"2\" w=\"3\" h=\"4\"/></dir>"
        "<spr name=\"bc\" x=\"9\" y=\"9\" w=\"9\" h=\"9\"/></dir>"
        "<spr name=\" 7\" x=\" 12px\" y=\"-3\" w=\"x\" h=\"+5\"/>"
        "<group><spr name=\"hidden\" x=\"0\" y=\"0\" w=\"1\" h=\"1\"/></group>"
        "</definitions></img>");
    EXPECT_EQ(sheet.getImageName(), "fx&co.png");
    EXPECT_EQ(sheet.getWidth(), 256);
    EXPECT_EQ(sheet.getHeight(), 128);
    TDHierarchiesSpriteSheet::SpriteDef def;
    ASSERT_TRUE(sheet.getDefinition("abc", def));
    EXPECT_EQ(def.name, "abc");
    EXPECT_EQ((std::vector<int>{def.x, def.y, def.width, def.height}), (std::vector<int>{1, 2, 3, 4}));
    // Integers read as atoi does.
    ASSERT_TRUE(sheet.getDefinition(" 7", def));
    // " 12px" gives 12 because leading blanks are skipped and reading stops at the first
    // non-digit; "x" has no digits and gives 0; "+5" gives 5. The name is not trimmed, so the
    // lookup needs its leading space.
    EXPECT_EQ((std::vector<int>{def.x, def.y, def.width, def.height}), (std::vector<int>{12, -3, 0, 5}));
    // A group element is not a folder, and the rectangles inside it are not collected.
    EXPECT_FALSE(has(sheet, "hidden"));
    // Three rectangles are reachable, but two of them share the name "abc", which leaves "abc" and
    // " 7".
    EXPECT_EQ(sheet.getDefinitionCount(), 2u);

    // A miss leaves out untouched.
    def.x = 77;
    EXPECT_FALSE(sheet.getDefinition("c", def));
    EXPECT_EQ(def.x, 77);
}

TEST_F(TDHierarchiesSpriteSheetTest, AMissingAttributeEndsItsOwnLevelOnly)
{
    // Reading of folder d/ stops at noY, which has no y, so the complete rectangle "lost" behind
    // it is dropped as well. The enclosing level carries on with "after". The folder name contains
    // its own slash, which is where the one in "d/one" comes from.
    const TDHierarchiesSpriteSheet sheet = read(
        "<img name=\"i.png\" w=\"8\" h=\"8\"><definitions>"
        "<dir name=\"d/\"><spr name=\"one\" x=\"0\" y=\"0\" w=\"1\" h=\"1\"/>"
        "<spr name=\"noY\" x=\"0\" w=\"1\" h=\"1\"/><spr name=\"lost\" x=\"0\" y=\"0\" w=\"1\" h=\"1\"/></dir>"
        "<spr name=\"after\" x=\"0\" y=\"0\" w=\"1\" h=\"1\"/>"
        "<spr name=\"dup\" x=\"1\" y=\"0\" w=\"1\" h=\"1\"/><spr name=\"dup\" x=\"2\" y=\"0\" w=\"1\" h=\"1\"/>"
        "</definitions></img>");
    EXPECT_TRUE(has(sheet, "d/one"));
    EXPECT_FALSE(has(sheet, "d/noY"));
    EXPECT_FALSE(has(sheet, "d/lost"));
    EXPECT_TRUE(has(sheet, "after"));
    TDHierarchiesSpriteSheet::SpriteDef def;
    ASSERT_TRUE(sheet.getDefinition("dup", def));
    // The first "dup" has x 1 and the second x 2, so the value tells which one was kept.
    EXPECT_EQ(def.x, 1);
}

TEST_F(TDHierarchiesSpriteSheetTest, GapsAndDamageLeaveWhatWasReadBefore)
{
    struct Case {
        const char* name;
        std::string xml;
        std::string image;
        int width, height;
        bool malformed;
        // Null means that nothing at all may be logged; otherwise the text has to appear somewhere
        // in the log.
        const char* log;
    };
    const std::string rect = "<definitions><spr name=\"r\" x=\"0\" y=\"0\" w=\"1\" h=\"1\"/></definitions>";
    // Header attributes count in the order name, w, h: without h the name and width survive, while
    // without a name the width and height given are not taken either. In both cases the valid
    // rectangle is skipped. Malformed XML discards even the complete header before the damage.
    const Case cases[] = {
        {"no h", "<img name=\"i.png\" w=\"8\">" + rect + "</img>", "i.png", 8, 0, false, nullptr},
        {"no name", "<img w=\"8\" h=\"8\">" + rect + "</img>", "", 0, 0, false, nullptr},
        {"no img", "<image name=\"i.png\"/>", "", 0, 0, false, nullptr},
        {"empty file", "", "", 0, 0, false, nullptr},
        {"malformed", "<img name=\"i.png\" w=\"8\" h=\"8\"><definitions>", "", 0, 0, true,
         "TDHierarchiesSpriteSheet fx.sprites: malformed XML"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture has to exist before the read, because messages are logged while the sheet is
        // constructed.
        test::LogCapture log;
        const TDHierarchiesSpriteSheet sheet = read(c.xml);
        EXPECT_EQ(sheet.getImageName(), c.image);
        EXPECT_EQ(sheet.getWidth(), c.width);
        EXPECT_EQ(sheet.getHeight(), c.height);
        EXPECT_EQ(sheet.getDefinitionCount(), 0u);
        EXPECT_EQ(sheet.isMalformed(), c.malformed);
        if (c.log != nullptr) {
            EXPECT_TRUE(log.contains(c.log)) << log.text();
        } else {
            EXPECT_EQ(log.text(), "");
        }
    }
    // A file that is not there reads as empty, without a word.
    test::LogCapture log;
    const TDHierarchiesSpriteSheet missing("missing.sprites");
    EXPECT_EQ(missing.getImageName(), "");
    EXPECT_FALSE(missing.isMalformed());
    EXPECT_EQ(log.text(), "");
}

TEST_F(TDHierarchiesSpriteSheetTest, TheCacheSharesASheetByItsNameAsPassedAndCountsItsUsers)
{
    m_sandbox.write("bundle/fx.sprites", test::hierarchiesSheetXml("fx.png", 64, 64, test::twoPartSheetRects()));
    TDHierarchiesSpriteSheetCache* cache = TDHierarchiesSpriteSheetCache::sharedCache();
    TDHierarchiesSpriteSheet* first = cache->addSheet("fx.sprites");
    EXPECT_EQ(cache->addSheet("fx.sprites"), first);
    // Two adds under one name give one sheet with two users, so two removes are needed before it
    // goes.
    EXPECT_EQ(cache->getUseCount("fx.sprites"), 2);
    // Another spelling of the same file is another entry.
    TDHierarchiesSpriteSheet* other = cache->addSheet("FX.sprites");
    EXPECT_NE(other, first);
    EXPECT_EQ(first->getImageName(), "fx.png");

    cache->removeSheet("fx.sprites");
    EXPECT_EQ(cache->getUseCount("fx.sprites"), 1);
    // Removing a name that was never added is harmless, and the next remove still finds the one
    // remaining user of fx.sprites.
    cache->removeSheet("never-added.sprites");
    cache->removeSheet("fx.sprites");
    EXPECT_EQ(cache->getUseCount("fx.sprites"), 0);

    // Once gone, the file is read again.
    m_sandbox.write("bundle/fx.sprites", test::hierarchiesSheetXml("new.png", 64, 64, {}));
    // The file now names another image, so a sheet kept from before would show up here as fx.png.
    EXPECT_EQ(cache->addSheet("fx.sprites")->getImageName(), "new.png");
}

}  // namespace
}  // namespace tide::extension
