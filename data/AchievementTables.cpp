/*
 * Loads achievements, story achievements and daily tasks from three XML files into global JSON
 * tables. Each loader walks its rows, builds one value from the plain texts, adds the link and the
 * awards through the shared readers, and files it under texts it has just read. Loading does not
 * empty the tables first, so clearAchievementTables has to run before a second load, or the
 * daily-task order would list its keys twice.
 */
#include "data/AchievementTables.h"

#include <initializer_list>

#include "data/TableStore.h"
#include "data/TableXml.h"

using tinyxml2::XMLElement;

JsonCore::Object AchievementTable;
JsonCore::Object StoryAchievementTable;
JsonCore::Object DailyTaskTable;
JsonCore::Array DailyTaskOrderTable;

namespace {

void readTexts(JsonCore::Value& goal, XMLElement* row, std::initializer_list<const char*> fields)
{
    for (const char* field : fields) {
        goal[field] = textOf(row, field);
    }
}

// A go-to link: a chapter and mission for link type "0" exactly, a named screen otherwise.
void readLink(JsonCore::Value& goal, XMLElement* row)
{
    XMLElement* link = childElement(row, "link");
    std::string linkType = textOf(link, "link_type");
    goal["link_type"] = linkType;
    // The type is compared as text, so "00" takes the other branch. The mission key is set even
    // when it has no text, while the chapter key and the window are left out.
    if (linkType == "0") {
        if (hasText(link, "chapter_key")) {
            goal["chapter_key"] = textOf(link, "chapter_key");
        }
        goal["mission_key"] = textOf(link, "mission_key");
    } else if (hasText(link, "link_window")) {
        goal["link_window"] = textOf(link, "link_window");
    }
}

void readAwards(JsonCore::Value& goal, XMLElement* row)
{
    JsonCore::Array awards;
    forEachRow(childElement(row, "awardlist"), "award", [&](XMLElement* award) {
        JsonCore::Value entry;
        readTexts(entry, award, {"type", "key", "num"});
        awards.pushBack(std::move(entry));
    });
    // The member is set even when no award was found, so a goal carries the list in any case.
    goal["awardlist"] = awards;
}

void loadAchievements()
{
    TableDocument document("achievement.xml");
    forEachRow(document.root("goals"), "goal", [](XMLElement* row) {
        JsonCore::Value goal;
        readTexts(goal, row, {"key", "name", "desc", "achievement", "grade", "max_step"});
        readLink(goal, row);
        readAwards(goal, row);
        // A later row with the same achievement and grade replaces the earlier one.
        AchievementTable[goal["achievement"].getString()][goal["grade"].getString()] = goal;
    });
}

void loadStoryAchievements()
{
    TableDocument document("story_achievement.xml");
    forEachRow(document.root("goals"), "goal", [](XMLElement* row) {
        JsonCore::Value goal;
        readTexts(goal, row, {"key", "name", "desc", "achievement"});
        readLink(goal, row);
        readAwards(goal, row);
        // Story goals have no grade, so their own key tells apart the goals of one achievement.
        StoryAchievementTable[goal["achievement"].getString()][goal["key"].getString()] = goal;
    });
}

void loadDailyTasks()
{
    TableDocument document("daily_task.xml");
    forEachRow(document.root("daily_task"), "task", [](XMLElement* row) {
        JsonCore::Value task;
        readTexts(task, row, {"key", "name", "desc"});
        task["maxNum"] = textOf(row, "var1");
        readLink(task, row);
        readAwards(task, row);
        std::string key = task["key"].getString();
        DailyTaskTable[key] = task;
        // The table and the order list are filled in step, so they must also be cleared together.
        DailyTaskOrderTable.pushBack(JsonCore::Value(key));
    });
}

}  // namespace

void loadAchievementTables()
{
    loadAchievements();
    loadStoryAchievements();
    loadDailyTasks();
}

void clearAchievementTables()
{
    clearObjectTable(AchievementTable);
    clearObjectTable(StoryAchievementTable);
    clearObjectTable(DailyTaskTable);
    clearListTable(DailyTaskOrderTable);
}
