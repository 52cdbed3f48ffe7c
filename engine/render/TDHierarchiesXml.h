#pragma once

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <vector>

namespace tide::extension {

// The whole file, resolved through the file utilities, parsed in place into document.
// text owns the characters the document points into and must outlive it. False for an
// unreadable file (empty text, nothing logged: a missing file reads as an empty one) and
// for malformed XML (logged with what, the file and the parser's complaint).
bool parseHierarchiesXml(const std::string& fileName, const char* what, std::vector<char>& text,
                         rapidxml::xml_document<>& document, bool& malformed);

// C atoi rules, saturating at the int limits.
int hierarchiesInt(const rapidxml::xml_attribute<>* attribute);
// C atof rules, stored as float.
float hierarchiesFloat(const rapidxml::xml_attribute<>* attribute);
// True only for exactly "true".
bool hierarchiesFlag(const rapidxml::xml_attribute<>* attribute);
std::string hierarchiesText(const rapidxml::xml_attribute<>* attribute);

}  // namespace tide::extension
