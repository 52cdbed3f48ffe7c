#pragma once

#include <array>
#include <string>

#include "shell/kit/RecordView.h"

// The newbie guide's rules: the 32 guide kinds and their names, the armed flags, and whether a
// guide still has a step for the player. A guide is a numbered sequence of steps in the guide
// table; the player's progress in it (the steps done) comes from the server and is kept in the
// player record. Reads of the table and the record never insert. Main thread only.

// Guide kinds are 1 to kGuideKindCount.
constexpr int kGuideKindCount = 32;

// One flag per guide kind, by kind (index 0 is unused): the guide was started since the
// program started or last returned to login, so its steps are reported. False at start, never
// saved; a screen starting a guide sets its flag, the rules below clear them.
extern std::array<bool, kGuideKindCount + 1> guideArmedFlags;

// The kind's name, its key in the guide table and in the player's progress; "" for a kind
// outside 1 to 32.
std::string getGuideName(int guideKind);
// The kind's flag; false outside 1 to 32.
bool isGuideArmed(int guideKind);
// Sets the kind's flag; nothing outside 1 to 32.
void armGuide(int guideKind);
// Clears the kind's flag; nothing outside 1 to 32.
void disarmGuide(int guideKind);
void disarmAllGuides();
// Whether the guide has a step left: the table's "switch" is on, the player is in the guides
// ("is_guide" is not 1), and the guide's progress is below its step count. A guide found
// finished is disarmed; the switch and "is_guide" leave the flags alone.
bool isGuideUnfinished(int guideKind);

// ---- the guide table and the player's progress, read as they stand ----

// The number of steps of the named guide; 0 for a guide the table lacks.
int guideStepCount(const std::string& guideName);
// The step numbered so (from 1) of the named guide; a null view when there is none.
RecordView guideStep(const std::string& guideName, int stepNumber);
// The step a skip of the named guide jumps to ("max_step"); 0 when absent.
int guideSkipStep(const std::string& guideName);
// The steps of the named guide the player has done; 0 when the record has none.
int guideProgressOf(const std::string& guideName);
// Stores the player's progress in the named guide (after the server confirmed a step).
void setGuideProgress(const std::string& guideName, int stepsDone);
