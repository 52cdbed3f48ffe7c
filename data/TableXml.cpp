#include "data/TableXml.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/TDLog.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDString.h"
#include "foundation/GameUtils.h"

using tide::logMessage;

namespace {

// Documents given back, in the state Clear() leaves them: no nodes, the pools kept.
std::vector<std::unique_ptr<tinyxml2::XMLDocument>>& spareDocuments()
{
    thread_local std::vector<std::unique_ptr<tinyxml2::XMLDocument>> spares;
    return spares;
}

std::unique_ptr<tinyxml2::XMLDocument> borrowDocument()
{
    auto& spares = spareDocuments();
    if (spares.empty()) {
        return std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    }
    std::unique_ptr<tinyxml2::XMLDocument> document = std::move(spares.back());
    spares.pop_back();
    return document;
}

void giveBackDocument(std::unique_ptr<tinyxml2::XMLDocument> document)
{
    document->Clear();
    spareDocuments().push_back(std::move(document));
}

// The bytes of directory + fileName through the resource resolver; null (logged) when the
// file is missing or unreadable.
std::unique_ptr<unsigned char[]> readTableFile(const std::string& fileName, const std::string& directory,
                                               const std::string& label, size_t& size)
{
    std::string path = resolveResourcePath(fileName, directory);
    unsigned long length = 0;
    std::unique_ptr<unsigned char[]> bytes(
        tide::TDFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &length));
    if (bytes == nullptr) {
        logMessage("table file %s is missing or unreadable (%s)", label.c_str(), path.c_str());
    }
    size = length;
    return bytes;
}

// The parser holds an element's attributes in a list it looks through for each new one, so
// an element's attributes cost their count squared: 578 KB of them took 11 s. No shipped
// table has more than four on an element; a table with an element holding more than this
// is refused before the parser sees it.
constexpr size_t kMostAttributes = 256;

// Whether no start tag of the text holds more than kMostAttributes attributes, counted as
// the parser pairs names with values: each "=" outside a quoted value, up to the tag's end.
// Comments, sections, declarations and end tags are stepped over as the parser steps over
// them. Logs the file, the first element over the bound and its count otherwise.
bool attributesWithinBound(const char* text, size_t size, const std::string& label)
{
    const std::string_view whole(text, size);
    auto skipPast = [&whole](size_t from, std::string_view end) {
        const size_t found = whole.find(end, from);
        return found == std::string_view::npos ? whole.size() : found + end.size();
    };
    for (size_t at = whole.find('<'); at < whole.size(); at = whole.find('<', at)) {
        const std::string_view rest = whole.substr(at);
        if (rest.substr(0, 4) == "<!--") {
            at = skipPast(at + 4, "-->");
        } else if (rest.substr(0, 9) == "<![CDATA[") {
            at = skipPast(at + 9, "]]>");
        } else if (rest.substr(0, 2) == "<?") {
            at = skipPast(at + 2, "?>");
        } else if (rest.size() > 1 && (rest[1] == '!' || rest[1] == '/')) {
            at = skipPast(at + 2, ">");
        } else {
            const size_t nameStart = at + 1;
            const size_t nameEnd = std::min(whole.size(), whole.find_first_of(" \t\r\n/>", nameStart));
            size_t attributes = 0;
            for (at = nameEnd; at < whole.size() && whole[at] != '>'; ++at) {
                if (whole[at] == '"' || whole[at] == '\'') {
                    at = skipPast(at + 1, whole.substr(at, 1)) - 1;
                } else if (whole[at] == '=') {
                    ++attributes;
                }
            }
            if (attributes > kMostAttributes) {
                const std::string name(whole.substr(nameStart, std::min<size_t>(nameEnd - nameStart, 64)));
                logMessage(
                    "table file %s is refused: its element <%s> has %zu attributes, more than the %zu an "
                    "element may have",
                    label.c_str(), name.c_str(), attributes, kMostAttributes);
                return false;
            }
        }
    }
    return true;
}

// Text of a large file per piece: the nodes of one piece (about ten bytes of node per byte
// of text) stay within a processor's second-level cache while its rows are read and the
// document is cleared for the next piece.
constexpr size_t kPieceBytes = 32 * 1024;

// The element closing every piece but the last, just before the root's end tag.
constexpr const char* kCutMark = "piece_end";

// Where a file may be cut: just after a row's end tag, at most one cut per kPieceBytes.
// Nothing here reads the markup: a cut that does not fall between two rows of the root
// shows when its pieces are parsed.
std::vector<size_t> pieceCuts(const char* text, size_t size, const char* rowName)
{
    const std::string endTag = std::string("</") + rowName + ">";
    const std::string_view whole(text, size);
    std::vector<size_t> cuts;
    for (size_t from = kPieceBytes; from < size;) {
        size_t found = whole.find(endTag, from);
        if (found == std::string_view::npos) {
            break;
        }
        size_t cut = found + endTag.size();
        cuts.push_back(cut);
        from = cut + kPieceBytes;
    }
    return cuts;
}

// Parses the text in pieces cut at cuts and visits the rows of each as soon as it is
// parsed. Every piece but the first opens with the root's start tag, and every piece but
// the last ends with a mark element on a line of its own and the root's end tag, so the
// parser meets each piece's text in the state it meets it in the whole file. A piece is
// accepted only when the mark is the root's last child on the expected line, which shows
// that the cut fell between two children of the root (not inside a comment, a section, an
// attribute or a row) and that the root was still open there; and the first piece must
// hold the first row. Then the pieces' rows, in order, are the whole file's. False, at the
// first piece that fails (the rows of the pieces before it have been visited).
bool visitPieces(const char* text, size_t size, const std::vector<size_t>& cuts, const char* rootName,
                 const char* rowName, const std::function<void(tinyxml2::XMLElement*)>& visit)
{
    const std::string startTag = std::string("<") + rootName + ">";
    const std::string ending = std::string("\n<") + kCutMark + "/></" + rootName + ">";
    std::unique_ptr<tinyxml2::XMLDocument> document = borrowDocument();
    std::string piece;
    piece.reserve(2 * kPieceBytes);
    bool accepted = true;
    size_t begin = 0;
    for (size_t n = 0; n <= cuts.size() && accepted; ++n) {
        const bool last = n == cuts.size();
        const size_t end = last ? size : cuts[n];
        piece.assign(n == 0 ? "" : startTag);
        piece.append(text + begin, end - begin);
        begin = end;
        if (!last) {
            piece += ending;
        }
        accepted = document->Parse(piece.data(), piece.size()) == tinyxml2::XML_SUCCESS;
        tinyxml2::XMLElement* root = accepted ? document->FirstChildElement(rootName) : nullptr;
        tinyxml2::XMLElement* mark = nullptr;
        if (root != nullptr && !last) {
            // Lines count from 1; the mark's is the one after the last line of the text.
            const int markLine = 1 + static_cast<int>(std::count(piece.begin(), piece.end(), '\n'));
            mark = root->LastChild() != nullptr ? root->LastChild()->ToElement() : nullptr;
            if (mark == nullptr || strcmp(mark->Name(), kCutMark) != 0 || mark->GetLineNum() != markLine) {
                root = nullptr;
            }
        }
        tinyxml2::XMLElement* row = nullptr;
        if (root != nullptr) {
            row = n == 0 ? root->FirstChildElement(rowName) : root->FirstChildElement();
        }
        accepted = root != nullptr && (n > 0 || row != nullptr);
        for (; accepted && row != nullptr && row != mark; row = row->NextSiblingElement()) {
            visit(row);
        }
        document->Clear();
    }
    giveBackDocument(std::move(document));
    return accepted;
}

}  // namespace

void releaseSpareTableDocuments()
{
    spareDocuments().clear();
}

TableDocument::TableDocument() : m_document(borrowDocument()) {}

TableDocument::~TableDocument()
{
    giveBackDocument(std::move(m_document));
}

TableDocument::TableDocument(const std::string& fileName, const std::string& directory)
    : m_document(borrowDocument()), m_label(directory + fileName)
{
    // Parsed straight from the file's bytes: a large table is not copied once more first.
    size_t size = 0;
    std::unique_ptr<unsigned char[]> bytes = readTableFile(fileName, directory, m_label, size);
    if (bytes != nullptr) {
        parse(reinterpret_cast<const char*>(bytes.get()), size);
    }
}

std::unique_ptr<TableDocument> TableDocument::fromText(const std::string& text, const std::string& label)
{
    return fromText(text.c_str(), text.size(), label);
}

std::unique_ptr<TableDocument> TableDocument::fromText(const char* text, size_t size, const std::string& label)
{
    std::unique_ptr<TableDocument> document(new TableDocument());
    document->m_label = label;
    document->parse(text, size);
    return document;
}

bool TableDocument::parse(const char* text, size_t size)
{
    if (!attributesWithinBound(text, size, m_label)) {
        m_loaded = false;
        return false;
    }
    if (m_document->Parse(text, size) != tinyxml2::XML_SUCCESS) {
        logMessage("table file %s is not well-formed XML: %s", m_label.c_str(), m_document->ErrorStr());
        m_loaded = false;
        return false;
    }
    m_loaded = true;
    return true;
}

tinyxml2::XMLElement* TableDocument::root(const char* name)
{
    if (!m_loaded) {
        return nullptr;
    }
    tinyxml2::XMLElement* element = m_document->FirstChildElement(name);
    if (element == nullptr) {
        logMessage("table file %s has no root element <%s>", m_label.c_str(), name);
    }
    return element;
}

tinyxml2::XMLElement* TableDocument::firstElement()
{
    return m_loaded ? m_document->FirstChildElement() : nullptr;
}

void forEachRow(tinyxml2::XMLElement* parent, const char* rowName,
                const std::function<void(tinyxml2::XMLElement*)>& visit)
{
    if (parent == nullptr) {
        return;
    }
    for (tinyxml2::XMLElement* row = parent->FirstChildElement(rowName); row != nullptr;
         row = row->NextSiblingElement()) {
        visit(row);
    }
}

namespace {

// forEachTableRow over a file's bytes already read. True when the file is well-formed and
// has the root.
bool visitTableText(const char* text, size_t size, const std::string& label, const char* rootName, const char* rowName,
                    const std::function<void(tinyxml2::XMLElement*)>& visit, const std::function<void()>& restart)
{
    const std::vector<size_t> cuts = pieceCuts(text, size, rowName);
    if (!cuts.empty()) {
        // The whole file is parsed after the pieces only when they fail; it checks again then.
        if (!attributesWithinBound(text, size, label)) {
            return false;
        }
        if (visitPieces(text, size, cuts, rootName, rowName, visit)) {
            return true;
        }
        // A malformed file, or a cut that fell elsewhere: the whole file decides, and logs.
        restart();
    }
    std::unique_ptr<TableDocument> document = TableDocument::fromText(text, size, label);
    tinyxml2::XMLElement* root = document->root(rootName);
    forEachRow(root, rowName, visit);
    return root != nullptr;
}

}  // namespace

void forEachTableRow(const std::string& fileName, const char* rootName, const char* rowName,
                     const std::function<void(tinyxml2::XMLElement*)>& visit, const std::function<void()>& restart,
                     const std::string& directory)
{
    const std::string label = directory + fileName;
    size_t size = 0;
    std::unique_ptr<unsigned char[]> bytes = readTableFile(fileName, directory, label, size);
    if (bytes != nullptr) {
        visitTableText(reinterpret_cast<const char*>(bytes.get()), size, label, rootName, rowName, visit, restart);
    }
}

bool forEachTableRowData(const std::string& fileName, const char* rootName, const char* rowName,
                         const std::function<void(const TableRow&)>& visit, const std::function<void()>& restart,
                         const std::string& directory)
{
    const std::string label = directory + fileName;
    size_t size = 0;
    std::unique_ptr<unsigned char[]> bytes = readTableFile(fileName, directory, label, size);
    if (bytes == nullptr) {
        return false;
    }
    char* text = reinterpret_cast<char*>(bytes.get());
    if (scanPlainTableRows(text, size, rootName, rowName, visit)) {
        return true;
    }
    // Not plain (or not well-formed): the parser reads it, from the first row again.
    restart();
    TableRow row;
    return visitTableText(
        text, size, label, rootName, rowName,
        [&](tinyxml2::XMLElement* element) {
            row.readElement(element);
            visit(row);
        },
        restart);
}

tinyxml2::XMLElement* childElement(tinyxml2::XMLElement* parent, const char* name)
{
    return parent != nullptr ? parent->FirstChildElement(name) : nullptr;
}

std::string elementText(tinyxml2::XMLElement* element)
{
    const char* text = element != nullptr ? element->GetText() : nullptr;
    return text != nullptr ? text : "";
}

bool hasText(tinyxml2::XMLElement* parent, const char* name)
{
    return !elementText(childElement(parent, name)).empty();
}

std::string textOf(tinyxml2::XMLElement* parent, const char* name)
{
    return elementText(childElement(parent, name));
}

float saturatedFloat(double value)
{
    // Narrowing a double outside the float range is undefined, so a wild value in the
    // data saturates instead.
    if (value > FLT_MAX) {
        return FLT_MAX;
    }
    return value < -FLT_MAX ? -FLT_MAX : static_cast<float>(value);
}

int textToInt(const std::string& text)
{
    return tide::decimalTextToInt(text.c_str());
}

double textToDouble(const std::string& text)
{
    return atof(text.c_str());
}

int intOf(tinyxml2::XMLElement* parent, const char* name)
{
    return textToInt(textOf(parent, name));
}

double doubleOf(tinyxml2::XMLElement* parent, const char* name)
{
    return textToDouble(textOf(parent, name));
}

float floatOf(tinyxml2::XMLElement* parent, const char* name)
{
    return saturatedFloat(doubleOf(parent, name));
}

JsonCore::Array listOf(tinyxml2::XMLElement* parent, const char* name)
{
    JsonCore::Array list;
    for (const std::string& piece : splitString(textOf(parent, name), ',')) {
        list.pushBack(JsonCore::Value(piece));
    }
    return list;
}

bool isSafeDataFileName(const std::string& name)
{
    bool safe =
        !name.empty() && name[0] != '/' && name.find("..") == std::string::npos && name.find('\\') == std::string::npos;
    if (!safe) {
        logMessage("data file name \"%s\" refused: it would leave the data folder", name.c_str());
    }
    return safe;
}
