/*
 * Loads the activities, two contest offer files and the day rewards into seven tables. The
 * activities come from one document, where each action element has its own shape and so its own
 * reading code; the two offer files share one reader that takes the differing names as arguments.
 * Two tables are assigned as whole values, the others are filled entry by entry. Clearing covers
 * only those filled entry by entry.
 */
#include "data/OperationsTables.h"

#include <string>

#include "data/TableFields.h"
#include "data/TableStore.h"
#include "data/TableXml.h"

JsonCore::Value OperationsAction5Table;
JsonCore::Value OperationsAction4Table;
JsonCore::Object OperationsAction6Table;
JsonCore::Object OperationsAction1Table;
JsonCore::Object FightExpTable;
JsonCore::Object FightCoppersTable;
JsonCore::Array DaysRewardTable;

namespace {

// Each item is its award with the rate added to the same object, so no "award" member remains. The
// award amount is requested as an integer, but the rate stays text.
JsonCore::Value readAction5(tinyxml2::XMLElement* action)
{
    JsonCore::Value table;
    table["visittimes"] = intOf(action, "visittimes");
    table["visittype"] = intOf(action, "visittype");
    table["action_desc"] = textOf(action, "action_desc");
    JsonCore::Array items;
    forEachRow(childElement(action, "items"), "item", [&](tinyxml2::XMLElement* row) {
        JsonCore::Value item = awardOf(childElement(row, "award"), AwardNum::kInteger);
        item["rate"] = textOf(row, "rate");
        items.pushBack(item);
    });
    // Stored even when no item was found, so the member is then an empty list.
    table["items"] = items;
    return table;
}

JsonCore::Value readAction4(tinyxml2::XMLElement* action)
{
    JsonCore::Value table;
    table["action_desc"] = textOf(action, "action_desc");
    JsonCore::Array windows;
    // The windows are direct children of the action, with no wrapping list element. Each has its
    // own action_desc, separate from the one of the whole activity read above.
    forEachRow(action, "actiontime", [&](tinyxml2::XMLElement* row) {
        JsonCore::Value window = awardOf(childElement(row, "award"), AwardNum::kText);
        window["action_desc"] = textOf(row, "action_desc");
        window["actionbegintime"] = textOf(row, "actionbegintime");
        window["actionendtime"] = textOf(row, "actionendtime");
        windows.pushBack(window);
    });
    table["actiontime"] = windows;
    return table;
}

void readOperations()
{
    TableDocument document("operations.xml");
    tinyxml2::XMLElement* root = document.root("actions");
    // Without the root none of the four activity tables is touched; loadOperationsTables still
    // goes on to the other files.
    if (root == nullptr) {
        return;
    }
    OperationsAction5Table = readAction5(childElement(root, "action5"));
    OperationsAction4Table = readAction4(childElement(root, "action4"));
    forEachRow(childElement(root, "action6"), "goal", [](tinyxml2::XMLElement* row) {
        JsonCore::Value goal;
        goal["rolelv"] = textOf(row, "rolelv");
        goal["action_desc"] = textOf(row, "action_desc");
        goal["awards"] = awardListOf(childElement(row, "awards"), AwardNum::kText);
        // The level serves as both key and member, and as text: "30" and "030" would be two
        // entries.
        OperationsAction6Table[textOf(row, "rolelv")] = goal;
    });
    tinyxml2::XMLElement* action1 = childElement(root, "action1");
    // These members are renamed on the way in: the element's action_name becomes action_1_name,
    // and its awards become action1.
    OperationsAction1Table["action_1_name"] = textOf(action1, "action_name");
    OperationsAction1Table["action_1_desc"] = textOf(action1, "action_desc");
    OperationsAction1Table["action1"] = awardListOf(childElement(action1, "awards"), AwardNum::kText);
}

// The island contest offers: one object of integers per room, then the shared settings,
// stored after the rows so they win over a room of the same name.
void readFightOffers(const char* fileName, const char* rootName, const char* rowName, const char* amount,
                     const char* otherAmount, JsonCore::Object& table)
{
    TableDocument document(fileName);
    tinyxml2::XMLElement* root = document.root(rootName);
    if (root == nullptr) {
        return;
    }
    forEachRow(root, rowName, [&](tinyxml2::XMLElement* row) {
        JsonCore::Value offer;
        offer["lv"] = intOf(row, "lv");
        offer["type"] = intOf(row, "type");
        // The amount names are both element and member names. An offer from fightexp.xml holds
        // "lv", "type", "exp" and "otherexp"; one from fightcoppers.xml has "copper" and
        // "othercopper" instead.
        offer[amount] = intOf(row, amount);
        offer[otherAmount] = intOf(row, otherAmount);
        table[textOf(row, "room")] = offer;
    });
    tinyxml2::XMLElement* config = childElement(root, "config");
    // Code that walks the table meets these two settings among the room entries and has to tell
    // them apart.
    table["opendate"] = listOf(config, "opendate");
    table["max_time"] = intOf(config, "max_time");
}

}  // namespace

void loadOperationsTables()
{
    readOperations();
    readFightOffers("fightexp.xml", "fightexps", "fightexp", "exp", "otherexp", FightExpTable);
    readFightOffers("fightcoppers.xml", "fightcoppers", "fightcopper", "copper", "othercopper", FightCoppersTable);

    TableDocument document("days_reward.xml");
    forEachRow(document.root("days_reward"), "day_reward", [](tinyxml2::XMLElement* row) {
        JsonCore::Value day;
        day["day"] = textOf(row, "day");
        day["awardlist"] = awardListOf(childElement(row, "awardlist"), AwardNum::kText);
        // Appended rather than keyed by day, so two rows for the same day both stay.
        DaysRewardTable.pushBack(day);
    });
}

void clearOperationsTables()
{
    clearObjectTable(OperationsAction6Table);
    clearObjectTable(OperationsAction1Table);
    clearObjectTable(FightExpTable);
    clearObjectTable(FightCoppersTable);
    // Needed before any further load: rows are appended, so the days would otherwise be listed
    // twice.
    clearListTable(DaysRewardTable);
}
