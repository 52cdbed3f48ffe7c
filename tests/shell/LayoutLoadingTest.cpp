/*
 * Loads layouts with loadTdbiNode and checks the root, the timeline player handed out beside it
 * and the log lines on failure. The fixture registers the demo page's loaders in the shared
 * library first, as the reader needs them to build that page's own class. Two tables cover the
 * helpers around loading: the frame a layout is measured against, and where centring puts a node
 * in windows larger than that frame.
 */
#include "shell/kit/LayoutLoading.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDBSequence.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/platform/TDApplication.h"
#include "engine/platform/TDImage.h"
#include "engine/platform/device/DeviceSettings.h"
#include "engine/render/TDTextureCache.h"
#include "shell/kit/DemoScreens.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

namespace {

using tide::TDPoint;
using tide::TDSize;

class LayoutLoadingTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        library = tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
        // Must come before any load of demo_page, or its root could not be a DemoPageLayer as the
        // tests expect.
        DemoPageLayer::registerLoaders(library);
    }

    // A small picture in the texture cache, by its full path.
    std::string cachedPicture()
    {
        // 4 by 4 pixels of four bytes each, 64 bytes in all.
        const std::vector<unsigned char> pixels(4 * 4 * 4, 200);
        auto* image = new tide::TDImage();
        const std::string path = sandbox.dataPath() + "picture.png";
        EXPECT_TRUE(image->initWithRawData(pixels.data(), static_cast<int>(pixels.size()), 4, 4, 8) &&
                    image->saveToFile(path.c_str(), false));
        image->release();
        EXPECT_NE(tide::TDTextureCache::sharedTextureCache()->addImage(path.c_str()), nullptr);
        return path;
    }

    tide::test::FileSandbox sandbox;
    tide::extension::TDNodeLoaderLibrary* library = nullptr;
};

// Both conditions are needed for the half size: an iPhone at scale 1 and an iPad at scale 2 keep
// 960 by 640.
TEST(LayoutDesignFrameTest, HighResolutionPhonesLayOutAgainstHalfTheDesignSize)
{
    struct Case {
        int platform;
        float scale;
        TDSize frame;
    };
    const Case cases[] = {
        {tide::TargetPlatformIPhone, 2.0f, TDSize(480, 320)},
        {tide::TargetPlatformIPhone, 1.0f, TDSize(960, 640)},
        {tide::TargetPlatformIPad, 2.0f, TDSize(960, 640)},
        {tide::TargetPlatformIPad, 1.0f, TDSize(960, 640)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "platform " << c.platform << ", scale " << c.scale);
        const TDSize frame = layoutDesignFrame(c.platform, c.scale);
        EXPECT_EQ(c.frame.width, frame.width);
        EXPECT_EQ(c.frame.height, frame.height);
    }
}

TEST_F(LayoutLoadingTest, ReadsTheBuiltLayoutAgainstTheDesignFrameAndHandsOutItsTimelines)
{
    tide::extension::TDBAnimationManager* manager = nullptr;
    tide::TDNode* root = loadTdbiNode("demo_page", scene, library, &manager);

    DemoPageLayer* page = dynamic_cast<DemoPageLayer*>(root);
    ASSERT_NE(page, nullptr);
    // The background is sized in percent of the frame the layout was read against.
    EXPECT_EQ(960, page->getBackground()->getContentSize().width);
    EXPECT_EQ(640, page->getBackground()->getContentSize().height);
    ASSERT_NE(manager, nullptr);
    // The player handed out, the root's user object and the page's own manager are one and the
    // same object, so a caller may use whichever it has at hand.
    EXPECT_EQ(manager, root->getUserObject());
    EXPECT_EQ(manager, page->getAnimationManager());
    // The "in" timeline is already running when the load returns; nothing here started it.
    EXPECT_EQ("in", std::string(manager->getRunningSequence()->getName()));
}

// A timeline player is no sign of success. A caller has to test the root, which is null when the
// layout cannot be read.
TEST_F(LayoutLoadingTest, AMissingLayoutGivesNoRootButStillATimelinePlayer)
{
    tide::extension::TDBAnimationManager* manager = nullptr;
    tide::test::LogCapture log;
    EXPECT_EQ(nullptr, loadTdbiNode("no_such_layout", scene, library, &manager));
    EXPECT_NE(manager, nullptr);
    EXPECT_TRUE(log.contains("no_such_layout")) << log.text();
}

TEST_F(LayoutLoadingTest, OnlyTheIPod3_1StartsEveryLoadWithAnEmptyTextureCache)
{
    struct Case {
        const char* machine;
        unsigned int texturesLeft;
    };
    for (const Case& c : {Case{"iPod3,1", 0u}, Case{"iPod4,1", 1u}, Case{"x86_64", 1u}}) {
        SCOPED_TRACE(c.machine);
        DeviceSettings settings = DeviceSettings::fromEnvironment();
        settings.machineName = c.machine;
        setDeviceSettings(settings);
        // Each machine starts from an empty cache, to which cachedPicture() adds one texture. A
        // count of 0 afterwards means the load emptied the cache, and 1 means it left the picture
        // alone.
        tide::TDTextureCache::purgeSharedTextureCache();
        cachedPicture();

        EXPECT_NE(nullptr, loadTdbiNode("demo_page", scene, library, nullptr));
        EXPECT_EQ(c.texturesLeft, tide::TDTextureCache::sharedTextureCache()->count());
    }
}

TEST_F(LayoutLoadingTest, NoNameOrNoLibraryIsRefusedWithALogLine)
{
    // A marker that is not null and is never followed. Only so does the null check below prove
    // that a refused load writes the out parameter, rather than leaving it as it was.
    tide::extension::TDBAnimationManager* manager = reinterpret_cast<tide::extension::TDBAnimationManager*>(1);
    tide::test::LogCapture log;
    EXPECT_EQ(nullptr, loadTdbiNode("", scene, library, &manager));
    EXPECT_EQ(nullptr, manager);
    EXPECT_EQ(nullptr, loadTdbiNode("demo_page", scene, nullptr, nullptr));
    EXPECT_TRUE(log.contains("loadTdbiNode: needs a layout name and a loader library")) << log.text();
}

TEST_F(LayoutLoadingTest, CentringPutsTheDesignFrameInTheMiddleOfTheWindow)
{
    struct Case {
        TDSize window;
        bool ignoresAnchor;
        TDPoint position;
    };
    // The node's own corner goes to the corner of the centred 960 by 640 frame. In a window of
    // 1136 by 768 that is (1136 - 960) / 2 = 88 across and (768 - 640) / 2 = 64 up. The anchor of
    // a 400 by 200 node adds 200 and 50, which gives 288 and 114. A node that ignores its anchor
    // gets the bare corner, as in the last row.
    const Case cases[] = {
        {TDSize(960, 640), false, TDPoint(200, 50)},
        {TDSize(1136, 640), false, TDPoint(288, 50)},
        {TDSize(1136, 768), false, TDPoint(288, 114)},
        {TDSize(1136, 640), true, TDPoint(88, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width << " x " << c.window.height
                                        << (c.ignoresAnchor ? ", corner" : ""));
        director->setWinSize(c.window);
        tide::TDNode* node = tide::TDNode::create();
        node->setContentSize(TDSize(400, 200));
        node->setAnchorPoint(TDPoint(0.5f, 0.25f));
        node->setIgnoreAnchorPointForPosition(c.ignoresAnchor);
        centerNodeOnScreen(node);
        EXPECT_EQ(c.position.x, node->getPosition().x);
        EXPECT_EQ(c.position.y, node->getPosition().y);
    }
}

}  // namespace
