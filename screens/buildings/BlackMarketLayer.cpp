/*
 * Chooses between offer and cool-down once, when the nodes are loaded, by the seconds left until
 * the rum's end time. That number stays in m_remainingRumSeconds, which the countdown renews and
 * onBuyRum tests before sending. An accepted reply shows the bonus and closes the layer; a refused
 * one leaves it open. Prices, end time and bonus are read afresh where they are needed.
 */
#include "screens/buildings/BlackMarketLayer.h"

#include <string>

#include "json/JsonValue.h"
#include "screens/buildings/MarketCooldowns.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TimeBinders.h"
#include "state/player/PlayerRecord.h"

namespace {
// Children of the offer node: text, rum amount, copper price; of the cool-down node: text,
// countdown.
constexpr int kTextTag = 0;
constexpr int kRumTag = 1;
constexpr int kPriceTag = 2;
// The same number as kRumTag, but looked up under the cool-down node, so the two do not clash.
constexpr int kCountdownTag = 1;

std::string rumBonusText()
{
    return std::to_string(RecordView(playerRecord().market)["rum_bonus"].asInt());
}
}  // namespace

void BlackMarketLayer::bindings(Bindings<BlackMarketLayer>& b)
{
    b.member("BuyRunNotHaveCDNode", &BlackMarketLayer::m_offerNode);
    b.member("BuyRunHaveCDNode", &BlackMarketLayer::m_coolDownNode);
    b.control("EnsureBuyRumBtn", &BlackMarketLayer::onBuyRum);
    b.control("CanncelBtn", &BlackMarketLayer::onCancel);
}

void BlackMarketLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    m_remainingRumSeconds = secondsUntil(market::rumEndTime());
    if (m_remainingRumSeconds <= 0) {
        showRumOffer();
    } else {
        showRumCooldown();
    }
}

void BlackMarketLayer::showRumOffer()
{
    // Neither this method nor showRumCooldown hides the other's node, so only one of them may run
    // per opening, and the layout has to bring both nodes hidden.
    setNodeVisible(m_offerNode.get(), true);
    setNodeText(requiredNodeAtPath(kView, m_offerNode.get(), {kTextTag}), lookUpText("@buyrum_t_1", {}));
    setNodeText(requiredNodeAtPath(kView, m_offerNode.get(), {kRumTag}), rumBonusText());
    setNodeText(requiredNodeAtPath(kView, m_offerNode.get(), {kPriceTag}), std::to_string(market::rumPrice()));
}

void BlackMarketLayer::showRumCooldown()
{
    setNodeVisible(m_coolDownNode.get(), true);
    setNodeText(requiredNodeAtPath(kView, m_coolDownNode.get(), {kTextTag}), lookUpText("@buyrum_f", {}));
    // Stays in this state at zero: the offer shows the next time the market opens.
    CountdownOptions options;
    options.atEnd = CountdownEnd::ShowZero;
    CountdownBinder::attach(this, requiredNodeAtPath(kView, m_coolDownNode.get(), {kCountdownTag}),
                            [this] {
                                // Besides giving the binder its end time, this keeps
                                // m_remainingRumSeconds current; without it the value from opening
                                // would go on blocking onBuyRum after the wait is over.
                                const int end = market::rumEndTime();
                                m_remainingRumSeconds = secondsUntil(end);
                                return end;
                            },
                            options);
}

void BlackMarketLayer::onBuyRum(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Waiting and lacking copper share one message. Copper equal to the price is enough.
    if (m_remainingRumSeconds > 0 || playerRecord().copper < market::rumPrice()) {
        showDialog(lookUpText("@no_resource_7", {}), this);
        return;
    }
    sendRequest("rmarket.buy_rum", JsonCore::Array(), &BlackMarketLayer::onBuyRumReply);
}

void BlackMarketLayer::onBuyRumReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<BlackMarketLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // The bonus is read from the live record once the reply is accepted. Closing comes last, so
    // nothing uses the layer after it.
    showTip(lookUpText("@information_5", {rumBonusText()}));
    closeNow();
}

void BlackMarketLayer::onCancel(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

REGISTER_SCREEN(BlackMarketLayer, nullptr);
