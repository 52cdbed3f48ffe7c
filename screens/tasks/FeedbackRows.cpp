#include "screens/tasks/FeedbackRows.h"

#include "engine/layouts/TDControlButton.h"
#include "shell/kit/RecordView.h"

std::vector<FeedbackRow> feedbackRowsOf(const JsonCore::Array& list)
{
    const RecordView entries(list);
    std::vector<FeedbackRow> rows;
    rows.reserve(2 * static_cast<std::size_t>(entries.size()));
    for (unsigned i = 0; i < entries.size(); ++i) {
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
