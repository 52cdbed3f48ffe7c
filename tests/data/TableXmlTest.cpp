#include "data/TableXml.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/RowColumns.h"
#include "data/TableRow.h"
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

// One column map over rows laid out differently reads each exactly as the one-field look-ups
// do: the first of a repeated name, "" and 0 for what is missing or empty, entities decoded,
// whether a row repeats the layout before it, reorders it, adds unread fields or lacks some.
TEST_F(TableXmlTest, ColumnsReadAsTheSingleLookupsWhateverEachRowsLayout)
{
    auto document = TableDocument::fromText(
        "<r>"
        "<row><a>7</a><b>x &amp; y</b><a>8</a><e></e><f>2.5</f><g><h>1</h></g><big>1e300</big>"
        "<!-- note --><n>-3x</n></row>"
        "<row><a>9</a><b>z</b><a>1</a><e>e</e><f>-1</f><g/><big>-1e300</big><n>4</n></row>"
        "<row><n>5</n><x>unread</x><b>moved</b><a>2</a></row>"
        "<row/>"
        "<row><b>only</b><b>second</b></row>"
        "</r>",
        "t");
    const char* const names[] = {"a", "b", "e", "f", "g", "big", "n", "missing", "h"};
    RowColumns columns;
    for (const char* name : names) {
        columns.add(name);
    }
    int rows = 0;
    TableRow data;
    forEachRow(document->root("r"), "row", [&](tinyxml2::XMLElement* row) {
        SCOPED_TRACE(rows++);
        data.readElement(row);
        columns.readRow(data);
        for (int column = 0; column < static_cast<int>(std::size(names)); ++column) {
            const char* name = names[column];
            SCOPED_TRACE(name);
            EXPECT_EQ(childElement(row, name) != nullptr, columns.element(column) != TableRow::kNone);
            EXPECT_EQ(data.child(data.root(), name), columns.element(column));
            EXPECT_EQ(textOf(row, name), columns.textOf(column));
            EXPECT_EQ(hasText(row, name), columns.hasText(column));
            EXPECT_EQ(intOf(row, name), columns.intOf(column));
            EXPECT_EQ(floatOf(row, name), columns.floatOf(column));
        }
    });
    EXPECT_EQ(5, rows);
    columns.readRow(data, TableRow::kNone);
    EXPECT_EQ(TableRow::kNone, columns.element(0));
    EXPECT_EQ("", columns.textOf(0));
    EXPECT_EQ(0, columns.intOf(0));
}

// A row's name and its direct children's names and texts, to compare two reads of a file.
std::string rowPrint(tinyxml2::XMLElement* row)
{
    std::string print = row->Name();
    for (tinyxml2::XMLElement* child = row->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        print += std::string(" ") + child->Name() + "=" + elementText(child);
    }
    return print;
}

// As rowPrint: the row's name and its direct children's names and texts.
std::string dataPrint(const TableRow& row)
{
    std::string print = row.nameOf(row.root());
    for (int child = row.firstChild(row.root()); child != TableRow::kNone; child = row.nextSibling(child)) {
        print += " " + row.nameOf(child) + "=" + row.text(child);
    }
    return print;
}

// A file of many rows (several pieces' worth), each row made by makeRow(n).
std::string manyRows(const std::string& before, const std::function<std::string(int)>& makeRow,
                     const std::string& after, int count = 3000)
{
    std::string text = before;
    for (int n = 0; n < count; ++n) {
        text += "\n  " + makeRow(n);
    }
    return text + "\n" + after;
}

std::string plainRow(int n)
{
    return "<row><k>" + std::to_string(n) + "</k><v>a &lt; b</v></row>";
}

// A large file is read a piece at a time; what the rows read, and what is logged, is what
// reading the whole file gives, whatever the file holds where it is cut: markup that looks
// like a row's end tag inside a comment, a section, an attribute, an unknown tag or a
// nested row, rows after the root or under a second root, and broken or rootless files.
TEST_F(TableXmlTest, LargeFilesReadInPiecesGiveTheWholeFilesRows)
{
    const std::string head = "<?xml version=\"1.0\"?>\n<!-- rows -->\n<rows><note>before</note>";
    struct Case {
        const char* name;
        std::string text;
        bool cutCleanly;  // every cut falls between two rows of the root
    };
    const Case cases[] = {
        {"plain, with comments and other elements between rows",
         manyRows(
             head, [](int n) { return plainRow(n) + (n % 7 == 0 ? "<!-- c --><other><k>o</k></other>" : ""); },
             "</rows>\n<!-- end -->"),
         true},
        {"a comment",
         manyRows(
             head, [](int n) { return "<row><k>" + std::to_string(n) + "</k><!-- </row> --></row>"; }, "</rows>"),
         false},
        {"a section",
         manyRows(
             head, [](int n) { return "<row><k>" + std::to_string(n) + "</k><v><![CDATA[</row>]]></v></row>"; },
             "</rows>"),
         false},
        {"an attribute",
         manyRows(
             head, [](int n) { return "<row><k>" + std::to_string(n) + "</k><v a=\"</row>\">x</v></row>"; }, "</rows>"),
         false},
        {"an unknown tag",
         manyRows(
             head, [](int n) { return "<row><k>" + std::to_string(n) + "</k><!x </row></row>"; }, "</rows>"),
         false},
        {"a nested row",
         manyRows(
             head, [](int n) { return "<row><k>" + std::to_string(n) + "</k><s><row>in</row></s></row>"; }, "</rows>"),
         false},
        {"rows after the root", manyRows(head + plainRow(-1) + "</rows>", plainRow, ""), false},
        {"a second root", manyRows(head + plainRow(-1) + "</rows><rows>", plainRow, "</rows>"), false},
        {"a stray end tag after the root", manyRows(head + plainRow(-1) + "</rows></row>", plainRow, ""), false},
        {"a stray end tag as the first cut, after a root ending as a cut piece does",
         manyRows(head + plainRow(-1) + "<pad>" + std::string(40000, 'x') + "</pad><piece_end/></rows></row>", plainRow,
                  "</rows>"),
         false},
        {"a truncated file", manyRows(head, plainRow, "</rows>").substr(0, 90000), false},
        {"a broken row",
         manyRows(
             head, [](int n) { return n == 2000 ? "<row><k>x</j></row>" : plainRow(n); }, "</rows>"),
         false},
        {"another root", manyRows("<other>", plainRow, "</other>"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.text.size(), 80000u);  // a few pieces
        std::vector<std::string> expected;
        std::string expectedLog;
        {
            tide::test::LogCapture log;
            auto whole = TableDocument::fromText(c.text, "data/rows.xml");
            forEachRow(whole->root("rows"), "row",
                       [&](tinyxml2::XMLElement* row) { expected.push_back(rowPrint(row)); });
            expectedLog = log.text();
        }
        writeShipped("rows.xml", c.text);
        std::vector<std::string> read;
        int restarts = 0;
        tide::test::LogCapture log;
        forEachTableRow(
            "rows.xml", "rows", "row", [&](tinyxml2::XMLElement* row) { read.push_back(rowPrint(row)); },
            [&] {
                read.clear();
                ++restarts;
            });
        EXPECT_EQ(expected, read);
        EXPECT_EQ(expectedLog, log.text());
        if (c.cutCleanly) {
            EXPECT_EQ(0, restarts);
            EXPECT_EQ(3000u + 429u, read.size());  // the rows and an <other> after every seventh
        }

        // The same rows and log lines as plain data, read from the text or through the parser.
        std::vector<std::string> data;
        tide::test::LogCapture dataLog;
        forEachTableRowData(
            "rows.xml", "rows", "row", [&](const TableRow& row) { data.push_back(dataPrint(row)); },
            [&] { data.clear(); });
        EXPECT_EQ(expected, data);
        EXPECT_EQ(expectedLog, dataLog.text());
    }
}

// The parser's work grows with the square of one element's attributes: a table with an element
// holding more than 256 is refused, by every reader, before the parser sees it.
TEST_F(TableXmlTest, ATableWithAnElementOfTooManyAttributesIsRefusedByEveryReader)
{
    auto attributes = [](int count) {
        std::string text;
        for (int n = 0; n < count; ++n) {
            text += " a" + std::to_string(n) + "=\"" + std::to_string(n) + "\"";
        }
        return text;
    };
    // Equals signs in quoted values, comments, sections and declarations are no attributes.
    const std::string equals(2000, '=');
    const std::string head = "<?xml version=\"1.0\" x=\"" + equals + "\"?><!--" + equals + "--><rows>";
    const std::string quoted =
        "<row><k>0</k><v a='" + equals + "' b=\"" + equals + "\"><![CDATA[" + equals + "]]></v></row>";
    const std::string refused =
        "Tide: table file data/wide.xml is refused: its element <row> has 257 attributes, "
        "more than the 256 an element may have\n";
    struct Case {
        const char* what;
        std::string text;
        bool loads;
    };
    const Case cases[] = {
        {"256 attributes", head + "<row" + attributes(256) + "><k>0</k></row></rows>", true},
        {"equals signs elsewhere", head + quoted + "</rows>", true},
        {"257 attributes", head + "<row" + attributes(257) + "><k>0</k></row></rows>", false},
        {"257 attributes, closing the element at once", head + "<row" + attributes(257) + "/></rows>", false},
        {"257 attributes in a large file",
         manyRows(
             head, [&](int n) { return n == 2000 ? "<row" + attributes(257) + "><k>0</k></row>" : plainRow(n); },
             "</rows>"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeShipped("wide.xml", c.text);
        tide::test::LogCapture log;
        TableDocument document("wide.xml");
        EXPECT_EQ(c.loads, document.root("rows") != nullptr);
        size_t rows = 0;
        forEachTableRow(
            "wide.xml", "rows", "row", [&](tinyxml2::XMLElement*) { ++rows; }, [&] { rows = 0; });
        EXPECT_EQ(c.loads, forEachTableRowData(
                               "wide.xml", "rows", "row", [&](const TableRow&) { ++rows; }, [] {}));
        EXPECT_EQ(c.loads, rows > 0);
        EXPECT_EQ(log.text(), c.loads ? "" : refused + refused + refused);
    }
}

// A plain file is read from its text, whatever its size; its rows are the parser's.
TEST_F(TableXmlTest, PlainFilesGiveTheParsersRowsAsData)
{
    writeShipped("rows.xml",
                 "<?xml version=\"1.0\"?>\n<rows>\n<row><k>1</k><v>a</v></row>\n<row><k>2</k><v></v></row>\n</rows>\n");
    std::vector<std::string> data;
    tide::test::LogCapture log;
    forEachTableRowData(
        "rows.xml", "rows", "row", [&](const TableRow& row) { data.push_back(dataPrint(row)); },
        [] { FAIL() << "a plain file is read once"; });
    EXPECT_EQ((std::vector<std::string>{"row k=1 v=a", "row k=2 v="}), data);
    EXPECT_EQ("", log.text());
    tide::test::LogCapture missingLog;
    EXPECT_TRUE(readTableRowData("absent.xml", "rows", "row", [](const TableRow& row) { return row.root(); }).empty());
    EXPECT_TRUE(missingLog.contains("table file data/absent.xml is missing")) << missingLog.text();
}

TEST_F(TableXmlTest, TableRowsAreReadInFileOrderAndNoneFromAMissingFile)
{
    writeShipped("rows.xml", manyRows("<rows>", plainRow, "</rows>"));
    std::vector<int> keys =
        readTableRows("rows.xml", "rows", "row", [](tinyxml2::XMLElement* row) { return intOf(row, "k"); });
    ASSERT_EQ(3000u, keys.size());
    for (int n = 0; n < 3000; ++n) {
        ASSERT_EQ(n, keys[n]);
    }
    tide::test::LogCapture log;
    EXPECT_TRUE(readTableRows("absent.xml", "rows", "row", [](tinyxml2::XMLElement* row) { return row; }).empty());
    EXPECT_TRUE(log.contains("table file data/absent.xml is missing")) << log.text();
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
