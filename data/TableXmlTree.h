#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One element of a design-table file as read: its name, attributes, text and the elements
// inside it. Elements belong to their TableXmlTree and never change after the read.
class TableElement {
public:
    const char* name() const { return m_name; }
    // The first element inside this one with that name (any name for null); null when none.
    const TableElement* firstChild(const char* name = nullptr) const { return firstNamed(m_firstChild, name); }
    // The next element at the same level, whatever its name; null after the last.
    const TableElement* nextSibling() const { return m_next; }
    // The character data the element starts with, comments aside (text or a CDATA section),
    // entities and line ends resolved; null when it is empty or starts with an element or
    // other markup.
    const char* text() const { return m_text; }
    // The attribute's value, entities and line ends resolved; null when it has none.
    const char* attribute(const char* name) const;

private:
    friend class TableXmlTree;

    // The first of first and the elements after it with that name (any name for null).
    static const TableElement* firstNamed(const TableElement* first, const char* name);

    const char* m_name = nullptr;
    const char* m_text = nullptr;
    const TableElement* m_firstChild = nullptr;
    const TableElement* m_next = nullptr;
    // Name and value pairs in the tree's attribute list.
    const char* const* m_attributes = nullptr;
    uint32_t m_nameLength = 0;
    uint32_t m_attributeCount = 0;
};

// The elements of one XML text, read at once into a copy of the text (names, texts and
// values are resolved in place and end there). It reads what the design tables need and
// refuses text that is not well-formed: an element left open or closed by another name, a
// tag, attribute, comment, CDATA section or declaration cut short, an attribute given
// twice or without quotes, text after the last element, or elements nested deeper than
// kMaxDepth. Anything after a closing tag at the top level is ignored.
class TableXmlTree {
public:
    static constexpr int kMaxDepth = 100;

    TableXmlTree() = default;
    TableXmlTree(const TableXmlTree&) = delete;
    TableXmlTree& operator=(const TableXmlTree&) = delete;

    // Replaces what was read before. False when the text is not well-formed; error() then
    // says why and the tree holds no elements. The text ends at its first zero byte.
    bool parse(std::string text);
    // The first element at the top level with that name (any name for null), or null.
    const TableElement* firstElement(const char* name = nullptr) const;
    const std::string& error() const { return m_error; }

private:
    struct Open;

    bool fail(const char* what, const char* at);

    std::string m_text;
    std::vector<TableElement> m_elements;
    std::vector<const char*> m_attributes;
    const TableElement* m_first = nullptr;
    std::string m_error;
};
