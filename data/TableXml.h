#pragma once

#include <tinyxml2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "json/JsonValue.h"

// Reading one design-table file the way every loader does: the root by name, the first row
// by name and every following sibling element as a row, fields as child elements' text.
// Every accessor is null-safe: a missing element or text reads as "" or 0, so a broken file
// never crashes a loader.
class TableDocument {
public:
    // Reads and parses directory + fileName through the resource resolver (a downloaded copy
    // wins). A missing or malformed file is logged; root() then gives null.
    TableDocument(const std::string& fileName, const std::string& directory = "data/");
    // Gives the parsed tree back at once; the parser's node memory is kept for the next file.
    ~TableDocument();
    TableDocument(const TableDocument&) = delete;
    TableDocument& operator=(const TableDocument&) = delete;
    // Parses text directly (tests, and files whose path was resolved elsewhere).
    static std::unique_ptr<TableDocument> fromText(const std::string& text, const std::string& label);

    bool isLoaded() const { return m_loaded; }
    // The root element with that name; null (logged once) when absent.
    tinyxml2::XMLElement* root(const char* name);
    // The first element of the document, whatever its name.
    tinyxml2::XMLElement* firstElement();

private:
    TableDocument();
    bool parse(const char* text, size_t size);

    // Borrowed from the thread's spare documents: the tables are read one file after another,
    // and a document reused keeps the node pools its earlier files grew, so a large table is
    // not built from freshly allocated (and freshly faulted) memory each time.
    std::unique_ptr<tinyxml2::XMLDocument> m_document;
    std::string m_label;
    bool m_loaded = false;
};

// Calls visit for the first child element named rowName and every element after it at the
// same level, whatever its name. A null parent visits nothing.
void forEachRow(tinyxml2::XMLElement* parent, const char* rowName,
                const std::function<void(tinyxml2::XMLElement*)>& visit);

// The first child element with the name, or null; a null parent gives null.
tinyxml2::XMLElement* childElement(tinyxml2::XMLElement* parent, const char* name);
// True when the child element exists and has non-empty text.
bool hasText(tinyxml2::XMLElement* parent, const char* name);
// The child's text, "" when the child or its text is missing.
std::string textOf(tinyxml2::XMLElement* parent, const char* name);
// atoi / atof of the child's text (0 when missing or not a number).
int intOf(tinyxml2::XMLElement* parent, const char* name);
double doubleOf(tinyxml2::XMLElement* parent, const char* name);
// atof of the child's text narrowed to a float; a value beyond the float range saturates.
float floatOf(tinyxml2::XMLElement* parent, const char* name);
// The child's text split at "," into an array of texts.
JsonCore::Array listOf(tinyxml2::XMLElement* parent, const char* name);
// The C library's decimal conversions, made safe: out-of-range integers saturate.
int textToInt(const std::string& text);
double textToDouble(const std::string& text);
// The element's own text, "" when null or empty.
std::string elementText(tinyxml2::XMLElement* element);

// The child elements of one row (or of a field group inside it), gathered in one pass, so a
// loader reading many fields does not walk the children again for each. Every read answers
// what the free function of the same name answers for the parent: the first child with the
// name, "" or 0 when it or its text is missing. A null parent has no fields. The parent's
// document must outlive it.
class RowFields {
public:
    explicit RowFields(tinyxml2::XMLElement* parent);

    tinyxml2::XMLElement* child(const char* name) const;
    bool hasText(const char* name) const { return *rawText(name) != '\0'; }
    std::string textOf(const char* name) const { return rawText(name); }
    int intOf(const char* name) const;
    double doubleOf(const char* name) const;
    float floatOf(const char* name) const;
    // The child's text, never null; valid as long as the document.
    const char* rawText(const char* name) const;

private:
    struct Field {
        uint32_t hash;
        const char* name;
        tinyxml2::XMLElement* element;
    };
    std::vector<Field> m_fields;  // in document order
};

// Frees the spare documents' memory (kept between table files); for when the tables are read.
void releaseSpareTableDocuments();

// A file name read from the data (deck files, chapter files) that stays inside its data
// folder: no absolute path, no "..", no empty name. Logs and returns false otherwise.
bool isSafeDataFileName(const std::string& name);
