/*
 * Turns feedback entries into alternating question and answer rows, and switches a pair of buttons
 * so that one is chosen and the other offered.
 */
#include "screens/tasks/FeedbackRows.h"

#include "engine/layouts/TDControlButton.h"
#include "shell/kit/RecordView.h"

std::vector<FeedbackRow> feedbackRowsOf(const RecordView& entries)
{
    const unsigned count = entries.asArray().getSize();
    std::vector<FeedbackRow> rows;
    // Each entry gives two rows: entry i fills rows 2i and 2i + 1, so three entries fill rows 0 to
    // 5.
    rows.reserve(2 * static_cast<std::size_t>(count));
    for (unsigned i = 0; i < count; ++i) {
        rows.push_back(FeedbackRow{false, entries.at(i)["content"].asText()});
        rows.push_back(FeedbackRow{true, entries.at(i)["reply"].asText()});
    }
    return rows;
}

void chooseOfPair(tide::extension::TDControlButton* chosen, tide::extension::TDControlButton* offered)
{
    // A chosen button is also disabled, which keeps its highlight from a press's zoom.
    if (chosen != nullptr) {
        chosen->setEnabled(false);
        chosen->setHighlighted(true);
        chosen->setTouchEnabled(false);
    }
    if (offered != nullptr) {
        offered->setEnabled(true);
        offered->setHighlighted(false);
        offered->setTouchEnabled(true);
    }
}
