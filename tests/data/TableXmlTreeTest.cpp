/*
 * Checks TableXmlTree against tinyxml2: expectSameReading() parses one text with both, requires
 * the same verdict and, when the text is well-formed, compares string descriptions of the two
 * results. One test feeds it files from the content, fixture and corpus folders, another feeds it
 * short edge cases and deep nesting. The last two tests state their expected values directly, one
 * for references that the two readers treat differently, the other for look-ups by name.
 */
#include "data/TableXmlTree.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/data/TableTestSupport.h"

namespace {

// What a loader can see of a tree: each element's name, attributes and text, and the
// elements inside it, in order.
std::string describe(const TableElement* element)
{
    std::string out;
    // The loop walks the siblings and the recursion goes down, so a leaf's null first child gives
    // "" and ends it.
    for (; element != nullptr; element = element->nextSibling()) {
        out += "<" + std::string(element->name());
        // The text part is left out for null but written as "text=[]" for an empty string, so the
        // comparison tells the two apart.
        out += element->text() != nullptr ? " text=[" + std::string(element->text()) + "]" : "";
        out += ">" + describe(element->firstChild()) + "</>";
    }
    return out;
}

// Builds the same string as describe() from the library's elements, so the two formats must change
// together. Attributes go to a separate list, one "element name=value" entry each, because the
// tree's side gathers them by name and not in document order.
std::string describeReference(const tinyxml2::XMLElement* element, std::vector<std::string>& attributes)
{
    std::string out;
    for (; element != nullptr; element = element->NextSiblingElement()) {
        out += "<" + std::string(element->Name());
        for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
             attribute = attribute->Next()) {
            attributes.push_back(std::string(element->Name()) + " " + attribute->Name() + "=" + attribute->Value());
        }
        out += element->GetText() != nullptr ? " text=[" + std::string(element->GetText()) + "]" : "";
        out += ">" + describeReference(element->FirstChildElement(), attributes) + "</>";
    }
    return out;
}

// Asks each element for each of the given names, since the tree's attributes are read here by name
// alone. A name found on one element is tried on the others too, so an attribute the tree reports
// on the wrong element can show up as an entry the reference lacks.
void collectAttributes(const TableElement* element, const std::vector<std::string>& names,
                       std::vector<std::string>& attributes)
{
    for (; element != nullptr; element = element->nextSibling()) {
        for (const std::string& name : names) {
            if (const char* value = element->attribute(name.c_str())) {
                attributes.push_back(std::string(element->name()) + " " + name + "=" + value);
            }
        }
        collectAttributes(element->firstChild(), names, attributes);
    }
}

// Reads the text with both and compares: whether it is well-formed and, when it is, what a
// loader sees.
void expectSameReading(const std::string& text)
{
    // The reference decodes entities and keeps the blanks around text, and the tree is held to
    // that reading.
    tinyxml2::XMLDocument reference(true, tinyxml2::PRESERVE_WHITESPACE);
    const bool referenceRead = reference.Parse(text.c_str(), text.size()) == tinyxml2::XML_SUCCESS;
    TableXmlTree tree;
    const bool read = tree.parse(text);
    // A failed ASSERT leaves only this helper, so the callers' loops go on to their next input.
    // The message comes from whichever reader refused the text.
    ASSERT_EQ(referenceRead, read) << (read ? reference.ErrorStr() : tree.error());
    if (!read) {
        // A refused text must leave a reason and no partly built elements.
        EXPECT_FALSE(tree.error().empty());
        EXPECT_EQ(nullptr, tree.firstElement());
        return;
    }
    std::vector<std::string> referenceAttributes;
    // describeReference() fills referenceAttributes as it walks, so it has to run before the names
    // are taken from that list.
    EXPECT_EQ(describeReference(reference.FirstChildElement(), referenceAttributes), describe(tree.firstElement()));
    std::vector<std::string> names;
    for (const std::string& attribute : referenceAttributes) {
        // In "a b=1" the space is at 1 and the equals sign at 3, so substr(2, 1) gives "b". Names
        // hold neither character, so the first of each is the separator even when the value
        // contains more.
        const size_t space = attribute.find(' ');
        names.push_back(attribute.substr(space + 1, attribute.find('=', space) - space - 1));
    }
    std::vector<std::string> attributes;
    collectAttributes(tree.firstElement(), names, attributes);
    // A name is listed once for each attribute that carried it, so the collected entries repeat.
    // Sorting comes first because std::unique drops only neighbouring duplicates.
    std::sort(attributes.begin(), attributes.end());
    attributes.erase(std::unique(attributes.begin(), attributes.end()), attributes.end());
    std::sort(referenceAttributes.begin(), referenceAttributes.end());
    EXPECT_EQ(referenceAttributes, attributes);
}

std::string fileText(const std::filesystem::path& path)
{
    // Binary mode keeps line ends as stored, which matters because carriage returns are part of
    // what is compared. A file that cannot be opened gives "".
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Every table of the game and of the fixtures, and every stored fuzzing input (its first
// byte picks the file), reads as the installed XML library reads it.
TEST(TableXmlTreeTest, ReadsEveryTableAndFuzzingInputAsTheInstalledLibraryDoes)
{
    namespace fs = std::filesystem;
    const std::string fixtures = tide::test::fixturesPath();
    int files = 0;
    // The directory iterator throws on a folder that does not exist, so all four must be present.
    for (const fs::path& folder : {fs::path(HARBOUR_CONTENT_DIR) / "data", fs::path(fixtures) / "data",
                                   fs::path(fixtures) / "game_common", fs::path(HARBOUR_FUZZ_CORPUS_DIR) / "tables"}) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            // Corpus inputs are recognised by their folder and taken whatever their extension;
            // elsewhere only .xml files count.
            const bool corpus = folder.filename() == "tables" && folder.parent_path().filename() == "corpus";
            if (!entry.is_regular_file() || (!corpus && entry.path().extension() != ".xml")) {
                continue;
            }
            SCOPED_TRACE(entry.path().string());
            std::string text = fileText(entry.path());
            // The check for empty text guards substr(1), which throws on an empty string.
            expectSameReading(corpus && !text.empty() ? text.substr(1) : text);
            ++files;
        }
    }
    // Without a lower bound the test would pass on empty folders, having compared nothing.
    EXPECT_GT(files, 250);
}

TEST(TableXmlTreeTest, ReadsMarkupAtItsEdgesAsTheInstalledLibraryDoes)
{
    // No verdicts are written here: the installed library decides whether each case is
    // well-formed, so a different release of it may change what is expected. References that the
    // two readers treat differently belong in the next test, with their values spelled out.
    const char* const cases[] = {
        "",
        "  \n ",
        "\xEF\xBB\xBF<a/>",
        "<!--c-->",
        "<a/>",
        "<a/><b/>",
        "text<a/>",
        "<a/>text",
        "<a>x</a>junk",
        "<a/>x<",
        "</a>",
        "<a/></x>anything <at all",
        "<a>",
        "<a></b>",
        "<a><b></a></b>",
        "<a>  </a>",
        "<a>  x  </a>",
        "<a><!--c-->x</a>",
        "<a>x<!--c-->y</a>",
        "<a>  <b/>x</a>",
        "<a><![CDATA[<&>]]></a>",
        "<a>  <![CDATA[x]]></a>",
        "<a><![CDATA[x]]>y</a>",
        "<a><![CDATA[x</a>",
        "<a>&amp;&lt;&gt;&quot;&apos;&#65;&#x42;&#x20AC;&#128512;&#55296;</a>",
        "<a>&#x41</a>",
        "<a>&amp</a>",
        "<a>x\r\ny\rz\n\rw\r\r</a>",
        "<a>x]]>y</a>",
        "<a b='1' c=\"2\"/>",
        "<a b='1' b='2'/>",
        "<a b=1/>",
        "<a b/>",
        "<a b='x<y'/>",
        "<a b = '1' />",
        "<a x='1'y='2'/>",
        "<a b='&amp;&#10;\r\n'/>",
        "<a b='1/>",
        "<a\tb='1'\n/>",
        "<a  />",
        "<a/ >",
        "< a/>",
        "< /a>",
        "<a>x</a >",
        "<a>x</ a>",
        "<1a/>",
        "<-a/>",
        "<.a/>",
        "<a.b-c_d:e/>",
        "<_a/>",
        "<\xC3\xA9 \xC3\xA9='1'>\xC3\xA9</\xC3\xA9>",
        "<?xml version=\"1.0\"?><a/>",
        "<?xml version=\"1.0\"?><?other?><a/>",
        "<!--c--><?xml?><a/>",
        "<?xml<a/>",
        "<a><?pi?>x</a>",
        "<!DOCTYPE x><a/>",
        "<a/><!DOCTYPE y>",
        "<!x",
        "<a><!x</a>",
        "<!---->",
        "<!-- a -- b --><a/>",
        "<a>x</a><!--trail-->  ",
        "<a><b>1</b><b>2</b></a>",
        "<a",
        "<a b='1'",
        "<",
        "<a>x\0y</a>",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        expectSameReading(text);
    }
    // The inner element adds one level, so these depths give 98 to 101 nested elements. Both
    // readers must accept or refuse each of them alike.
    for (int depth : {97, 98, 99, 100}) {
        SCOPED_TRACE(depth);
        std::string nested;
        for (int i = 0; i < depth; ++i) {
            nested += "<a>";
        }
        nested += "<b/>";
        for (int i = 0; i < depth; ++i) {
            nested += "</a>";
        }
        expectSameReading(nested);
    }
}

// Where the installed library reads a broken reference into something else (it copies a
// stray byte for an unknown entity), a reference stays as written, zero reads as nothing
// and a number beyond Unicode as the replacement character.
TEST(TableXmlTreeTest, ReferencesThatAreNotCharactersStayAsWritten)
{
    // A null expected text marks the case checked through attribute b. In the fourth case 0x110000
    // is one past the last Unicode code point and 99999999999 does not fit in 32 bits, yet each
    // gives one replacement character.
    const std::pair<const char*, const char*> cases[] = {
        {"<a>&foo; &#; &#xZZ; &</a>", "&foo; &#; &#xZZ; &"},
        {"<a>&amp;&foo;</a>", "&&foo;"},
        {"<a>x&#0;y</a>", "xy"},
        {"<a>&#x110000;&#99999999999;</a>", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"<a b='&quot;&foo;'/>", nullptr},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        TableXmlTree tree;
        ASSERT_TRUE(tree.parse(text)) << tree.error();
        const TableElement* a = tree.firstElement("a");
        ASSERT_NE(nullptr, a);
        if (expected != nullptr) {
            EXPECT_STREQ(expected, a->text());
        } else {
            EXPECT_STREQ("\"&foo;", a->attribute("b"));
        }
    }
}

TEST(TableXmlTreeTest, ElementsAreFoundByNameAmongTheirSiblings)
{
    TableXmlTree tree;
    // The yy element stands before the first y, so a look-up that compared only the start of a
    // name would find "2" where "3" is expected. The second y shows that the first match is
    // returned.
    ASSERT_TRUE(tree.parse("<?xml version=\"1.0\"?>\n<r k='v'><x>1</x><yy>2</yy><y>3</y><y>4</y></r><s/>"));
    const TableElement* r = tree.firstElement("r");
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(r, tree.firstElement());
    EXPECT_STREQ("s", tree.firstElement("s")->name());
    // There are y elements inside r, but firstElement() searches the top level only.
    EXPECT_EQ(nullptr, tree.firstElement("y"));
    EXPECT_STREQ("3", r->firstChild("y")->text());
    EXPECT_STREQ("4", r->firstChild("y")->nextSibling()->text());
    EXPECT_STREQ("2", r->firstChild("yy")->text());
    EXPECT_STREQ("1", r->firstChild()->text());
    EXPECT_EQ(nullptr, r->firstChild("z"));
    EXPECT_STREQ("v", r->attribute("k"));
    EXPECT_EQ(nullptr, r->attribute("x"));
    // An element holding only other elements has null text, not "".
    EXPECT_EQ(nullptr, r->text());
    EXPECT_EQ(nullptr, tree.firstElement("s")->firstChild());
}

}  // namespace
