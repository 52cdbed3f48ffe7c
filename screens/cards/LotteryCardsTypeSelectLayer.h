#pragma once

#include <string>

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "screens/cards/SummonSlots.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ScreenResult.h"

// The choice between one card and ten of "slot_4" over the summon screen: the price of each,
// the one-card price replaced by a free mark while a free draw is ready, and the slot's draw
// counter. The summon screen hands it the slot in its Args. Its buttons hand the draw asked for
// back to the summon screen that opened it and close it. Main thread.
class LotteryCardsTypeSelectLayer : public GameLayer<LotteryCardsTypeSelectLayer, SecondZOrderBaseLayer>,
                                    public HandsResult<summon_slots::DrawAsked> {
public:
    static constexpr char kLayout[] = "06_xinzhaohuan_leixingxuanze";
    struct Args {
        // The summon slot chosen on the summon screen.
        std::string slotKey;
        static void fields(ArgFields<Args>& f) { f.field("slotKey", &Args::slotKey); }
    };
    static void bindings(Bindings<LotteryCardsTypeSelectLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    // The draw counter and the free mark, from the record; the summon screen calls it after
    // every draw reply.
    void refreshState();
    // Free draws ready on the chosen slot.
    int freeDrawsLeft() const;

    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onOneCard(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onTenCards(tide::TDObject* sender, tide::extension::TDControlEvent event);

private:
    void fillCosts();

    Retained<tide::extension::TDControlButton> m_closeButton;
    Retained<tide::extension::TDControlButton> m_oneCardButton;
    Retained<tide::extension::TDControlButton> m_tenCardButton;
    Retained<tide::TDNode> m_oneCardCost;
    Retained<tide::TDNode> m_oneCardCostIcon;
    Retained<tide::TDLabelTTF> m_oneCardCostLabel;
    Retained<tide::TDNode> m_oneCardFree;
    Retained<tide::TDNode> m_tenCardCost;
    Retained<tide::TDNode> m_tenCardCostIcon;
    Retained<tide::TDLabelTTF> m_tenCardCostLabel;
    Retained<tide::TDNode> m_markedDrawBadge;
    Retained<tide::TDNode> m_drawCounter;
};
DEFINE_LAYER_LOADER(LotteryCardsTypeSelectLayer);
