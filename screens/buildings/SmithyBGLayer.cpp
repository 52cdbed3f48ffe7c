#include "screens/buildings/SmithyBGLayer.h"

#include <string>

#include "screens/buildings/SmithyCombineLayer.h"
#include "screens/buildings/SmithyForgeLayer.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "shell/kit/Checks.h"
#include "shell/kit/LinkDataManager.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/PlayerRecord.h"

namespace {
constexpr int kForgeTab = 0;
constexpr int kCombineTab = 1;
// In each tab: its selected look and its normal look.
constexpr int kSelectedLook = 0;
constexpr int kNormalLook = 1;

bool artifactUnlocked()
{
    return playerRecord().level >= menuUnlockLevel("artifact");
}
}  // namespace

void SmithyBGLayer::bindings(Bindings<SmithyBGLayer>& b)
{
    b.member("CopperCountLabel", &SmithyBGLayer::m_copperLabel);
    b.member("CashCountLabel", &SmithyBGLayer::m_cashLabel);
    // The tab bar: a tab per page, the combine tab with the combination guide's marker.
    b.path("ForgeTab", {0, kForgeTab});
    b.path("CombineTab", {0, kCombineTab});
    b.path("CombineTabMarker", {0, kCombineTab, 200});
    b.menu("ForgeStrengthenBtn", &SmithyBGLayer::onForgeTab);
    b.menu("CombinateArtifactBtn", &SmithyBGLayer::onCombineTab);
    b.control("CloseBtn", &SmithyBGLayer::onClose);
    // What a page spends (a forge, a merge) reaches the labels through the record.
    b.observe("play_base_value_change", &SmithyBGLayer::onBaseValuesChanged);
}

void SmithyBGLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    updateCurrencyLabels();
    const bool combineFirst = args().combineTab != 0;
    markTab(kForgeTab, !combineFirst);
    markTab(kCombineTab, combineFirst);
    LinkDataManager::sharedLinkDataManager()->beginLink(this);
}

void SmithyBGLayer::onEnterTransitionDidFinish()
{
    GameLayer<SmithyBGLayer, SecondZOrderBaseLayer>::onEnterTransitionDidFinish();
    setNodeVisible(combineMarker(), false);
    if (args().combineTab != 0) {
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

void SmithyBGLayer::onBaseValuesChanged(tide::TDObject* /*object*/)
{
    updateCurrencyLabels();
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
    closeNow();
}

void SmithyBGLayer::markTab(int tab, bool selected)
{
    tide::TDNode* node = pathNode(tab == kCombineTab ? "CombineTab" : "ForgeTab");
    tide::TDNode* selectedLook = nodeAtPath(node, {kSelectedLook});
    if (selected) {
        setNodeVisible(selectedLook, true);
        setVisibleAtPath(node, {kNormalLook}, false);
    } else if (selectedLook != nullptr && selectedLook->isVisible()) {
        selectedLook->setVisible(false);
        setVisibleAtPath(node, {kNormalLook}, true);
    }
}

tide::TDNode* SmithyBGLayer::combineMarker()
{
    return pathNode("CombineTabMarker");
}

void SmithyBGLayer::loadForge()
{
    // A page that failed to load is tried again on the next tap of its tab.
    m_forge = openScreen<SmithyForgeLayer>(this, SmithyForgeLayer::Args{args().preselectedItemId},
                                           OpenOptions().on(ScreenPlace::PageOfParent));
}

void SmithyBGLayer::loadCombine()
{
    m_combine = openScreen<SmithyCombineLayer>(this, OpenOptions().on(ScreenPlace::PageOfParent));
}

REGISTER_SCREEN(SmithyBGLayer, nullptr);
