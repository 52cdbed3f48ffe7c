#include "shell/kit/ScreenResult.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDLayer.h"
#include "engine/core/TDWeakRef.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/DemoScreens.h"
#include "shell/kit/ScreenRegistration.h"
#include "tests/shell/KitTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/CatalogueStandIns.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PooledTest.h"

// What the probe screen hands back.
struct ProbeChoice {
    int slot = 0;
    std::string name;
};

// Defined outside the anonymous namespace: its loader specialises a template of the kit.
// A pop-up of the demo's layout that hands a choice back to whoever opened it.
class ResultProbeLayer : public GameLayer<ResultProbeLayer, PopBaseLayer>, public HandsResult<ProbeChoice> {
public:
    static constexpr char kLayout[] = "demo_popup";
    bool choose(int slot) { return handResult(ProbeChoice{slot, "slot " + std::to_string(slot)}); }
};
DEFINE_NAMED_LAYER_LOADER(ResultProbeLayer, "DemoPopupLayer");

namespace {

// An opener that notes every choice it hears and may close itself on one.
class ChoiceTaker : public tide::TDLayer {
public:
    static ChoiceTaker* create()
    {
        auto* taker = new ChoiceTaker();
        taker->init();
        taker->autorelease();
        return taker;
    }
    void onChoice(const ProbeChoice& choice)
    {
        heard.push_back(choice.name);
        if (closeOnChoice != nullptr) {
            closeOnChoice->removeFromParentAndCleanup(true);
        }
    }
    std::vector<std::string> heard;
    tide::TDNode* closeOnChoice = nullptr;
};

// An opener that is no node.
class PlainTaker : public tide::TDObject {
public:
    void onChoice(const ProbeChoice& choice) { heard.push_back(choice.slot); }
    std::vector<int> heard;
};

// ---- the road alone, no GL ----

class ResultRoadTest : public tide::test::PooledTest {};

TEST_F(ResultRoadTest, AResultReachesALiveOpenerAndNothingReachesOneThatWent)
{
    auto* taker = new PlainTaker();
    const ResultRoad<ProbeChoice> road = resultTo(taker, &PlainTaker::onChoice);
    const ResultRoad<ProbeChoice> copy = road;  // an answer that outlives the screen keeps a copy
    EXPECT_TRUE(road.reachesOpener());
    EXPECT_TRUE(road.deliver(ProbeChoice{3, ""}));
    EXPECT_TRUE(copy.deliver(ProbeChoice{4, ""}));
    EXPECT_EQ((std::vector<int>{3, 4}), taker->heard);

    taker->release();  // destroyed: the road holds no pointer to it
    EXPECT_FALSE(road.reachesOpener());
    EXPECT_FALSE(road.deliver(ProbeChoice{5, ""}));
    EXPECT_FALSE(copy.deliver(ProbeChoice{5, ""}));

    // A road never set goes nowhere.
    EXPECT_FALSE(ResultRoad<ProbeChoice>().deliver(ProbeChoice{}));
}

TEST_F(ResultRoadTest, ANodeOpenerHearsOnlyWhileItIsOnTheScene)
{
    ChoiceTaker* taker = ChoiceTaker::create();
    taker->retain();
    const ResultRoad<ProbeChoice> road = resultTo(taker, &ChoiceTaker::onChoice);
    // Not entered yet: not on a scene.
    EXPECT_FALSE(road.deliver(ProbeChoice{1, "before"}));
    taker->onEnter();
    EXPECT_TRUE(road.deliver(ProbeChoice{1, "on"}));
    // Removed but still held (the pool, a holder): it has closed, and hears nothing.
    taker->onExit();
    EXPECT_FALSE(road.deliver(ProbeChoice{1, "after"}));
    EXPECT_EQ((std::vector<std::string>{"on"}), taker->heard);
    taker->release();
}

// ---- the road through the kit's places ----

class ScreenResultTest : public tide::test::ScreenTest {
protected:
    void TearDown() override
    {
        standIns.restore();
        ScreenTest::TearDown();
    }
    tide::test::CatalogueStandIns standIns;
};

// A frame around a pop-up that closes when asked.
class ResultFrame : public tide::TDLayer, public ClosableFrame {
public:
    static ResultFrame* create()
    {
        auto* frame = new ResultFrame();
        frame->init();
        frame->autorelease();
        return frame;
    }
    void closeFrame() override { removeFromParentAndCleanup(true); }
};

TEST_F(ScreenResultTest, TheResultReachesTheOpenerWhereverTheKitPlacedTheScreen)
{
    tide::test::InterfaceScene* withInterface = tide::test::InterfaceScene::create();
    director->replaceScene(withInterface);
    frame();

    struct Case {
        const char* what;
        ScreenPlace place;
        bool parentGiven;
    };
    const Case cases[] = {
        {"on the opener", ScreenPlace::OnParent, true},
        {"on the running scene", ScreenPlace::OnParent, false},
        {"on the scene's interface", ScreenPlace::OnSceneInterface, false},
        {"in place of a caller", ScreenPlace::ReplacingCaller, false},
        {"after the caller's frame closed", ScreenPlace::ClosingCallerFrame, false},
        {"as a page of the opener", ScreenPlace::PageOfParent, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The opener stays; the caller (a pop-up of its, in a frame) may go as the place says.
        ChoiceTaker* opener = ChoiceTaker::create();
        withInterface->addChild(opener);
        ResultFrame* frameOfCaller = ResultFrame::create();
        opener->addChild(frameOfCaller);
        tide::TDLayer* caller = tide::TDLayer::create();
        frameOfCaller->addChild(caller);

        ResultProbeLayer* probe =
            openForResult<ResultProbeLayer>(c.parentGiven ? opener : nullptr, resultTo(opener, &ChoiceTaker::onChoice),
                                            OpenOptions().on(c.place, caller));
        ASSERT_NE(nullptr, probe);
        frames(2);
        EXPECT_TRUE(probe->choose(2));
        EXPECT_EQ((std::vector<std::string>{"slot 2"}), opener->heard);

        // By name, from another library, the same.
        ScreenEntry entry;
        entry.name = "ResultProbeLayer";
        entry.layout = ResultProbeLayer::kLayout;
        entry.load = [](tide::TDObject* owner) -> tide::TDNode* { return loadScreen<ResultProbeLayer>(owner); };
        entry.isInstance = [](tide::TDNode* node) { return dynamic_cast<ResultProbeLayer*>(node) != nullptr; };
        entry.openFixture = [](tide::TDNode*) -> tide::TDNode* { return nullptr; };
        ScreenCatalogue::shared().replace(entry);
        auto* named = dynamic_cast<ResultProbeLayer*>(
            openNamedForResult("ResultProbeLayer", opener, ScreenArgs(), resultTo(opener, &ChoiceTaker::onChoice)));
        ScreenCatalogue::shared().remove("ResultProbeLayer");
        ASSERT_NE(nullptr, named);
        EXPECT_TRUE(named->choose(5));
        EXPECT_EQ((std::vector<std::string>{"slot 2", "slot 5"}), opener->heard);

        probe->removeFromParentAndCleanup(true);
        named->removeFromParentAndCleanup(true);
        opener->removeFromParentAndCleanup(true);
        drainPool();
    }
}

TEST_F(ScreenResultTest, AnOpenerThatClosedFirstHearsNothingAndAScreenItClosesGoesOnSafely)
{
    ChoiceTaker* opener = ChoiceTaker::create();
    scene->addChild(opener);
    ResultProbeLayer* probe = openForResult<ResultProbeLayer>(opener, resultTo(opener, &ChoiceTaker::onChoice));
    ASSERT_NE(nullptr, probe);
    tide::TDWeakRef probeAlive(probe);

    // The opener's handler closes itself, the probe with it: the probe lives to the frame's end.
    opener->closeOnChoice = opener;
    EXPECT_TRUE(probe->choose(1));
    EXPECT_FALSE(probeAlive.expired());
    EXPECT_EQ((std::vector<std::string>{"slot 1"}), opener->heard);
    EXPECT_FALSE(probe->choose(2));  // its opener has closed
    drainPool();
    EXPECT_TRUE(probeAlive.expired());

    // An opener destroyed while its screen stays open elsewhere: nothing dangles.
    ChoiceTaker* gone = ChoiceTaker::create();
    scene->addChild(gone);
    ResultProbeLayer* orphan = openForResult<ResultProbeLayer>(scene, resultTo(gone, &ChoiceTaker::onChoice));
    ASSERT_NE(nullptr, orphan);
    gone->removeFromParentAndCleanup(true);
    drainPool();
    EXPECT_FALSE(orphan->choose(3));

    // A screen opened with openScreen has no road: its result goes nowhere.
    ResultProbeLayer* plain = openScreen<ResultProbeLayer>(scene);
    ASSERT_NE(nullptr, plain);
    EXPECT_FALSE(plain->choose(4));
}

TEST_F(ScreenResultTest, AScreenOpenedByNameForAResultItDoesNotHandOpensAfterALogLine)
{
    ChoiceTaker* opener = ChoiceTaker::create();
    scene->addChild(opener);
    tide::test::LogCapture log;
    tide::TDNode* page =
        openNamedForResult("DemoPageLayer", opener, ScreenArgs(), resultTo(opener, &ChoiceTaker::onChoice));
    EXPECT_NE(nullptr, dynamic_cast<DemoPageLayer*>(page));
    EXPECT_TRUE(log.contains("\"DemoPageLayer\" hands no result of type ProbeChoice; opened without one"))
        << log.text();
    EXPECT_EQ(nullptr,
              openNamedForResult("HarbourMasterLayer", opener, ScreenArgs(), resultTo(opener, &ChoiceTaker::onChoice)));
}

}  // namespace
