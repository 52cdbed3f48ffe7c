#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

// One row of a table file as plain data: the row element and every element under it, each
// with its name and its text as the parser gives it (the text before any child element,
// entities decoded; none when the element has no such text). Node 0 is the row itself.
// Names and texts are borrowed from the text or document the row was read from and stay
// valid during the visit that hands the row over.
class TableRow {
public:
    static constexpr int kNone = -1;

    // Fills the row from an element of a parsed document and every element under it.
    void readElement(const tinyxml2::XMLElement* element);

    // The row element; kNone for an empty row.
    int root() const { return m_nodes.empty() ? kNone : 0; }
    int firstChild(int node) const { return has(node) ? m_nodes[node].firstChild : kNone; }
    int nextSibling(int node) const { return has(node) ? m_nodes[node].nextSibling : kNone; }
    bool nameIs(int node, const char* name) const;
    // The node's name ("" for kNone): for log lines; reads compare with nameIs.
    std::string nameOf(int node) const;
    // The node's text, never null: "" for kNone or no text.
    const char* text(int node) const;

    // The first child element of node with the name, or kNone; as the free functions in
    // TableXml.h read an element's fields: "" or 0 when the child or its text is missing.
    int child(int node, const char* name) const;
    std::string textOf(int node, const char* name) const { return text(child(node, name)); }
    int intOf(int node, const char* name) const;

private:
    friend class TableTextScanner;

    struct Node {
        const char* name;
        size_t nameLength;
        const char* text;  // null when none
        int firstChild;
        int nextSibling;
    };

    bool has(int node) const { return node >= 0 && static_cast<size_t>(node) < m_nodes.size(); }
    void clear() { m_nodes.clear(); }
    // Adds a node with no children after lastChild (kNone for the first child of parent).
    int add(int parent, int lastChild, const char* name, size_t nameLength);
    int addElement(const tinyxml2::XMLElement* element, int parent, int lastChild, int depth);

    std::vector<Node> m_nodes;
};

// Visits the rows of a table file's text straight from the text, with no document built:
// what visiting TableDocument::fromText(text).root(rootName)'s rows (see forEachRow) gives,
// for a file laid out plainly: an optional declaration, the root, and under it elements
// holding either text or elements, with no attributes, comments, sections, entities or
// carriage returns. False as soon as the text is anything else (a malformed file among
// them), and the caller reads the file through the parser: the rows visited so far are to
// be dropped. The text is changed during each visit and restored after it.
bool scanPlainTableRows(char* text, size_t size, const char* rootName, const char* rowName,
                        const std::function<void(const TableRow&)>& visit);
