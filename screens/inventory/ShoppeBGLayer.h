#pragma once

#include "engine/render/TDMenuItemImage.h"
#include "engine/render/TDSprite.h"
#include "shell/kit/GameLayer.h"

class TabFrame;

// The shop: a modal frame holding the goods tabs, props and equipment, loaded the first time
// each is chosen and switched with the tabs' own "out" and "in" timelines. It always opens on
// the props. Catalogue and layout name "ShoppeLayer" ("11_shangdian"); openers hand it nothing.
class ShoppeBGLayer : public GameLayer<ShoppeBGLayer> {
public:
    static constexpr char kLayout[] = "11_shangdian";
    static void bindings(Bindings<ShoppeBGLayer>& b);

    // The tabs' ids.
    enum ShopTab { kShopTabProperty = 0, kShopTabEquipment = 1 };

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // The props tab loads and shows when the frame is in place.
    void onEnterTransitionDidFinish() override;

    // The tab shown now (or coming in when a switch waits for the last one's "out").
    int currentTab() const;
    // The tab's page once loaded, else null.
    tide::TDNode* tabPage(int tab) const;

private:
    void onClose(tide::TDObject* sender);
    void onPropertyTab(tide::TDObject* sender);
    void onEquipmentTab(tide::TDObject* sender);

    Retained<tide::TDSprite> m_selectProperty;
    Retained<tide::TDSprite> m_selectEquip;
    Retained<tide::TDMenuItemImage> m_closeButton;
    Retained<tide::TDMenuItemImage> m_propertyButton;
    Retained<tide::TDMenuItemImage> m_equipmentButton;
    // A child of the frame.
    TabFrame* m_tabs = nullptr;
};
DEFINE_NAMED_LAYER_LOADER(ShoppeBGLayer, "ShoppeLayer");
// The shop frame's name for its layouts and every area that sells: the catalogue registers it
// under this name.
using ShoppeLayer = ShoppeBGLayer;
