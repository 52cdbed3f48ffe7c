#pragma once

#include <tinyxml2.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/TableRow.h"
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
    static std::unique_ptr<TableDocument> fromText(const char* text, size_t size, const std::string& label);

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

// Visits the rows of a table file as forEachRow over TableDocument(fileName, directory)
// .root(rootName) does, with the same log lines for a missing or malformed file or a missing
// root. A large file is parsed a piece at a time, cut between its rows, so the parser's nodes
// stay few and in the processor's cache while they are read and cleared; each row element
// lives only during its visit. When a piece does not parse as its part of the file (a
// malformed file, or a cut that fell elsewhere than between two rows), restart is called
// and the rows are visited again from the first, from the whole file. Loaders call it
// through readTableRows.
void forEachTableRow(const std::string& fileName, const char* rootName, const char* rowName,
                     const std::function<void(tinyxml2::XMLElement*)>& visit, const std::function<void()>& restart,
                     const std::string& directory = "data/");

// What read makes of each row of a table file (see forEachTableRow), in file order; none for
// a missing or malformed file or a missing root (logged). The loader stores them afterwards,
// so a table never keeps rows of a file that turns out malformed further on.
template <typename Read>
auto readTableRows(const std::string& fileName, const char* rootName, const char* rowName, Read read,
                   const std::string& directory = "data/")
{
    std::vector<decltype(read(static_cast<tinyxml2::XMLElement*>(nullptr)))> rows;
    forEachTableRow(
        fileName, rootName, rowName, [&](tinyxml2::XMLElement* row) { rows.push_back(read(row)); },
        [&] { rows.clear(); }, directory);
    return rows;
}

// As forEachTableRow, each row handed over as a TableRow: a file laid out plainly (see
// scanPlainTableRows) is read straight from its text with no document built, any other file
// as forEachTableRow reads it, with the same rows and log lines. True when the file was
// there, well-formed and had the root.
bool forEachTableRowData(const std::string& fileName, const char* rootName, const char* rowName,
                         const std::function<void(const TableRow&)>& visit, const std::function<void()>& restart,
                         const std::string& directory = "data/");

// What read makes of each TableRow of a table file, in file order, as readTableRows.
template <typename Read>
auto readTableRowData(const std::string& fileName, const char* rootName, const char* rowName, Read read,
                      const std::string& directory = "data/")
{
    std::vector<decltype(read(std::declval<const TableRow&>()))> rows;
    forEachTableRowData(
        fileName, rootName, rowName, [&](const TableRow& row) { rows.push_back(read(row)); }, [&] { rows.clear(); },
        directory);
    return rows;
}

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
// A double narrowed to a float; a value beyond the float range saturates.
float saturatedFloat(double value);
// The element's own text, "" when null or empty.
std::string elementText(tinyxml2::XMLElement* element);

// Frees the spare documents' memory (kept between table files); for when the tables are read.
void releaseSpareTableDocuments();

// A file name read from the data (deck files, chapter files) that stays inside its data
// folder: no absolute path, no "..", no empty name. Logs and returns false otherwise.
bool isSafeDataFileName(const std::string& name);
