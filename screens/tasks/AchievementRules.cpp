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

// A grade is in progress at "status" 0 and waits to be claimed at "status" 1 with "is_gain" 0;
// the server marks it claimed with "is_gain" 1, and any other pair of values counts as claimed
// too, so that no row offers a grade the server has done with.
bool inProgress(const RecordView& grade)
{
    return grade["status"].asInt() == 0;
}

bool awaitsClaim(const RecordView& grade)
{
    return grade["status"].asInt() == 1 && grade["is_gain"].asInt() == 0;
}

bool isGained(const RecordView& grade)
{
    return grade["is_gain"].asInt() == 1;
}

// Whether every grade the achievement has is claimed: the fifth, or the last before a missing
// one.
bool allClaimed(const RecordView& entry)
{
    if (isGained(gradeOf(entry, kTopGrade))) {
        return true;
    }
    for (int grade = 2; grade <= kTopGrade; ++grade) {
        if (gradeOf(entry, grade).isNull() && isGained(gradeOf(entry, grade - 1))) {
            return true;
        }
    }
    return false;
}

// The first grade whose award is not marked at all ("is_gain" 0; a missing grade reads so).
int currentGradeOf(const RecordView& entry)
{
    for (int grade = 1; grade <= kTopGrade; ++grade) {
        if (gradeOf(entry, grade)["is_gain"].asInt() == 0) {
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
        // The row works on the grade it shows, so that a claim sends that grade: where the server
        // marked a grade otherwise than 0 or 1, the first grade not marked claimed would be
        // another.
        const RowState shown = rowStateOf(it->second);
        const bool claimable = shown.control == RowControl::Claim;
        const int grade = shown.control == RowControl::None ? currentGradeOf(entry) : shown.grade;
        const OrderedRow row{it->first, grade};
        if (!order.empty() && claimable) {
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
        if (inProgress(shown)) {
            return working(grade, RowControl::GoTo, shown);
        }
        if (awaitsClaim(shown)) {
            return working(grade, RowControl::Claim, shown);
        }
        // Claimed, however the server marked it: the walk goes on to the next grade.
        if (grade == kTopGrade && isGained(shown)) {
            return completed(kTopGrade);
        }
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
    } else if (awaitsClaim(shown)) {
        state = working(grade, RowControl::Claim, shown);
    } else if (inProgress(shown)) {
        state = working(grade, RowControl::GoTo, shown);
    } else if (isGained(shown)) {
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
            if (awaitsClaim(gradeOf(RecordView(it->second), grade))) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace achievements
