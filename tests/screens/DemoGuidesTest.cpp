// The shipped guides against the shipped layouts: every "touch" or "drag" step of guide.xml
// highlights what it names. Each step is listed with the screen it is shown over and the
// control it leads to; that screen is opened on its built layout over the demo's data, and
// the step's touch box (as the overlay measures it) must be centred on the control, shown, with
// its hint's bubble on the screen and clear of the box. A step the list does not name fails:
// a highlight nobody checked may cover nothing. (The new player's road, city_guide, plays the
// first guide to its end with a tap on each highlight.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "data/GuideTables.h"
#include "screens/city/NewbieGuide.h"
#include "screens/city/NewbieGuideLayer.h"
#include "screens/pvp/MeatWithEnemyLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/views/CardStrip.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FixtureData.h"

namespace {

using tide::TDNode;
using tide::TDPoint;
using tide::TDRect;
using tide::TDSize;

// Where a guide's step leads: the screen it is shown over, and the control under its box
// (for a drag, its source) and under a drag's target box.
struct StepTarget {
    const char* guide;
    int step;
    const char* screen;
    std::function<TDNode*(TDNode* screen)> control;
    std::function<TDNode*(TDNode* screen)> dragTarget;
};

// The node a kit name stands for (Screen.NAME, NAME#TAG), as a road's press finds it.
TDNode* byName(const std::string& text)
{
    NodeName name;
    std::string error;
    TDNode* node = parseNodeName(text, name) ? findNamedNode(name, error) : nullptr;
    if (node == nullptr) {
        ADD_FAILURE() << text << ": " << error;
    }
    return node;
}

// The node behind the name once the encounter's opening has revealed its enemies and buttons.
TDNode* revealed(TDNode* encounter, const char* name)
{
    if (auto* opened = dynamic_cast<MeatWithEnemyLayer*>(encounter)) {
        opened->onIntroFinished();
    }
    return byName(name);
}

// The dragged slot of a card of the screen's strip.
TDNode* stripCard(TDNode* screen, int index)
{
    for (tide::TDObject* child : *screen->getChildren()) {
        if (auto* strip = dynamic_cast<CardStrip*>(child)) {
            return nodeAtPath(strip->cellAt(index), {0, 100, index});
        }
    }
    return nullptr;
}

const std::vector<StepTarget>& stepTargets()
{
    static const std::vector<StepTarget> targets = {
        // The first guide, which the city starts for a new player.
        {"guide_new_main_01", 2, "CityBGLayer",
         [](TDNode*) { return byName("CityBGLayer.BuildingsMenu#1"); }, {}},
        {"guide_new_main_01", 3, "CardsGroupLayer",
         [](TDNode*) { return byName("CardsGroupLayer.CloseBtn"); }, {}},
        {"guide_new_main_01", 4, "FunctionMenuLayer", [](TDNode* menu) { return nodeAtPath(menu, {0, 2, 99}); }, {}},
        {"guide_new_main_01", 5, "LineupLayer",
         [](TDNode*) { return byName("LineupLayer.EnsureButton"); }, {}},
        // The formation guide of the line-up: a card of the strip onto the first place, then Done.
        {"guide_formation3", 1, "LineupLayer", [](TDNode* lineup) { return stripCard(lineup, 0); },
         [](TDNode*) { return byName("LineupLayer.Positions01Droppable"); }},
        {"guide_formation3", 2, "LineupLayer",
         [](TDNode*) { return byName("LineupLayer.EnsureButton"); }, {}},
        // The raid's encounter guide, over the demo player's last encounter: an enemy and the
        // fight once the opening has revealed them, the decision's fight, the raided target.
        {"guide_raid_event", 1, "MeatWithEnemyLayer",
         [](TDNode* encounter) { return revealed(encounter, "MeatWithEnemyLayer.ChooseEnemyBtn#0"); }, {}},
        {"guide_raid_event", 2, "MeatWithEnemyLayer",
         [](TDNode* encounter) { return revealed(encounter, "MeatWithEnemyLayer.StartBattleButton"); }, {}},
        {"guide_raid_event", 3, "EnsureBattleTypeLayer",
         [](TDNode*) {
             setNodeVisible(byName("EnsureBattleTypeLayer.StartBattleNode"), true);
             return byName("EnsureBattleTypeLayer.EnsureStartBattleButton");
         },
         {}},
        {"guide_raid_event", 4, "DockChooseTargetLayer",
         [](TDNode*) { return nodeAtPath(byName("DockChooseTargetLayer.TargetsNode"), {1, 1, 0}); }, {}},
    };
    return targets;
}

// A node's box in the screen's points.
TDRect worldRect(TDNode* node)
{
    const TDRect local = node->boundingBox();
    TDNode* parent = node->getParent();
    const TDPoint low = parent != nullptr ? parent->convertToWorldSpace(local.origin) : local.origin;
    const TDPoint high = parent != nullptr ? parent->convertToWorldSpace(TDPoint(local.getMaxX(), local.getMaxY()))
                                           : TDPoint(local.getMaxX(), local.getMaxY());
    return TDRect(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x), std::abs(high.y - low.y));
}

std::string rectText(const TDRect& rect)
{
    return "(" + std::to_string(static_cast<int>(rect.origin.x)) + ", " + std::to_string(static_cast<int>(rect.origin.y)) +
           ") " + std::to_string(static_cast<int>(rect.size.width)) + " x " +
           std::to_string(static_cast<int>(rect.size.height));
}

// The square the overlay's frame covers at a box size, centred on the step's box.
TDRect highlightBox(const RecordView& area, const char* x, const char* y, const char* size, const TDSize& frame)
{
    const float scale = static_cast<float>(area[size].asDouble());
    const TDPoint centre(static_cast<float>(area[x].asInt()), static_cast<float>(area[y].asInt()));
    return TDRect(centre.x - frame.width * scale / 2, centre.y - frame.height * scale / 2, frame.width * scale,
                  frame.height * scale);
}

class DemoGuidesTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        tide::test::loadDemoData();
    }

    // The overlay's frame and a hint's bubble, as the built layout draws them.
    void measureOverlay()
    {
        NewbieGuideLayer* guide = NewbieGuideLayer::sharedNewbieGuideLayer();
        ASSERT_NE(nullptr, guide);
        ASSERT_NE(nullptr, guide->getHighLightSprite());
        frameSize = guide->getHighLightSprite()->getContentSize();
        TDNode* bubble = nodeAtPath(guide->getArrowDirectionNode(), {NewbieGuideLayer::kTouchHintTag, 0});
        ASSERT_NE(nullptr, bubble);
        bubbleSize = bubble->getContentSize();
        guide->removeFromParentAndCleanup(true);
    }

    TDNode* openOver(const char* screenName)
    {
        TDNode* screen = loadNamed(screenName, scene);
        if (screen != nullptr) {
            scene->addChild(screen);
            frames(10);  // lists fill a row a frame
        }
        return screen;
    }

    void expectOn(const char* what, TDNode* control, const TDRect& box)
    {
        ASSERT_NE(nullptr, control) << what << ": no such control on the screen";
        EXPECT_TRUE(isShown(control)) << what << ": the control is hidden";
        const TDRect target = worldRect(control);
        const TDPoint centre(box.getMidX(), box.getMidY());
        EXPECT_TRUE(target.containsPoint(centre))
            << what << ": the box " << rectText(box) << " is not centred on the control at " << rectText(target);
    }

    void expectBubbleBeside(const RecordView& area, const char* x, const char* y, const TDRect& box)
    {
        const TDPoint at(static_cast<float>(area[x].asInt()), static_cast<float>(area[y].asInt()));
        const TDRect bubble(at.x - bubbleSize.width / 2, at.y - bubbleSize.height / 2, bubbleSize.width,
                            bubbleSize.height);
        EXPECT_TRUE(bubble.getMinX() >= 0 && bubble.getMinY() >= 0 && bubble.getMaxX() <= 960 && bubble.getMaxY() <= 640)
            << "the hint's bubble " << rectText(bubble) << " leaves the screen";
        EXPECT_FALSE(bubble.intersectsRect(box)) << "the hint's bubble " << rectText(bubble) << " covers the box "
                                                 << rectText(box);
    }

    TDSize frameSize;
    TDSize bubbleSize;
};

TEST_F(DemoGuidesTest, EveryHighlightOfTheShippedGuidesLiesOnWhatItsStepNames)
{
    measureOverlay();
    ASSERT_EQ(100.0f, frameSize.width) << "guide.xml's boxes are sized for a frame of 100 points";
    ASSERT_NE(GuideTable.getEnd(), GuideTable.find("guide_new_main_01")) << "the shipped guide table is loaded";

    std::set<std::string> checked;
    for (const StepTarget& target : stepTargets()) {
        const std::string stepName = std::string(target.guide) + " step " + std::to_string(target.step);
        SCOPED_TRACE(stepName);
        checked.insert(stepName);
        const RecordView step = guideStep(target.guide, target.step);
        const std::string type = step["type"].asText();
        ASSERT_TRUE(type == "touch" || type == "drag") << "the step is a " << type;
        const RecordView area = step[type];

        scene->removeAllChildrenWithCleanup(true);
        TDNode* screen = openOver(target.screen);
        ASSERT_NE(nullptr, screen) << target.screen << " did not open";
        const TDRect box = highlightBox(area, "box_x", "box_y", "box_size", frameSize);
        expectOn("box", target.control(screen), box);
        if (type == "touch") {
            expectBubbleBeside(area, "text_x", "text_y", box);
        } else {
            ASSERT_TRUE(static_cast<bool>(target.dragTarget)) << "a drag step names where the card goes";
            const TDRect second = highlightBox(area, "box2_x", "box2_y", "box2_size", frameSize);
            expectOn("target box", target.dragTarget(screen), second);
            expectBubbleBeside(area, "hand_rot_x", "hand_rot_y", box);
            EXPECT_FLOAT_EQ(second.getMidX(), static_cast<float>(area["hand_rot_moveto_x"].asInt()));
            EXPECT_FLOAT_EQ(second.getMidY(), static_cast<float>(area["hand_rot_moveto_y"].asInt()))
                << "the hand moves towards the target";
        }
    }

    // Every step that highlights something is among them.
    for (auto it = GuideTable.getBegin(); it != GuideTable.getEnd(); ++it) {
        const std::string& guide = it->first;
        for (int number = 1; number <= guideStepCount(guide); ++number) {
            const std::string type = guideStep(guide, number)["type"].asText();
            if (type == "touch" || type == "drag") {
                EXPECT_EQ(1u, checked.count(guide + " step " + std::to_string(number)))
                    << guide << " step " << number << " highlights a spot nobody checks";
            }
        }
    }
}

}  // namespace
