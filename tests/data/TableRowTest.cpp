/*
 * Compares two ways of reading table rows: a quick scan that works directly on the text, and the
 * XML parser. The scan may refuse a text, and its caller then turns to the parser, but whatever it
 * accepts must give the same rows. To compare them, both results are brought into a TableRow and
 * printed as nested text by nodePrint(). Further tests cover very deep nesting and the lookup of
 * fields by name.
 */
#include "data/TableRow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/TableXml.h"
#include "tests/data/TableTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace std::string_literals;
using TableRowTest = tide::test::TableTest;

// A node and everything under it: its text, then its children (names and all) in order.
std::string nodePrint(const TableRow& row, int node)
{
    // A row without text of its own and with one field k of value 1 prints as "( k(1))". The
    // brackets keep the nesting visible, so a child read at the wrong level changes the print.
    std::string print = "(";
    print += row.text(node);
    for (int child = row.firstChild(node); child != TableRow::kNone; child = row.nextSibling(child)) {
        print += " " + row.nameOf(child) + nodePrint(row, child);
    }
    return print + ")";
}

// The parser's rows of the text, each as the row read from its element.
std::vector<std::string> parserRows(const std::string& text, const char* rootName, const char* rowName)
{
    // Takes up what the parser logs, so it does not mix with the test's output.
    tide::test::LogCapture quiet;
    std::vector<std::string> rows;
    auto document = TableDocument::fromText(text, "t");
    TableRow row;
    forEachRow(document->root(rootName), rowName, [&](tinyxml2::XMLElement* element) {
        // The same TableRow is refilled for each element, so its content has to be printed before
        // the next round overwrites it.
        row.readElement(element);
        // The element's name is part of the print because a row need not be called rowName.
        rows.push_back(std::string(element->Name()) + nodePrint(row, row.root()));
    });
    return rows;
}

// Plain text is read straight from the text as the parser reads it; anything else is refused
// (the caller then asks the parser), never read differently. The text is left as it was.
TEST_F(TableRowTest, PlainTextReadsAsTheParserReadsItAndAnythingElseIsRefused)
{
    // The flag tells whether the scan should accept the text. False does not mean that the XML is
    // invalid: a comment or an attribute is fine for the parser but beyond the scan.
    struct Case {
        const char* name;
        std::string text;
        bool plain;
    };
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rows>\n";
    // In the second case the note stands before the first row element and is skipped, while
    // "other" comes after it and counts, which gives three rows with the self-closing one.
    // Carriage returns are accepted between rows but not inside a text. The zero byte case needs
    // the s suffix, since a plain literal would end at that byte.
    const Case cases[] = {
        {"groups, empty, spaced and self-closing fields",
         head + "  <row><k>1</k><g><a>x</a><b/><c>  </c></g><e></e><s>  two words \t</s><u>\xc3\xa9 > 1</u></row>\n"
                "  <row>\n    <k>2</k>\n    <g>\n      <a>y</a>\n    </g>\n  </row>\n</rows>\n",
         true},
        {"elements before the first row are skipped, any name after it is a row",
         "<rows><note><k>0</k></note><row><k>1</k></row><other><k>2</k></other><row/></rows>", true},
        {"an empty root", "<rows>\n</rows>", true},
        {"no declaration, names with digits, dots, dashes and colons",
         "<rows><row><a.b-c:d_1>v</a.b-c:d_1></row></rows>", true},
        {"an entity", head + "<row><k>a &amp; b</k></row></rows>", false},
        {"a carriage return in a text", head + "<row><k>a\r\nb</k></row></rows>", false},
        {"a carriage return between rows", head + "<row><k>1</k></row>\r\n</rows>", true},
        {"a comment between rows", head + "<row><k>1</k></row><!-- c --><row><k>2</k></row></rows>", false},
        {"a comment in a field", head + "<row><k><!-- c -->1</k></row></rows>", false},
        {"a section", head + "<row><k><![CDATA[<b>]]></k></row></rows>", false},
        {"an attribute", head + "<row id=\"1\"><k>1</k></row></rows>", false},
        {"a space in a tag", head + "<row ><k>1</k></row></rows>", false},
        {"text before a child", head + "<row>t<k>1</k></row></rows>", false},
        {"text after a child", head + "<row><k>1</k>t</row></rows>", false},
        {"a mismatched end tag", head + "<row><k>1</j></row></rows>", false},
        {"an end tag longer than its name", head + "<row><k>1</kk></row></rows>", false},
        {"a truncated file", head + "<row><k>1</k></row><row><k>2</k>", false},
        {"a truncated text", head + "<row><k>1", false},
        {"another root", "<other><row><k>1</k></row></other>", false},
        {"a longer root name", "<rowsx><row><k>1</k></row></rowsx>", false},
        {"an element after the root", head + "<row><k>1</k></row></rows><row><k>2</k></row>", false},
        {"text after the root", head + "<row><k>1</k></row></rows>x", false},
        {"a byte-order mark", "\xef\xbb\xbf<rows><row><k>1</k></row></rows>", false},
        {"a name not in plain ASCII", "<rows><row><\xc3\xa9>1</\xc3\xa9></row></rows>", false},
        {"a zero byte in a text", "<rows><row><k>1\0</k></row></rows>"s, false},
        {"a self-closing root", "<rows/>", false},
        {"text under the root", "<rows>t<row><k>1</k></row></rows>", false},
        {"an unclosed declaration", "<?xml version=\"1.0\" <rows></rows>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scan gets a writable buffer, so it works on a copy and the original is kept for the
        // comparison below.
        std::string text = c.text;
        std::vector<std::string> scanned;
        // The length is passed along, so the text does not end at a zero byte inside it.
        const bool accepted = scanPlainTableRows(text.data(), text.size(), "rows", "row", [&](const TableRow& row) {
            scanned.push_back(row.nameOf(row.root()) + nodePrint(row, row.root()));
        });
        EXPECT_EQ(c.plain, accepted);
        // Checked for refused texts as well, because the caller gives the same text to the parser
        // afterwards.
        EXPECT_EQ(c.text, text);
        // After a refusal the collected rows are ignored: a truncated file can deliver its first
        // row before the scan meets the broken end.
        if (accepted) {
            EXPECT_EQ(parserRows(c.text, "rows", "row"), scanned);
        }
    }
}

// The text is well formed and uses nothing but plain tags, so the 100 levels are the sole reason
// to refuse it.
TEST_F(TableRowTest, DeepNestingIsLeftToTheParser)
{
    std::string text = "<rows><row>";
    for (int depth = 0; depth < 100; ++depth) {
        text += "<n>";
    }
    text += "v";
    for (int depth = 0; depth < 100; ++depth) {
        text += "</n>";
    }
    text += "</row></rows>";
    std::string copy = text;
    EXPECT_FALSE(scanPlainTableRows(copy.data(), copy.size(), "rows", "row", [](const TableRow&) {}));
    EXPECT_EQ(text, copy);
}

// Lookups by name answer as the free functions of TableXml.h do on the parser's element.
TEST_F(TableRowTest, FieldsReadByNameAsTheElementLookups)
{
    // The field n comes twice, e is empty, and h sits one level down inside g. Both kinds of
    // lookup have to agree on which n is taken, on the number in "12x" and on whether h is found
    // from the row.
    std::string text = "<rows><row><n>12x</n><e></e><n>7</n><g><h>1</h></g></row></rows>";
    // The element belongs to the document, which therefore has to stay alive as long as the
    // comparison runs.
    auto document = TableDocument::fromText(text, "t");
    tinyxml2::XMLElement* element = childElement(document->root("rows"), "row");
    int rows = 0;
    ASSERT_TRUE(scanPlainTableRows(text.data(), text.size(), "rows", "row", [&](const TableRow& row) {
        ++rows;
        for (const char* name : {"n", "e", "g", "h", "missing"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(textOf(element, name), row.textOf(row.root(), name));
            EXPECT_EQ(intOf(element, name), row.intOf(row.root(), name));
            EXPECT_EQ(childElement(element, name) != nullptr, row.child(row.root(), name) != TableRow::kNone);
        }
        // A nested field is reached in two steps, first the group's node and then the name inside
        // it.
        EXPECT_EQ("1", row.textOf(row.child(row.root(), "g"), "h"));
    }));
    // The comparisons sit in the callback and would be skipped silently if no row arrived, so the
    // calls are counted.
    EXPECT_EQ(1, rows);
}

}  // namespace
