/*
 * Holds the field readers that table loaders share. Award entries can be read either from a parsed
 * element or from a node of a TableRow, and both paths build the same three members, so callers
 * get one shape whichever way the file was read. The rest splits limit texts, opens files that may
 * be absent and checks row keys.
 */
#include "data/TableFields.h"

#include <vector>

#include "base/TDLog.h"
#include "engine/core/TDFileUtils.h"
#include "foundation/GameUtils.h"

JsonCore::Value awardOf(tinyxml2::XMLElement* award, AwardNum num)
{
    JsonCore::Value entry;
    entry["type"] = textOf(award, "type");
    entry["key"] = textOf(award, "key");
    if (num == AwardNum::kInteger) {
        entry["num"] = intOf(award, "num");
    } else {
        entry["num"] = textOf(award, "num");
    }
    return entry;
}

JsonCore::Array awardListOf(tinyxml2::XMLElement* list, AwardNum num)
{
    JsonCore::Array awards;
    forEachRow(list, "award", [&](tinyxml2::XMLElement* award) { awards.pushBack(awardOf(award, num)); });
    return awards;
}

JsonCore::Value awardOf(const TableRow& row, int award, AwardNum num)
{
    // An award of kNone finds no children, which gives empty texts and, for an integer num, 0.
    JsonCore::Value entry;
    entry["type"] = row.textOf(award, "type");
    entry["key"] = row.textOf(award, "key");
    if (num == AwardNum::kInteger) {
        entry["num"] = row.intOf(award, "num");
    } else {
        entry["num"] = row.textOf(award, "num");
    }
    return entry;
}

JsonCore::Array awardListOf(const TableRow& row, int list, AwardNum num)
{
    // As forEachRow: the first "award" and every element after it.
    JsonCore::Array awards;
    // Only the first element is matched by name; nextSibling then takes what follows under any
    // name. A list of kNone ends the loop at once.
    for (int award = row.child(list, "award"); award != TableRow::kNone; award = row.nextSibling(award)) {
        awards.pushBack(awardOf(row, award, num));
    }
    return awards;
}

// Limits go by position: "30,10" gives upper 30 and lower 10, while "30" is logged and gives 30
// and 0.
void limitPairOf(const std::string& text, const std::string& where, int& upper, int& lower)
{
    std::vector<std::string> pieces = splitString(text, ',');
    if (pieces.size() < 2) {
        tide::logMessage("%s: limits \"%s\" need two comma-separated numbers; the missing ones read as 0",
                         where.c_str(), text.c_str());
    }
    upper = pieces.size() > 0 ? textToInt(pieces[0]) : 0;
    lower = pieces.size() > 1 ? textToInt(pieces[1]) : 0;
}

bool optionalTableExists(const std::string& fileName, const std::string& directory)
{
    return tide::TDFileUtils::sharedFileUtils()->isFileExist(resolveResourcePath(fileName, directory));
}

std::unique_ptr<TableDocument> openOptionalTable(const std::string& fileName, const std::string& directory)
{
    // Tested before opening, so that an absent file, which is a normal case here, stays out of the
    // log.
    if (!optionalTableExists(fileName, directory)) {
        return nullptr;
    }
    std::unique_ptr<TableDocument> document(new TableDocument(fileName, directory));
    if (!document->isLoaded()) {
        return nullptr;
    }
    return document;
}

bool rowKeyOf(tinyxml2::XMLElement* row, const char* field, const char* fileName, std::string& key)
{
    // The key is overwritten even when the row is refused, so after false it is empty.
    key = textOf(row, field);
    if (key.empty()) {
        tide::logMessage("table file data/%s: a <%s> row has no <%s> text; skipped", fileName,
                         row != nullptr ? row->Name() : "?", field);
        return false;
    }
    return true;
}
