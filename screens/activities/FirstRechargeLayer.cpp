/*
 * Fills the first-recharge screen from the player record and the operations table, and carries out
 * the claim. Loading creates the award list once; the header, the cells and the claim's look are
 * then written on load and again whenever refresh() runs. The cells, the bag check, the detail
 * view and the awards tip read the same award array, so an index is enough to tell an award. A
 * claim passes the record's gate and the bag check before it is sent, and both a success and the
 * refusal 2 end in the claimed look.
 */
#include "screens/activities/FirstRechargeLayer.h"

#include "data/OperationsTables.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "screens/activities/AwardRoom.h"
#include "screens/activities/RechargeHeader.h"
#include "screens/activities/RechargeRules.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/AwardCells.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

// The awards' cells are a little taller than the list: they are shown at this scale.
constexpr float kRewardCellScale = 110.0f / 130.0f;

const JsonCore::Array& firstAwards()
{
    return RecordView(OperationsAction1Table)["action1"].asArray();
}

}  // namespace

void FirstRechargeLayer::bindings(Bindings<FirstRechargeLayer>& b)
{
    // The paths count children from the layout's root, so {0, 8, 1} is child 1 of child 8 of child
    // 0. Reordering nodes in the layout means changing them here too.
    recharge_header::bindPaths(b);
    // Under the body: the list's holder 7 and the claim group 8.
    b.path("RewardListHolder", {0, 7});
    b.path("ClaimButton", {0, 8, 0});
    b.path("ClaimCaption", {0, 8, 1});
    b.path("FirstLook", {0, 8, 2});
    b.path("ClaimedMark", {0, 8, 3});
    b.control("ShowVipBtn", &FirstRechargeLayer::onShowVip);
    b.control("CloseBtn", &FirstRechargeLayer::onClose);
    b.control("RechargeAwardBtn", &FirstRechargeLayer::onClaim);
    b.cellMenu("ViewItemBtn", &FirstRechargeLayer::onViewAward);
}

void FirstRechargeLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    TDNode* holder = pathNode("RewardListHolder");
    // Without the holder there is no list. fillRewardList() checks for that and still sets the
    // claim's look.
    m_rewardList = holder != nullptr ? HGHList::create() : nullptr;
    if (m_rewardList != nullptr) {
        m_rewardList->setContentSize(tide::TDSize(370, 110));
        m_rewardList->setPosition(tide::TDPoint(-345, -155));
        // Cells that run past the 370 by 110 box are cut off at its edge instead of being drawn
        // over the rest of the layout.
        m_rewardList->setClipEnabled(true);
        m_rewardList->setItemSpacing(10);
        holder->addChild(m_rewardList);
    }
    recharge_header::refresh(this);
    fillRewardList();
    recharge_header::showVipBlockBySwitch(this);
}

void FirstRechargeLayer::refresh()
{
    recharge_header::refresh(this);
    fillRewardList();
}

// Rebuilds the cells from nothing, then brings the claim button and its captions in line with the
// record.
void FirstRechargeLayer::fillRewardList()
{
    if (m_rewardList != nullptr) {
        // This runs again each time the screen is uncovered; without emptying the list first the
        // awards would be listed twice.
        m_rewardList->removeAllItems();
        const JsonCore::Array& awards = firstAwards();
        for (unsigned i = 0; i < awards.getSize(); ++i) {
            TDNode* cell = loadTdbiNode(kAwardCellLayout, this,
                                        tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
            if (cell == nullptr) {
                // A cell that fails to load leaves a gap only in the list: the later cells keep
                // their own index as tag, so they still match their awards.
                continue;
            }
            fillAwardCell(kView, cell, awards[i], award_cell_styles::kFirstRecharge);
            setVisibleAtPath(cell, {0, 2}, true);
            // onViewAward() hands on only the tapped sender and the whole award array, so this tag
            // is what ties a button to its award.
            if (TDNode* button = nodeAtPath(cell, {0, 2, 0})) {
                button->setTag(static_cast<int>(i));
            }
            cell->setTag(static_cast<int>(i));
            // A cell 130 high comes out at 130 * 110 / 130 = 110, the height of the list.
            cell->setScale(kRewardCellScale);
            m_rewardList->addItem(cell);
        }
    }

    // Runs even when there is no list, since the claim nodes do not depend on it.
    switch (firstRechargeStateOf(playerRecord().firstDeposit)) {
        case FirstRechargeState::Claimed:
            showClaimedLook();
            return;
        case FirstRechargeState::Claimable:
            // Sets every node that showClaimedLook() sets, the other way round except for
            // "FirstLook", which is hidden in both.
            if (auto* button = pathNode<tide::extension::TDControlButton>("ClaimButton")) {
                button->setEnabled(true);
            }
            setNodeVisible(pathNode("ClaimCaption"), true);
            setNodeVisible(pathNode("FirstLook"), false);
            setNodeVisible(pathNode("ClaimedMark"), false);
            return;
        // Nothing is touched, so the claim group stays as the layout or an earlier call left it.
        case FirstRechargeState::AsLaidOut:
            return;
    }
}

// Reached from the record's state, from an accepted claim and from the refusal 2, so it sets all
// four nodes itself and relies on no earlier look.
void FirstRechargeLayer::showClaimedLook()
{
    if (auto* button = pathNode<tide::extension::TDControlButton>("ClaimButton")) {
        button->setEnabled(false);
    }
    setNodeVisible(pathNode("ClaimCaption"), false);
    // "Recharge first" lies where "Claimed" shows: the two must never be read over each other.
    setNodeVisible(pathNode("FirstLook"), false);
    setNodeVisible(pathNode("ClaimedMark"), true);
}

void FirstRechargeLayer::onClaim(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Claimable with nothing recharged: the server would refuse it.
    if (!firstRechargeClaimSendable(playerRecord().firstDeposit) || !awardsFitBags(firstAwards(), this)) {
        return;
    }
    // The request carries no parameters, and the screen changes nothing until the reply comes to
    // onClaimed().
    sendRequest("ract.first_recharge_reward", JsonCore::Array(), &FirstRechargeLayer::onClaimed);
}

void FirstRechargeLayer::onClaimed(GameServiceResponse* response)
{
    // Built at the first reply and shared by every later one. It holds a pointer to the method,
    // not to a screen, which is why accept() is given this.
    static const auto replies = ReplyTable<FirstRechargeLayer>().handle(2, &FirstRechargeLayer::onAlreadyClaimed);
    if (!replies.accept(response, this)) {
        return;
    }
    recharge_header::refresh(this);
    showAwardsTip(firstAwards(), 0);
    // Set directly, not read back from firstDeposit, so the look does not depend on what the
    // record says at this moment.
    showClaimedLook();
}

// No awards tip here, as this request brought nothing; only the look catches up.
void FirstRechargeLayer::onAlreadyClaimed(const RefusedReply& /*reply*/)
{
    showClaimedLook();
}

void FirstRechargeLayer::onViewAward(tide::TDObject* sender)
{
    openAwardDetail(kView, this, sender, firstAwards());
}

void FirstRechargeLayer::onShowVip(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    recharge_header::openVipScreenOver(this);
}

void FirstRechargeLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The menu under it recounts from the record once it is uncovered: a reward taken takes
    // its entry off the menu.
    closeNow();
}

REGISTER_SCREEN(FirstRechargeLayer, nullptr);
