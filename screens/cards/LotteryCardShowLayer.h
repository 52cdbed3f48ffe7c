#pragma once

#include <map>
#include <string>

#include "engine/layouts/HGVList.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

struct CardRow;

// The preview of a summon slot over the summon screen: every card its deck can yield, rarest
// (lowest rate) first, five to a row in a scroll list; a tap on a card opens its information.
// Only its close button closes it. Main thread.
class LotteryCardShowLayer : public GameLayer<LotteryCardShowLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "06_xinzhaohuan_yulan";
    static constexpr char kItemLayout[] = "99_item_small_no_drag";
    static constexpr int kCardsPerRow = 5;
    struct Args {
        // The summon slot whose deck is shown (none when empty).
        std::string slotKey;
        static void fields(ArgFields<Args>& f) { f.field("slotKey", &Args::slotKey); }
    };
    static void bindings(Bindings<LotteryCardShowLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    static void fillDeckItem(tide::TDNode* item, const CardRow& row);

    HGVList* getDeckList() const { return m_deckList; }
    // The card keys by deck index, in the order shown.
    const std::map<int, std::string>& getCardKeys() const { return m_cardKeys; }

    void onDeckItem(tide::TDObject* sender);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);

private:
    // Fills the list with the deck of the slot; mode 0 is the only one (any other leaves it
    // empty).
    void showDeck(int mode, const std::string& slotKey);
    HGVList* m_deckList = nullptr;  // a child
    std::map<int, std::string> m_cardKeys;
};
DEFINE_LAYER_LOADER(LotteryCardShowLayer);
