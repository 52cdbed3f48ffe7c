#pragma once

#include <string>
#include <vector>

#include "json/JsonValue.h"
#include "shell/kit/RecordView.h"

// The rows of the feedback list: for each entry of the game masters' "list", in order, the
// player's question and then the answer (also an empty one). Read from a view of the reply in
// hand, so a text of another type is logged as the reply's. Main thread.
struct FeedbackRow {
    bool isReply = false;
    std::string text;
};

std::vector<FeedbackRow> feedbackRowsOf(const RecordView& list);

// The two states of a tab or kind button: chosen (highlighted, taking no touch) or offered;
// choosing one of a pair offers the other.
namespace tide::extension {
class TDControlButton;
}
void chooseOfPair(tide::extension::TDControlButton* chosen, tide::extension::TDControlButton* offered);
