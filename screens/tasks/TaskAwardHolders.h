#pragma once

#include "json/JsonValue.h"

namespace tide {
class TDNode;
}

// The award holders of a daily-task or achievement row: three side by side under the row's
// body, each holding an award cell (its child 2) and the award's name (its child 1). One to
// three awards fill holders 1 to n and hide the rest; none, or more than three, show none.
// Main thread.
constexpr int kTaskAwardHolders = 3;

void showTaskAwards(const char* view, tide::TDNode* body, int firstHolder, const JsonCore::Array& awards);

// The detail button of the award cell in holder k (0 to 2), or null.
tide::TDNode* taskAwardButton(tide::TDNode* body, int firstHolder, int k);
