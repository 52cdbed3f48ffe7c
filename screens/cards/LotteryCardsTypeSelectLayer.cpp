/*
 * Prices a summon slot from its table row and turns the button tapped into a DrawAsked for the
 * opener. Loading writes the prices once, while refreshState can run again after a draw and
 * touches just what a draw changes: the free mark and the counter. Both work from the slot key in
 * the Args. No request is sent from here; a draw button hands over its result and then closes the
 * layer.
 */
#include "screens/cards/LotteryCardsTypeSelectLayer.h"

#include "data/SummonTables.h"
#include "screens/cards/SummonSlots.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"

namespace {

constexpr int kLotteryCardsTypeSelectTenCount = 10;

}  // namespace

void LotteryCardsTypeSelectLayer::bindings(Bindings<LotteryCardsTypeSelectLayer>& b)
{
    b.member("CloseBtn", &LotteryCardsTypeSelectLayer::m_closeButton);
    b.member("LotteryOneCardButton", &LotteryCardsTypeSelectLayer::m_oneCardButton);
    b.member("LotteryTenCardButton", &LotteryCardsTypeSelectLayer::m_tenCardButton);
    b.member("OneCardCostNode", &LotteryCardsTypeSelectLayer::m_oneCardCost);
    b.member("OneCardCostIcon", &LotteryCardsTypeSelectLayer::m_oneCardCostIcon);
    b.member("OneCardCostLabel", &LotteryCardsTypeSelectLayer::m_oneCardCostLabel);
    b.member("OneCardFreeNode", &LotteryCardsTypeSelectLayer::m_oneCardFree);
    b.member("TenCardCostNode", &LotteryCardsTypeSelectLayer::m_tenCardCost);
    b.member("TenCardCostIcon", &LotteryCardsTypeSelectLayer::m_tenCardCostIcon);
    b.member("TenCardCostLabel", &LotteryCardsTypeSelectLayer::m_tenCardCostLabel);
    b.member("MarkedDrawBadge", &LotteryCardsTypeSelectLayer::m_markedDrawBadge);
    b.member("DrawCounterNode", &LotteryCardsTypeSelectLayer::m_drawCounter);
    // Nodes and taps are bound under separate layout names: LotteryOneCardButton gives the button
    // itself, LotteryOneCardBtn its tap. CloseBtn serves as both.
    b.control("CloseBtn", &LotteryCardsTypeSelectLayer::onClose);
    b.control("LotteryOneCardBtn", &LotteryCardsTypeSelectLayer::onOneCard);
    b.control("LotteryTenCardBtn", &LotteryCardsTypeSelectLayer::onTenCards);
}

void LotteryCardsTypeSelectLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    fillCosts();
    refreshState();
}

void LotteryCardsTypeSelectLayer::fillCosts()
{
    const SummonRow* row = SummonTable.find(args().slotKey);
    // Without a table row the labels and icons stay as the layout has them.
    if (row == nullptr) {
        return;
    }
    const RecordView cost = RecordView(row->choose_cost).at(0);
    const int num = cost["num"].asInt();
    setNodeText(m_oneCardCostLabel, "x" + std::to_string(num));
    summon_slots::showCostIcon(m_oneCardCostIcon, cost["type"].asText(), false);
    // The ten-card price is derived, not read: a one-card price of 30 shows as x30 and x300.
    setNodeText(m_tenCardCostLabel, "x" + std::to_string(num * kLotteryCardsTypeSelectTenCount));
    summon_slots::showCostIcon(m_tenCardCostIcon, cost["type"].asText(), false);
}

int LotteryCardsTypeSelectLayer::freeDrawsLeft() const
{
    const summon_slots::FreeState state = summon_slots::freeStateOf(args().slotKey);
    // A slot the record does not hold counts as no free draws, so the price stays up.
    if (!state.present) {
        return 0;
    }
    return summon_slots::shownFreeDraws(state);
}

void LotteryCardsTypeSelectLayer::refreshState()
{
    // For another slot the badge and counter are left untouched.
    if (args().slotKey == summon_slots::kCountedSlot) {
        summon_slots::showDrawCounter(m_markedDrawBadge, m_drawCounter,
                                      summon_slots::freeStateOf(summon_slots::kCountedSlot).times);
    }
    const bool free = freeDrawsLeft() > 0;
    // Price and free mark are exact opposites, so one of them shows at a time. The ten-card price
    // is not affected by a free draw.
    setNodeVisible(m_oneCardCost, !free);
    setNodeVisible(m_oneCardFree, free);
}

void LotteryCardsTypeSelectLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

void LotteryCardsTypeSelectLayer::onOneCard(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The result goes out before the close, while this layer is still open; false asks for one
    // card, true for ten.
    handResult(summon_slots::DrawAsked{false});
    closeNow();
}

void LotteryCardsTypeSelectLayer::onTenCards(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    handResult(summon_slots::DrawAsked{true});
    closeNow();
}

namespace {

tide::TDNode* openTypeSelectFixture(tide::TDNode* parent)
{
    return openScreen<LotteryCardsTypeSelectLayer>(parent,
                                                   LotteryCardsTypeSelectLayer::Args{summon_slots::kCountedSlot});
}

}  // namespace

REGISTER_SCREEN(LotteryCardsTypeSelectLayer, openTypeSelectFixture);
