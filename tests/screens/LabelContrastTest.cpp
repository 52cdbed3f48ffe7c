#include "tests/screens/LabelContrast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDLayer.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDTexture2D.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using tide::tdColor3B;
using tide::TDLabelTTF;
using tide::TDLayerColor;
using tide::TDPoint;

class LabelContrastTest : public tide::test::ScreenTest {
protected:
    // A label of the ink at the point, over what the scene already holds.
    TDLabelTTF* label(const std::string& text, tdColor3B ink, TDPoint at, tide::TDNode* parent = nullptr)
    {
        TDLabelTTF* made = TDLabelTTF::createWithString(text.c_str(), "DejaVu Sans", 24);
        made->setColor(ink);
        made->setPosition(at);
        (parent != nullptr ? parent : scene)->addChild(made);
        return made;
    }

    // A solid colour over the rectangle at (x, y), w x h points.
    void ground(tide::tdColor4B colour, float x, float y, float width, float height)
    {
        TDLayerColor* layer = TDLayerColor::create(colour);
        layer->setContentSize(tide::TDSize(width, height));
        layer->setPosition(TDPoint(x, y));
        scene->addChild(layer);
    }

    std::vector<tide::test::LabelReading> read()
    {
        return tide::test::readLabels(scene, [this] { frame(0); });
    }
};

TEST_F(LabelContrastTest, TheRatioOfTwoColoursRunsFromOneToTwentyOne)
{
    EXPECT_NEAR(21.0, tide::test::contrastRatio(255, 255, 255, 0, 0, 0), 0.01);
    EXPECT_NEAR(21.0, tide::test::contrastRatio(0, 0, 0, 255, 255, 255), 0.01);
    EXPECT_NEAR(1.0, tide::test::contrastRatio(120, 80, 40, 120, 80, 40), 1e-9);
    // Pure red on black, the old count colour: too dim for the rule.
    EXPECT_LT(tide::test::contrastRatio(255, 0, 0, 80, 60, 40), tide::test::kReadableContrast);
}

// Each label is measured against the pixels under its own glyphs, on the picture as drawn:
// dark red on brown is reported with its colours; white on the same brown and dark brown on
// sand are not.
TEST_F(LabelContrastTest, ReportsTextThatDoesNotStandOffWhatLiesUnderIt)
{
    ground({80, 60, 40, 255}, 0, 0, 960, 320);
    ground({236, 222, 190, 255}, 0, 320, 960, 320);
    label("2/5", tdColor3B{200, 0, 0}, TDPoint(200, 160));
    label("Merge", tdColor3B{255, 255, 255}, TDPoint(600, 160));
    label("Synopsis", tdColor3B{60, 44, 24}, TDPoint(600, 480));
    frame(0);

    const std::vector<tide::test::LabelReading> readings = read();
    ASSERT_EQ(3u, readings.size());
    const std::vector<std::string> unreadable = tide::test::unreadableLabels("Smithy", readings);
    ASSERT_EQ(1u, unreadable.size());
    EXPECT_EQ(0u, unreadable[0].find("Smithy: \"2/5\" 200,0,0 on 80,60,40: ")) << unreadable[0];
    for (const tide::test::LabelReading& reading : readings) {
        SCOPED_TRACE(reading.text);
        if (reading.text == "Merge") {
            EXPECT_NEAR(tide::test::contrastRatio(255, 255, 255, 80, 60, 40), reading.contrast, 0.2);
        }
        if (reading.text == "Synopsis") {
            EXPECT_EQ(236, reading.ground[0]);
            EXPECT_GT(reading.contrast, tide::test::kReadableContrast);
        }
    }
    // The labels are left as they were.
    frame(0);
    EXPECT_EQ(3u, read().size());
}

// A label nothing of which shows is not read, nor is a shadow: the copy of a text drawn a point
// off under it, as a sibling before it or as its parent, is no text of its own.
TEST_F(LabelContrastTest, LeavesOutLabelsThatDoNotShowAndShadows)
{
    ground({30, 40, 60, 255}, 0, 0, 960, 640);
    label("Far away", tdColor3B{30, 40, 60}, TDPoint(-400, -400));
    TDLabelTTF* hidden = label("Hidden", tdColor3B{30, 40, 60}, TDPoint(480, 100));
    hidden->setVisible(false);
    label("Sibling", tdColor3B{0, 0, 0}, TDPoint(301, 399));
    label("Sibling", tdColor3B{240, 230, 200}, TDPoint(300, 400));
    TDLabelTTF* shadow = label("Parent", tdColor3B{0, 0, 0}, TDPoint(600, 400));
    shadow->setAnchorPoint(TDPoint(0, 0));
    TDLabelTTF* face = label("Parent", tdColor3B{240, 230, 200}, TDPoint(-1, 1), shadow);
    face->setAnchorPoint(TDPoint(0, 0));
    frame(0);

    const std::vector<tide::test::LabelReading> readings = read();
    ASSERT_EQ(2u, readings.size());
    for (const tide::test::LabelReading& reading : readings) {
        SCOPED_TRACE(reading.text);
        EXPECT_EQ(240, reading.ink[0]) << "the face, not its shadow";
        EXPECT_GT(reading.contrast, tide::test::kReadableContrast);
    }
}

// A label with text that draws no pixel is reported wherever it stands: its text did not render
// (no font at its size, so no picture at all) or its picture holds no ink. One covered by what
// lies over it still draws and is left out, as is a text of blanks, which draws nothing by right.
TEST_F(LabelContrastTest, ReportsALabelWhoseTextDrawsNoPixel)
{
    ground({30, 40, 60, 255}, 0, 0, 960, 640);
    const tdColor3B light = {240, 230, 200};
    {
        tide::test::LogCapture log;
        label("12", light, TDPoint(200, 300))->setFontSize(0);
        EXPECT_TRUE(log.contains("no font for \"Helvetica\" at size 0")) << log.text();
    }
    TDLabelTTF* inkless = label("7", light, TDPoint(400, 300));
    const std::vector<unsigned char> clear(16 * 16 * 4, 0);
    auto* texture = new tide::TDTexture2D();
    ASSERT_TRUE(texture->initWithData(clear.data(), tide::TexturePixelFormat::RGBA8888, 16, 16, tide::TDSize(16, 16)));
    inkless->setTexture(texture);
    inkless->setTextureRect(tide::TDRect(0, 0, 16, 16));
    texture->release();
    label("Covered", light, TDPoint(600, 300));
    ground({90, 60, 40, 255}, 500, 250, 200, 100);
    label("   ", light, TDPoint(800, 300));
    label("Shown", light, TDPoint(480, 500));
    frame(0);

    const std::vector<std::string> unreadable = tide::test::unreadableLabels("Quay", read());
    EXPECT_EQ((std::vector<std::string>{"Quay: \"12\" draws no pixel", "Quay: \"7\" draws no pixel"}), unreadable);
}

}  // namespace
