#include "shell/common/ScreenCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDBSequence.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "shell/common/ScreenFacets.h"
#include "shell/kit/DemoScreens.h"
#include "shell/kit/ScreenRegistration.h"
#include "tests/shell/KitTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/CatalogueStandIns.h"
#include "tests/support/LogCapture.h"

// Defined outside the anonymous namespace: its loader specialises a template of the kit.
// A screen that reads what its opener handed it while it loads.
class ArgsProbeLayer : public GameLayer<ArgsProbeLayer> {
public:
    // The probe borrows the demo pop-up's layout, so it needs none of its own.
    static constexpr char kLayout[] = "demo_popup";
    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override
    {
        // Copied during the load callback, so the test can tell arguments that were there in time
        // from arguments set after loading.
        seenWhileLoading = openArgs();
    }
    ScreenArgs seenWhileLoading;
};
// Registers the probe's loader under the class name "DemoPopupLayer", so that name in the layout
// builds a probe instead of the real pop-up.
DEFINE_NAMED_LAYER_LOADER(ArgsProbeLayer, "DemoPopupLayer");

namespace {

using Names = std::vector<std::string>;
using tide::test::InterfaceScene;

// Given only to the duplicate registration. Had that entry replaced the first, opening the fixture
// would give null and the test would fail.
tide::TDNode* openNothing(tide::TDNode* parent)
{
    return nullptr;
}

// A frame around a pop-up that closes when asked.
class ProbeFrame : public tide::TDLayer, public ClosableFrame {
public:
    // The frame is autoreleased, so a parent must take it before the pool is drained.
    static ProbeFrame* create()
    {
        auto* frame = new ProbeFrame();
        frame->init();
        frame->autorelease();
        return frame;
    }
    // The children go with the frame, which is how a caller inside it disappears too.
    void closeFrame() override { removeFromParentAndCleanup(true); }
};

// Exists to be found by its interface, so the interface's methods have nothing to do.
class ChapterProbe : public tide::TDLayer, public ChapterInterface {
public:
    static ChapterProbe* create()
    {
        auto* probe = new ChapterProbe();
        probe->init();
        probe->autorelease();
        return probe;
    }
    void showBattleOutcome() override {}
    void requestSeaMonster() override {}
};

class ScreenCatalogueTest : public tide::test::ScreenTest {
protected:
    void TearDown() override
    {
        standIns.restore();
        ScreenTest::TearDown();
    }
    tide::test::CatalogueStandIns standIns;
};

TEST_F(ScreenCatalogueTest, AScreenRegistersOnceUnderItsClassName)
{
    // A catalogue of its own keeps the refused entries out of the shared one.
    ScreenCatalogue catalogue;
    tide::test::LogCapture log;
    EXPECT_TRUE(catalogue.add(screenEntry<DemoPageLayer>("DemoPageLayer", nullptr)));
    EXPECT_TRUE(catalogue.add(screenEntry<DemoMapLayer>("DemoMapLayer", nullptr)));
    EXPECT_FALSE(catalogue.add(screenEntry<DemoPageLayer>("DemoPageLayer", openNothing)));
    ScreenEntry nameless = screenEntry<DemoPageLayer>("", nullptr);
    EXPECT_FALSE(catalogue.add(nameless));
    // A screen by code needs its own fixture.
    EXPECT_FALSE(catalogue.add(screenEntry<PopBaseLayer>("PopBaseLayer", nullptr)));

    // Names come back sorted: the map was added after the page and is still listed first.
    EXPECT_EQ((Names{"DemoMapLayer", "DemoPageLayer"}), catalogue.names());
    ASSERT_NE(nullptr, catalogue.find("DemoPageLayer"));
    EXPECT_EQ("demo_page", catalogue.find("DemoPageLayer")->layout);
    // The key is the class name; the layout's name finds nothing.
    EXPECT_EQ(nullptr, catalogue.find("demo_page"));
    EXPECT_TRUE(log.contains("ScreenCatalogue: screen \"DemoPageLayer\" is registered twice; the first stays"))
        << log.text();

    // The first entry stays: the default fixture opens the page from its layout.
    tide::TDNode* page = catalogue.find("DemoPageLayer")->openFixture(scene);
    ASSERT_NE(nullptr, dynamic_cast<DemoPageLayer*>(page));
    EXPECT_EQ(scene, page->getParent());
    EXPECT_TRUE(catalogue.find("DemoPageLayer")->unboundNames(page).empty());
    // For a node of another class the list holds one marker that names the expected class, so a
    // wrong type cannot pass for a screen with everything bound.
    EXPECT_EQ((Names{"(not a DemoMapLayer)"}), catalogue.find("DemoMapLayer")->unboundNames(page));
    EXPECT_TRUE(catalogue.find("DemoPageLayer")->isInstance(page));
    EXPECT_FALSE(catalogue.find("DemoMapLayer")->isInstance(page));
}

TEST_F(ScreenCatalogueTest, TheShellsOwnScreensAreInTheCatalogue)
{
    const Names names = ScreenCatalogue::shared().names();
    // Only presence is checked, so further screens may register without touching this list. The
    // name is streamed to show which one is absent.
    for (const char* name : {"AlertDialog", "BigLoadingLayer", "DemoMapLayer", "DemoPageLayer", "DemoPopupLayer"}) {
        EXPECT_NE(names.end(), std::find(names.begin(), names.end(), name)) << name;
    }
}

TEST_F(ScreenCatalogueTest, ANameOpensItsScreenAndAnUnknownNameLogsAndGivesNull)
{
    tide::TDNode* page = openNamed("DemoPageLayer", scene);
    ASSERT_NE(nullptr, dynamic_cast<DemoPageLayer*>(page));
    EXPECT_EQ(scene, page->getParent());
    EXPECT_EQ(page, findOpenScreen("DemoPageLayer"));
    EXPECT_TRUE(isScreenNamed(page, "DemoPageLayer"));
    EXPECT_FALSE(isScreenNamed(page, "DemoMapLayer"));
    EXPECT_EQ(nullptr, findOpenScreen("DemoMapLayer"));

    {
        // The inner block ends this capture before the second one below begins.
        tide::test::LogCapture log;
        EXPECT_EQ(nullptr, openNamed("HarbourMasterLayer", scene));
        EXPECT_EQ(nullptr, loadNamed("HarbourMasterLayer", scene));
        EXPECT_TRUE(log.contains("no screen \"HarbourMasterLayer\" is registered; nothing opens")) << log.text();
    }
    // An unregistered name is answered with false, even for a node that is a screen.
    EXPECT_FALSE(isScreenNamed(page, "HarbourMasterLayer"));

    // A screen drawn by code is opened by its own call, not by name.
    tide::test::LogCapture log;
    EXPECT_EQ(nullptr, openNamed("SmallLoadingLayer", scene));
    EXPECT_TRUE(log.contains("\"SmallLoadingLayer\" is drawn by code")) << log.text();
}

TEST_F(ScreenCatalogueTest, TheScreenReadsWhatItsOpenerHandedItWhileItLoads)
{
    // The demo pop-up's layout, built as the probe for this test only.
    tide::extension::TDNodeLoaderLibrary::purgeSharedTDNodeLoaderLibrary();
    ScreenArgs args;
    args["tab"] = 2;
    args["key"] = "smithy";
    // The arguments go in with the open call because the layer reads them in onNodeLoaded(),
    // before openScreen() returns.
    ArgsProbeLayer* probe = openScreen<ArgsProbeLayer>(scene, OpenOptions(), args);
    ASSERT_NE(nullptr, probe);
    EXPECT_EQ(args, probe->seenWhileLoading);
    EXPECT_EQ(args, probe->openArgs());
    // Purged once more so that the probe's loader does not stay behind and build probes for later
    // tests that open the demo pop-up.
    tide::extension::TDNodeLoaderLibrary::purgeSharedTDNodeLoaderLibrary();

    // By name too; a screen created outside any open gets nothing.
    standIns.standIn("HarbourMasterLayer");
    auto* standIn = dynamic_cast<tide::test::StandInScreen*>(openNamed("HarbourMasterLayer", scene, args));
    ASSERT_NE(nullptr, standIn);
    EXPECT_EQ(args, standIn->args);
    // Shows that the arguments of the open just finished do not linger for the next screen
    // created.
    EXPECT_TRUE(tide::test::StandInScreen::create()->args.isNull());
}

TEST_F(ScreenCatalogueTest, TheOpenerPlacesTheScreenWhereItsOptionsSay)
{
    InterfaceScene* withInterface = InterfaceScene::create();
    // The director switches scenes at the next frame, so a frame runs before the fixture's scene
    // pointer is moved to the new one.
    director->replaceScene(withInterface);
    frame();
    scene = withInterface;

    struct Case {
        const char* what;
        ScreenPlace place;
        // When false, openNamed() gets a null parent and the place or the caller must settle where
        // the page goes.
        bool parentGiven;
        bool callerInFrame;
    };
    const Case cases[] = {
        {"on the parent", ScreenPlace::OnParent, true, false},
        {"on the running scene without a parent", ScreenPlace::OnParent, false, false},
        {"on the scene's interface", ScreenPlace::OnSceneInterface, false, false},
        {"in place of the caller", ScreenPlace::ReplacingCaller, false, false},
        {"after the caller's frame closes", ScreenPlace::ClosingCallerFrame, false, true},
        {"as a page of its frame", ScreenPlace::PageOfParent, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own tree: the holder on the scene, a frame in the holder, and the
        // caller in either the frame or the holder.
        tide::TDLayer* holder = tide::TDLayer::create();
        withInterface->addChild(holder);
        ProbeFrame* frame = ProbeFrame::create();
        holder->addChild(frame);
        tide::TDLayer* caller = tide::TDLayer::create();
        (c.callerInFrame ? static_cast<tide::TDNode*>(frame) : holder)->addChild(caller);
        // Weak references show whether a node was destroyed without keeping it alive themselves.
        tide::TDWeakRef callerAlive(caller);
        tide::TDWeakRef frameAlive(frame);

        tide::TDNode* parent = c.parentGiven ? holder : nullptr;
        tide::TDNode* page =
            openNamed("DemoPageLayer", parent, ScreenArgs(), OpenOptions().on(c.place, caller).at(7, 70));
        ASSERT_NE(nullptr, page);
        // Nodes from create() sit in the autorelease pool, so a removed caller or frame lives
        // until the pool is drained. Without this the expired() checks would fail.
        drainPool();
        EXPECT_EQ(7, page->getZOrder());
        EXPECT_EQ(70, page->getTag());
        switch (c.place) {
            case ScreenPlace::OnParent:
                // Without a parent the page falls back to the running scene itself, not to its
                // interface. The caller is left alone in both cases.
                EXPECT_EQ(c.parentGiven ? holder : static_cast<tide::TDNode*>(withInterface), page->getParent());
                EXPECT_FALSE(callerAlive.expired());
                break;
            case ScreenPlace::OnSceneInterface:
                EXPECT_EQ(withInterface->interface, page->getParent());
                break;
            case ScreenPlace::ReplacingCaller:
                // The page takes the caller's parent, here the holder, although no parent was
                // passed.
                EXPECT_EQ(holder, page->getParent());
                EXPECT_TRUE(callerAlive.expired());
                break;
            case ScreenPlace::ClosingCallerFrame:
                // The page goes to the scene's interface rather than the holder, so closing the
                // frame cannot take it along.
                EXPECT_EQ(withInterface->interface, page->getParent());
                EXPECT_TRUE(frameAlive.expired());
                EXPECT_TRUE(callerAlive.expired());
                break;
            case ScreenPlace::PageOfParent:
                EXPECT_EQ(holder, page->getParent());
                EXPECT_TRUE(dynamic_cast<ScreenLayer*>(page)->isPage());
                break;
        }
        // The page is removed by itself, since in some cases it hangs on the scene or its
        // interface and would survive the holder.
        page->removeFromParentAndCleanup(true);
        holder->removeFromParentAndCleanup(true);
    }

    // A caller in no frame opens nothing: the pop-up stays.
    tide::TDLayer* loose = tide::TDLayer::create();
    withInterface->addChild(loose);
    tide::test::LogCapture log;
    EXPECT_EQ(nullptr, openNamed("DemoPageLayer", nullptr, ScreenArgs(),
                                 OpenOptions().on(ScreenPlace::ClosingCallerFrame, loose)));
    // The refusal must also leave the caller where it was.
    EXPECT_EQ(withInterface, loose->getParent());
    EXPECT_TRUE(log.contains("the screen's caller stands in no pop-up frame; not shown")) << log.text();
}

TEST_F(ScreenCatalogueTest, TheOpenerRunsTheTimelineAskedFor)
{
    tide::TDNode* page = openNamed("DemoPageLayer", scene, ScreenArgs(), OpenOptions().withTimeline("out"));
    ASSERT_NE(nullptr, page);
    tide::extension::TDBAnimationManager* timelines = layoutTimelines(page);
    ASSERT_NE(nullptr, timelines);
    ASSERT_NE(nullptr, timelines->getRunningSequence());
    // The running sequence is read straight after opening, without a frame in between, so the
    // timeline cannot have ended yet.
    EXPECT_EQ("out", timelines->getRunningSequence()->getName());

    tide::test::LogCapture log;
    // A missing timeline is logged but does not stop the open: the page is still returned.
    EXPECT_NE(nullptr, openNamed("DemoPageLayer", scene, ScreenArgs(), OpenOptions().withTimeline("sail")));
    EXPECT_TRUE(log.contains("the opened screen has no timeline \"sail\"")) << log.text();
}

TEST_F(ScreenCatalogueTest, AFacetIsFoundAnywhereOnTheRunningScene)
{
    EXPECT_EQ(nullptr, findScreenFacet<ChapterInterface>());
    tide::TDLayer* deep = tide::TDLayer::create();
    scene->addChild(deep);
    ChapterProbe* chapter = ChapterProbe::create();
    // The probe sits two levels below the scene, so a search of the scene's direct children alone
    // would miss it.
    deep->addChild(chapter);
    EXPECT_EQ(chapter, findScreenFacet<ChapterInterface>());
    // The search goes by interface: a chapter on the scene does not answer for another facet.
    EXPECT_EQ(nullptr, findScreenFacet<ActivityBadgeEntry>());
}

TEST_F(ScreenCatalogueTest, AStandInTakesANamesPlaceAndTheRegisteredScreenComesBack)
{
    const ScreenEntry* real = ScreenCatalogue::shared().find("DemoPageLayer");
    ASSERT_NE(nullptr, real);
    {
        tide::test::CatalogueStandIns local;
        local.standIn("DemoPageLayer");
        EXPECT_NE(nullptr, dynamic_cast<tide::test::StandInScreen*>(openNamed("DemoPageLayer", scene)));
        // Withdrawing empties the name altogether and does not bring the real screen back early.
        local.withdraw("DemoPageLayer");
        EXPECT_EQ(nullptr, ScreenCatalogue::shared().find("DemoPageLayer"));
    }
    EXPECT_NE(nullptr, dynamic_cast<DemoPageLayer*>(openNamed("DemoPageLayer", scene)));
}

}  // namespace
