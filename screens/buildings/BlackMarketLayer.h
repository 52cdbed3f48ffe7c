#pragma once

#include "engine/core/TDNode.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

class GameServiceResponse;

// The rum market over the city: one rum purchase for copper ("rmarket.buy_rum"), or, while the
// rum cools down, the time until the next one. Which of the two it shows is chosen when it
// opens and kept while it stays open. A tap on it, Cancel or a purchase closes it. Main thread
// only.
class BlackMarketLayer : public GameLayer<BlackMarketLayer, PopBaseLayer> {
public:
    static constexpr char kLayout[] = "14_heishi";
    static void bindings(Bindings<BlackMarketLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

private:
    void showRumOffer();
    void showRumCooldown();
    void onBuyRum(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onCancel(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onBuyRumReply(GameServiceResponse* response);

    Retained<tide::TDNode> m_offerNode;
    Retained<tide::TDNode> m_coolDownNode;
    // The seconds left of the rum cool-down when it opened, then as its countdown last saw them.
    int m_remainingRumSeconds = 0;
};
DEFINE_LAYER_LOADER(BlackMarketLayer);
