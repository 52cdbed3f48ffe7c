#pragma once

#include "json/JsonValue.h"

// Every value below is text. A goal or task holds "key", "name", "desc", its file's own
// members, the link ("link_type" with "chapter_key" and "mission_key", or "link_window")
// and "awardlist" ({"type", "key", "num"} per award).

// [achievement][grade] → goal.
extern JsonCore::Object AchievementTable;
// [achievement][key] → goal.
extern JsonCore::Object StoryAchievementTable;
// [key] → daily task; its "maxNum" comes from the element "var1".
extern JsonCore::Object DailyTaskTable;
// The daily-task keys in file order (a repeated key is listed again).
extern JsonCore::Array DailyTaskOrderTable;

// Stage 9: "achievement.xml", "story_achievement.xml", "daily_task.xml".
void loadAchievementTables();
// The purge: empties all four tables.
void clearAchievementTables();
