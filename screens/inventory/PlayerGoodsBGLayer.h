#pragma once

#include "engine/render/TDSprite.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

class TabFrame;
struct StorehouseLeaves;

// The bag: a modal full-screen frame holding the player's possessions in three tabs, the card
// bag ("BackpackLayer"), the storehouse ("StorehouseLayer") and the award box ("AwardsLayer"),
// each loaded by name the first time it is chosen and then only shown or hidden. Its opener
// names the mode: 0 opens on the storehouse with the card bag beside it, 2 on the award box
// alone (any other on the award box with the other tabs). Closing refreshes the city menu's
// award badge; the screen below refreshes the rest when it is uncovered. Layout "10_beibao".
class PlayerGoodsBGLayer : public GameLayer<PlayerGoodsBGLayer, SecondZOrderBaseLayer>, public ClosableFrame {
public:
    static constexpr char kLayout[] = "10_beibao";
    struct Args {
        int mode = 0;
        static void fields(ArgFields<Args>& f) { f.field("mode", &Args::mode); }
    };
    static void bindings(Bindings<PlayerGoodsBGLayer>& b);

    // The tabs' ids.
    enum BagTab { kBagTabBackpack = 0, kBagTabStorehouse = 1, kBagTabAwards = 2 };

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    // The tab shown now, -1 before the first.
    int currentTab() const;
    // The tab's page once loaded, else null.
    tide::TDNode* tabPage(int tab) const;
    // A page opening a screen in place of the bag (the storehouse's smithy) closes it.
    void closeFrame() override { closeNow(); }

private:
    // The storehouse leaves for a smithy there is none of here: the bag closes.
    void onStorehouseLeaves(const StorehouseLeaves& leaves);
    void showBackpackTab(tide::TDObject* sender);
    void showStorehouseTab(tide::TDObject* sender);
    void showAwardsTab(tide::TDObject* sender);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);

    Retained<tide::TDSprite> m_selectPack;
    Retained<tide::TDSprite> m_selectStorage;
    Retained<tide::TDSprite> m_selectAward;
    Retained<tide::TDNode> m_backpackButton;
    Retained<tide::TDNode> m_storehouseButton;
    Retained<tide::TDNode> m_awardsButton;
    // A child of the frame.
    TabFrame* m_tabs = nullptr;
};
DEFINE_LAYER_LOADER(PlayerGoodsBGLayer);
