#include "data/TableXmlTree.h"

#include <algorithm>
#include <cstring>

#include "engine/core/TDUnicode.h"

namespace {

bool isWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isNameStart(unsigned char c)
{
    return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ':' || c == '_';
}

bool isNameChar(unsigned char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

char* skipWhite(char* p, const char* end)
{
    while (p < end && isWhite(*p)) {
        ++p;
    }
    return p;
}

// The end of the name starting at p: p itself when no name starts there.
char* nameEnd(char* p, const char* end)
{
    if (p == end || !isNameStart(static_cast<unsigned char>(*p))) {
        return p;
    }
    ++p;
    while (p < end && isNameChar(static_cast<unsigned char>(*p))) {
        ++p;
    }
    return p;
}

bool startsWith(const char* p, const char* end, const char* prefix, size_t length)
{
    return static_cast<size_t>(end - p) >= length && std::memcmp(p, prefix, length) == 0;
}

// Where pattern next starts in [p, end), or null.
char* find(char* p, const char* end, const char* pattern, size_t length)
{
    return static_cast<char*>(memmem(p, static_cast<size_t>(end - p), pattern, length));
}

char* findChar(char* p, const char* end, char c)
{
    return static_cast<char*>(std::memchr(p, c, static_cast<size_t>(end - p)));
}

int digitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (hex && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (hex && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The entity or character reference at p ("&..."), written at out: the five named entities
// and "&#N;" or "&#xH;" (a code point beyond Unicode as U+FFFD, zero as nothing). Anything
// else keeps its "&". Answers where reading goes on; what is written is never longer than
// what was read, so the text can be resolved in place.
char* resolveEntity(char* p, const char* end, char*& out)
{
    struct Entity {
        const char* name;
        size_t length;
        char value;
    };
    static const Entity kEntities[] = {
        {"quot", 4, '"'}, {"amp", 3, '&'}, {"apos", 4, '\''}, {"lt", 2, '<'}, {"gt", 2, '>'},
    };
    const size_t left = static_cast<size_t>(end - p);
    for (const Entity& entity : kEntities) {
        if (left >= entity.length + 2 && std::memcmp(p + 1, entity.name, entity.length) == 0 &&
            p[entity.length + 1] == ';') {
            *out++ = entity.value;
            return p + entity.length + 2;
        }
    }
    if (left >= 4 && p[1] == '#') {
        const bool hex = p[2] == 'x';
        char* digits = p + (hex ? 3 : 2);
        char* q = digits;
        uint32_t code = 0;
        for (int digit; q < end && (digit = digitValue(*q, hex)) >= 0; ++q) {
            code = std::min<uint32_t>(code * (hex ? 16 : 10) + static_cast<uint32_t>(digit), 0x110000);
        }
        if (q > digits && q < end && *q == ';') {
            if (code != 0) {
                std::string utf8;
                tide::appendUtf8(utf8, code);
                std::memcpy(out, utf8.data(), utf8.size());
                out += utf8.size();
            }
            return q + 1;
        }
    }
    *out++ = '&';
    return p + 1;
}

// Resolves [from, to) in place: line ends (CR LF, LF CR and a lone CR or LF) become LF and,
// when asked, entities their characters. Answers the end of the result.
char* resolve(char* from, char* to, bool entities)
{
    char* p = from;
    // Most texts need nothing: skip what stays as it is.
    while (p < to && *p != '\r' && *p != '\n' && (*p != '&' || !entities)) {
        ++p;
    }
    char* out = p;
    while (p < to) {
        const char c = *p;
        if (c == '\r' || c == '\n') {
            const bool pair = p + 1 < to && (p[1] == '\r' || p[1] == '\n') && p[1] != c;
            p += pair ? 2 : 1;
            *out++ = '\n';
        } else if (c == '&' && entities) {
            p = resolveEntity(p, to, out);
        } else {
            *out++ = c;
            ++p;
        }
    }
    return out;
}

}  // namespace

const TableElement* TableElement::firstNamed(const TableElement* first, const char* name)
{
    if (name == nullptr) {
        return first;
    }
    const size_t length = std::strlen(name);
    for (const TableElement* element = first; element != nullptr; element = element->m_next) {
        if (element->m_nameLength == length && std::memcmp(element->m_name, name, length) == 0) {
            return element;
        }
    }
    return nullptr;
}

const char* TableElement::attribute(const char* name) const
{
    for (uint32_t i = 0; i < m_attributeCount; ++i) {
        if (std::strcmp(m_attributes[2 * i], name) == 0) {
            return m_attributes[2 * i + 1];
        }
    }
    return nullptr;
}

struct TableXmlTree::Open {
    TableElement* element;
    TableElement* lastChild;
    bool hasContent;  // text, an element or markup other than a comment came inside it already
};

const TableElement* TableXmlTree::firstElement(const char* name) const
{
    return TableElement::firstNamed(m_first, name);
}

bool TableXmlTree::fail(const char* what, const char* at)
{
    const long line = 1 + std::count(static_cast<const char*>(m_text.data()), at, '\n');
    m_error = std::string(what) + " (line " + std::to_string(line) + ")";
    m_elements.clear();
    m_attributes.clear();
    m_first = nullptr;
    return false;
}

bool TableXmlTree::parse(std::string text)
{
    m_elements.clear();
    m_attributes.clear();
    m_first = nullptr;
    m_error.clear();
    m_text = std::move(text);
    m_text.resize(std::strlen(m_text.c_str()));
    // Every element takes a '<' and every attribute a '=': with room for all made at once,
    // no element or attribute moves while the tree links them.
    m_elements.reserve(static_cast<size_t>(std::count(m_text.begin(), m_text.end(), '<')));
    m_attributes.reserve(2 * static_cast<size_t>(std::count(m_text.begin(), m_text.end(), '=')));

    char* p = &m_text[0];
    char* const end = p + m_text.size();
    p = skipWhite(p, end);
    if (startsWith(p, end, "\xEF\xBB\xBF", 3)) {
        p += 3;
    }
    if (p == end) {
        return fail("the text is empty", p);
    }

    std::vector<Open> open;
    open.reserve(16);
    TableElement* lastTop = nullptr;
    bool onlyDeclarations = true;  // at the top level so far
    // Text just read ended at a '<', which its resolving may have overwritten.
    bool atTag = false;
    auto noteContent = [&](const char* text) {
        if (open.empty()) {
            onlyDeclarations = false;
            return;
        }
        Open& parent = open.back();
        if (!parent.hasContent && text != nullptr) {
            parent.element->m_text = text;
        }
        parent.hasContent = true;
    };

    for (;;) {
        char* start = p;
        if (!atTag) {
            p = skipWhite(p, end);
            if (p == end) {
                break;
            }
            if (*p != '<') {
                // Character data, with the white space before it, up to the next tag.
                char* tag = findChar(p, end, '<');
                if (tag == nullptr || tag + 1 == end) {
                    return fail("text runs to the end without a tag after it", start);
                }
                *resolve(start, tag, true) = '\0';
                noteContent(start);
                p = tag;
                atTag = true;
                continue;
            }
        }
        atTag = false;
        char* q = p + 1;
        if (q < end && *q == '?') {
            char* close = find(q + 1, end, "?>", 2);
            if (close == nullptr) {
                return fail("a declaration is cut short", p);
            }
            if (!open.empty() || !onlyDeclarations) {
                return fail("a declaration comes after other content", p);
            }
            p = close + 2;
            continue;
        }
        if (startsWith(q, end, "!--", 3)) {
            char* close = find(q + 3, end, "-->", 3);
            if (close == nullptr) {
                return fail("a comment is cut short", p);
            }
            // Comments stand in no one's way: text after one is still the element's text.
            if (open.empty()) {
                onlyDeclarations = false;
            }
            p = close + 3;
            continue;
        }
        if (startsWith(q, end, "![CDATA[", 8)) {
            char* body = q + 8;
            char* close = find(body, end, "]]>", 3);
            if (close == nullptr) {
                return fail("a CDATA section is cut short", p);
            }
            *resolve(body, close, false) = '\0';
            noteContent(body);
            p = close + 3;
            continue;
        }
        if (q < end && *q == '!') {
            char* close = findChar(q + 1, end, '>');
            if (close == nullptr) {
                return fail("markup is cut short", p);
            }
            noteContent(nullptr);
            p = close + 1;
            continue;
        }
        q = skipWhite(q, end);
        if (q < end && *q == '/') {
            char* name = q + 1;
            char* after = nameEnd(name, end);
            if (after == name) {
                return fail("a closing tag has no name", p);
            }
            char* close = skipWhite(after, end);
            if (close == end || *close != '>') {
                return fail("a closing tag does not end with '>'", p);
            }
            if (open.empty()) {
                // A closing tag at the top level ends the reading; what follows is ignored.
                break;
            }
            const TableElement* element = open.back().element;
            const size_t length = static_cast<size_t>(after - name);
            if (length != element->m_nameLength || std::memcmp(name, element->m_name, length) != 0) {
                return fail("a closing tag does not match the element it closes", p);
            }
            open.pop_back();
            p = close + 1;
            continue;
        }

        char* name = q;
        char* nameStop = nameEnd(name, end);
        if (nameStop == name) {
            return fail("a tag has no name", p);
        }
        m_elements.emplace_back();
        TableElement* element = &m_elements.back();
        element->m_name = name;
        element->m_nameLength = static_cast<uint32_t>(nameStop - name);
        if (open.empty()) {
            if (lastTop != nullptr) {
                lastTop->m_next = element;
            } else {
                m_first = element;
            }
            lastTop = element;
            onlyDeclarations = false;
        } else {
            Open& parent = open.back();
            if (parent.lastChild != nullptr) {
                parent.lastChild->m_next = element;
            } else {
                parent.element->m_firstChild = element;
            }
            parent.lastChild = element;
            parent.hasContent = true;
        }

        const size_t firstAttribute = m_attributes.size();
        bool closed = false;
        char* r = nameStop;
        for (;;) {
            r = skipWhite(r, end);
            if (r == end) {
                return fail("a tag is cut short", p);
            }
            if (*r == '>') {
                ++r;
                break;
            }
            if (*r == '/') {
                if (r + 1 == end || r[1] != '>') {
                    return fail("a '/' in a tag is not followed by '>'", p);
                }
                closed = true;
                r += 2;
                break;
            }
            char* attributeName = r;
            char* attributeStop = nameEnd(r, end);
            if (attributeStop == attributeName) {
                return fail("a tag holds something other than attributes", p);
            }
            char* s = skipWhite(attributeStop, end);
            if (s == end || *s != '=') {
                return fail("an attribute has no value", p);
            }
            s = skipWhite(s + 1, end);
            if (s == end || (*s != '"' && *s != '\'')) {
                return fail("an attribute value is not in quotes", p);
            }
            char* value = s + 1;
            char* close = findChar(value, end, *s);
            if (close == nullptr) {
                return fail("an attribute value is cut short", p);
            }
            // The name ended at white space or '=', both read already.
            *attributeStop = '\0';
            *resolve(value, close, true) = '\0';
            for (size_t i = firstAttribute; i < m_attributes.size(); i += 2) {
                if (std::strcmp(m_attributes[i], attributeName) == 0) {
                    return fail("an attribute is given twice", p);
                }
            }
            m_attributes.push_back(attributeName);
            m_attributes.push_back(value);
            r = close + 1;
        }
        // The name ended at white space, '/' or '>', all read already.
        *nameStop = '\0';
        element->m_attributeCount = static_cast<uint32_t>((m_attributes.size() - firstAttribute) / 2);
        element->m_attributes = element->m_attributeCount > 0 ? &m_attributes[firstAttribute] : nullptr;
        if (!closed) {
            // The document itself counts as the first level.
            if (open.size() + 2 >= static_cast<size_t>(kMaxDepth)) {
                return fail("elements are nested too deep", p);
            }
            open.push_back({element, nullptr, false});
        }
        p = r;
    }
    if (!open.empty()) {
        return fail("an element is not closed", end);
    }
    return true;
}
