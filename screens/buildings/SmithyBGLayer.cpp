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
    // The tab bar: a tab per page with its selected and normal looks, the combine tab with the
    // combination guide's marker.
    b.path("ForgeTab", {0, kForgeTab});
    b.path("ForgeTabSelected", {0, kForgeTab, kSelectedLook});
    b.path("ForgeTabNormal", {0, kForgeTab, kNormalLook});
    b.path("CombineTab", {0, kCombineTab});
    b.path("CombineTabSelected", {0, kCombineTab, kSelectedLook});
    b.path("CombineTabNormal", {0, kCombineTab, kNormalLook});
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
    addTabs();
    LinkDataManager::sharedLinkDataManager()->beginLink(this);
}

void SmithyBGLayer::addTabs()
{
    m_tabs = TabFrame::attach(this);
    if (m_tabs == nullptr) {
        return;
    }
    // A page that failed to load is tried again on the next tap of its tab.
    m_tabs->addTab(
        kForgeTab,
        [this] {
            return openScreen<SmithyForgeLayer>(this, SmithyForgeLayer::Args{args().preselectedItemId},
                                                OpenOptions().on(ScreenPlace::PageOfParent));
        },
        pathNode("ForgeTabSelected"), pathNode("ForgeTabNormal"));
    m_tabs->addTab(
        kCombineTab,
        [this] {
            return openForResult<SmithyCombineLayer>(this, resultTo(this, &SmithyBGLayer::onCurrencySpent),
                                                     OpenOptions().on(ScreenPlace::PageOfParent));
        },
        pathNode("CombineTabSelected"), pathNode("CombineTabNormal"));
}

void SmithyBGLayer::onCurrencySpent(const SmithyCurrencySpent& /*spent*/)
{
    updateCurrencyLabels();
}

void SmithyBGLayer::onEnterTransitionDidFinish()
{
    GameLayer<SmithyBGLayer, SecondZOrderBaseLayer>::onEnterTransitionDidFinish();
    // A frame put back by a jump's way home enters again: it keeps the tab the player left, with
    // what was open on its page.
    if (m_tabs != nullptr && m_tabs->current() != -1) {
        return;
    }
    setNodeVisible(combineMarker(), false);
    if (m_tabs == nullptr) {
        return;
    }
    if (args().combineTab != 0) {
        m_tabs->choose(kCombineTab);
        return;
    }
    m_tabs->choose(kForgeTab);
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

tide::TDNode* SmithyBGLayer::forgePage() const
{
    return m_tabs != nullptr ? m_tabs->page(kForgeTab) : nullptr;
}

tide::TDNode* SmithyBGLayer::combinePage() const
{
    return m_tabs != nullptr ? m_tabs->page(kCombineTab) : nullptr;
}

void SmithyBGLayer::onForgeTab(tide::TDObject* /*sender*/)
{
    if (m_tabs == nullptr) {
        return;
    }
    // A forge page already there lists the equipment afresh: a merge may have changed it.
    auto* forge = dynamic_cast<SmithyForgeLayer*>(forgePage());
    m_tabs->choose(kForgeTab);
    if (forge != nullptr) {
        forge->fillEquipmentList();
        forge->showSelectedEquipment(nullptr);
    }
}

void SmithyBGLayer::onCombineTab(tide::TDObject* /*sender*/)
{
    const int unlockLevel = menuUnlockLevel("artifact");
    if (playerRecord().level < unlockLevel) {
        showTip(lookUpText("@castle_unlock15", {std::to_string(unlockLevel)}));
        return;
    }
    setNodeVisible(combineMarker(), false);
    if (m_tabs != nullptr) {
        m_tabs->choose(kCombineTab);
    }
}

void SmithyBGLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    LinkDataManager* links = LinkDataManager::sharedLinkDataManager();
    if (dynamic_cast<SmithyBGLayer*>(links->getSourceNode()) != nullptr) {
        links->clearIfBackAtOrigin();
    }
    closeNow();
}

tide::TDNode* SmithyBGLayer::combineMarker()
{
    return pathNode("CombineTabMarker");
}

REGISTER_SCREEN(SmithyBGLayer, nullptr);
