/*
 * Combines an optional mission list with a required settings file in one table, and puts award
 * groups in another. Missions are looked up by their index and awards by their group key, and an
 * award group names its mission through "mission_key". A repeated index or key replaces the
 * earlier entry.
 */
#include "data/EndlessTables.h"

#include <memory>

#include "data/TableFields.h"
#include "data/TableStore.h"
#include "data/TableXml.h"

JsonCore::Object EndlessMissionTable;
JsonCore::Object EndlessAwardTable;

namespace {

JsonCore::Value readEndlessMission(tinyxml2::XMLElement* row)
{
    JsonCore::Value mission;
    mission["index"] = textOf(row, "index");
    mission["key"] = textOf(row, "key");
    mission["map_name"] = textOf(row, "map_name");
    mission["map_bg"] = textOf(row, "map_bg");
    mission["name"] = textOf(row, "name");
    mission["level"] = intOf(row, "level");
    mission["head"] = textOf(row, "head");
    mission["battlefield"] = textOf(row, "battlefield");
    mission["drop"] = textOf(row, "drop");
    mission["show_reward"] = awardListOf(childElement(row, "show_reward"), AwardNum::kInteger);
    return mission;
}

}  // namespace

void loadEndlessTables()
{
    // The mission list may be left out of a build; the settings and awards load regardless.
    if (std::unique_ptr<TableDocument> missions = openOptionalTable("endless_mission.xml", "data/")) {
        forEachRow(missions->root("missions"), "mission", [](tinyxml2::XMLElement* row) {
            // The "endless_missions" member comes into being with the first row, so a mission file
            // without rows leaves it out just as an absent file does.
            EndlessMissionTable["endless_missions"][textOf(row, "index")] = readEndlessMission(row);
        });
    }
    {
        // The inner block ends this document's life before the award file is opened.
        TableDocument document("endless_config.xml");
        if (tinyxml2::XMLElement* config = document.root("config")) {
            // Stored as a bare integer directly under the name, not as an object with an "at_cd"
            // member.
            EndlessMissionTable["endless_config"] = intOf(config, "at_cd");
        }
    }
    TableDocument document("endless_award.xml");
    forEachRow(document.root("endless_award"), "group", [](tinyxml2::XMLElement* row) {
        JsonCore::Value award;
        award["mission_key"] = textOf(row, "mission_key");
        // Award numbers stay texts here, while the missions' "show_reward" holds integers, so the
        // two lists can't be read by the same typed code.
        award["awardlist"] = awardListOf(childElement(row, "award_list"), AwardNum::kText);
        EndlessAwardTable[textOf(row, "key")] = award;
    });
}

void clearEndlessTables()
{
    clearObjectTable(EndlessMissionTable);
    clearObjectTable(EndlessAwardTable);
}
