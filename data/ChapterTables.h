#pragma once

#include <string>

#include "data/TableRowMap.h"
#include "data/TableXml.h"
#include "json/JsonValue.h"

// The story campaign: chapters, each chapter's missions and tasks (from its own files under
// "data/chapter_info/") and the mission dialogue scripts.

// One chapter of "chapter.xml". A new row has empty texts, zero integers and empty lists.
struct ChapterRow {
    // Fills the row from one "chapter" element; missing elements read as "" or 0.
    void readFromElement(tinyxml2::XMLElement* element);

    int index = 0;
    std::string key;
    std::string next_chapter;
    std::string name;
    std::string desc;
    std::string background;
    std::string mission;
    std::string task;
    int main_min = 0;
    int main_max = 0;
    std::string map;
    int stagetype = 0;
    int isnew = 0;
    int ishide = 0;
    int showlv = 0;
    int compass = 0;
    std::string require_chapter;
    std::string cg;
    std::string synopsis;
    JsonCore::Array clearing;      // awards, "num" kept as text
    JsonCore::Array clearing_all;  // awards, "num" kept as text
};

// Chapter key → chapter.
extern TableRowMap<ChapterRow> ChapterTable;
// Chapter key → {mission key → mission}. A chapter whose mission file is absent has no entry.
extern JsonCore::Object ChapterMissionTable;
// Chapter key → {task index → task}. A chapter whose task file is absent has no entry.
extern JsonCore::Object ChapterTaskTable;
// Dialogue key → lines in document order.
extern JsonCore::Object ScriptDialogTable;

// Stage 16: reads "chapter.xml", the per-chapter mission and task files and "scriptdialog.xml".
void loadChapterTables();
// Empties the four tables and deletes the chapter rows.
void clearChapterTables();
