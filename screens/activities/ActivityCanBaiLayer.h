#pragma once

#include "json/JsonValue.h"
#include "net/RecordView.h"
#include "shell/kit/GameLayer.h"

class PopupSlot;
struct RefusedReply;
namespace tide {
class TDLabelTTF;
}

// Worship ("77_huodong_03", a pop-up on the activity board): the description with the visits
// it takes, the player's count of worship days, gold and cash as they were on opening,
// and three of the awards worship may bring, each opening its detail. One worship a day:
// the server answers with the count, or pays the awards when the count turns over. While the
// result is up, the buttons and any tap close it first. Main thread.
class ActivityCanBaiLayer : public GameLayer<ActivityCanBaiLayer> {
public:
    static constexpr char kLayout[] = "77_huodong_03";
    static constexpr char kResultLayout[] = "77_huodong_03_tanchu";
    static constexpr char kRewardLayout[] = "77_huodong_03_jiangli";
    // The reward pop-up's tag and z-order on the screen.
    static constexpr int kRewardTag = 100;
    static void bindings(Bindings<ActivityCanBaiLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;
    // A tap no button took: the reward goes, and the result closes.
    void tdTouchEnded(tide::TDTouch* touch, tide::TDEvent* event) override;

private:
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onWorship(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onItemSelected(tide::TDObject* sender);
    void onWorshipResponse(GameServiceResponse* response);
    void onAlreadyWorshipped(const RefusedReply& reply);

    void showDayCount();
    // The result pop-up with one of its faces: worshipped (true) or already worshipped.
    tide::TDNode* openResult(bool worshipped);
    // The first of the paid awards (the reply notice's "awards"), over the screen until a tap.
    void showReward(const RecordView& paid);

    Retained<tide::TDLabelTTF> m_detailLabel;
    Retained<tide::TDLabelTTF> m_goldLabel;
    Retained<tide::TDLabelTTF> m_cashLabel;
    Retained<tide::TDLabelTTF> m_dayCountLabel;
    PopupSlot* m_result = nullptr;  // a child
};
DEFINE_NAMED_LAYER_LOADER(ActivityCanBaiLayer, "CanBaiLayer");
