#pragma once

#include <string>

#include "engine/core/TDGeometry.h"
#include "json/JsonValue.h"
#include "shell/kit/GameLayer.h"

// The small detail box a long press opens beside an award, item, piece of equipment, card or
// list of affections ("08_tongyong_tanchu"). Calling order: show, placeBeside, then exactly
// one fill, which sizes the box from the anchor placeBeside chose and keeps it 40 points
// inside any screen edge it would cross. The next touch anywhere removes it and goes on to
// the handlers behind it. Keys without table rows and ids the player lacks show empty texts
// and fallback pictures after one log line. Main thread.
class LongPressPopLayer : public GameLayer<LongPressPopLayer> {
public:
    static constexpr char kLayout[] = "08_tongyong_tanchu";
    static void bindings(Bindings<LongPressPopLayer>& b);

    // Loads the box with the parent as owner and adds it to the parent at z-order and tag
    // 1001; null when the layout cannot be read.
    static LongPressPopLayer* show(tide::TDNode* parent);

    // Beside the target: corner 1 to 4 picks the side (0, what every screen passes, picks
    // the side facing the screen's middle).
    void placeBeside(tide::TDNode* target, int corner);
    // Panels 0 to 6 hidden.
    void hideAllPanels();
    void showTextDetail(const std::string& text);
    void showItemDetail(const std::string& itemKey);
    // itemId > 0: the player's item, whose key is written into itemKey; 0: the table item.
    void showEquipmentDetail(int itemId, std::string& itemKey);
    // cardId > 0: the player's card, whose key is written into cardKey; 0: the table row.
    void showCardDetail(int cardId, std::string& cardKey);
    // An award {"type", "key"}: the panel of its kind; nothing for an unknown kind.
    void showAwardDetail(const JsonCore::Value& award);
    // Affections [{"love", "lock_state"}], active ones (lock_state 2) in green with a gold star.
    void showLoveDetail(const JsonCore::Array& list);
    // The panel's background takes the size; the box moves to keep its anchored edge and
    // stays inside the screen.
    void fitPanel(const tide::TDSize& size, int panel);

    void onEnterTransitionDidFinish() override;
    // Any touch closes the box (it is not swallowed).
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;
};
DEFINE_LAYER_LOADER(LongPressPopLayer);
