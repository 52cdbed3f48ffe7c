#pragma once

#include "json/JsonValue.h"
#include "shell/kit/GameLayer.h"

class HGVList;
namespace tide::extension {
class TDControlButton;
}

// The opening bag ("34_kaifulibao", on the activity board): a gift for each login day of a new
// server, one row per day of the days' reward table with its awards and a claim button that is
// not ready yet, ready or spent as the player's "login_bag" says. The rows are built one a frame
// behind the wait indicator; then the list scrolls to the first ready day. A claim checks that
// the awards fit the bags (the storehouse first) and asks the server; once paid, its row shows
// the gift taken and the awards float up. Main thread.
class OpenServerBaglayer : public GameLayer<OpenServerBaglayer> {
public:
    static constexpr char kLayout[] = "34_kaifulibao";
    static constexpr char kRowLayout[] = "34_kaifulibao_fudong";
    static void bindings(Bindings<OpenServerBaglayer>& b);

    // A day's claim, as "login_bag" holds it.
    enum DayState { kNotYet = 0, kReady = 1, kTaken = 2 };

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

private:
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClaim(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onViewAward(tide::TDObject* sender);
    void onClaimResponse(GameServiceResponse* response);

    tide::TDNode* makeRow(int index);
    void addRow(tide::TDNode* row, int index);
    // The claim group of the day's row as the state asks; another state changes nothing.
    void setRowState(int day, int state);
    void scrollToFirstReadyDay();

    Retained<tide::extension::TDControlButton> m_closeButton;
    HGVList* m_list = nullptr;  // a child of the screen
};
DEFINE_LAYER_LOADER(OpenServerBaglayer);
