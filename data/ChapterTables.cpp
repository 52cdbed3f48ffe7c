#include "data/ChapterTables.h"

#include <map>
#include <memory>

#include "data/TableFields.h"
#include "data/TableStore.h"

TableRowMap<ChapterRow> ChapterTable;
JsonCore::Object ChapterMissionTable;
JsonCore::Object ChapterTaskTable;
JsonCore::Object ScriptDialogTable;

namespace {

const char* const kChapterInfoFolder = "data/chapter_info/";

JsonCore::Value readChapterMission(tinyxml2::XMLElement* row)
{
    JsonCore::Value mission;
    mission["index"] = textOf(row, "index");
    mission["key"] = textOf(row, "key");
    mission["name"] = textOf(row, "name");
    mission["level"] = intOf(row, "level");
    mission["head"] = textOf(row, "head");
    mission["battlefield"] = textOf(row, "battlefield");
    mission["icon_type"] = intOf(row, "icon_type");
    tinyxml2::XMLElement* pos = childElement(row, "pos");
    mission["x"] = intOf(pos, "x");
    mission["y"] = intOf(pos, "y");
    mission["dialog"] = textOf(row, "dialog");
    mission["require_mission"] = textOf(row, "require_mission");
    mission["open_chapter"] = textOf(row, "open_chapter");
    mission["drop"] = textOf(row, "drop");
    mission["limit"] = textOf(row, "limit");
    mission["desc"] = textOf(row, "desc");
    mission["show_reward"] = awardListOf(childElement(row, "show_reward"), AwardNum::kText);
    mission["mustaward"] = awardOf(childElement(row, "mustaward"), AwardNum::kInteger);
    return mission;
}

JsonCore::Value readTask(tinyxml2::XMLElement* row)
{
    JsonCore::Value task;
    task["key"] = textOf(row, "key");
    task["name"] = textOf(row, "name");
    task["index"] = textOf(row, "index");
    task["desc"] = textOf(row, "desc");
    task["var3"] = textOf(row, "var3");
    if (hasText(row, "stress")) {
        task["stress"] = textOf(row, "stress");
    }
    task["achievement"] = textOf(row, "achievement");
    task["wareroom_num"] = intOf(row, "wareroom_num");
    task["bag_num"] = intOf(row, "bag_num");
    task["award_list"] = awardListOf(childElement(row, "award_list"), AwardNum::kText);
    return task;
}

JsonCore::Value readDialogLine(tinyxml2::XMLElement* dialog)
{
    tinyxml2::XMLElement* script = childElement(dialog, "script");
    JsonCore::Value line;
    line["pos"] = textOf(script, "pos");
    line["name"] = textOf(script, "name");
    line["talk"] = textOf(script, "talk");
    line["headicon"] = textOf(script, "headicon");
    line["type"] = hasText(script, "type") ? textOf(script, "type") : std::string("0");
    return line;
}

using RowReader = JsonCore::Value (*)(tinyxml2::XMLElement*);

// Reads one chapter's mission or task file into table[chapter key]. The per-chapter files
// are optional: an absent one leaves the chapter without an entry, silently. A name that
// would leave the data folder is refused.
void loadChapterFiles(const std::map<std::string, std::string>& fileByChapter, const char* rootName,
                      const char* rowName, const char* keyMember, RowReader readRow, JsonCore::Object& table)
{
    for (const auto& entry : fileByChapter) {
        const std::string& fileName = entry.second;
        if (fileName.empty() || !isSafeDataFileName(fileName)) {
            continue;
        }
        std::unique_ptr<TableDocument> document = openOptionalTable(fileName, kChapterInfoFolder);
        if (document == nullptr) {
            continue;
        }
        tinyxml2::XMLElement* root = document->root(rootName);
        if (root == nullptr) {
            continue;
        }
        JsonCore::Value rows{JsonCore::Object()};
        forEachRow(root, rowName, [&](tinyxml2::XMLElement* row) {
            JsonCore::Value item = readRow(row);
            std::string key = item[keyMember].getString();
            rows[key] = std::move(item);
        });
        table[entry.first] = std::move(rows);
    }
}

}  // namespace

void ChapterRow::readFromElement(tinyxml2::XMLElement* element)
{
    index = intOf(element, "index");
    key = textOf(element, "key");
    next_chapter = textOf(element, "next_chapter");
    name = textOf(element, "name");
    desc = textOf(element, "desc");
    background = textOf(element, "background");
    mission = textOf(element, "mission");
    task = textOf(element, "task");
    main_min = intOf(element, "main_min");
    main_max = intOf(element, "main_max");
    map = textOf(element, "map");
    stagetype = intOf(element, "stagetype");
    isnew = intOf(element, "isnew");
    ishide = intOf(element, "ishide");
    showlv = intOf(element, "showlv");
    compass = intOf(element, "compass");
    require_chapter = textOf(element, "require_chapter");
    cg = textOf(element, "cg");
    synopsis = textOf(element, "synopsis");
    clearing = awardListOf(childElement(element, "clearing"), AwardNum::kText);
    clearing_all = awardListOf(childElement(element, "clearing_all"), AwardNum::kText);
}

void loadChapterTables()
{
    std::map<std::string, std::string> missionFiles;
    std::map<std::string, std::string> taskFiles;
    {
        TableDocument document("chapter.xml");
        forEachRow(document.root("chapters"), "chapter", [&](tinyxml2::XMLElement* element) {
            std::unique_ptr<ChapterRow> row(new ChapterRow());
            row->readFromElement(element);
            missionFiles[row->key] = row->mission;
            taskFiles[row->key] = row->task;
            std::string key = row->key;
            ChapterTable.insert(key, std::move(row));
        });
    }

    loadChapterFiles(missionFiles, "missions", "mission", "key", readChapterMission, ChapterMissionTable);
    loadChapterFiles(taskFiles, "tasks", "task", "index", readTask, ChapterTaskTable);

    TableDocument dialogues("scriptdialog.xml");
    forEachRow(dialogues.root("scrtptdialog"), "dialogs", [](tinyxml2::XMLElement* dialogs) {
        JsonCore::Array lines;
        forEachRow(dialogs, "dialog", [&](tinyxml2::XMLElement* dialog) { lines.pushBack(readDialogLine(dialog)); });
        ScriptDialogTable[textOf(dialogs, "key")] = lines;
    });
}

void clearChapterTables()
{
    clearObjectTable(ChapterMissionTable);
    clearObjectTable(ChapterTaskTable);
    clearObjectTable(ScriptDialogTable);
    ChapterTable.clear();
}
