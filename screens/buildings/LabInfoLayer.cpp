#include "screens/buildings/LabInfoLayer.h"

#include <string>

#include "data/BuildingTables.h"
#include "shell/common/ScreenCatalogue.h"
#include "foundation/TextLookup.h"
#include "shell/kit/CityBuildings.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/ScreenRegistration.h"

namespace {
// Under the content (tag 0): the idle group, the cool-down group and the research group.
constexpr int kLabInfoContentTag = 0;
constexpr int kLabInfoIdleGroupTag = 0;
constexpr int kLabInfoCoolingGroupTag = 1;
constexpr int kResearchGroupTag = 3;
}  // namespace

void LabInfoLayer::bindings(Bindings<LabInfoLayer>& b)
{
    b.member("LabUpLvCDLabel", &LabInfoLayer::m_coolDownLabel);
    b.member("LabUpLvCostLabel", &LabInfoLayer::m_costLabel);
    b.member("ResearchUpLvCDLabel", &LabInfoLayer::m_researchLabel);
    b.member("CurLevelLabel", &LabInfoLayer::m_levelLabel);
    b.member("LabDesLabel", &LabInfoLayer::m_descLabel);
    bindUpgradeButtons(b, *findBuildingHost("LabInfoLayer"));
    b.control("CloseBtn", &LabInfoLayer::onCloseButton);
    b.control("LabResearchBtn", &LabInfoLayer::openLabResearch);
}

const BuildingHostRow& LabInfoLayer::hostRow() const
{
    static const BuildingHostRow& row = *findBuildingHost("LabInfoLayer");
    return row;
}

void LabInfoLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    loadUpgradeInfo();
    const int level = building_upgrade::buildingLevel(kBuildingLab, *playerRecord);
    setNodeText(m_levelLabel.get(), "lv" + std::to_string(level));
    setNodeText(m_descLabel.get(), lookUpText(RecordView(BuildingLabConfigTable)["desc"].asText(), {}));
    tide::TDNode* content = getChildByTag(kLabInfoContentTag);
    attachUpgradeCooldown(CooldownNodes{requiredNodeAtPath(kView, content, {kLabInfoIdleGroupTag}),
                                        requiredNodeAtPath(kView, content, {kLabInfoCoolingGroupTag}),
                                        m_costLabel.get(), m_coolDownLabel.get()});
    // The research cool-down: its group shows only while one runs.
    CooldownGroupBinder::attach(
        this,
        CooldownNodes{nullptr, requiredNodeAtPath(kView, content, {kResearchGroupTag}), nullptr, m_researchLabel.get()},
        [] { return ::playerRecord().labResearchEndTime; }, std::string());
}

void LabInfoLayer::openLabResearch(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openNamed("LabLayer", nullptr, ScreenArgs(), OpenOptions().on(ScreenPlace::ReplacingCaller, this));
}

void LabInfoLayer::onCloseButton(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

REGISTER_SCREEN(LabInfoLayer, nullptr);
