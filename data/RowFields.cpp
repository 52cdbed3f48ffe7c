/*
 * Reads an award and a row's key from XML elements as plain texts.
 */
#include "data/RowFields.h"

#include "data/TableXml.h"
#include "engine/platform/TDLog.h"

JsonCore::Object awardOf(tinyxml2::XMLElement* element)
{
    JsonCore::Object award;
    award["type"] = JsonCore::Value(textOf(element, "type"));
    award["key"] = JsonCore::Value(textOf(element, "key"));
    award["num"] = JsonCore::Value(textOf(element, "num"));
    return award;
}

bool rowKeyOf(tinyxml2::XMLElement* row, const char* field, const char* fileName, std::string& key)
{
    // The caller's string is overwritten even when the row is rejected.
    key = textOf(row, field);
    if (key.empty()) {
        // The row may be null, so its name is replaced by "?" in the message.
        tide::logMessage("table file data/%s: a <%s> row has no <%s> text; skipped", fileName,
                         row != nullptr ? row->Name() : "?", field);
        return false;
    }
    return true;
}
