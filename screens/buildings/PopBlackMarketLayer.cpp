#include "screens/buildings/PopBlackMarketLayer.h"

#include "shell/common/ScreenCatalogue.h"
#include "screens/buildings/MarketCooldowns.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/ScreenRegistration.h"

namespace {
// Under the content (tag 0): the upgrade's idle and cool-down groups (the rum's are 2 and 3).
constexpr int kPopBlackMarketContentTag = 0;
constexpr int kPopBlackMarketIdleGroupTag = 0;
constexpr int kPopBlackMarketCoolingGroupTag = 1;

// On its own, as the map would show it beside the market: centred in the window.
tide::TDNode* openPopBlackMarketFixture(tide::TDNode* parent)
{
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
    tide::TDNode* content = getChildByTag(kPopBlackMarketContentTag);
    attachUpgradeCooldown(CooldownNodes{requiredNodeAtPath(kView, content, {kPopBlackMarketIdleGroupTag}),
                                        requiredNodeAtPath(kView, content, {kPopBlackMarketCoolingGroupTag}),
                                        m_costLabel.get(), m_coolDownLabel.get()});
    market::attachRumCooldown(kView, this, content, m_rumCoolDownLabel.get());
}

void PopBlackMarketLayer::openRumMarket(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openNamed("BlackMarketLayer", nullptr, ScreenArgs(), OpenOptions().on(ScreenPlace::ClosingCallerFrame, this));
}

void PopBlackMarketLayer::openMarketInfo(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openNamed("MarketInfoLayer", nullptr, ScreenArgs(), OpenOptions().on(ScreenPlace::ClosingCallerFrame, this));
}

void PopBlackMarketLayer::onGainInformation(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Nothing to show yet.
}

REGISTER_SCREEN(PopBlackMarketLayer, openPopBlackMarketFixture);
