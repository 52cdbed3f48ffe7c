#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/TDTouch.h"
#include "json/JsonValue.h"
#include "screens/city/NewbieGuideLayer.h"
#include "shell/kit/ScreenLayer.h"
#include "state/player/PlayerRecord.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FileSandbox.h"

namespace guide_test {

// The guide kind the fixture's guide table fills ("guide_new_main_01") and its steps:
// 1 "pop" (voice "voice_1"), 2 "touch" on the box (480, 320) at size 1.25 (voice "voice_2"),
// 3 "drag" from (300, 200) towards (500, 260) (voice "voice_3"), 4 "touch" at size 10,
// 5 "dialog" ("talk_1"); a skip jumps to step 3. Each step's id is 10 + its number.
constexpr int kGuide = 2;
constexpr char kGuideName[] = "guide_new_main_01";
// A second guide of one "touch" step.
constexpr int kOtherGuide = 7;
constexpr char kOtherGuideName[] = "guide_formation3";

// The guide table above, as the table loader builds it.
JsonCore::Value fixtureGuides();

// A plain layer under everything that takes every touch the layers above let through.
class TouchCatcher : public ScreenLayer {
public:
    static TouchCatcher* create();
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;
    int caught = 0;

protected:
    std::optional<TouchRegistration> touchRegistration() const override;
};

// The guide's overlay on the headless context, over a resource root of its own: the overlay's
// layout is a small fixture whose highlight frame is 100 x 50 points (children by the real
// layout's tags, hands and bubbles as plain nodes, the moving hand resting at (5, -5)), beside
// the built message box and the guide's voices as short tones. The guide is installed as the
// guide door, the player is in the guides with no progress, texts read as the test sets them
// (else as their keys).
class GuideTest : public tide::test::ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static PlayerRecord& player();
    static void setProgress(const std::string& guideName, int stepsDone);
    // The overlay when it is up.
    static NewbieGuideLayer* overlay() { return NewbieGuideLayer::existingLayer(); }
    // The overlay showing the kind's step (made when none is up).
    static NewbieGuideLayer* showGuide(int guideKind = kGuide);
    // Whether the voice file (under "res/sound/guide/") was played since it was last unloaded.
    bool voicePlayed(const std::string& voice) const;
    void forgetVoices();
    // A finger down and up at a point in design points (origin bottom left), as a player's.
    void tapAt(float x, float y);
    // Whether a node is there and visible.
    static bool shown(tide::TDNode* node) { return node != nullptr && node->isVisible(); }
    // The node at the tag path under the overlay's member.
    static tide::TDNode* hand(int tag);
    static tide::TDNode* hint(int tag);
    static std::string hintText(int tag);

    tide::test::FileSandbox sandbox;
    std::map<std::string, std::string> texts;
    TouchCatcher* catcher = nullptr;  // borrowed: on the scene
};

}  // namespace guide_test
