#pragma once

#include "shell/kit/GameLayer.h"

// The tavern's pop-up inside the map's pop-up frame (the map builds it for the tavern's upgrade
// mark): the ways on to the tavern page and to summoning. Main thread only.
class PopTavernLayer : public GameLayer<PopTavernLayer, ScreenLayer> {
public:
    static constexpr char kLayout[] = "00_pop_jiuguan";
    static void bindings(Bindings<PopTavernLayer>& b);

private:
    void openTavernInfo(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openSummoning(tide::TDObject* sender, tide::extension::TDControlEvent event);
};
DEFINE_LAYER_LOADER(PopTavernLayer);
