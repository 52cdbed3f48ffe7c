// Handlers left behind by nodes that are not on the running scene: never called, dropped with one
// log line, and the touch goes on to the handlers after them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDScene.h"
#include "engine/core/TDSet.h"
#include "engine/core/TDTouchDispatcher.h"
#include "engine/platform/TDEGLView.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PooledTest.h"

namespace tide {
namespace {

// A node that takes every touch offered, one at a time or as a set, and counts them.
class CountingNode : public TDNode, public TDTouchDelegate {
public:
    static CountingNode* create()
    {
        auto* node = new CountingNode();
        node->autorelease();
        return node;
    }
    bool tdTouchBegan(TDTouch* /*touch*/, TDEvent* /*event*/) override
    {
        ++began;
        return true;
    }
    void tdTouchesBegan(TDSet* /*touches*/, TDEvent* /*event*/) override { ++began; }
    int began = 0;
};

class TDTouchDispatcherStaleTest : public test::PooledTest {
protected:
    void SetUp() override
    {
        PooledTest::SetUp();
        ASSERT_NE(test::HeadlessGL::surface(), nullptr);
        director = TDDirector::sharedDirector();
        director->setOpenGLView(test::HeadlessGL::makeView());
        scene = TDScene::create();
        director->runWithScene(scene);
        director->drawScene();
        ASSERT_EQ(scene, director->getRunningScene());
        dispatcher = director->getTouchDispatcher();
    }

    void touchDown()
    {
        auto* touch = new TDTouch();
        touch->autorelease();
        touch->setTouchInfo(1, 100, 100);
        auto* touches = new TDSet();
        touches->autorelease();
        touches->addObject(touch);
        dispatcher->touchesBegan(touches, nullptr);
        dispatcher->touchesCancelled(touches, nullptr);
    }

    TDDirector* director = nullptr;
    TDScene* scene = nullptr;
    TDTouchDispatcher* dispatcher = nullptr;
};

TEST_F(TDTouchDispatcherStaleTest, AHandlerOfANodeOffTheRunningSceneIsDroppedWithALineAndTheTouchGoesOn)
{
    struct Case {
        const char* what;
        bool standard;
        // Puts the node where it is not on the running scene.
        std::function<void(CountingNode* node, TDNode* elsewhere)> place;
    };
    const Case cases[] = {
        {"never entered", false, [](CountingNode*, TDNode*) {}},
        {"left the scene without unregistering", false,
         [this](CountingNode* node, TDNode*) {
             scene->addChild(node);
             scene->removeChild(node, true);
         }},
        {"running in a tree the director does not show", false,
         [](CountingNode* node, TDNode* elsewhere) { elsewhere->addChild(node); }},
        {"a standard handler, never entered", true, [](CountingNode*, TDNode*) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // What lies under it, on the scene, takes the touch the stale one would have swallowed.
        CountingNode* under = CountingNode::create();
        scene->addChild(under);
        // Passing the touches on to the standard handlers in the standard case.
        dispatcher->addTargetedDelegate(under, 10, !c.standard);
        TDNode* elsewhere = TDNode::create();
        elsewhere->onEnter();
        CountingNode* stale = CountingNode::create();
        c.place(stale, elsewhere);
        if (c.standard) {
            dispatcher->addStandardDelegate(stale, 0);
        } else {
            dispatcher->addTargetedDelegate(stale, 0, true);
        }

        test::LogCapture log;
        touchDown();
        touchDown();
        EXPECT_EQ(0, stale->began);
        EXPECT_EQ(2, under->began);
        EXPECT_EQ(nullptr, dispatcher->findHandler(stale));
        const std::string& text = log.text();
        const std::string line = "dropped the touch handler of a tide::(anonymous namespace)::CountingNode";
        EXPECT_NE(std::string::npos, text.find(line)) << text;
        EXPECT_EQ(text.find(line), text.rfind(line)) << "one line for the handler";
        EXPECT_NE(std::string::npos, text.find("which is not on the running scene")) << text;

        dispatcher->removeDelegate(under);
        scene->removeChild(under, true);
        elsewhere->onExit();
    }
}

TEST_F(TDTouchDispatcherStaleTest, ANodeOnTheRunningSceneIsServedWithoutALine)
{
    CountingNode* node = CountingNode::create();
    TDNode* holder = TDNode::create();
    scene->addChild(holder);
    holder->addChild(node);
    dispatcher->addTargetedDelegate(node, 0, true);

    test::LogCapture log;
    touchDown();
    EXPECT_EQ(1, node->began);
    EXPECT_NE(nullptr, dispatcher->findHandler(node));
    EXPECT_EQ(std::string::npos, log.text().find("dropped")) << log.text();
    dispatcher->removeDelegate(node);
}

}  // namespace
}  // namespace tide
