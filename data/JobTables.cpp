/*
 * Loads three tables through three independent functions, each turning the rows of one XML file
 * into JSON values stored under a text key. Plain fields are copied by looping over their names,
 * so element and member share a name; the exceptions are written out separately. Rows that share a
 * key end in one entry, the last one read.
 */
#include "data/JobTables.h"

#include "data/TableStore.h"
#include "data/TableXml.h"

using tinyxml2::XMLElement;

JsonCore::Value JobsTable;
JsonCore::Object ResearchSkillsTable;
JsonCore::Object FormationTable;

namespace {

// Keeps the order of the rows: texts "3" and "8" give the list [3, 8].
JsonCore::Array integerRows(XMLElement* parent, const char* rowName)
{
    JsonCore::Array values;
    forEachRow(parent, rowName,
               [&](XMLElement* row) { values.pushBack(JsonCore::Value(textToInt(elementText(row)))); });
    return values;
}

}  // namespace

void loadJobTable()
{
    TableDocument document("jobs.xml");
    forEachRow(document.root("jobs"), "job", [](XMLElement* row) {
        JsonCore::Value job;
        for (const char* name : {"key", "name", "desc", "job_skill"}) {
            job[name] = textOf(row, name);
        }
        // The key is read from the row again because job is given away in the same statement.
        JobsTable[textOf(row, "key")] = std::move(job);
    });
}

void loadResearchSkillsTable()
{
    TableDocument document("Researchskills.xml");
    forEachRow(document.root("Researchskills"), "Research", [](XMLElement* row) {
        JsonCore::Value skill;
        for (const char* name : {"Key", "ResearchId", "ResearchKey", "Name"}) {
            skill[name] = textOf(row, name);
        }
        // Outside the loops because the member name differs from the element name.
        skill["SkillLevel"] = textOf(row, "ResearchSkillLevel");
        for (const char* name : {"Title", "Desc", "ResearchNeedSmithyLevel", "ResearchTime", "image"}) {
            skill[name] = textOf(row, name);
        }
        // Copper cost first, rum cost in whatever element follows it.
        XMLElement* copper = childElement(row, "cost");
        // Taken by position, whatever the element is called, so an element inserted between the
        // two costs would be read as the rum cost. Without a copper cost there is no rum cost
        // either.
        XMLElement* rum = copper != nullptr ? copper->NextSiblingElement() : nullptr;
        skill["CostCopper"] = textOf(copper, "num");
        skill["CostRum"] = textOf(rum, "num");
        // Levels of one research gather under its id: id "10" with level "2" lands in ["10"]["2"],
        // next to the other levels of "10".
        ResearchSkillsTable[textOf(row, "ResearchId")][textOf(row, "ResearchSkillLevel")] = std::move(skill);
    });
}

void loadFormationTable()
{
    TableDocument document("formation.xml");
    forEachRow(document.root("formation"), "form", [](XMLElement* row) {
        JsonCore::Value form;
        for (const char* name : {"formatkey", "name", "icon"}) {
            form[name] = textOf(row, name);
        }
        form["unlocklevel"] = integerRows(childElement(row, "unlocklevel"), "level");
        form["formbox"] = integerRows(childElement(row, "formbox"), "box");
        FormationTable[textOf(row, "formatkey")] = std::move(form);
    });
}

void clearJobTables()
{
    clearObjectTable(ResearchSkillsTable);
    clearObjectTable(FormationTable);
}
