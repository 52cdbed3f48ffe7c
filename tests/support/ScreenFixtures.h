#pragma once

#include <gtest/gtest.h>

#include "engine/core/TDDirector.h"
#include "engine/core/TDLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/GameLayer.h"

namespace tide::test {

// A window-sized frame around a pop-up, as the city's frame holds a building's pop-up: it closes
// (removed with clean-up) when the pop-up asks it to.
class PopupFrame : public TDLayer, public ClosableFrame {
public:
    static PopupFrame* create()
    {
        auto* frame = new PopupFrame();
        frame->init();
        frame->autorelease();
        return frame;
    }
    void closeFrame() override { removeFromParentAndCleanup(true); }
};

// The pop-up opened on parent and centred in the window, as the city shows a building's pop-up;
// null, and the test failed, when it did not open.
template <typename Popup>
Popup* openCentred(TDNode* parent)
{
    Popup* popup = openScreen<Popup>(parent);
    EXPECT_NE(nullptr, popup) << "the pop-up did not open";
    if (popup != nullptr) {
        const TDSize window = TDDirector::sharedDirector()->getWinSize();
        popup->setPosition(window.width / 2, window.height / 2);
    }
    return popup;
}

}  // namespace tide::test
