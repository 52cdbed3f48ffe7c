#pragma once

#include "engine/layouts/TDControlSlider.h"
#include "engine/render/TDLabelTTF.h"
#include "shell/kit/GameLayer.h"

class GameServiceResponse;

// Paid enlisting over the city: a slider chooses how many soldiers to buy, one copper each, up
// to the copper held and the soldiers missing as they were when it opened; Enlist sends
// "rtavern.pay_enlist". Modal. Main thread only.
class TavernEnlistLayer : public GameLayer<TavernEnlistLayer, ScreenLayer> {
public:
    static constexpr char kLayout[] = "04_zhengzhaoshuishou";
    static void bindings(Bindings<TavernEnlistLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

private:
    // The count the slider stands at, whole soldiers, never below 0.
    int chosenCount() const;
    void onSliderChanged(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onSliderCancelled(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onEnlist(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onCancel(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onPaidEnlistReply(GameServiceResponse* response);

    Retained<tide::TDLabelTTF> m_soldiersLabel;
    Retained<tide::TDLabelTTF> m_countLabel;
    Retained<tide::TDLabelTTF> m_costLabel;
    tide::extension::TDControlSlider* m_slider = nullptr;  // a child
    // The soldiers when it opened: the reply's gain is counted from them.
    int m_soldiersAtOpen = 0;
};
DEFINE_LAYER_LOADER(TavernEnlistLayer);
