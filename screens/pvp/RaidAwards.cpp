/*
 * Fills two award cells the same way: the award's look gives the picture and name, and the award
 * itself gives the count.
 */
#include "screens/pvp/RaidAwards.h"

#include <string>

#include "data/DockTables.h"
#include "foundation/TextLookup.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/views/AwardCells.h"

namespace {

constexpr int kRaidBaseAwardCell = 1;
constexpr int kRaidItemAwardCell = 2;
constexpr int kRaidCellIconGroup = 1;
constexpr int kRaidCellName = 2;
constexpr int kRaidCellCount = 3;

void fillRaidAwardCell(const char* view, tide::TDNode* cell, const JsonCore::Value& award)
{
    const AwardLook look = awardLookOf(view, award);
    showAwardLook(view, requiredNodeAtPath(view, cell, {kRaidCellIconGroup}), look, AwardFallback::ItemNothing);
    // An award whose look carries no name key gets an empty label; the text lookup is not asked
    // for an empty key.
    setNodeText(requiredNodeAtPath(view, cell, {kRaidCellName}),
                look.nameKey.empty() ? std::string() : lookUpText(look.nameKey));
    setNodeText(requiredNodeAtPath(view, cell, {kRaidCellCount}),
                "x" + std::to_string(RecordView(award)["num"].asInt()));
}

}  // namespace

void fillRaidAwards(const char* view, tide::TDNode* awardNode, const DockRaidTargetRow& row)
{
    // Both awards are passed as JSON values, so one fill serves the two cells and differs only in
    // the tag.
    fillRaidAwardCell(view, requiredNodeAtPath(view, awardNode, {kRaidBaseAwardCell}), JsonCore::Value(row.base_award));
    fillRaidAwardCell(view, requiredNodeAtPath(view, awardNode, {kRaidItemAwardCell}), JsonCore::Value(row.item_award));
}
