#pragma once

#include <memory>
#include <string>

#include "data/TableXml.h"
#include "json/JsonValue.h"

// Field shapes that many tables share: award entries and lists, limit pairs, optional files.

// Whether an award's "num" is kept as the element's text or read as an integer; the tables
// differ and readers depend on which.
enum class AwardNum {
    kText,
    kInteger,
};

// {"type", "key", "num"} from the children of the award element; a missing element gives
// "" (or 0 for an integer num).
JsonCore::Value awardOf(tinyxml2::XMLElement* award, AwardNum num);
// One award per element inside the list element, from its first "award" on; a missing
// list element gives an empty array.
JsonCore::Array awardListOf(tinyxml2::XMLElement* list, AwardNum num);

// Reads "upper,lower" into the two limits; further pieces are ignored. A text with fewer
// than two pieces logs (with where) and reads the missing limits as 0.
void limitPairOf(const std::string& text, const std::string& where, int& upper, int& lower);

// {"type", "key", "num"} and award lists as above, from a node of a row read as plain data
// (TableRow::kNone gives what a missing element gives).
JsonCore::Value awardOf(const TableRow& row, int award, AwardNum num);
JsonCore::Array awardListOf(const TableRow& row, int list, AwardNum num);

// Whether an optional table file exists (a downloaded copy or the shipped one); nothing is logged.
bool optionalTableExists(const std::string& fileName, const std::string& directory);

// The document of an optional table file: null, without a log line, when the file does
// not exist; a file that exists but cannot be parsed is logged as usual and gives null.
std::unique_ptr<TableDocument> openOptionalTable(const std::string& fileName, const std::string& directory);

// The text of the row's key field. A row without one is logged (naming the file) and the
// caller skips it, so no table gains a member under an empty key.
bool rowKeyOf(tinyxml2::XMLElement* row, const char* field, const char* fileName, std::string& key);
