#pragma once

#include "engine/core/TDLayer.h"
#include "shell/common/ScreenFacets.h"

namespace tide::test {

// The city's function menu as a closing screen finds it on the scene: counts the badge refreshes.
class MenuBadgesStandIn : public TDLayer, public FunctionMenuBadges {
public:
    static MenuBadgesStandIn* create()
    {
        auto* layer = new MenuBadgesStandIn();
        layer->init();
        layer->autorelease();
        return layer;
    }
    void refreshBadges() override { ++refreshed; }
    void refreshLineupBadges() override {}
    int refreshed = 0;
};

}  // namespace tide::test
