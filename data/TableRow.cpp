#include "data/TableRow.h"

#include <tinyxml2.h>

#include <cstring>

#include "engine/core/TDString.h"

namespace {

// As deep as a design file nests; anything deeper goes to the parser, which has its own limit.
constexpr int kMaxScanDepth = 64;

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Names are read here only in plain ASCII; any other name goes to the parser.
bool isXmlNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool isXmlNameChar(char c)
{
    return isXmlNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

}  // namespace

bool TableRow::nameIs(int node, const char* name) const
{
    if (!has(node)) {
        return false;
    }
    const Node& n = m_nodes[node];
    return strncmp(n.name, name, n.nameLength) == 0 && name[n.nameLength] == '\0';
}

std::string TableRow::nameOf(int node) const
{
    return has(node) ? std::string(m_nodes[node].name, m_nodes[node].nameLength) : std::string();
}

const char* TableRow::text(int node) const
{
    const char* text = has(node) ? m_nodes[node].text : nullptr;
    return text != nullptr ? text : "";
}

int TableRow::child(int node, const char* name) const
{
    for (int c = firstChild(node); c != kNone; c = m_nodes[c].nextSibling) {
        if (nameIs(c, name)) {
            return c;
        }
    }
    return kNone;
}

int TableRow::intOf(int node, const char* name) const
{
    return tide::decimalTextToInt(text(child(node, name)));
}

int TableRow::add(int parent, int lastChild, const char* name, size_t nameLength)
{
    const int node = static_cast<int>(m_nodes.size());
    m_nodes.push_back(Node{name, nameLength, nullptr, kNone, kNone});
    if (lastChild != kNone) {
        m_nodes[lastChild].nextSibling = node;
    } else if (parent != kNone) {
        m_nodes[parent].firstChild = node;
    }
    return node;
}

int TableRow::addElement(const tinyxml2::XMLElement* element, int parent, int lastChild, int depth)
{
    const char* name = element->Name();
    const int node = add(parent, lastChild, name, strlen(name));
    m_nodes[node].text = element->GetText();
    // The parser limits its own depth; this guard only keeps a hand-made tree from the stack.
    if (depth >= kMaxScanDepth * 8) {
        return node;
    }
    int last = kNone;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        last = addElement(child, node, last, depth + 1);
    }
    return node;
}

void TableRow::readElement(const tinyxml2::XMLElement* element)
{
    clear();
    if (element != nullptr) {
        addElement(element, kNone, kNone, 0);
    }
}

// The reader of plain table text behind scanPlainTableRows. Every read stops at the end of
// the text; any byte it does not expect is a refusal, never a guess.
class TableTextScanner {
public:
    TableTextScanner(char* text, size_t size) : m_p(text), m_end(text + size) {}

    bool scan(const char* rootName, const char* rowName, const std::function<void(const TableRow&)>& visit)
    {
        skipSpaces();
        if (startsWith("<?")) {
            // The declaration: only as the first thing in the file, as the parser allows it.
            const char* close = find("?>");
            if (close == nullptr) {
                return false;
            }
            m_p = const_cast<char*>(close) + 2;
            skipSpaces();
        }
        const size_t rootLength = strlen(rootName);
        if (!startsWith("<") || !nameAt(m_p + 1, rootName, rootLength) || m_p + 1 + rootLength >= m_end ||
            m_p[1 + rootLength] != '>') {
            return false;
        }
        m_p += rootLength + 2;
        bool rowsStarted = false;
        for (;;) {
            skipSpaces();
            if (startsWith("</")) {
                return endTag(rootName, rootLength) && (skipSpaces(), m_p == m_end);
            }
            m_row.clear();
            m_textEnds.clear();
            if (!element(TableRow::kNone, TableRow::kNone, 0)) {
                return false;
            }
            // As the parser's rows: the first element named as a row, then every element after it.
            rowsStarted = rowsStarted || m_row.nameIs(0, rowName);
            if (rowsStarted) {
                visitRow(visit);
            }
        }
    }

private:
    // The texts end where their end tags start; each is cut there for the visit and mended after.
    void visitRow(const std::function<void(const TableRow&)>& visit)
    {
        for (char* end : m_textEnds) {
            *end = '\0';
        }
        visit(m_row);
        for (char* end : m_textEnds) {
            *end = '<';
        }
    }

    // One element at m_p ('<' and a name) and everything in it, added as a node.
    bool element(int parent, int lastChild, int depth)
    {
        if (depth > kMaxScanDepth || !startsWith("<") || m_p + 1 >= m_end || !isXmlNameStart(m_p[1])) {
            return false;
        }
        const char* name = ++m_p;
        while (m_p < m_end && isXmlNameChar(*m_p)) {
            ++m_p;
        }
        const size_t nameLength = static_cast<size_t>(m_p - name);
        const int node = m_row.add(parent, lastChild, name, nameLength);
        if (startsWith("/>")) {
            m_p += 2;
            return true;
        }
        if (!startsWith(">")) {
            return false;  // attributes, or a broken tag
        }
        char* content = ++m_p;
        skipSpaces();
        if (startsWith("</")) {
            return endTag(name, nameLength);  // empty, or spaces only: no text
        }
        if (m_p < m_end && *m_p == '<') {
            int last = TableRow::kNone;
            while (m_p < m_end && *m_p == '<' && !startsWith("</")) {
                const int child = static_cast<int>(m_row.m_nodes.size());
                if (!element(node, last, depth + 1)) {
                    return false;
                }
                last = child;
                skipSpaces();
            }
            return startsWith("</") && endTag(name, nameLength);
        }
        // Text, up to the end tag; the spaces before it are its own, as the parser keeps them.
        char* textEnd = content;
        while (textEnd < m_end && *textEnd != '<') {
            const char c = *textEnd;
            if (c == '&' || c == '\r' || c == '\0') {
                return false;  // entities and line ends the parser rewrites, or a byte it stops at
            }
            ++textEnd;
        }
        m_p = textEnd;
        if (!startsWith("</")) {
            return false;  // no end tag, or text and elements mixed
        }
        m_row.m_nodes[node].text = content;
        m_textEnds.push_back(textEnd);
        return endTag(name, nameLength);
    }

    // "</name>" exactly, at m_p.
    bool endTag(const char* name, size_t nameLength)
    {
        if (!startsWith("</") || !nameAt(m_p + 2, name, nameLength)) {
            return false;
        }
        const char* close = m_p + 2 + nameLength;
        if (close >= m_end || *close != '>') {
            return false;
        }
        m_p = const_cast<char*>(close) + 1;
        return true;
    }

    bool nameAt(const char* at, const char* name, size_t nameLength) const
    {
        return static_cast<size_t>(m_end - at) >= nameLength && memcmp(at, name, nameLength) == 0;
    }

    bool startsWith(const char* text) const
    {
        const size_t length = strlen(text);
        return static_cast<size_t>(m_end - m_p) >= length && memcmp(m_p, text, length) == 0;
    }

    // The first occurrence of text from m_p, or null; a zero byte before it is a refusal.
    const char* find(const char* text) const
    {
        const size_t length = strlen(text);
        for (const char* at = m_p; static_cast<size_t>(m_end - at) >= length; ++at) {
            if (*at == '\0') {
                return nullptr;
            }
            if (memcmp(at, text, length) == 0) {
                return at;
            }
        }
        return nullptr;
    }

    void skipSpaces()
    {
        while (m_p < m_end && isXmlSpace(*m_p)) {
            ++m_p;
        }
    }

    char* m_p;
    char* const m_end;
    TableRow m_row;
    std::vector<char*> m_textEnds;
};

bool scanPlainTableRows(char* text, size_t size, const char* rootName, const char* rowName,
                        const std::function<void(const TableRow&)>& visit)
{
    if (text == nullptr) {
        return false;
    }
    TableTextScanner scanner(text, size);
    return scanner.scan(rootName, rowName, visit);
}
