#pragma once

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "shell/kit/GameLayer.h"

class GameServiceResponse;
class RankList;

// The ladder's ranking over the hall: the player's own standing (the rank with its marker, or
// the text for the unnumbered ranks from 500 on, his name, level and main card) above the top of
// the ladder from "rmatch.rank_list", medals for the first three places, the rows made only
// while in view. Main thread only.
class HighRankingLayer : public GameLayer<HighRankingLayer> {
public:
    static constexpr char kLayout[] = "39_tianti_paiming";
    static constexpr char kRowLayout[] = "39_tianti_paiming_qiansan";

    static void bindings(Bindings<HighRankingLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // The list of ranked players (a child); null when it could not be made.
    RankList* rankList() const { return m_rankList; }

private:
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onRankList(GameServiceResponse* response);
    void fillHeader();

    RankList* m_rankList = nullptr;
    Retained<tide::extension::TDControlButton> CloseButton;
    // The player's own header.
    Retained<tide::TDNode> MyRankMarker;
    Retained<tide::TDLabelTTF> MyRankLabel;
    Retained<tide::TDLabelTTF> MyNameLabel;
    Retained<tide::TDLabelTTF> MyLevelLabel;
    Retained<tide::TDNode> MyCardHolder;
};
DEFINE_LAYER_LOADER(HighRankingLayer);
