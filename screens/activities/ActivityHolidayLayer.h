#pragma once

#include <map>
#include <string>

#include "shell/kit/GameLayer.h"

class HGVList;

// The holiday exchange ("77_huodong_06"), opened by the activity board in its place: the
// event's period and title picture and a row for each exchange of the player's "holiday"
// activity, in the byte order of the rows' keys, each with its award, the exchanges left and
// its first two costs, the amount held against the amount asked. An exchange is refused on the
// spot while the storehouse or the card bag is full, when no exchange is left or a cost (any of
// them, also past the two shown) is not covered; otherwise the server makes it and every row's
// counts are shown afresh. Main thread.
class ActivityHolidayLayer : public GameLayer<ActivityHolidayLayer> {
public:
    static constexpr char kLayout[] = "77_huodong_06";
    static constexpr char kRowLayout[] = "77_huodong_06_item";
    static void bindings(Bindings<ActivityHolidayLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

private:
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onExchange(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onViewAward(tide::TDObject* sender);
    void onExchangeResponse(GameServiceResponse* response);

    void fillRows();
    tide::TDNode* makeRow(int index, const std::string& key);
    // The exchanges left and the costs of the row of that index, from the record.
    void fillRowCosts(int index);
    // A cost of the row that the player does not hold enough of, told as a tip; true when all
    // are covered.
    bool costsCovered(const std::string& key) const;

    HGVList* m_list = nullptr;  // a child of the screen
    // Each row's key in the holiday's "exchange_list", by the row's index (the key's number - 1).
    std::map<int, std::string> m_rowKeys;
};
DEFINE_LAYER_LOADER(ActivityHolidayLayer);
