#include "screens/buildings/SmithyBGLayer.h"

#include <string>

#include "screens/buildings/SmithyForgeLayer.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "shell/common/ScreenFacets.h"
#include "foundation/ScreenGlobals.h"
#include "foundation/TextLookup.h"
#include "shell/kit/Checks.h"
#include "shell/kit/LinkDataManager.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/PlayerRecord.h"

namespace {
constexpr int kTabBarTag = 0;
constexpr int kForgeTab = 0;
constexpr int kCombineTab = 1;
constexpr int kSelectedLook = 0;
constexpr int kNormalLook = 1;
constexpr int kSmithyBGGuideMarkerTag = 200;

bool artifactUnlocked()
{
    return playerRecord().level >= menuUnlockLevel("artifact");
}
}  // namespace

void SmithyBGLayer::bindings(Bindings<SmithyBGLayer>& b)
{
    b.member("CopperCountLabel", &SmithyBGLayer::m_copperLabel);
    b.member("CashCountLabel", &SmithyBGLayer::m_cashLabel);
    b.menu("ForgeStrengthenBtn", &SmithyBGLayer::onForgeTab);
    b.menu("CombinateArtifactBtn", &SmithyBGLayer::onCombineTab);
    b.control("CloseBtn", &SmithyBGLayer::onClose);
}

void SmithyBGLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    updateCurrencyLabels();
    const bool combineFirst = screenGlobals().mainCity.smithyOpensOnCombineTab != 0;
    markTab(kForgeTab, !combineFirst);
    markTab(kCombineTab, combineFirst);
    LinkDataManager::sharedLinkDataManager()->beginLink(this);
}

void SmithyBGLayer::onEnterTransitionDidFinish()
{
    GameLayer<SmithyBGLayer, SecondZOrderBaseLayer>::onEnterTransitionDidFinish();
    setNodeVisible(combineMarker(), false);
    if (screenGlobals().mainCity.smithyOpensOnCombineTab != 0) {
        loadCombine();
        return;
    }
    loadForge();
    // The combine tab's marker leads on once the forge's own guide is done.
    GuideDoor* guide = door<GuideDoor>();
    if (artifactUnlocked() && guide->isUnfinished(GuideKind::kCombination)) {
        setNodeVisible(combineMarker(), !guide->isUnfinished(GuideKind::kSmithy));
    }
}

void SmithyBGLayer::updateCurrencyLabels()
{
    setNodeText(m_copperLabel.get(), std::to_string(playerRecord().copper));
    setNodeText(m_cashLabel.get(), std::to_string(playerRecord().cash));
}

void SmithyBGLayer::onForgeTab(tide::TDObject* /*sender*/)
{
    markTab(kForgeTab, true);
    markTab(kCombineTab, false);
    if (m_combine != nullptr && m_combine->isVisible()) {
        m_combine->setVisible(false);
    }
    if (auto* forge = dynamic_cast<SmithyForgeLayer*>(m_forge)) {
        forge->setVisible(true);
        forge->fillEquipmentList();
        forge->showSelectedEquipment(nullptr);
        return;
    }
    loadForge();
}

void SmithyBGLayer::onCombineTab(tide::TDObject* /*sender*/)
{
    const int unlockLevel = menuUnlockLevel("artifact");
    if (playerRecord().level < unlockLevel) {
        showTip(lookUpText("@castle_unlock15", {std::to_string(unlockLevel)}));
        return;
    }
    setNodeVisible(combineMarker(), false);
    markTab(kCombineTab, true);
    markTab(kForgeTab, false);
    if (m_forge != nullptr && m_forge->isVisible()) {
        m_forge->setVisible(false);
    }
    if (m_combine != nullptr) {
        m_combine->setVisible(true);
        return;
    }
    loadCombine();
}

void SmithyBGLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    LinkDataManager* links = LinkDataManager::sharedLinkDataManager();
    if (dynamic_cast<SmithyBGLayer*>(links->getSourceNode()) != nullptr) {
        links->clearIfBackAtOrigin();
    }
    // Only the city's map has the smithy's guide hint; it recomputes it from the guides.
    if (CityMapView* map = findScreenFacet<CityMapView>()) {
        map->refreshBuildingStates();
    }
    closeNow();
}

void SmithyBGLayer::markTab(int tab, bool selected)
{
    tide::TDNode* node = nodeAtPath(getChildByTag(kTabBarTag), {tab});
    if (node == nullptr) {
        return;
    }
    tide::TDNode* selectedLook = node->getChildByTag(kSelectedLook);
    if (selected) {
        setNodeVisible(selectedLook, true);
        setNodeVisible(node->getChildByTag(kNormalLook), false);
    } else if (selectedLook != nullptr && selectedLook->isVisible()) {
        selectedLook->setVisible(false);
        setNodeVisible(node->getChildByTag(kNormalLook), true);
    }
}

tide::TDNode* SmithyBGLayer::combineMarker()
{
    return nodeAtPath(getChildByTag(kTabBarTag), {kCombineTab, kSmithyBGGuideMarkerTag});
}

void SmithyBGLayer::loadForge()
{
    // A page that failed to load is tried again on the next tap of its tab.
    m_forge = loadNamed("SmithyForgeLayer", this);
    placeScreen(m_forge, this, OpenOptions().on(ScreenPlace::PageOfParent));
}

void SmithyBGLayer::loadCombine()
{
    m_combine = loadNamed("SmithyCombineLayer", this);
    placeScreen(m_combine, this, OpenOptions().on(ScreenPlace::PageOfParent));
}

REGISTER_SCREEN(SmithyBGLayer, nullptr);
