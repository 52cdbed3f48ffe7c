/*
 * Loads help topics and help pages into two keyed JSON tables. Rows without a usable key are
 * passed over, and a repeated key replaces the earlier entry. Topics always carry their three
 * texts, while a page carries an image only when it has one.
 */
#include "data/HelpTables.h"

#include "data/TableFields.h"
#include "data/TableStore.h"
#include "data/TableXml.h"

JsonCore::Object HelplistTable;
JsonCore::Object HelpTable;

using tinyxml2::XMLElement;

void loadHelpTables()
{
    {
        TableDocument document("helplist.xml");
        forEachRow(document.root("helplist"), "list", [](XMLElement* element) {
            std::string index;
            // The index is both the lookup key and a member of the topic, so it must be present
            // before anything is stored.
            if (!rowKeyOf(element, "index", "helplist.xml", index)) {
                return;
            }
            JsonCore::Object topic;
            for (const char* field : {"index", "help", "title"}) {
                topic[field] = JsonCore::Value(textOf(element, field));
            }
            HelplistTable[index] = JsonCore::Value(topic);
        });
    }
    TableDocument document("help.xml");
    forEachRow(document.root("helps"), "help", [](XMLElement* element) {
        std::string key;
        if (!rowKeyOf(element, "key", "help.xml", key)) {
            return;
        }
        JsonCore::Object page;
        page["key"] = JsonCore::Value(key);
        // Without image text the member is missing altogether, so readers must check for "image"
        // before using it.
        if (hasText(element, "image")) {
            page["image"] = JsonCore::Value(textOf(element, "image"));
        }
        page["desc"] = JsonCore::Value(textOf(element, "desc"));
        HelpTable[key] = JsonCore::Value(page);
    });
}

void clearHelpTables()
{
    clearObjectTable(HelplistTable);
    clearObjectTable(HelpTable);
}
