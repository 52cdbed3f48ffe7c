/*
 * Loads the chapters, their missions and tasks, and the script dialogs. chapter.xml has to be read
 * first, because its rows name the mission and task file of each chapter; loadChapterFiles then
 * reads those files and stores their rows under the chapter key, so a mission is found by chapter
 * key and then mission key, and a task by chapter key and then its index. The dialogs come from a
 * file of their own and depend on neither.
 */
#include "data/ChapterTables.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "data/TableFields.h"
#include "data/TableStore.h"

TableRowMap<ChapterRow> ChapterTable;
JsonCore::Object ChapterMissionTable;
JsonCore::Object ChapterTaskTable;
JsonCore::Object ScriptDialogTable;

namespace {

const char* const kChapterInfoFolder = "data/chapter_info/";

JsonCore::Value readChapterMission(const TableRow& row)
{
    const int r = row.root();
    JsonCore::Value mission;
    mission["index"] = row.textOf(r, "index");
    mission["key"] = row.textOf(r, "key");
    mission["name"] = row.textOf(r, "name");
    mission["level"] = row.intOf(r, "level");
    mission["head"] = row.textOf(r, "head");
    mission["battlefield"] = row.textOf(r, "battlefield");
    mission["icon_type"] = row.intOf(r, "icon_type");
    const int pos = row.child(r, "pos");
    mission["x"] = row.intOf(pos, "x");
    mission["y"] = row.intOf(pos, "y");
    mission["dialog"] = row.textOf(r, "dialog");
    mission["require_mission"] = row.textOf(r, "require_mission");
    mission["open_chapter"] = row.textOf(r, "open_chapter");
    mission["drop"] = row.textOf(r, "drop");
    mission["limit"] = row.textOf(r, "limit");
    mission["desc"] = row.textOf(r, "desc");
    // The two award members differ in form: show_reward is a list with its amounts as text, while
    // mustaward is read with integer amounts.
    mission["show_reward"] = awardListOf(row, row.child(r, "show_reward"), AwardNum::kText);
    mission["mustaward"] = awardOf(row, row.child(r, "mustaward"), AwardNum::kInteger);
    return mission;
}

JsonCore::Value readTask(const TableRow& row)
{
    const int r = row.root();
    JsonCore::Value task;
    task["key"] = row.textOf(r, "key");
    task["name"] = row.textOf(r, "name");
    task["index"] = row.textOf(r, "index");
    task["desc"] = row.textOf(r, "desc");
    task["var3"] = row.textOf(r, "var3");
    // The "stress" member exists only when the file gives it text, unlike the other members, which
    // are set for every task.
    const char* stress = row.text(row.child(r, "stress"));
    if (*stress != '\0') {
        task["stress"] = std::string(stress);
    }
    task["achievement"] = row.textOf(r, "achievement");
    task["wareroom_num"] = row.intOf(r, "wareroom_num");
    task["bag_num"] = row.intOf(r, "bag_num");
    task["award_list"] = awardListOf(row, row.child(r, "award_list"), AwardNum::kText);
    return task;
}

JsonCore::Value readDialogLine(const TableRow& row, int dialog)
{
    const int script = row.child(dialog, "script");
    JsonCore::Value line;
    line["pos"] = row.textOf(script, "pos");
    line["name"] = row.textOf(script, "name");
    line["talk"] = row.textOf(script, "talk");
    line["headicon"] = row.textOf(script, "headicon");
    const char* type = row.text(row.child(script, "type"));
    // A line without a type gets the text "0", so the member is never empty.
    line["type"] = std::string(*type != '\0' ? type : "0");
    return line;
}

using RowReader = JsonCore::Value (*)(const TableRow&);

// Reads one chapter's mission or task file into table[chapter key]. The per-chapter files
// are optional: an absent one leaves the chapter without an entry, silently, and so does one
// that is malformed or lacks its root (logged). A name that would leave the data folder is
// refused.
void loadChapterFiles(const std::map<std::string, std::string>& fileByChapter, const char* rootName,
                      const char* rowName, const char* keyMember, RowReader readRow, JsonCore::Object& table)
{
    // The map runs in the text order of the chapter keys, not in file order. This does not affect
    // the result, as each chapter writes only its own entry.
    for (const auto& entry : fileByChapter) {
        const std::string& fileName = entry.second;
        if (fileName.empty() || !isSafeDataFileName(fileName) || !optionalTableExists(fileName, kChapterInfoFolder)) {
            continue;
        }
        // Rows are gathered in a local object, so a read that fails halfway leaves nothing of
        // itself in the table. It starts as an object and not null, so a successful read without
        // rows still stores an empty object.
        JsonCore::Value rows{JsonCore::Object()};
        const bool read = forEachTableRowData(
            fileName, rootName, rowName,
            [&](const TableRow& row) {
                // keyMember must name a member that readRow sets as text: "key" for missions and
                // "index" for tasks. The key is copied before the item is moved, and a repeated
                // key keeps the last item. The second callback sets rows back to an empty object,
                // dropping what was gathered up to then.
                JsonCore::Value item = readRow(row);
                std::string key = item[keyMember].getString();
                rows[key] = std::move(item);
            },
            [&] { rows = JsonCore::Value(JsonCore::Object()); }, kChapterInfoFolder);
        if (read) {
            table[entry.first] = std::move(rows);
        }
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
    // This and task hold the names of the chapter's own files, which loadChapterTables collects;
    // an empty name means there is no file to read.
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
        // The block ends the life of this document before the per-chapter files are opened. The
        // file names outlive it because they are copied into the two maps.
        TableDocument document("chapter.xml");
        forEachRow(document.root("chapters"), "chapter", [&](tinyxml2::XMLElement* element) {
            std::unique_ptr<ChapterRow> row(new ChapterRow());
            row->readFromElement(element);
            // Both names and the key are taken before the record is moved into ChapterTable. If a
            // chapter key is repeated, the last row's file names are used.
            missionFiles[row->key] = row->mission;
            taskFiles[row->key] = row->task;
            std::string key = row->key;
            ChapterTable.insert(key, std::move(row));
        });
    }

    loadChapterFiles(missionFiles, "missions", "mission", "key", readChapterMission, ChapterMissionTable);
    loadChapterFiles(taskFiles, "tasks", "task", "index", readTask, ChapterTaskTable);

    // Each "dialogs" row: its key, and its lines from the first "dialog" element on.
    for (auto& [key, lines] : readTableRowData("scriptdialog.xml", "scrtptdialog", "dialogs", [](const TableRow& row) {
             JsonCore::Array lines;
             // A row without a "dialog" element skips the loop and gives an empty array, so its
             // key still gets an entry.
             for (int dialog = row.child(row.root(), "dialog"); dialog != TableRow::kNone;
                  dialog = row.nextSibling(dialog)) {
                 lines.pushBack(readDialogLine(row, dialog));
             }
             return std::make_pair(row.textOf(row.root(), "key"), JsonCore::Value(lines));
         })) {
        ScriptDialogTable[key] = std::move(lines);
    }
}

void clearChapterTables()
{
    clearObjectTable(ChapterMissionTable);
    clearObjectTable(ChapterTaskTable);
    clearObjectTable(ScriptDialogTable);
    // Deletes the chapter records, so pointers to them must not be used afterwards.
    ChapterTable.clear();
}
