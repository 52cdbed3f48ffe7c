#include "screens/tasks/AchievementRules.h"

#include <algorithm>
#include <cstdio>

#include "shell/kit/RecordView.h"
#include "state/player/RecordReading.h"

namespace achievements {

namespace {

RecordView gradeOf(const RecordView& entry, int grade)
{
    return entry[std::to_string(grade)];
}

bool isClaimed(const RecordView& grade)
{
    return grade["is_gain"].asInt() == 1;
}

bool isReached(const RecordView& grade)
{
    return grade["status"].asInt() == 1;
}

// Whether every grade the achievement has is claimed: the fifth, or the last before a missing
// one.
bool allClaimed(const RecordView& entry)
{
    for (int grade = 1; grade <= kTopGrade; ++grade) {
        const RecordView shown = gradeOf(entry, grade);
        if (shown.isNull()) {
            return grade > 1 && isClaimed(gradeOf(entry, grade - 1));
        }
        if (!isClaimed(shown)) {
            return false;
        }
    }
    return true;
}

// The first grade whose award is not claimed.
int currentGradeOf(const RecordView& entry)
{
    for (int grade = 1; grade <= kTopGrade; ++grade) {
        if (!isClaimed(gradeOf(entry, grade))) {
            return grade;
        }
    }
    return kTopGrade;
}

RowState completed(int grade)
{
    RowState state;
    state.grade = grade;
    state.control = RowControl::Completed;
    state.litMarks = kTopGrade;
    return state;
}

RowState working(int grade, RowControl control, const RecordView& shown)
{
    RowState state;
    state.grade = grade;
    state.control = control;
    state.litMarks = grade - 1;
    state.progress = true;
    state.done = shown["num"].asInt();
    return state;
}

}  // namespace

std::string keyOf(int number)
{
    char key[16];
    std::snprintf(key, sizeof key, "%04d", number);
    return key;
}

int numberOf(const std::string& key)
{
    return record_reading::decimalOf(key);
}

std::vector<OrderedRow> rowOrderOf(const JsonCore::Object& record, const JsonCore::Object& table)
{
    std::vector<OrderedRow> order;
    for (auto it = record.getBegin(); it != record.getEnd(); ++it) {
        const RecordView entry(it->second);
        if (allClaimed(entry)) {
            continue;
        }
        const int grade = currentGradeOf(entry);
        const OrderedRow row{it->first, grade};
        if (!order.empty() && isReached(gradeOf(entry, grade))) {
            order.insert(order.begin(), row);
        } else {
            order.push_back(row);
        }
    }
    for (auto it = table.getBegin(); it != table.getEnd(); ++it) {
        if (record.find(it->first) == record.getEnd()) {
            order.push_back(OrderedRow{it->first, 1});
        }
    }
    return order;
}

RowState rowStateOf(const JsonCore::Value& value)
{
    const RecordView entry(value);
    if (entry.isNull()) {
        return working(1, RowControl::GoTo, RecordView());
    }
    RowState state;
    for (int grade = 1; grade <= kTopGrade; ++grade) {
        const RecordView shown = gradeOf(entry, grade);
        if (shown.isNull()) {
            return completed(std::max(grade - 1, 1));
        }
        if (shown["status"].asInt() == 0) {
            return working(grade, RowControl::GoTo, shown);
        }
        if (isReached(shown) && !isClaimed(shown)) {
            return working(grade, RowControl::Claim, shown);
        }
        if (grade == kTopGrade && isClaimed(shown)) {
            return completed(kTopGrade);
        }
        // A grade in a state no rule names shows nothing, and the walk goes on.
        state.grade = grade;
    }
    return state;
}

bool stateAfterClaim(const JsonCore::Value& value, int claimedGrade, RowState& state)
{
    const RecordView entry(value);
    if (entry.isNull()) {
        return false;
    }
    const int grade = std::min(claimedGrade + 1, kTopGrade);
    const RecordView shown = gradeOf(entry, grade);
    if (shown.isNull()) {
        // No further grade: the texts and awards of the one claimed stay.
        state = completed(std::max(grade - 1, 1));
    } else if (isReached(shown) && !isClaimed(shown)) {
        state = working(grade, RowControl::Claim, shown);
    } else if (shown["status"].asInt() == 0) {
        state = working(grade, RowControl::GoTo, shown);
    } else if (isClaimed(shown)) {
        state = completed(grade);
    } else {
        return false;
    }
    return true;
}

int claimableGradeCount(const JsonCore::Object& record)
{
    int count = 0;
    for (auto it = record.getBegin(); it != record.getEnd(); ++it) {
        for (int grade = 1; grade <= kTopGrade; ++grade) {
            const RecordView shown = gradeOf(RecordView(it->second), grade);
            if (isReached(shown) && !isClaimed(shown)) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace achievements
