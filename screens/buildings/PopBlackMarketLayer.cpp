/*
 * Shows the market's upgrade and rum states in a small pop-up and sends the player on to larger
 * screens. Once the nodes have loaded, the upgrade and the rum each get a cool-down over their own
 * pair of groups. The rum market and the market page open in the same way: the pop-up is passed as
 * the caller, and the caller's frame closes.
 */
#include "screens/buildings/PopBlackMarketLayer.h"

#include "screens/buildings/BlackMarketLayer.h"
#include "screens/buildings/MarketCooldowns.h"
#include "screens/buildings/MarketInfoLayer.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/ScreenRegistration.h"

namespace {
// On its own, as the map would show it beside the market: centred in the window.
tide::TDNode* openPopBlackMarketFixture(tide::TDNode* parent)
{
    // A null result is passed on to whoever asked for the fixture; only a real pop-up is moved.
    PopBlackMarketLayer* popup = openScreen<PopBlackMarketLayer>(parent);
    if (popup != nullptr) {
        popup->setPosition(480, 320);
    }
    return popup;
}
}  // namespace

void PopBlackMarketLayer::bindings(Bindings<PopBlackMarketLayer>& b)
{
    b.member("MarketUpLvCostLabel", &PopBlackMarketLayer::m_costLabel);
    b.member("MarketUpLvCDLabel", &PopBlackMarketLayer::m_coolDownLabel);
    b.member("MarketRumCDLabel", &PopBlackMarketLayer::m_rumCoolDownLabel);
    // Under the content: the upgrade's idle and cool-down groups, the rum's ready and cooling.
    b.path("IdleGroup", {0, 0});
    b.path("CoolingGroup", {0, 1});
    b.path("RumReadyGroup", {0, 2});
    b.path("RumCoolingGroup", {0, 3});
    // The row is fetched by name here too, as this function is static and can't ask hostRow().
    bindUpgradeButtons(b, *findBuildingHost("PopBlackMarketLayer"));
    b.control("BlackBuyRumBtn", &PopBlackMarketLayer::openRumMarket);
    b.control("BlackMessagesBtn", &PopBlackMarketLayer::openMarketInfo);
    b.control("BlackGainInformationBtn", &PopBlackMarketLayer::onGainInformation);
}

const BuildingHostRow& PopBlackMarketLayer::hostRow() const
{
    static const BuildingHostRow& row = *findBuildingHost("PopBlackMarketLayer");
    return row;
}

void PopBlackMarketLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    loadUpgradeInfo();
    // The order in this list matters: idle group, cooling group, cost label, countdown label.
    attachUpgradeCooldown(CooldownNodes{pathNode("IdleGroup"), pathNode("CoolingGroup"),
                                        m_costLabel.get(), m_coolDownLabel.get()});
    // The returned binder isn't kept: nothing here asks it whether rum is still cooling, as the
    // market page does for its note.
    market::attachRumCooldown(this, pathNode("RumReadyGroup"), pathNode("RumCoolingGroup"), m_rumCoolDownLabel.get());
}

void PopBlackMarketLayer::openRumMarket(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openScreen<BlackMarketLayer>(nullptr, OpenOptions().on(ScreenPlace::ClosingCallerFrame, this));
}

void PopBlackMarketLayer::openMarketInfo(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openScreen<MarketInfoLayer>(nullptr, OpenOptions().on(ScreenPlace::ClosingCallerFrame, this));
}

void PopBlackMarketLayer::onGainInformation(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Nothing to show yet.
}

REGISTER_SCREEN(PopBlackMarketLayer, openPopBlackMarketFixture);
