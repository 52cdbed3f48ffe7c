#pragma once

#include <set>
#include <vector>

#include "tests/screens/buildings/BuildingsTestSupport.h"
#include "tests/support/ScreenFixtures.h"

namespace buildings_test {

// The city's pop-up frame as a building pop-up sees it.
using TestFrame = tide::test::PopupFrame;

// Building tests with pop-ups opened inside a frame.
class BuildingPagesTest : public BuildingsTest {
protected:
    template <typename Popup>
    Popup* openPopupInFrame()
    {
        popupFrame = TestFrame::create();
        scene->addChild(popupFrame);
        return tide::test::openCentred<Popup>(popupFrame);
    }
    template <typename Screen>
    Screen* openOnScene() const
    {
        for (tide::TDObject* child : *scene->getChildren()) {
            if (auto* screen = dynamic_cast<Screen*>(child)) {
                return screen;
            }
        }
        return nullptr;
    }

    TestFrame* popupFrame = nullptr;
};

}  // namespace buildings_test
