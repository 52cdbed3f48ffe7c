// A badge's count stands inside its badge at one, two and three figures, in every badge that
// shows a count (the summon panels', the task frame's tabs): each pixel of its glyphs lies on
// the badge's picture, and it reads there. Measured on the screens as they open from the built
// layouts and pictures, with the game's fonts.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/core/TDMatrix.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/ScreenRegistration.h"
#include "tests/screens/LabelContrast.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FixtureData.h"

namespace {

// A pixel the count drawn alone in white lights this much is its glyph's; one the badge's
// picture covers at least half is the badge's (its smoothed edge, where it fades out, holds no
// glyph).
constexpr int kGlyphCovers = 128;
constexpr int kBadgeLetsThrough = 127;

// A badge: its node's tags from the screen's root; its picture is its sprite, its count the
// label tagged 1.
struct BadgeAt {
    const char* screen;
    std::vector<int> path;
};

tide::TDNode* nodeAt(tide::TDNode* root, const std::vector<int>& path)
{
    tide::TDNode* node = root;
    for (int tag : path) {
        node = node != nullptr ? node->getChildByTag(tag) : nullptr;
    }
    return node;
}

tide::TDSprite* pictureOf(tide::TDNode* badge)
{
    tide::TDArray* children = badge->getChildren();
    for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
        if (auto* sprite = dynamic_cast<tide::TDSprite*>(children->objectAtIndex(i))) {
            return sprite;
        }
    }
    return nullptr;
}

// The frame's pixels of node drawn alone, where it stands, over a frame cleared to grey.
std::vector<uint8_t> drawnAlone(tide::TDNode* node, int width, int height, float grey = 0)
{
    glDisable(GL_SCISSOR_TEST);
    glClearColor(grey, grey, grey, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
    tide::matrixStackPush();
    node->transformAncestors();
    node->visit();
    tide::matrixStackPop();
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

int brightest(const std::vector<uint8_t>& pixels, size_t pixel)
{
    return std::max({pixels[pixel * 4], pixels[pixel * 4 + 1], pixels[pixel * 4 + 2]});
}

// How much of a white ground shows through a picture at a pixel, 0 to 255 (whatever its colour):
// the most a channel differs between the picture drawn over white and over black.
int showsThrough(const std::vector<uint8_t>& onWhite, const std::vector<uint8_t>& onBlack, size_t pixel)
{
    int most = 0;
    for (size_t c = 0; c < 3; ++c) {
        most = std::max(most, onWhite[pixel * 4 + c] - onBlack[pixel * 4 + c]);
    }
    return most;
}

class BadgeCountTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        tide::test::loadDemoData();
    }

    // The count's glyph pixels and how many of them lie off the badge's picture.
    void measure(tide::TDNode* badge, tide::TDLabelTTF* count, size_t& glyphPixels, size_t& outside)
    {
        const tide::TDSize size = director->getOpenGLView()->getFrameSize();
        const int width = static_cast<int>(size.width);
        const int height = static_cast<int>(size.height);
        const std::vector<uint8_t> onBlack = drawnAlone(pictureOf(badge), width, height);
        const std::vector<uint8_t> onWhite = drawnAlone(pictureOf(badge), width, height, 1);
        const tide::tdColor3B ink = count->getColor();
        count->setColor(tide::tdColor3B{255, 255, 255});
        const std::vector<uint8_t> glyphs = drawnAlone(count, width, height);
        count->setColor(ink);
        glyphPixels = 0;
        outside = 0;
        for (size_t pixel = 0; pixel < glyphs.size() / 4; ++pixel) {
            if (brightest(glyphs, pixel) >= kGlyphCovers) {
                ++glyphPixels;
                outside += showsThrough(onWhite, onBlack, pixel) > kBadgeLetsThrough ? 1 : 0;
            }
        }
    }
};

TEST_F(BadgeCountTest, CountsOfOneTwoAndThreeFiguresStandInsideTheirBadgesAndRead)
{
    const BadgeAt badges[] = {
        // The summon screen's four panels, the free-draws badge 12 of each.
        {"CardsGroupLayer", {0, 0, 12}},
        {"CardsGroupLayer", {0, 1, 12}},
        {"CardsGroupLayer", {0, 2, 12}},
        {"CardsGroupLayer", {0, 3, 12}},
        // The task frame's daily-task and achievement tabs.
        {"TaskAchievementBGLayer", {0, 30}},
        {"TaskAchievementBGLayer", {2, 30}},
    };
    for (const BadgeAt& at : badges) {
        const ScreenEntry* entry = ScreenCatalogue::shared().find(at.screen);
        ASSERT_NE(nullptr, entry) << at.screen;
        tide::TDNode* screen = entry->openFixture(scene);
        ASSERT_NE(nullptr, screen) << at.screen;
        seconds(1.0f);
        tide::TDNode* badge = nodeAt(screen, at.path);
        ASSERT_NE(nullptr, badge) << at.screen;
        auto* count = dynamic_cast<tide::TDLabelTTF*>(badge->getChildByTag(1));
        ASSERT_NE(nullptr, count) << at.screen;
        ASSERT_NE(nullptr, pictureOf(badge)) << at.screen;
        for (const char* number : {"1", "12", "123"}) {
            SCOPED_TRACE(std::string(at.screen) + " badge " + std::to_string(at.path.back()) + " of " +
                         std::to_string(at.path[at.path.size() - 2]) + " at \"" + number + "\"");
            setNodeVisible(badge, true);
            setNodeText(count, number);
            frame(0);
            size_t glyphPixels = 0;
            size_t outside = 0;
            measure(badge, count, glyphPixels, outside);
            EXPECT_GT(glyphPixels, 8u) << "the count draws hardly anything";
            EXPECT_EQ(0u, outside) << "of " << glyphPixels << " glyph pixels, off the badge";
            frame(0);
            const std::vector<tide::test::LabelReading> readings = tide::test::readLabels(badge, [this] { frame(0); });
            ASSERT_EQ(1u, readings.size());
            EXPECT_EQ(std::vector<std::string>{}, tide::test::unreadableLabels(at.screen, readings));
        }
        screen->removeFromParentAndCleanup(true);
        frame();
        drainPool();
    }
}

}  // namespace
