/*
 * Frames the shop's two goods tabs and keeps the visible one's balances current. Loading registers
 * the tabs but chooses none; the first choice waits until the enter transition has finished. From
 * then on the tab buttons choose, and the frame's shown callback refreshes the page that appears.
 */
#include "screens/inventory/ShoppeBGLayer.h"

#include "engine/render/TDMenuItemImage.h"
#include "engine/render/TDSprite.h"
#include "screens/inventory/EquipmentGoodsLayer.h"
#include "screens/inventory/PropertyGoodsLayer.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TabFrame.h"

namespace {

// A tab's currency labels show what the player holds now.
void refreshTab(tide::TDNode* page)
{
    // The two tabs derive from different instantiations of the goods template and so share no
    // goods base to cast to, hence one cast for each. A null page matches neither and is ignored.
    if (auto* props = dynamic_cast<PropertyGoodsLayer*>(page)) {
        props->refreshCurrencyLabels();
    } else if (auto* equipment = dynamic_cast<EquipmentGoodsLayer*>(page)) {
        equipment->refreshCurrencyLabels();
    }
}

}  // namespace

void ShoppeBGLayer::bindings(Bindings<ShoppeBGLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("SelectPropertySprite", &ShoppeBGLayer::m_selectProperty);
    b.member("SelectEquipSprite", &ShoppeBGLayer::m_selectEquip);
    b.member("CloseButton", &ShoppeBGLayer::m_closeButton);
    b.member("PropertyTagButton", &ShoppeBGLayer::m_propertyButton);
    b.member("EquipmentTagButton", &ShoppeBGLayer::m_equipmentButton);
    b.menu("CloseBtn", &ShoppeBGLayer::onClose);
    b.menu("PropertyTagBtn", &ShoppeBGLayer::onPropertyTab);
    b.menu("EquipmentTagBtn", &ShoppeBGLayer::onEquipmentTab);
}

void ShoppeBGLayer::onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader)
{
    m_tabs = TabFrame::attach(this);
    if (m_tabs == nullptr) {
        return;
    }
    m_tabs->addTab(
        kShopTabProperty, [this] { return loadScreen<PropertyGoodsLayer>(this); }, m_selectProperty);
    m_tabs->addTab(
        kShopTabEquipment, [this] { return loadScreen<EquipmentGoodsLayer>(this); }, m_selectEquip);
    m_tabs->setTimelines("in", "out");
    // A purchase refreshes the labels of its own tab only, so the other tab would show old
    // balances without this call. It is set before any tab is chosen, so that it is in place for
    // the first page too.
    m_tabs->setOnShown([](int, tide::TDNode* page) { refreshTab(page); });
}

void ShoppeBGLayer::onEnterTransitionDidFinish()
{
    GameLayer::onEnterTransitionDidFinish();
    // A negative current tab means none was chosen yet. If the callback runs again later, the
    // player's tab is kept instead of jumping back to the props.
    if (m_tabs != nullptr && m_tabs->current() < 0) {
        m_tabs->choose(kShopTabProperty);
    }
}

int ShoppeBGLayer::currentTab() const
{
    return m_tabs != nullptr ? m_tabs->current() : -1;
}

tide::TDNode* ShoppeBGLayer::tabPage(int tab) const
{
    return m_tabs != nullptr ? m_tabs->page(tab) : nullptr;
}

void ShoppeBGLayer::onClose(tide::TDObject* sender)
{
    closeNow();
}

void ShoppeBGLayer::onPropertyTab(tide::TDObject* sender)
{
    if (m_tabs != nullptr) {
        m_tabs->choose(kShopTabProperty);
    }
}

void ShoppeBGLayer::onEquipmentTab(tide::TDObject* sender)
{
    if (m_tabs != nullptr) {
        m_tabs->choose(kShopTabEquipment);
    }
}

REGISTER_SCREEN(ShoppeLayer, nullptr);
