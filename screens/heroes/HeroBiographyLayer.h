#pragma once

#include "screens/heroes/HeroPage.h"
#include "shell/kit/GameLayer.h"

// The hero frame's biography page ("08_yingxiong_zhuanji"): the current hero's description.
// Takes no touches. Main thread.
class HeroBiographyLayer : public GameLayer<HeroBiographyLayer>, public HeroCardPage {
public:
    static constexpr char kLayout[] = "08_yingxiong_zhuanji";
    // The hero shown first.
    using Args = HeroPageArgs;

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // Shows the current hero's description; for a hero the player lacks the text stays.
    void refresh();
};
DEFINE_LAYER_LOADER(HeroBiographyLayer);
