#include "shell/kit/LinkDataManager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/TDWeakRef.h"
#include "shell/kit/RisingTextLayer.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/OverlayTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/LogCapture.h"

namespace {

class LinkDataManagerTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        installDoor<RunningSceneDoor>(&scenes);
        installDoor<SceneFlowDoor>(&scenes);
        tide::test::loadShippedTexts();
        PlayerLoadData::sharedPlayerLoadData()->record.chapters.clear();
    }
    void TearDown() override
    {
        PlayerLoadData::sharedPlayerLoadData()->record.chapters.clear();
        ScreenTest::TearDown();
    }

    // Begins a jump from a fresh node in a scene of the class kind given.
    tide::TDNode* begin(int classKind)
    {
        // Set before beginLink(), which takes the origin from the scene running at that moment.
        scenes.classKind = classKind;
        tide::TDNode* source = tide::TDNode::create();
        manager->beginLink(source);
        return source;
    }

    LinkDataManager* manager = LinkDataManager::sharedLinkDataManager();
    overlay_test::SceneStandIn scenes;
};

TEST_F(LinkDataManagerTest, AJumpHoldsItsSourceAndOriginUntilCleared)
{
    EXPECT_TRUE(manager->isEmpty());
    tide::TDNode* source = begin(7);
    tide::TDWeakRef held(source);
    // The node came from create() and has no parent, so once the pool is drained only the
    // manager's hold keeps it alive.
    drainPool();
    EXPECT_FALSE(held.expired());
    EXPECT_FALSE(manager->isEmpty());
    EXPECT_EQ(source, manager->getSourceNode());
    EXPECT_EQ(7, manager->getOriginSceneKind());

    // A second jump while one is pending keeps the first.
    begin(5);
    EXPECT_EQ(source, manager->getSourceNode());
    EXPECT_EQ(7, manager->getOriginSceneKind());

    manager->clear();
    drainPool();
    // The weak reference shows that clear() let go of the node and nothing else still held it.
    EXPECT_TRUE(held.expired());
    {
        tide::test::LogCapture log;
        manager->beginLink(nullptr);
        EXPECT_TRUE(log.contains("needs the screen it begins from"));
    }
    EXPECT_TRUE(manager->isEmpty());
    // -1 stands for no origin, which is also what an unlisted scene gives.
    EXPECT_EQ(-1, manager->getOriginSceneKind());
}

TEST_F(LinkDataManagerTest, AJumpEndsBackAtItsOriginInTheCityOrOnAReload)
{
    struct Case {
        const char* name;
        int originClass;
        int classKind;  // where the player is now
        int sceneKind;
        bool cleared;
    };
    // Being back means the class kind equals the origin; scene kind 4, the city, and 11, a reload,
    // end a jump from anywhere. Two unlisted scenes both read -1, yet that is no match, so the
    // jump between them stays pending.
    const Case cases[] = {
        {"arena, now in a chapter", 7, 5, 5, false}, {"arena, back in the arena", 7, 7, 7, true},
        {"arena, in the city", 7, 4, 4, true},       {"arena, reloading", 7, -1, 11, true},
        {"unlisted, in a chapter", -1, 5, 5, false}, {"unlisted, in another unlisted scene", -1, -1, 3, false},
        {"unlisted, in the city", -1, 4, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin(c.originClass);
        manager->setLinkTarget("chapter_3", "mission_2", 5);
        scenes.classKind = c.classKind;
        scenes.kind = c.sceneKind;
        manager->clearIfBackAtOrigin();
        EXPECT_EQ(c.cleared, manager->isEmpty());
        if (c.cleared) {
            EXPECT_EQ("", manager->getLinkKey());
            EXPECT_EQ("", manager->getSecondKey());
            EXPECT_EQ(0, manager->getValue());
        }
        // A jump still pending would make the next begin() keep the old source and origin, and the
        // next case would test the wrong one.
        manager->clear();
    }
}

TEST_F(LinkDataManagerTest, ATargetTheRecordLacksIsKeptAndTipped)
{
    // The chapter is an empty object, yet mission_4 is accepted below: only the first key is
    // looked up in the record.
    PlayerLoadData::sharedPlayerLoadData()->record.chapters["chapter_1"] = JsonCore::Object();
    begin(5);
    EXPECT_TRUE(manager->setLinkTarget("chapter_1", "mission_4", 2));
    EXPECT_EQ(nullptr, RisingTextLayer::existingLayer());

    {
        tide::test::LogCapture log;
        // False is a warning, not a refusal. The keys and the value are stored all the same, and
        // the player gets a tip.
        EXPECT_FALSE(manager->setLinkTarget("chapter_9", "mission_1", 3));
        EXPECT_TRUE(log.contains("no chapter \"chapter_9\""));
    }
    EXPECT_EQ("chapter_9", manager->getLinkKey());
    EXPECT_EQ("mission_1", manager->getSecondKey());
    EXPECT_EQ(3, manager->getValue());
    ASSERT_NE(nullptr, RisingTextLayer::existingLayer());
    tide::TDNode* tip = RisingTextLayer::existingLayer()->getTipContainer();
    ASSERT_NE(nullptr, tip);
    EXPECT_EQ(tide::test::shippedText("@linkinfo_2"), overlay_test::tipText());
}

}  // namespace
