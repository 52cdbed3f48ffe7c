/*
 * Builds guide scripts and two flat unlock maps from XML. A guide is assembled from the inside
 * out: readGuide collects its steps, readStep picks the block that fits the step's type, and
 * readPointer fills the fields that touch and drag steps share. Finished guides are then stored
 * beside a few global settings in one table. Both unlock maps go through the same template.
 */
#include "data/GuideTables.h"

#include "data/TableXml.h"

using tinyxml2::XMLElement;

JsonCore::Object GuideTable;
JsonCore::Object BuildingUnlockTable;
JsonCore::Value MenuUnlockTable;

namespace {

// Writes into a value the caller has already placed in the step, so a drag step can add its own
// fields to the same object afterwards. Only "box_size" is fractional; the positions and rotations
// are integers.
void readPointer(JsonCore::Value& target, XMLElement* element)
{
    for (const char* name : {"box_x", "box_y"}) {
        target[name] = intOf(element, name);
    }
    target["box_size"] = doubleOf(element, "box_size");
    for (const char* name : {"hand_rot", "hand_rot_x", "hand_rot_y"}) {
        target[name] = intOf(element, name);
    }
    target["text"] = textOf(element, "text");
    for (const char* name : {"text_x", "text_y"}) {
        target[name] = intOf(element, name);
    }
}

JsonCore::Value readStep(XMLElement* row)
{
    JsonCore::Value step;
    step["step_id"] = textOf(row, "step_id");
    step["per_step"] = intOf(row, "per_step");
    const std::string type = textOf(row, "type");
    step["type"] = type;
    // The flag is present on every step, while "sound" exists only when the row has text for it,
    // so test the flag before reading the sound.
    step["is_sound"] = 0;
    if (hasText(row, "sound")) {
        step["sound"] = textOf(row, "sound");
        step["is_sound"] = 1;
    }
    // Only the block named by the type is read: a "pop" step with a "touch" child ignores that
    // child. An unknown type keeps just the common fields. A new type needs a branch here.
    if (type == "pop") {
        step["pop"]["desc"] = textOf(childElement(row, "pop"), "desc");
    } else if (type == "touch") {
        readPointer(step["touch"], childElement(row, "touch"));
    } else if (type == "drag") {
        XMLElement* drag = childElement(row, "drag");
        JsonCore::Value& target = step["drag"];
        readPointer(target, drag);
        for (const char* name : {"hand_rot_moveto_x", "hand_rot_moveto_y", "box2_x", "box2_y"}) {
            target[name] = intOf(drag, name);
        }
        target["box2_size"] = doubleOf(drag, "box2_size");
    } else if (type == "dialog") {
        step["dialog"]["dialog_key"] = textOf(childElement(row, "dialog"), "dialog_key");
    }
    return step;
}

JsonCore::Value readGuide(XMLElement* row)
{
    JsonCore::Value guide;
    guide["key"] = textOf(row, "key");
    guide["max_step"] = intOf(row, "max_step");
    // These are left out, not set to zero, when the row gives no text, so a reader can tell "no
    // target position" from position 0.
    for (const char* name : {"move_to_x", "move_to_y"}) {
        if (hasText(row, name)) {
            guide[name] = intOf(row, name);
        }
    }
    for (const char* name : {"guide_mission", "guide_chapter", "condition_chapter"}) {
        if (hasText(row, name)) {
            guide[name] = textOf(row, name);
        }
    }
    forEachRow(row, "step", [&](XMLElement* stepRow) {
        JsonCore::Value step = readStep(stepRow);
        // The id is copied out before the step is moved into the slot which that id names. Two
        // steps with the same id leave only the later one.
        const std::string stepId = step["step_id"].getString();
        guide["steps"][stepId] = std::move(step);
    });
    return guide;
}

// A template because the two targets differ in type, one a JSON object and the other a JSON value.
// It only needs a table that accepts a text key and an integer.
template <typename Table>
void loadUnlockLevels(const char* fileName, Table& table)
{
    TableDocument document(fileName);
    forEachRow(document.root("unlocks"), "unlock",
               [&](XMLElement* row) { table[textOf(row, "key")] = intOf(row, "unlock_lv"); });
}

}  // namespace

void loadGuideTable()
{
    TableDocument document("guide.xml");
    XMLElement* root = document.root("guide_config");
    if (root == nullptr) {
        return;
    }
    for (const char* name : {"switch", "point_step_01", "point_step_02", "point_step_03"}) {
        GuideTable[name] = intOf(root, name);
    }
    forEachRow(root, "steps", [](XMLElement* row) {
        JsonCore::Value guide = readGuide(row);
        const std::string key = guide["key"].getString();
        // Guides share the table with the settings stored above and come later, so a guide keyed
        // "switch" would replace that setting.
        GuideTable[key] = std::move(guide);
    });
}

void loadBuildingUnlockTable()
{
    loadUnlockLevels("building_unlock.xml", BuildingUnlockTable);
}

void loadMenuUnlockTable()
{
    loadUnlockLevels("menu_unlock.xml", MenuUnlockTable);
}
