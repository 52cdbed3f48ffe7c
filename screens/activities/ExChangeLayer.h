#pragma once

#include "shell/kit/GameLayer.h"

// The exchange activity ("77_huodong_04", on the activity board, which hands it {"mode": 1}):
// the player's cash and gold as they were on opening, and in mode 1 the description and the
// three awards of the operations table's first action. It sends no request; its add button
// tells why the storehouse stays as it is. Closes through its "out" timeline when the layout has
// one. Main thread.
class ExChangeLayer : public GameLayer<ExChangeLayer> {
public:
    static constexpr char kLayout[] = "77_huodong_04";
    struct Args {
        int mode = 0;
        static void fields(ArgFields<Args>& f) { f.field("mode", &Args::mode); }
    };
    static void bindings(Bindings<ExChangeLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

private:
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onExchangeItem(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onAddReward(tide::TDObject* sender, tide::extension::TDControlEvent event);

    // What the opener's mode shows: the award panel in mode 1, the second panel otherwise.
    void showMode(int mode);
};
DEFINE_LAYER_LOADER(ExChangeLayer);
