#pragma once

#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "json/JsonValue.h"
#include "shell/kit/GameLayer.h"

// What an opened box held ("10_beibao_baoxiangneirong"): the player's last awards, up to three
// in large cells side by side, more in rows of three small cells made only while in view. Opened by the storehouse
// (closed by its button) and by the mission box (any tap closes it; the castle experience is
// shown on a line of its own rather than as a cell). Each cell's button shows its award's
// detail. Main thread.
class ShowPackGoodsLayer : public GameLayer<ShowPackGoodsLayer> {
public:
    static constexpr char kLayout[] = "10_beibao_baoxiangneirong";
    // Who opened it.
    static constexpr int kStorehouseMode = 0;
    static constexpr int kMissionBoxMode = 1;
    struct Args {
        int mode = kStorehouseMode;
        static void fields(ArgFields<Args>& f) { f.field("mode", &Args::mode); }
    };

    static void bindings(Bindings<ShowPackGoodsLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    void onViewItem(tide::TDObject* sender);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);

private:
    void showFewAwards();
    void buildAwardList();
    // The small cell of the award at that index of the list's awards, or null.
    tide::TDNode* makeSmallCell(int index);
    void fillLargeCell(int cell, int award);

    HGVList* awardListView = nullptr;  // a child of the panel, for four awards or more
    // The awards the list shows: the player's last awards when it was built.
    JsonCore::Array m_shownAwards;
    Retained<tide::TDNode> m_panel;
    Retained<tide::TDNode> m_fewAwardsCaption;
    Retained<tide::TDNode> m_manyAwardsCaption;
    // The castle experience apart from the cells: the line and its number.
    Retained<tide::TDNode> m_castleExpLine;
    Retained<tide::TDLabelTTF> m_castleExpLabel;
    // The three large cells, tagged 1 to 3.
    Retained<tide::TDNode> m_lessThanTreeGoodsNode;
    Retained<tide::extension::TDControlButton> m_closeButton;
};
DEFINE_LAYER_LOADER(ShowPackGoodsLayer);
