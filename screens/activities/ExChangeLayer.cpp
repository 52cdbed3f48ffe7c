#include "screens/activities/ExChangeLayer.h"

#include "base/TDLog.h"
#include "data/OperationsTables.h"
#include "foundation/TextLookup.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TouchPriority.h"
#include "shell/views/AwardCells.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

// The award panel holds the description 1 and the award cells 2 to 4.
constexpr int kFirstPanelCell = 2;
constexpr int kAwardCells = 3;

constexpr int kAwardMode = 1;

// The board's opener with its mode.
TDNode* openExChangeFixture(TDNode* parent)
{
    return openScreen<ExChangeLayer>(parent, ExChangeLayer::Args{kAwardMode});
}

}  // namespace

void ExChangeLayer::bindings(Bindings<ExChangeLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.path("CashLabel", {0, 1, 1});
    b.path("GoldLabel", {0, 2, 1});
    b.path("SecondPanel", {0, 9});
    b.path("AwardPanel", {0, 10});
    b.control("CloseBtn", &ExChangeLayer::onClose);
    b.control("ExChangeItemBtn", &ExChangeLayer::onExchangeItem);
    b.control("ExChangeAddRewardBtn", &ExChangeLayer::onAddReward);
}

void ExChangeLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // Shown as they are now: the labels do not follow later changes.
    setNodeText(pathNode("CashLabel"), std::to_string(playerRecord().cash));
    setNodeText(pathNode("GoldLabel"), std::to_string(playerRecord().gold));
    showMode(args().mode);
}

bool ExChangeLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

void ExChangeLayer::showMode(int mode)
{
    const bool awards = mode == kAwardMode;
    TDNode* panel = pathNode("AwardPanel");
    setNodeVisible(pathNode("SecondPanel"), !awards);
    setNodeVisible(panel, awards);
    if (!awards) {
        // No table holds what the second panel would show: it keeps its layout's look, and its
        // add button answers.
        tide::logMessage("%s: mode %d has nothing to show; the second panel stays as laid out", kView, mode);
        return;
    }
    setNodeText(nodeAtPath(panel, {1}), lookUpText(RecordView(OperationsAction1Table)["action_1_desc"].asText()));
    const JsonCore::Array& first = RecordView(OperationsAction1Table)["action1"].asArray();
    for (int i = 0; i < kAwardCells; ++i) {
        TDNode* cell = requiredNodeAtPath(kView, panel, {kFirstPanelCell + i});
        // An action with fewer awards leaves the rest of the cells hidden.
        const bool shown = static_cast<unsigned>(i) < first.getSize();
        setNodeVisible(cell, shown);
        if (shown) {
            fillAwardCell(kView, cell, first[static_cast<unsigned>(i)], award_cell_styles::kFirstRecharge);
        }
    }
}

void ExChangeLayer::onExchangeItem(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The entries offer no exchange of their own yet: the layout keeps them out of sight.
}

void ExChangeLayer::onAddReward(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    showTip(lookUpText("@pop_wareroom_6"));
}

void ExChangeLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    leaveWithTimeline("out");
}

REGISTER_SCREEN(ExChangeLayer, openExChangeFixture);
