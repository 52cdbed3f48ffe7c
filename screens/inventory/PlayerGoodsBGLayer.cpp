/*
 * Frames the bag's three pages and decides from the opening mode which page comes first and which
 * tab buttons are visible. Loading registers a page loader for each tab with the TabFrame and then
 * chooses one; the menu handlers only pass later choices on to it. The storehouse page also gets a
 * way to report back, and its report closes the bag.
 */
#include "screens/inventory/PlayerGoodsBGLayer.h"

#include "engine/render/TDSprite.h"
#include "screens/inventory/StorehouseLayer.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TabFrame.h"
#include "state/player/PlayerRecord.h"

namespace {

// The award box alone, without the card bag and storehouse buttons.
constexpr int kAwardBoxMode = 2;

}  // namespace

void PlayerGoodsBGLayer::bindings(Bindings<PlayerGoodsBGLayer>& b)
{
    b.member("SelectPackSprite", &PlayerGoodsBGLayer::m_selectPack);
    b.member("SelectStorageSprite", &PlayerGoodsBGLayer::m_selectStorage);
    b.member("SelectAwardSprite", &PlayerGoodsBGLayer::m_selectAward);
    b.member("BackpackButton", &PlayerGoodsBGLayer::m_backpackButton);
    b.member("StorehouseButton", &PlayerGoodsBGLayer::m_storehouseButton);
    b.member("AwardsButton", &PlayerGoodsBGLayer::m_awardsButton);
    b.menu("BackpackBtn", &PlayerGoodsBGLayer::showBackpackTab);
    b.menu("StorehouseBtn", &PlayerGoodsBGLayer::showStorehouseTab);
    b.menu("AwardsBtn", &PlayerGoodsBGLayer::showAwardsTab);
    b.control("CloseBtn", &PlayerGoodsBGLayer::onClose);
}

void PlayerGoodsBGLayer::onStorehouseLeaves(const StorehouseLeaves& /*leaves*/)
{
    closeNow();
}

void PlayerGoodsBGLayer::onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader)
{
    // m_tabs stays null when no frame can be attached, so the methods that use it later test it
    // first.
    m_tabs = TabFrame::attach(this);
    if (m_tabs == nullptr) {
        return;
    }
    // Pages come by name: a tab whose screen is not built stays empty.
    m_tabs->addTab(
        kBagTabBackpack, [this] { return loadNamed("BackpackLayer", this); }, m_selectPack);
    m_tabs->addTab(
        kBagTabStorehouse,
        [this]() -> tide::TDNode* {
            // The page may be null or of another type; the cast then yields null and the page is
            // returned as it is. The result road is set here, before the frame receives the page,
            // so that the bag hears when the storehouse leaves.
            tide::TDNode* page = loadNamed("StorehouseLayer", this);
            if (auto* storehouse = dynamic_cast<HandsResult<StorehouseLeaves>*>(page)) {
                storehouse->setResultRoad(resultTo(this, &PlayerGoodsBGLayer::onStorehouseLeaves));
            }
            return page;
        },
        m_selectStorage);
    m_tabs->addTab(
        kBagTabAwards, [this] { return loadNamed("AwardsLayer", this); }, m_selectAward);

    const int mode = args().mode;
    // Choosing has to follow the addTab calls, since it names one of the tabs they register. Mode
    // 0 gives the storehouse with the first two buttons, mode 2 the award box with only its own
    // button, and mode 1 the award box with the first two buttons.
    m_tabs->choose(mode != 0 ? kBagTabAwards : kBagTabStorehouse);
    const bool awardsOnly = mode == kAwardBoxMode;
    setNodeVisible(m_backpackButton, !awardsOnly);
    setNodeVisible(m_storehouseButton, !awardsOnly);
    setNodeVisible(m_awardsButton, awardsOnly);
}

int PlayerGoodsBGLayer::currentTab() const
{
    return m_tabs != nullptr ? m_tabs->current() : -1;
}

tide::TDNode* PlayerGoodsBGLayer::tabPage(int tab) const
{
    return m_tabs != nullptr ? m_tabs->page(tab) : nullptr;
}

void PlayerGoodsBGLayer::showBackpackTab(tide::TDObject* sender)
{
    if (m_tabs != nullptr) {
        m_tabs->choose(kBagTabBackpack);
    }
}

void PlayerGoodsBGLayer::showStorehouseTab(tide::TDObject* sender)
{
    if (m_tabs != nullptr) {
        m_tabs->choose(kBagTabStorehouse);
    }
}

void PlayerGoodsBGLayer::showAwardsTab(tide::TDObject* sender)
{
    if (m_tabs != nullptr) {
        m_tabs->choose(kBagTabAwards);
    }
}

void PlayerGoodsBGLayer::onClose(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    // In the city: the function menu's award badge (its panel 0, button 7, badge 0) shows while
    // awards wait to be claimed.
    if (tide::TDNode* menu = findOpenScreen("FunctionMenuLayer")) {
        // Also hides the badge once the last award is claimed, as the size is then 0. If the menu
        // is not open there is nothing to update.
        setVisibleAtPath(menu, {0, 7, 0}, playerRecord().awards.getSize() > 0);
    }
    closeNow();
}

namespace {

tide::TDNode* openBagFixture(tide::TDNode* parent)
{
    // Default arguments mean mode 0, so this opens on the storehouse.
    return openScreen<PlayerGoodsBGLayer>(parent, PlayerGoodsBGLayer::Args{});
}

}  // namespace

REGISTER_SCREEN(PlayerGoodsBGLayer, openBagFixture);
