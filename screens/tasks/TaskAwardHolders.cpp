/*
 * Fills a row's award holders from its award list and finds the button inside one, both by child
 * paths that count up from firstHolder.
 */
#include "screens/tasks/TaskAwardHolders.h"

#include "screens/tasks/DailyTaskRules.h"
#include "shell/kit/NodePaths.h"
#include "shell/views/AwardCells.h"

namespace {

constexpr int kAwardHolderCell = 2;

}  // namespace

void showTaskAwards(const char* view, tide::TDNode* body, int firstHolder, const JsonCore::Array& awards)
{
    const int shown = daily_tasks::shownAwardCount(awards.getSize());
    for (int k = 0; k < kTaskAwardHolders; ++k) {
        tide::TDNode* holder = nodeAtPath(body, {firstHolder + k});
        // Set for each holder, so refilling a row with fewer awards hides the rest: with 2 awards,
        // k = 0 and 1 show and k = 2 hides.
        setNodeVisible(holder, k < shown);
        if (k < shown) {
            fillAwardCell(view, nodeAtPath(holder, {kAwardHolderCell}), awards[static_cast<unsigned>(k)],
                          award_cell_styles::kDailyTask);
        }
    }
}

tide::TDNode* taskAwardButton(tide::TDNode* body, int firstHolder, int k)
{
    // The cell's body 0, its menu 2, the button 0.
    return nodeAtPath(body, {firstHolder + k, kAwardHolderCell, 0, 2, 0});
}
