#pragma once

#include <string>
#include <vector>

#include "json/JsonValue.h"

// What the achievement list shows that follows from the record and the achievement table
// alone: the keys and their numbers, the order of the rows, the grade and control each row
// shows and how a claimed row moves on. No node, no lookup that could add to the record or
// the table. Main thread.
namespace achievements {

// An achievement has at most five grades.
constexpr int kTopGrade = 5;

// The key of an achievement number, zero-padded to four digits ("0007", "0012", "0123"); a
// number of five digits or more stands as it is. The buttons of a row carry the number.
std::string keyOf(int number);
// The number of a key ("0012" is 12); 0 for a key that is no number.
int numberOf(const std::string& key);

struct OrderedRow {
    std::string key;
    int grade = 1;  // the grade the row shows first
};

// The rows in order: the achievements with a grade to claim first (a later key before an
// earlier one), then the others of the record in key order, then the table's achievements the
// record lacks, at grade 1, in key order. Achievements whose last grade is claimed are left out.
// A grade is claimed when its "is_gain" is 1, and also when its "status" and "is_gain" are any
// other pair than in progress (0, any) or waiting (1, 0): the row shows the grade after it.
std::vector<OrderedRow> rowOrderOf(const JsonCore::Object& record, const JsonCore::Object& table);

// The control a row shows.
enum class RowControl {
    None,       // a grade state no rule names: every control stays hidden
    GoTo,       // the grade is in progress
    Claim,      // the grade is reached and its award waits
    Completed,  // every grade is claimed
};

struct RowState {
    int grade = 1;  // the grade whose texts and awards show
    RowControl control = RowControl::None;
    int litMarks = 0;       // grade marks 1 to litMarks lit
    bool progress = false;  // whether the progress label is written
    int done = 0;           // the progress towards the grade's goal
};

// The state a row shows when the list is built, from the achievement's entry of the record
// (null: not yet begun).
RowState rowStateOf(const JsonCore::Value& entry);

// The state of a row after the grade shown was claimed, from the entry the reply left in the
// record: the next grade, or the completed mark when there is none. False when the entry's
// state names no rule (the row stays as it is).
bool stateAfterClaim(const JsonCore::Value& entry, int claimedGrade, RowState& state);

// The grades reached whose award waits, over every achievement of the record.
int claimableGradeCount(const JsonCore::Object& record);

}  // namespace achievements
