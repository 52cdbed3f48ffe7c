#pragma once

#include "engine/layouts/TDControlButton.h"
#include "shell/kit/GameLayer.h"

class RankList;

// The arena's season ranking over the room: the player's own standing (name, season score, win
// rate, rank and main card) above the ranked players of the last "rarena.rank_list" reply, which
// the room keeps in the arena load data. Only the rows in view are made; the screen sends nothing.
// Main thread only.
class ArenaRandingLayer : public GameLayer<ArenaRandingLayer> {
public:
    static constexpr char kLayout[] = "18_jingjichang_paiming";
    static constexpr char kRowLayout[] = "18_jingjichang_paiming_item";

    static void bindings(Bindings<ArenaRandingLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // The list of ranked players (a child); null when it could not be made.
    RankList* rankList() const { return m_rankList; }

private:
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void fillHeader();

    RankList* m_rankList = nullptr;
    Retained<tide::extension::TDControlButton> CloseButton;
    Retained<tide::TDNode> MyRankingNode;
};
DEFINE_LAYER_LOADER(ArenaRandingLayer);
