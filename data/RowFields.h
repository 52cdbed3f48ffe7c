#pragma once

#include <tinyxml2.h>

#include <string>

#include "net/JsonValue.h"

// Field shapes shared by many design tables.

// An award or a cost: the "type", "key" and "num" children of the element as three texts
// (empty texts for whatever is missing, a null element included).
JsonCore::Object awardOf(tinyxml2::XMLElement* element);

// The text of the row's key field. A row without one is logged (naming the file) and the
// caller skips it, so no table gains a member under an empty key.
bool rowKeyOf(tinyxml2::XMLElement* row, const char* field, const char* fileName, std::string& key);
