#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/JsonValue.h"

// What the daily-task list shows that follows from the record and the task tables alone: which
// rows, in which order, with which control, and where the list scrolls to. No node, no lookup
// that could add to the record or a table. Main thread.
namespace daily_tasks {

// The control a row shows by its task's "status".
enum class TaskControl {
    GoTo,     // 0: open
    Claim,    // 1: finished, the award waits
    Claimed,  // any other value
};
TaskControl controlOf(int status);

struct TaskRow {
    // The task key's place in the order table: the row's index, which its buttons carry.
    int index = 0;
    std::string key;
    int status = 0;
    int done = 0;
};

// The player's tasks in the order of the table, each task the player holds once (an entry
// that is null is left out). Keys of the player's section the table lacks are not listed.
std::vector<TaskRow> taskRowsOf(const JsonCore::Object& tasks, const JsonCore::Array& order);

// Where the list's container stands so that the first claimable row comes to the top:
// (first - entries) x 156 + 468, at most 0. None when no row is claimable (first < 0).
std::optional<float> scrollForFirstClaimable(int firstClaimable, int entries);

// "(done/goal)", the goal as the table writes it.
std::string progressText(int done, const std::string& goal);

// How many award cells a row shows: one to three awards each get one; none or more than three
// show none.
int shownAwardCount(unsigned awards);

// The daily tasks finished and not yet claimed ("status" 1).
int finishedTaskCount(const JsonCore::Object& tasks);

}  // namespace daily_tasks
