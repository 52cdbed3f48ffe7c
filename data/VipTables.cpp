/*
 * Turns vip.xml into a list of levels and vip_fun.xml into an object of functions looked up by
 * key. Each level is built whole by readVipLevel and then appended, so the order of the file
 * decides the level numbers. Loading only adds to the list, so clearVipTables has to come before
 * any repeated load, or the levels would be held twice.
 */
#include "data/VipTables.h"

#include "data/TableFields.h"
#include "data/TableStore.h"
#include "data/TableXml.h"

JsonCore::Array VipTable;
JsonCore::Object VipFunTable;

using tinyxml2::XMLElement;

namespace {

JsonCore::Object readVipLevel(XMLElement* vip)
{
    JsonCore::Array functionKeys;
    forEachRow(childElement(vip, "fun_key"), "key",
               [&](XMLElement* key) { functionKeys.pushBack(JsonCore::Value(elementText(key))); });
    JsonCore::Array awards;
    forEachRow(childElement(vip, "awards"), "award",
               [&](XMLElement* award) { awards.pushBack(awardOf(award, AwardNum::kText)); });

    JsonCore::Object level;
    // Kept as text for its readers; the level's position does not depend on it.
    level["lvnumber"] = JsonCore::Value(textOf(vip, "lvnumber"));
    level["exp"] = JsonCore::Value(textOf(vip, "exp"));
    level["fun_key"] = JsonCore::Value(functionKeys);
    level["show_cost"] = JsonCore::Value(textOf(vip, "show_cost"));
    level["cost"] = awardOf(childElement(vip, "cost"), AwardNum::kText);
    level["awards"] = JsonCore::Value(awards);
    return level;
}

}  // namespace

void loadVipTables()
{
    {
        // The inner block releases this document before the second file is opened.
        TableDocument document("vip.xml");
        forEachRow(document.root("vip_list"), "vip",
                   [](XMLElement* vip) { VipTable.pushBack(JsonCore::Value(readVipLevel(vip))); });
    }
    TableDocument document("vip_fun.xml");
    forEachRow(document.root("vip_fun"), "fun", [](XMLElement* fun) {
        std::string key;
        if (!rowKeyOf(fun, "key", "vip_fun.xml", key)) {
            return;
        }
        JsonCore::Object function;
        for (const char* field : {"key", "desc", "type", "var"}) {
            function[field] = JsonCore::Value(textOf(fun, field));
        }
        // A key that comes twice keeps the later function.
        VipFunTable[key] = JsonCore::Value(function);
    });
}

void clearVipTables()
{
    clearObjectTable(VipFunTable);
    clearListTable(VipTable);
}
