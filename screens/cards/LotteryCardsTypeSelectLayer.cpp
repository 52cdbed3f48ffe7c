#include "screens/cards/LotteryCardsTypeSelectLayer.h"

#include "data/SummonTables.h"
#include "screens/cards/CardsGroupLayer.h"
#include "screens/cards/SummonSlots.h"
#include "foundation/ScreenGlobals.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"

namespace {

constexpr int kLotteryCardsTypeSelectButtonPriority = -17;
constexpr int kLotteryCardsTypeSelectTenCount = 10;

}  // namespace

void LotteryCardsTypeSelectLayer::bindings(Bindings<LotteryCardsTypeSelectLayer>& b)
{
    b.touch(TouchPriority::kPopUp);
    b.member("CloseBtn", &LotteryCardsTypeSelectLayer::m_closeButton);
    b.member("LotteryOneCardButton", &LotteryCardsTypeSelectLayer::m_oneCardButton);
    b.member("LotteryTenCardButton", &LotteryCardsTypeSelectLayer::m_tenCardButton);
    b.control("CloseBtn", &LotteryCardsTypeSelectLayer::onClose);
    b.control("LotteryOneCardBtn", &LotteryCardsTypeSelectLayer::onOneCard);
    b.control("LotteryTenCardBtn", &LotteryCardsTypeSelectLayer::onTenCards);
}

void LotteryCardsTypeSelectLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    for (tide::TDNode* button : {static_cast<tide::TDNode*>(m_closeButton), static_cast<tide::TDNode*>(m_oneCardButton),
                                 static_cast<tide::TDNode*>(m_tenCardButton)}) {
        setNodeTouchPriority(button, kLotteryCardsTypeSelectButtonPriority);
    }
    fillCosts();
    refreshState();
}

void LotteryCardsTypeSelectLayer::fillCosts()
{
    const SummonRow* row = SummonTable.find(screenGlobals().mainCity.selectedSummonSlotKey);
    if (row == nullptr) {
        return;
    }
    const RecordView cost = RecordView(row->choose_cost).at(0);
    const int num = cost["num"].asInt();
    setNodeText(nodeAtPath(this, {0, 2, 1}), "x" + std::to_string(num));
    summon_slots::showCostIcon(nodeAtPath(this, {0, 2, 0}), cost["type"].asText(), false);
    setNodeText(nodeAtPath(this, {1, 2, 1}), "x" + std::to_string(num * kLotteryCardsTypeSelectTenCount));
    summon_slots::showCostIcon(nodeAtPath(this, {1, 2, 0}), cost["type"].asText(), false);
}

int LotteryCardsTypeSelectLayer::freeDrawsLeft()
{
    const summon_slots::FreeState state = summon_slots::freeStateOf(screenGlobals().mainCity.selectedSummonSlotKey);
    if (!state.present) {
        return 0;
    }
    return summon_slots::shownFreeDraws(state);
}

void LotteryCardsTypeSelectLayer::refreshState()
{
    if (screenGlobals().mainCity.selectedSummonSlotKey == summon_slots::kCountedSlot) {
        summon_slots::showDrawCounter(nodeAtPath(this, {2, 0}), nodeAtPath(this, {2, 1}),
                                      summon_slots::freeStateOf(summon_slots::kCountedSlot).times);
    }
    const bool free = freeDrawsLeft() > 0;
    setVisibleAtPath(this, {0, 2}, !free);
    setVisibleAtPath(this, {0, 4}, free);
}

void LotteryCardsTypeSelectLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

void LotteryCardsTypeSelectLayer::onOneCard(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (auto* summon = dynamic_cast<CardsGroupLayer*>(getParent())) {
        summon->drawOne();
    }
    closeNow();
}

void LotteryCardsTypeSelectLayer::onTenCards(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (auto* summon = dynamic_cast<CardsGroupLayer*>(getParent())) {
        summon->drawTen();
    }
    closeNow();
}

namespace {

tide::TDNode* openTypeSelectFixture(tide::TDNode* parent)
{
    screenGlobals().mainCity.selectedSummonSlotKey = summon_slots::kCountedSlot;
    return openScreen<LotteryCardsTypeSelectLayer>(parent);
}

}  // namespace

REGISTER_SCREEN(LotteryCardsTypeSelectLayer, openTypeSelectFixture);
