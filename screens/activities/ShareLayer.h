#pragma once

#include "engine/render/TDLabelTTF.h"
#include "shell/kit/GameLayer.h"

class HGVList;

// The share pop-up ("35_meirifenxiang", opened over a screen worth sharing once its picture is
// saved): the share targets of the share table in key order, each handing the saved picture to
// the messaging app, and the amount of the day's first-share award. The pop-up asks for no award
// itself: a completed share's award is asked for and shown by the share-award service
// (shell/kit/ShareAwardService.h), which outlives the pop-up. Main thread.
class ShareLayer : public GameLayer<ShareLayer> {
public:
    static constexpr char kLayout[] = "35_meirifenxiang";
    static constexpr char kRowLayout[] = "35_meirifenxiang_fudong";
    static void bindings(Bindings<ShareLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    HGVList* targetList() const { return m_list; }

private:
    void onShareTarget(tide::TDObject* sender);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void fillTargets();

    Retained<tide::TDLabelTTF> m_firstShareLabel;
    HGVList* m_list = nullptr;  // a child of the list holder
};
DEFINE_LAYER_LOADER(ShareLayer);
