#include "data/TableXml.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "tests/data/TableTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using TableXmlTest = tide::test::TableTest;

TEST_F(TableXmlTest, EveryElementAfterTheFirstRowIsARow)
{
    auto document = TableDocument::fromText(
        "<unlocks><note/><unlock><key>a</key></unlock><other><key>b</key></other></unlocks>", "test");
    std::vector<std::string> keys;
    forEachRow(document->root("unlocks"), "unlock",
               [&](tinyxml2::XMLElement* row) { keys.push_back(textOf(row, "key")); });
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), keys);
}

TEST_F(TableXmlTest, MissingElementsReadAsEmptyAndZero)
{
    auto document = TableDocument::fromText("<r><row><n>12x</n><d>1.5</d><e></e><l>a,,b</l></row></r>", "t");
    tinyxml2::XMLElement* row = childElement(document->root("r"), "row");
    EXPECT_EQ(12, intOf(row, "n"));
    EXPECT_DOUBLE_EQ(1.5, doubleOf(row, "d"));
    EXPECT_FALSE(hasText(row, "e"));
    EXPECT_FALSE(hasText(row, "missing"));
    EXPECT_EQ("", textOf(row, "missing"));
    EXPECT_EQ(0, intOf(nullptr, "n"));
    EXPECT_EQ(3u, listOf(row, "l").getSize());
    EXPECT_EQ(2147483647, textToInt("99999999999"));
}

TEST_F(TableXmlTest, FloatFieldsAreNarrowedAndOutOfRangeValuesSaturate)
{
    struct Case {
        const char* text;
        float expected;
    };
    const Case cases[] = {{"1.25", 1.25f},    {"0.3", 0.3f},        {"x", 0.0f},
                          {"1e300", FLT_MAX}, {"-1e300", -FLT_MAX}, {"1e999", FLT_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto document = TableDocument::fromText(std::string("<r><s>") + c.text + "</s></r>", "t");
        EXPECT_EQ(c.expected, floatOf(document->root("r"), "s"));
    }
}

// A row's fields gathered once read exactly as the one-field look-ups do: the first of a
// repeated name, "" and 0 for what is missing or empty, entities decoded.
TEST_F(TableXmlTest, GatheredFieldsReadAsTheSingleLookups)
{
    auto document = TableDocument::fromText(
        "<r><row><a>7</a><b>x &amp; y</b><a>8</a><e></e><f>2.5</f><g><h>1</h></g><big>1e300</big>"
        "<!-- note --><n>-3x</n></row></r>",
        "t");
    tinyxml2::XMLElement* row = childElement(document->root("r"), "row");
    const RowFields fields(row);
    for (const char* name : {"a", "b", "e", "f", "g", "big", "n", "missing", "h", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(childElement(row, name), fields.child(name));
        EXPECT_EQ(textOf(row, name), fields.textOf(name));
        EXPECT_EQ(hasText(row, name), fields.hasText(name));
        EXPECT_EQ(intOf(row, name), fields.intOf(name));
        EXPECT_EQ(doubleOf(row, name), fields.doubleOf(name));
        EXPECT_EQ(floatOf(row, name), fields.floatOf(name));
    }
    EXPECT_EQ(7, fields.intOf("a"));
    EXPECT_EQ("x & y", fields.textOf("b"));
    EXPECT_EQ(1, RowFields(fields.child("g")).intOf("h"));
    const RowFields none(nullptr);
    EXPECT_EQ(nullptr, none.child("a"));
    EXPECT_EQ("", none.textOf("a"));
    EXPECT_EQ(0, none.intOf("a"));
}

TEST_F(TableXmlTest, MissingAndMalformedFilesAreLoggedAndGiveNoRoot)
{
    writeShipped("broken.xml", "<config><open></config>");
    tide::test::LogCapture log;
    TableDocument missing("absent.xml");
    TableDocument broken("broken.xml");
    EXPECT_EQ(nullptr, missing.root("config"));
    EXPECT_EQ(nullptr, broken.root("config"));
    EXPECT_TRUE(log.contains("table file data/absent.xml is missing")) << log.text();
    EXPECT_TRUE(log.contains("table file data/broken.xml is not well-formed XML")) << log.text();
}

// Documents reuse the parser's memory one after another; one read while another is open, a
// broken one, or one after the spares are freed never shows another file's rows.
TEST_F(TableXmlTest, DocumentsReadInTurnOrNestedKeepToTheirOwnFile)
{
    auto first = TableDocument::fromText("<a><row><k>1</k></row></a>", "first");
    {
        auto nested = TableDocument::fromText("<b><row><k>2</k></row></b>", "nested");
        EXPECT_EQ("2", textOf(childElement(nested->root("b"), "row"), "k"));
    }
    {
        tide::test::LogCapture log;
        auto broken = TableDocument::fromText("<c><row>", "broken");
        EXPECT_EQ(nullptr, broken->firstElement());
    }
    auto next = TableDocument::fromText("<d><row><k>4</k></row></d>", "next");
    EXPECT_EQ("4", textOf(childElement(next->root("d"), "row"), "k"));
    EXPECT_EQ("1", textOf(childElement(first->root("a"), "row"), "k"));
    first.reset();
    next.reset();
    releaseSpareTableDocuments();
    auto afterRelease = TableDocument::fromText("<e><row><k>5</k></row></e>", "after");
    EXPECT_EQ("e", std::string(afterRelease->firstElement()->Name()));
    EXPECT_EQ("5", textOf(childElement(afterRelease->root("e"), "row"), "k"));
}

TEST_F(TableXmlTest, ADownloadedCopyWinsOverTheShippedOne)
{
    writeShipped("config.xml", "<config><v>shipped</v></config>");
    writeDownloaded("config.xml", "<config><v>downloaded</v></config>");
    TableDocument document("config.xml");
    EXPECT_EQ("downloaded", textOf(document.root("config"), "v"));
}

TEST_F(TableXmlTest, DataFileNamesMayNotLeaveTheDataFolder)
{
    tide::test::LogCapture log;
    for (const char* bad : {"", "/etc/passwd", "../secret.xml", "chapter_info/../../x.xml"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(isSafeDataFileName(bad));
    }
    EXPECT_TRUE(isSafeDataFileName("deck_1.xml"));
    EXPECT_TRUE(log.contains("would leave the data folder"));
}

}  // namespace
