#include "engine/platform/linux/TDRunLoop.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/TDDirector.h"
#include "engine/core/TDLayer.h"
#include "engine/core/TDScene.h"
#include "engine/core/TDTexturePurge.h"
#include "engine/core/TDWeakRef.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/PooledTest.h"

namespace tide {
namespace {

// Whether the watched node was still alive at each purge of the texture cache.
const TDWeakRef* g_watched = nullptr;
std::vector<bool> g_aliveAtPurge;

void notePurge()
{
    g_aliveAtPurge.push_back(g_watched != nullptr && !g_watched->expired());
}

class TDRunLoopTest : public test::PooledTest {
protected:
    void TearDown() override
    {
        setRemoveUnusedTexturesHook(m_installed);
        g_watched = nullptr;
        PooledTest::TearDown();
    }

private:
    TDRemoveUnusedTexturesFunc m_installed = getRemoveUnusedTexturesHook();
};

TEST_F(TDRunLoopTest, TheCacheIsPurgedAgainOnceTheScreenThatLeftIsFreed)
{
    TDDirector* director = TDDirector::sharedDirector();
    director->setOpenGLView(test::HeadlessGL::makeView());
    director->setAnimationInterval(1.0 / 60);
    TDScene* scene = TDScene::create();
    director->runWithScene(scene);
    TDLayer* screen = TDLayer::create();
    TDNode* picture = TDNode::create();  // stands for a sprite holding its picture
    screen->addChild(picture);
    scene->addChild(screen);
    const TDWeakRef watched(picture);
    g_watched = &watched;
    g_aliveAtPurge.clear();
    setRemoveUnusedTexturesHook(notePurge);

    TDRunLoopOptions loop;
    loop.maxFrames = 3;
    loop.skipWait = [] { return true; };
    loop.afterFrame = [&screen] {
        if (screen != nullptr) {
            screen->removeFromParentAndCleanup(true);
            screen = nullptr;
        }
        return true;
    };
    EXPECT_EQ(runMainLoop(loop), 3u);
    // At its exit the screen still held its picture; after the next pass it is gone.
    EXPECT_EQ(g_aliveAtPurge, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace tide
