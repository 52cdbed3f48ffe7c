// Every registered screen left by each way out the kit and the game give it: its own close or
// back button (then its frame closing under whatever stayed), and the scene replaced under it
// (then, for a screen a jump link holds, put back on the new scene as the city puts it back).
// After each, the touch dispatcher holds no handler of a node that is not running on the
// running scene, and a screen put back answers with every button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/ScreenProbe.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDLayer.h"
#include "engine/core/TDTouchDispatcher.h"
#include "engine/core/TDTouchHandler.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/LinkDataManager.h"
#include "shell/kit/ScreenRegistration.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FixtureData.h"

namespace {

using ExitLines = std::vector<std::string>;

// A close or back button of the screen's table that shows, or null.
tide::TDNode* closeButtonOf(tide::TDNode* screen)
{
    auto* names = dynamic_cast<BoundNames*>(screen);
    if (names == nullptr) {
        return nullptr;
    }
    for (const std::string& name : names->callbackNames()) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower.find("close") == std::string::npos && name != "BackBtn") {
            continue;
        }
        for (tide::TDNode* node : names->boundNodes(name)) {
            if (isShown(node)) {
                return node;
            }
        }
    }
    return nullptr;
}

class ScreenExitTest : public tide::test::ScreenTest, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        tide::test::loadDemoData();
        entry = ScreenCatalogue::shared().find(GetParam());
        ASSERT_NE(nullptr, entry);
    }
    void TearDown() override
    {
        LinkDataManager::sharedLinkDataManager()->clear();
        ScreenTest::TearDown();
    }

    // The screen opened in a frame of its own (a plain layer on the scene), shown a moment.
    tide::TDNode* openInFrame(tide::TDLayer*& holder)
    {
        holder = tide::TDLayer::create();
        scene->addChild(holder);
        tide::TDNode* screen = entry->openFixture(holder);
        EXPECT_NE(nullptr, screen) << "layout " << entry->layout << " did not open";
        seconds(0.3f);
        return screen;
    }
    // One line per touch handler whose node is not running on the running scene.
    ExitLines strayHandlers() const
    {
        ExitLines lines;
        tide::TDTouchDispatcher* dispatcher = director->getTouchDispatcher();
        for (tide::TDArray* handlers : {dispatcher->getTargetedHandlers(), dispatcher->getStandardHandlers()}) {
            for (tide::TDObject* object : *handlers) {
                auto* node = dynamic_cast<tide::TDNode*>(static_cast<tide::TDTouchHandler*>(object)->getDelegate());
                if (node == nullptr) {
                    continue;
                }
                tide::TDNode* root = node;
                while (root->getParent() != nullptr) {
                    root = root->getParent();
                }
                if (!node->isRunning() || root != director->getRunningScene()) {
                    lines.push_back(screen_detail::typeName(typeid(*node)) +
                                    (node->isRunning() ? " on a tree the director does not show" : " not running"));
                }
            }
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    const ScreenEntry* entry = nullptr;
};

TEST_P(ScreenExitTest, LeftByEachWayOutItLeavesNoTouchHandlerOffTheRunningScene)
{
    // Its own close or back button, then its frame closing under what stayed (the screen
    // itself when it has no such button, or a pop-up the button opened).
    tide::TDLayer* holder = nullptr;
    tide::TDNode* screen = openInFrame(holder);
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(ExitLines{}, strayHandlers()) << "while open";
    if (tide::TDNode* close = closeButtonOf(screen)) {
        press(close);
        seconds(0.5f);
        EXPECT_EQ(ExitLines{}, strayHandlers()) << "closed by its own button";
    }
    holder->removeFromParentAndCleanup(true);
    frame();
    EXPECT_EQ(ExitLines{}, strayHandlers()) << "its frame closed under it";
    scene->removeAllChildrenWithCleanup(true);
    LinkDataManager::sharedLinkDataManager()->clear();

    // The scene replaced under it, as a jump to a chapter replaces the city.
    screen = openInFrame(holder);
    ASSERT_NE(nullptr, screen);
    screen->retain();
    tide::TDScene* next = tide::TDScene::create();
    director->replaceScene(next);
    frame();
    ASSERT_EQ(next, director->getRunningScene());
    scene = next;
    EXPECT_EQ(ExitLines{}, strayHandlers()) << "the scene replaced under it";

    // A screen a jump link holds comes back on the new scene, as it was.
    if (LinkDataManager::sharedLinkDataManager()->getSourceNode() == screen) {
        if (screen->getParent() != nullptr) {
            screen->removeFromParentAndCleanup(false);
        }
        scene->addChild(screen);
        seconds(0.3f);
        EXPECT_EQ(ExitLines{}, strayHandlers()) << "put back";
        EXPECT_EQ(ExitLines{}, deadControls(screen)) << "put back, buttons that do not take a touch";
        screen->removeFromParentAndCleanup(true);
        frame();
        EXPECT_EQ(ExitLines{}, strayHandlers()) << "put back, then closed";
    }
    screen->release();
}

INSTANTIATE_TEST_SUITE_P(Registered, ScreenExitTest, testing::ValuesIn(ScreenCatalogue::shared().names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
