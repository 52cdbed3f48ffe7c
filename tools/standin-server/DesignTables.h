#pragma once

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace standin {

// The game's design tables (the XML files the client reads, "card.xml" and the like), read as
// JSON for the scenario rules. An element holding only text becomes that text; an element with
// child elements an object of them by name, where a name met twice becomes an array of its
// elements in document order, and of its attributes that no child element's name hides. Files are read at first use and
// kept. Thread-safe.
class DesignTables {
public:
    // folder may be empty: every table then reads as missing.
    explicit DesignTables(std::string folder);

    // The whole document of a file below the folder ("chapter_info/mission_1.xml"): an object
    // holding the root element by its name; null when the file is missing or not XML (logged
    // once on standard error).
    const nlohmann::json& file(const std::string& name);
    // The rows of a table: the root element's children other than its "config", in document
    // order whatever their names; empty when the file is missing.
    nlohmann::json rows(const std::string& name);
    // The first row whose member field holds the text value; null when none does.
    nlohmann::json row(const std::string& name, const std::string& field, const std::string& value);
    // The root element's "config" child; null when there is none.
    nlohmann::json config(const std::string& name);

    // The JSON of an XML text, as above; false with error set when it is not XML.
    static bool fromXml(const std::string& text, nlohmann::json& out, std::string& error);

private:
    std::string m_folder;
    std::mutex m_mutex;
    struct Table {
        nlohmann::json document;
        nlohmann::json rows = nlohmann::json::array();
    };
    const Table& load(const std::string& name);

    std::map<std::string, Table> m_files;
};

// Reading helpers shared by the rules: a value as an integer (numbers and decimal texts; 0
// otherwise), as text, and as a list (an array as it is, null as none, anything else alone).
long long toInteger(const nlohmann::json& value);
// A member of an object by name; null when the value is no object or lacks it.
const nlohmann::json& member(const nlohmann::json& value, const std::string& name);
std::string toText(const nlohmann::json& value);
nlohmann::json asList(const nlohmann::json& value);
// a + b, held at the ends of the range of long long instead of overflowing (a record's values
// come from outside).
long long addHeld(long long a, long long b);
// The comma-separated pieces of a text ("10101,10102").
std::vector<std::string> splitCommas(const std::string& text);

}  // namespace standin
