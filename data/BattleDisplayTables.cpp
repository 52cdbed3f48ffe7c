/*
 * Loads unit layouts, battle effects and fight speeds from three XML files into four global JSON
 * containers. Units and speeds are filed by key, while the two effect containers are lists in file
 * order. UnitTable also holds the members "default", "phone" and "pad" beside the unit ids.
 * Loading adds to what is there, so clearBattleDisplayTables has to run before a second load, or
 * the effect lists would double.
 */
#include "data/BattleDisplayTables.h"

#include <string>
#include <vector>

#include "base/TDLog.h"
#include "data/TableFields.h"
#include "data/TableStore.h"
#include "data/TableXml.h"
#include "foundation/GameUtils.h"

JsonCore::Object UnitTable;
JsonCore::Array EffectTable;
JsonCore::Array EffectFightTable;
JsonCore::Object FightSpeedTable;

using tinyxml2::XMLElement;

namespace {

// The x/y pairs of a unit layout. A y list shorter than the x list reads the missing
// pieces as 0 (logged), so one bad row does not stop the load.
JsonCore::Array readPositions(XMLElement* data, const std::string& unitId)
{
    std::vector<std::string> xs = splitString(textOf(data, "x"), ',');
    std::vector<std::string> ys = splitString(textOf(data, "y"), ',');
    if (ys.size() < xs.size()) {
        tide::logMessage("table file data/unit.xml: unit %s has %zu x values but %zu y values; missing y read as 0",
                         unitId.c_str(), xs.size(), ys.size());
    }
    JsonCore::Array positions;
    // The x list sets the length: x "10,20,30" with y "5,6" gives (10,5), (20,6) and (30,0), and
    // surplus y values are ignored.
    for (size_t i = 0; i < xs.size(); ++i) {
        JsonCore::Object position;
        position["x"] = JsonCore::Value(textToInt(xs[i]));
        position["y"] = JsonCore::Value(i < ys.size() ? textToInt(ys[i]) : 0);
        positions.pushBack(JsonCore::Value(position));
    }
    return positions;
}

JsonCore::Object readLayoutMeasures(XMLElement* measures)
{
    JsonCore::Object layout;
    for (const char* name : {"uw", "uh", "ex", "ey", "ax", "ay", "ox"}) {
        layout[name] = JsonCore::Value(doubleOf(measures, name));
    }
    return layout;
}

void loadUnits()
{
    TableDocument document("unit.xml");
    XMLElement* root = document.root("units");
    // Without a root the function stops before it sets anything, so "default", "phone" and "pad"
    // are missing too.
    if (root == nullptr) {
        return;
    }
    XMLElement* config = childElement(root, "config");
    UnitTable["default"] = JsonCore::Value(textOf(config, "default"));
    forEachRow(root, "unit", [](XMLElement* unit) {
        std::string id;
        // A row that rowKeyOf turns down is skipped, and the rows after it still load.
        if (!rowKeyOf(unit, "id", "unit.xml", id)) {
            return;
        }
        JsonCore::Object layout;
        layout["id"] = JsonCore::Value(id);
        layout["num"] = JsonCore::Value(intOf(unit, "num"));
        layout["scale"] = JsonCore::Value(doubleOf(unit, "scale"));
        layout["data"] = JsonCore::Value(readPositions(childElement(unit, "data"), id));
        UnitTable[id] = JsonCore::Value(layout);
    });
    // These two are written after the units, so they replace a unit whose id is "phone" or "pad".
    // "default" is written before them, so a unit with that id would replace it.
    UnitTable["phone"] = JsonCore::Value(readLayoutMeasures(childElement(config, "phone")));
    UnitTable["pad"] = JsonCore::Value(readLayoutMeasures(childElement(config, "pad")));
}

void loadEffects()
{
    TableDocument document("effect.xml");
    XMLElement* root = document.root("effects");
    forEachRow(childElement(root, "fights"), "fight",
               [](XMLElement* fight) { EffectFightTable.pushBack(JsonCore::Value(elementText(fight))); });
    // The "fights" list stands before the first effect, or it would be read as one.
    forEachRow(root, "effect", [](XMLElement* element) {
        // Effects are appended without a key check, so rows with equal or empty ids all stay in
        // the list.
        JsonCore::Object effect;
        for (const char* field : {"id", "spr", "ani", "type", "sound"}) {
            effect[field] = JsonCore::Value(textOf(element, field));
        }
        EffectTable.pushBack(JsonCore::Value(effect));
    });
}

void loadFightSpeeds()
{
    TableDocument document("fight_speed.xml");
    forEachRow(document.root("fight_speed"), "speed", [](XMLElement* element) {
        std::string index;
        if (!rowKeyOf(element, "index", "fight_speed.xml", index)) {
            return;
        }
        JsonCore::Object speed;
        for (const char* field : {"index", "rate", "unlock_lv"}) {
            // The index is kept inside the record as well as being its key, and the rate and level
            // stay text for the reader to convert.
            speed[field] = JsonCore::Value(textOf(element, field));
        }
        FightSpeedTable[index] = JsonCore::Value(speed);
    });
}

}  // namespace

void loadBattleDisplayTables()
{
    loadUnits();
    loadEffects();
    loadFightSpeeds();
}

void clearBattleDisplayTables()
{
    clearObjectTable(UnitTable);
    clearObjectTable(FightSpeedTable);
    clearListTable(EffectTable);
    clearListTable(EffectFightTable);
}
