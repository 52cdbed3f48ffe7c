#include "screens/tasks/DailyTaskRules.h"

#include <algorithm>

#include "shell/kit/RecordView.h"

namespace daily_tasks {

namespace {

constexpr int kFinished = 1;
// The scroll rule's row pitch and the three rows the list shows.
constexpr float kRowPitch = 156.0f;
constexpr float kVisibleRows = 468.0f;
constexpr unsigned kMostAwardCells = 3;

}  // namespace

TaskControl controlOf(int status)
{
    switch (status) {
        case 0:
            return TaskControl::GoTo;
        case kFinished:
            return TaskControl::Claim;
        default:
            return TaskControl::Claimed;
    }
}

std::vector<TaskRow> taskRowsOf(const JsonCore::Object& tasks, const JsonCore::Array& order)
{
    // The whole table is walked, so a task the player holds is listed wherever the table
    // keeps it; a key the table repeats is listed once.
    std::vector<TaskRow> rows;
    std::vector<std::string> listed;
    const RecordView section(tasks);
    for (unsigned i = 0; i < order.getSize(); ++i) {
        const std::string key = RecordView(order[i]).asText();
        const RecordView entry = section[key];
        if (entry.isNull() || std::find(listed.begin(), listed.end(), key) != listed.end()) {
            continue;
        }
        listed.push_back(key);
        rows.push_back(TaskRow{static_cast<int>(i), key, entry["status"].asInt(), entry["num"].asInt()});
    }
    return rows;
}

std::optional<float> scrollForFirstClaimable(int firstClaimable, int entries)
{
    if (firstClaimable < 0) {
        return std::nullopt;
    }
    const float y = static_cast<float>(firstClaimable - entries) * kRowPitch + kVisibleRows;
    return y > 0.0f ? 0.0f : y;
}

std::string progressText(int done, const std::string& goal)
{
    return "(" + std::to_string(done) + "/" + goal + ")";
}

int shownAwardCount(unsigned awards)
{
    return awards >= 1 && awards <= kMostAwardCells ? static_cast<int>(awards) : 0;
}

int finishedTaskCount(const JsonCore::Object& tasks)
{
    int count = 0;
    for (auto it = tasks.getBegin(); it != tasks.getEnd(); ++it) {
        if (RecordView(it->second)["status"].asInt() == kFinished) {
            ++count;
        }
    }
    return count;
}

}  // namespace daily_tasks
