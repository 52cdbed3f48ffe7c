/*
 * Fills the lab's page once, when its layout has loaded: level and description are written as
 * plain text, while two cool-down attachments take over the groups and labels that change with
 * time. bindings() gives the groups their names as paths, and onNodeLoaded asks for them by those
 * names, so the two must agree. The page is left either for the research screen or by closing.
 */
#include "screens/buildings/LabInfoLayer.h"

#include <string>

#include "data/BuildingTables.h"
#include "screens/buildings/LabLayer.h"
#include "foundation/TextLookup.h"
#include "shell/kit/CityBuildings.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/ScreenRegistration.h"

void LabInfoLayer::bindings(Bindings<LabInfoLayer>& b)
{
    b.member("LabUpLvCDLabel", &LabInfoLayer::m_coolDownLabel);
    b.member("LabUpLvCostLabel", &LabInfoLayer::m_costLabel);
    b.member("ResearchUpLvCDLabel", &LabInfoLayer::m_researchLabel);
    b.member("CurLevelLabel", &LabInfoLayer::m_levelLabel);
    b.member("LabDesLabel", &LabInfoLayer::m_descLabel);
    // Under the content: the upgrade's idle and cool-down groups, the research's cool-down.
    b.path("IdleGroup", {0, 0});
    b.path("CoolingGroup", {0, 1});
    b.path("ResearchGroup", {0, 3});
    // The table must hold a row under this name, as the result is dereferenced at once; hostRow()
    // relies on the same row.
    bindUpgradeButtons(b, *findBuildingHost("LabInfoLayer"));
    b.control("CloseBtn", &LabInfoLayer::onCloseButton);
    b.control("LabResearchBtn", &LabInfoLayer::openLabResearch);
}

const BuildingHostRow& LabInfoLayer::hostRow() const
{
    // Looked up on the first call only, then shared by every instance of the page.
    static const BuildingHostRow& row = *findBuildingHost("LabInfoLayer");
    return row;
}

void LabInfoLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    loadUpgradeInfo();
    const int level = building_upgrade::buildingLevel(kBuildingLab, *playerRecord);
    setNodeText(m_levelLabel.get(), "lv" + std::to_string(level));
    setNodeText(m_descLabel.get(), lookUpText(RecordView(BuildingLabConfigTable)["desc"].asText(), {}));
    attachUpgradeCooldown(
        CooldownNodes{pathNode("IdleGroup"), pathNode("CoolingGroup"), m_costLabel.get(), m_coolDownLabel.get()});
    // The research cool-down: its group shows only while one runs.
    CooldownGroupBinder::attach(
        this, CooldownNodes{nullptr, pathNode("ResearchGroup"), nullptr, m_researchLabel.get()},
        [] { return ::playerRecord().labResearchEndTime; }, std::string());
}

void LabInfoLayer::openLabResearch(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // No arguments are passed: the lab screen opens on its research tab in any case.
    openScreen<LabLayer>(nullptr, OpenOptions().on(ScreenPlace::ReplacingCaller, this));
}

void LabInfoLayer::onCloseButton(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

REGISTER_SCREEN(LabInfoLayer, nullptr);
