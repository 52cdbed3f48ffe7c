/*
 * Fills the market page when its nodes have loaded and then leaves it to binders. Loading sets the
 * level and description once, hands the upgrade's groups and labels to the shared upgrade code,
 * and attaches two rum binders: one switches the ready and cooling groups, the other hides the
 * waiting note. The note's binder relies on the first, so that one has to exist before it runs.
 */
#include "screens/buildings/MarketInfoLayer.h"

#include <string>

#include "data/BuildingTables.h"
#include "screens/buildings/BlackMarketLayer.h"
#include "screens/buildings/MarketCooldowns.h"
#include "foundation/TextLookup.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TimeBinders.h"

void MarketInfoLayer::bindings(Bindings<MarketInfoLayer>& b)
{
    b.member("CurLevelLabel", &MarketInfoLayer::m_levelLabel);
    b.member("MarketDesLabel", &MarketInfoLayer::m_descLabel);
    b.member("MarketUpLvCostLabel", &MarketInfoLayer::m_costLabel);
    b.member("MarketUpLvCDLabel", &MarketInfoLayer::m_coolDownLabel);
    b.member("MarketRumCDLabel", &MarketInfoLayer::m_rumCoolDownLabel);
    // Under the content: the upgrade's idle and cool-down groups, the rum's ready and cooling
    // groups and the note shown while it cools down.
    b.path("IdleGroup", {0, 0});
    b.path("CoolingGroup", {0, 1});
    b.path("RumReadyGroup", {0, 2});
    b.path("RumCoolingGroup", {0, 3});
    b.path("RumNote", {0, 5});
    bindUpgradeButtons(b, *findBuildingHost("MarketInfoLayer"));
    b.control("MarketInfoBuyRumBtn", &MarketInfoLayer::openRumMarket);
    b.control("MarketGainInformationBtn", &MarketInfoLayer::onGainInformation);
    b.control("CloseBtn", &MarketInfoLayer::onClose);
}

const BuildingHostRow& MarketInfoLayer::hostRow() const
{
    // Looked up on the first call and shared by later ones. The result is dereferenced at once, so
    // the table must hold a row under exactly this name.
    static const BuildingHostRow& row = *findBuildingHost("MarketInfoLayer");
    return row;
}

void MarketInfoLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    loadUpgradeInfo();
    const int level = RecordView(playerRecord->market)["lv"].asInt();
    setNodeText(m_levelLabel.get(), "lv" + std::to_string(level));
    setNodeText(m_descLabel.get(), lookUpText(RecordView(BuildingMarketConfigTable)["desc"].asText(), {}));
    attachUpgradeCooldown(
        CooldownNodes{pathNode("IdleGroup"), pathNode("CoolingGroup"), m_costLabel.get(), m_coolDownLabel.get()});
    // Attached ahead of the note's binder, whose callback takes a null m_rumCooldown to mean ready
    // and would hide the note.
    m_rumCooldown =
        market::attachRumCooldown(this, pathNode("RumReadyGroup"), pathNode("RumCoolingGroup"), m_rumCoolDownLabel.get());
    m_rumNote = RefreshBinder::attach(this, [this] { hideRumNoteWhenReady(); });
}

void MarketInfoLayer::hideRumNoteWhenReady()
{
    // Brings the cool-down up to date first, so the note doesn't lag behind the groups if its own
    // refresh runs before theirs.
    if (m_rumCooldown != nullptr) {
        m_rumCooldown->tickNow();
    }
    if (m_rumCooldown == nullptr || !m_rumCooldown->isCooling()) {
        setNodeVisible(pathNode("RumNote"), false);
        // m_rumNote stays null until attach has returned, so a call from inside attach must not
        // use it.
        if (m_rumNote != nullptr) {
            m_rumNote->stop();
        }
    }
}

void MarketInfoLayer::openRumMarket(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openScreen<BlackMarketLayer>(nullptr, OpenOptions().on(ScreenPlace::ReplacingCaller, this));
}

void MarketInfoLayer::onGainInformation(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Nothing to show yet.
}

void MarketInfoLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

REGISTER_SCREEN(MarketInfoLayer, nullptr);
