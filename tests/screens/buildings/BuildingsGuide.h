#pragma once

#include <set>
#include <vector>

#include "tests/screens/buildings/BuildingsTestSupport.h"
#include "tests/support/ScreenFixtures.h"

namespace buildings_test {

// A guide whose unfinished and armed kinds a test sets, recording the kinds it was asked to
// continue.
class RecordingGuide : public OverlayGuide {
public:
    bool isUnfinished(int kind) override { return unfinished.count(kind) != 0; }
    bool isArmed(int kind) override { return armed.count(kind) != 0; }
    void continueGuide(int kind, bool /*playVoice*/) override { continued.push_back(kind); }

    std::set<int> unfinished;
    std::set<int> armed;
    std::vector<int> continued;
};

// The city's pop-up frame as a building pop-up sees it.
using TestFrame = tide::test::PopupFrame;

// Building tests with the recording guide and pop-ups opened inside a frame.
class BuildingPagesTest : public BuildingsTest {
protected:
    void SetUp() override
    {
        BuildingsTest::SetUp();
        installDoor<GuideDoor>(&recordingGuide);
    }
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

    RecordingGuide recordingGuide;
    TestFrame* popupFrame = nullptr;
};

}  // namespace buildings_test
