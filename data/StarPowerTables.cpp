/*
 * Turns five XML files into JSON-shaped global tables. Four loaders build one entry per row and
 * store it under a text read from that same row, so a later row with the same text takes the
 * earlier one's place. The first-share award is the exception, a single value with no rows. No
 * loader reads another's table, so they can run in any order.
 */
#include "data/StarPowerTables.h"

#include "data/TableXml.h"

using tinyxml2::XMLElement;

JsonCore::Object StarPowerTable;
JsonCore::Object PartakeTable;
JsonCore::Value SharesTable;
JsonCore::Object DroplinksTable;
JsonCore::Object BuildingCastleLvupTable;

void loadStarPowerTable()
{
    TableDocument document("starpower.xml");
    forEachRow(document.root("starpowers"), "starpower", [](XMLElement* row) {
        JsonCore::Value entry;
        entry["index"] = textOf(row, "index");
        entry["starconsume"] = intOf(row, "starconsume");
        entry["moneyconsume"] = intOf(row, "moneyconsume");
        for (const char* name : {"leadership", "might", "wisdom", "attack", "defence", "hp", "speed"}) {
            entry[name] = textOf(row, name);
        }
        // The two lists are kept apart as read; their lengths are not compared here.
        entry["propertykey"] = listOf(row, "addtype");
        entry["propertyval"] = listOf(row, "addnum");
        StarPowerTable[textOf(row, "index")] = std::move(entry);
    });
}

void loadPartakeTable()
{
    TableDocument document("partake.xml");
    forEachRow(document.root("partake"), "group", [](XMLElement* row) {
        JsonCore::Value entry;
        entry["index"] = intOf(row, "index");
        for (const char* name : {"key", "icon", "name"}) {
            entry[name] = textOf(row, name);
        }
        PartakeTable[textOf(row, "key")] = std::move(entry);
    });
}

void loadSharesTable()
{
    TableDocument document("shares.xml");
    XMLElement* root = document.root("shares");
    // Without the root nothing is written, and SharesTable keeps what it held before.
    if (root == nullptr) {
        return;
    }
    XMLElement* award = childElement(childElement(childElement(root, "first_share"), "awards"), "award");
    SharesTable["num"] = textOf(award, "num");
}

void loadDroplinksTable()
{
    TableDocument document("droplinks.xml");
    forEachRow(document.root("droplinks"), "droplink", [](XMLElement* row) {
        JsonCore::Value entry;
        entry["link_key"] = textOf(row, "link_key");
        // No price must stay distinct from a price of zero: the text "0" gives 0, a missing text
        // gives -1.
        entry["shop_sale"] = hasText(row, "shop_sale") ? intOf(row, "shop_sale") : -1;
        JsonCore::Array drops;
        forEachRow(childElement(row, "drops"), "drop", [&](XMLElement* drop) {
            // A drop without a chapter is left out, while one that lacks only its mission is kept.
            if (!hasText(drop, "chapter")) {
                return;
            }
            JsonCore::Value place;
            place["chapter"] = textOf(drop, "chapter");
            place["mission"] = textOf(drop, "mission");
            drops.pushBack(std::move(place));
        });
        // Set for each row, even when no drop qualified.
        entry["drop_list"] = drops;
        DroplinksTable[textOf(row, "link_key")] = std::move(entry);
    });
}

void loadBuildingCastleLvupTable()
{
    TableDocument document("building_castle_lvup.xml");
    forEachRow(document.root("castle_lvup"), "castle", [](XMLElement* row) {
        JsonCore::Value entry;
        entry["lv"] = textOf(row, "lv");
        entry["exp"] = textOf(row, "exp");
        BuildingCastleLvupTable[textOf(row, "lv")] = std::move(entry);
    });
}
