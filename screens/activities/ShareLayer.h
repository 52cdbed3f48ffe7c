#pragma once

#include "engine/render/TDLabelTTF.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ReplyTable.h"

class HGVList;

// The share pop-up ("35_meirifenxiang", opened over a screen worth sharing once its picture is
// saved): the share targets of the share table in key order, each handing the saved picture to
// the messaging app, and the amount of the day's first-share award. When the app reports a
// completed share, the open pop-up (the app was opened from it) asks the server for the day's
// award ("share.day_award") and shows what it paid; other answers ask nothing. Main thread.
class ShareLayer : public GameLayer<ShareLayer> {
public:
    static constexpr char kLayout[] = "35_meirifenxiang";
    static constexpr char kRowLayout[] = "35_meirifenxiang_fudong";
    static void bindings(Bindings<ShareLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // Asks for the day's award; its reply is shown while the pop-up is open.
    void requestDayAward();

    HGVList* targetList() const { return m_list; }

private:
    void onShareTarget(tide::TDObject* sender);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onDayAward(GameServiceResponse* response);
    void showShareOk(const RefusedReply& reply);
    void fillTargets();

    Retained<tide::TDLabelTTF> m_firstShareLabel;
    HGVList* m_list = nullptr;  // a child of the list holder
};
DEFINE_LAYER_LOADER(ShareLayer);
