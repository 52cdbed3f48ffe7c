/*
 * Fills the smithy's page from the player's record and the building config, and leads on to the
 * smithy frame. Loading reads the upgrade data, writes level and description, then gives the
 * upgrade, speed-up, cost and countdown nodes to the shared building code, which also gets its
 * buttons bound here. The forge and combine buttons both end in openFrame and differ in the tab
 * number they pass, but combining first has to pass a level check.
 */
#include "screens/buildings/SmithyInfoLayer.h"

#include <string>

#include "screens/buildings/SmithyBGLayer.h"
#include "foundation/TextLookup.h"
#include "shell/kit/Checks.h"
#include "shell/kit/CityBuildings.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "data/BuildingTables.h"

void SmithyInfoLayer::bindings(Bindings<SmithyInfoLayer>& b)
{
    b.member("CoinLabel", &SmithyInfoLayer::m_costLabel);
    b.member("SpeedUpCoolLabel", &SmithyInfoLayer::m_coolDownLabel);
    b.member("SmithyLevelLabel", &SmithyInfoLayer::m_levelLabel);
    b.member("SmithyDesc", &SmithyInfoLayer::m_descLabel);
    b.member("UpLevelNode", &SmithyInfoLayer::m_upLevelNode);
    b.member("SpeedNode", &SmithyInfoLayer::m_speedNode);
    b.control("SmithyInfoCloseBtn", &SmithyInfoLayer::onCloseButton);
    // The lookup result is dereferenced at once, so the host table must hold a row under this
    // exact name; hostRow looks up the same one.
    bindUpgradeButtons(b, *findBuildingHost("SmithyInfoLayer"));
    b.control("SmithyInfoForgeBtn", &SmithyInfoLayer::openForge);
    b.control("SmithyInfoCombinateBtn", &SmithyInfoLayer::openCombine);
}

const BuildingHostRow& SmithyInfoLayer::hostRow() const
{
    // Looked up on the first call and kept as a reference, so the row has to stay in place for as
    // long as the program runs.
    static const BuildingHostRow& row = *findBuildingHost("SmithyInfoLayer");
    return row;
}

void SmithyInfoLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // A level without a row reads as no cost (logged), as the pop-up shows it.
    loadUpgradeInfo();
    setNodeText(m_levelLabel.get(), "LV " + std::to_string(RecordView(playerRecord->smithy)["lv"].asInt()));
    setNodeText(m_descLabel.get(), lookUpText(RecordView(BuildingSmithyConfigTable)["desc"].asText()));
    // The order of these four matters: the two nodes share one type and so do the two labels, so a
    // swapped pair would still compile and show the cost where the countdown belongs.
    attachUpgradeCooldown(CooldownNodes{m_upLevelNode.get(), m_speedNode.get(), m_costLabel.get(),
                                        m_coolDownLabel.get()});
}

void SmithyInfoLayer::onCloseButton(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

void SmithyInfoLayer::openForge(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openFrame(0);
}

void SmithyInfoLayer::openCombine(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    const int unlockLevel = menuUnlockLevel("artifact");
    // Reaching the unlock level is enough: with an unlock level of 30, a player at 29 gets the tip
    // and one at 30 gets the artifact tab.
    if (::playerRecord().level < unlockLevel) {
        showTip(lookUpText("@castle_unlock15", {std::to_string(unlockLevel)}));
        return;
    }
    openFrame(1);
}

void SmithyInfoLayer::openFrame(int combineTab)
{
    SmithyBGLayer::Args frame;
    frame.combineTab = combineTab;
    openScreen<SmithyBGLayer>(nullptr, frame, OpenOptions().on(ScreenPlace::ReplacingCaller, this));
}

REGISTER_SCREEN(SmithyInfoLayer, nullptr);
