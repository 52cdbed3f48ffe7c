/*
 * Turns XML files into JSON once and answers lookups from the kept result. Every lookup goes
 * through load, which reads a file under the mutex and keeps both its whole document and a
 * separate list of its rows. The references load returns are used after the lock is released; this
 * holds because std::map does not move its entries and a filled entry is not changed again. The
 * free functions at the end read the resulting values, where a missing member counts as null.
 */
#include "tools/standin-server/DesignTables.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <utility>

namespace standin {

using nlohmann::json;

namespace {

// Deep tables are not design tables; a limit keeps a hostile file from exhausting the stack.
constexpr int kMostDepth = 64;

json elementJson(const tinyxml2::XMLElement* element, int depth)
{
    const tinyxml2::XMLElement* first = element->FirstChildElement();
    // A leaf returns before the attributes are read, so they do not appear in its text. At the
    // depth limit an element is treated as a leaf too, and its children are dropped.
    if (first == nullptr || depth >= kMostDepth) {
        const char* text = element->GetText();
        return text != nullptr ? json(text) : json("");
    }
    // Names are counted first because the shape depends on the total: one <award> is stored as a
    // plain value, two as an array. Callers that expect a list pass the member through asList to
    // even this out.
    std::map<std::string, int> counts;
    for (const tinyxml2::XMLElement* child = first; child != nullptr; child = child->NextSiblingElement()) {
        ++counts[child->Name()];
    }
    json object = json::object();
    for (const tinyxml2::XMLElement* child = first; child != nullptr; child = child->NextSiblingElement()) {
        const std::string name = child->Name();
        if (counts[name] > 1) {
            object[name].push_back(elementJson(child, depth + 1));
        } else {
            object[name] = elementJson(child, depth + 1);
        }
    }
    // A row may name itself in an attribute (<slot key="slot_2">); a child element of the same
    // name wins.
    for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next()) {
        if (!object.contains(attribute->Name())) {
            object[attribute->Name()] = attribute->Value();
        }
    }
    return object;
}

}  // namespace

DesignTables::DesignTables(std::string folder) : m_folder(std::move(folder)) {}

bool DesignTables::fromXml(const std::string& text, json& out, std::string& error)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS || document.RootElement() == nullptr) {
        error = document.ErrorStr() != nullptr ? document.ErrorStr() : "no root element";
        return false;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    out = json::object();
    out[root->Name()] = elementJson(root, 0);
    return true;
}

const DesignTables::Table& DesignTables::load(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_files.find(name);
    if (found != m_files.end()) {
        return found->second;
    }
    // The entry is made before the file is read, so a failed load is kept as well: later calls
    // return the null document and empty rows without trying or logging again.
    Table& table = m_files[name];
    std::ifstream stream(m_folder + "/" + name, std::ios::binary);
    if (m_folder.empty() || name.find("..") != std::string::npos || !stream) {
        std::fprintf(stderr, "standin-server: no design table \"%s\" in \"%s\"\n", name.c_str(), m_folder.c_str());
        return table;
    }
    std::ostringstream text;
    text << stream.rdbuf();
    std::string error;
    if (!fromXml(text.str(), table.document, error)) {
        std::fprintf(stderr, "standin-server: design table \"%s\" is not XML: %s\n", name.c_str(), error.c_str());
        table.document = json();
        return table;
    }
    // Parsed a second time because the JSON document groups children by name and loses the order
    // between different names. The rows start at depth 1, as they do in the document, so the depth
    // limit cuts both alike.
    tinyxml2::XMLDocument document;
    document.Parse(text.str().data(), text.str().size());
    for (const tinyxml2::XMLElement* row = document.RootElement()->FirstChildElement(); row != nullptr;
         row = row->NextSiblingElement()) {
        if (std::string(row->Name()) != "config") {
            table.rows.push_back(elementJson(row, 1));
        }
    }
    return table;
}

const json& DesignTables::file(const std::string& name)
{
    return load(name).document;
}

json DesignTables::rows(const std::string& name)
{
    return load(name).rows;
}

json DesignTables::row(const std::string& name, const std::string& field, const std::string& value)
{
    for (const json& row : load(name).rows) {
        // Compared as text. A row lacking the field reads as empty text, so an empty value finds
        // the first such row.
        if (row.is_object() && toText(member(row, field)) == value) {
            return row;
        }
    }
    return json();
}

json DesignTables::config(const std::string& name)
{
    const json& document = file(name);
    if (!document.is_object() || document.empty()) {
        return json();
    }
    // The document has a single member, the root element, so its name need not be known here.
    const json& root = document.begin().value();
    return root.is_object() && root.contains("config") ? root["config"] : json();
}

const json& member(const json& value, const std::string& name)
{
    // Static, so that a miss can also return a reference and calls can be nested. A found member
    // lives only as long as the value passed in.
    static const json kNone;
    if (!value.is_object()) {
        return kNone;
    }
    const auto found = value.find(name);
    return found != value.end() ? *found : kNone;
}

long long toInteger(const json& value)
{
    if (value.is_number_integer()) {
        return value.get<long long>();
    }
    if (value.is_number()) {
        return static_cast<long long>(value.get<double>());
    }
    if (value.is_string()) {
        // Reads leading digits only: "12x" gives 12, "x" gives 0.
        return std::atoll(value.get_ref<const std::string&>().c_str());
    }
    return 0;
}

std::string toText(const json& value)
{
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number_integer()) {
        return std::to_string(value.get<long long>());
    }
    return value.is_null() ? std::string() : value.dump();
}

json asList(const json& value)
{
    if (value.is_array()) {
        return value;
    }
    // An empty text is not null, so it becomes a list of one empty text.
    return value.is_null() ? json::array() : json::array({value});
}

long long addHeld(long long a, long long b)
{
    long long sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        // A sum overflows only when both numbers have the same sign, so the sign of b tells which
        // end was passed.
        return b > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
    }
    return sum;
}

std::vector<std::string> splitCommas(const std::string& text)
{
    std::vector<std::string> pieces;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t comma = text.find(',', from);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        pieces.push_back(text.substr(from, end - from));
        // Steps over the comma. "a,,b" gives "a", "" and "b", while "a," gives just "a", since
        // from then equals the size.
        from = end + 1;
    }
    return pieces;
}

}  // namespace standin
