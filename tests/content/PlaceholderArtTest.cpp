#include "tools/content/PlaceholderArt.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/core/TDGeometry.h"
#include "engine/platform/TDImage.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDSpriteFrame.h"
#include "engine/render/TDSpriteFrameCache.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using art::BoxSize;
using art::Rgb;

// A PNG read by libpng itself: RGBA rows, first row first.
struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    Rgb at(int x, int y) const
    {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

PngPicture readPng(const std::string& path)
{
    PngPicture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return picture;
    }
    image.format = PNG_FORMAT_RGBA;
    picture.pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) == 0) {
        picture.pixels.clear();
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return picture;
}

bool near(const Rgb& a, const Rgb& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string describe(const Rgb& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

TEST(PlaceholderArtTest, APicturesSizeFollowsWhatItsNameSaysItIs)
{
    struct Case {
        const char* name;
        int width;
        int height;
    };
    const Case cases[] = {
        {"game_common/gold_x30.png", 30, 30},
        {"item/iconx50.png", 50, 50},
        {"chapter/bg_harbour.png", 960, 640},
        {"fight_bg_sea_1.jpg", 960, 640},
        {"chapter/map_1.png", 960, 640},
        {"ui/btn_start.png", 160, 60},
        {"char/card_big_1001.png", 240, 340},
        {"char/card_small_1001.png", 96, 96},
        {"dialog/head_captain.png", 96, 96},
        {"building/menu_lineup_icon.png", 64, 64},
        {"ui/title_login.png", 240, 48},
        {"ui/progress_bar.png", 300, 24},
        {"ui/panel_notice.png", 400, 260},
        {"ui/anchor.png", 96, 96},
        {"ui/x.png", 96, 96},
        {"boxes/box_x9999.png", 96, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoxSize size = art::plausibleSize(c.name);
        EXPECT_EQ(c.width, size.width);
        EXPECT_EQ(c.height, size.height);
    }
}

TEST(PlaceholderArtTest, TheColourComesFromTheBaseNameAlone)
{
    EXPECT_EQ(art::colourForName("char/card_small_1001.png"), art::colourForName("card_small_1001.png"));
    EXPECT_EQ(art::colourForName("a/Gold.png"), art::colourForName("b/gold.png"));
    // Neighbouring names of one family still tell apart.
    std::set<std::string> colours;
    const char* names[] = {"card_small_1001.png", "card_small_1002.png", "card_small_1003.png", "res_gold.png",
                           "res_rum.png",         "res_cash.png",        "btn_start.png",       "btn_back.png"};
    for (const char* name : names) {
        colours.insert(describe(art::colourForName(name)));
    }
    EXPECT_EQ(std::size(names), colours.size());
}

TEST(PlaceholderArtTest, APngPlaceholderIsItsBoxInItsColourWithADarkerEdgeAndItsNameOnIt)
{
    tide::test::FileSandbox sandbox;
    const std::string path = sandbox.bundlePath() + "download/char/card_small_1001.png";
    ASSERT_EQ("", art::writePlaceholder(path, "download/char/card_small_1001.png", {120, 80}));

    const PngPicture picture = readPng(path);
    ASSERT_EQ(120, picture.width);
    ASSERT_EQ(80, picture.height);
    const Rgb fill = art::colourForName("card_small_1001.png");
    EXPECT_EQ(fill, picture.at(4, 4)) << describe(picture.at(4, 4));
    EXPECT_EQ(fill, picture.at(115, 75));
    const Rgb edge = picture.at(0, 0);
    EXPECT_LT(edge.r + edge.g + edge.b, fill.r + fill.g + fill.b);
    EXPECT_EQ(edge, picture.at(119, 79));
    // The name's ink runs along the top, and the middle stays clear for what screens draw
    // over the picture.
    auto inkedIn = [&](int top, int bottom) {
        int inked = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 6; x < 114; ++x) {
                inked += near(picture.at(x, y), fill, 40) ? 0 : 1;
            }
        }
        return inked;
    };
    EXPECT_GT(inkedIn(4, 24), 30);
    EXPECT_EQ(inkedIn(30, 74), 0);
    for (size_t alpha = 3; alpha < picture.pixels.size(); alpha += 4) {
        ASSERT_EQ(255, picture.pixels[alpha]) << "the box is opaque";
    }
}

TEST(PlaceholderArtTest, AJpegNameGetsAJpegOfTheSameBoxAndTooSmallBoxesStayPlain)
{
    tide::test::FileSandbox sandbox;
    const std::string path = sandbox.bundlePath() + "item/item_nothing.jpg";
    ASSERT_EQ("", art::writePlaceholder(path, "item/item_nothing.jpg", {96, 96}));
    const std::string bytes = tide::test::FileSandbox::read(path);
    ASSERT_GT(bytes.size(), 3u);
    EXPECT_EQ("\xFF\xD8\xFF", bytes.substr(0, 3));
    tide::TDImage* image = new tide::TDImage();
    ASSERT_TRUE(image->initWithImageData(bytes.data(), static_cast<int>(bytes.size()), tide::ImageFormatJPEG));
    EXPECT_EQ(96, image->getWidth());
    const uint8_t* corner = image->getData() + (6 * 96 + 6) * 4;
    EXPECT_TRUE(near({corner[0], corner[1], corner[2]}, art::colourForName("item_nothing.jpg"), 10));
    image->release();

    // Six pixels have no room for a border or a name: all fill.
    const std::vector<uint8_t> tiny = art::drawPlaceholder("dot.png", 6, 6);
    const Rgb fill = art::colourForName("dot.png");
    for (size_t i = 0; i < tiny.size(); i += 4) {
        ASSERT_EQ(fill, (Rgb{tiny[i], tiny[i + 1], tiny[i + 2]}));
    }
    EXPECT_NE("", art::writePlaceholder(path, "huge.png", {5000, 10}));
}

TEST(PlaceholderArtTest, PackedFramesNeverOverlapAndStayInsideAPowerOfTwoPage)
{
    std::vector<art::SheetFrame> frames;
    for (int i = 0; i < 9; ++i) {
        frames.push_back({"f" + std::to_string(i) + ".png", {20 + 13 * i, 90 - 7 * i}});
    }
    frames.push_back({"wide.png", {700, 10}});
    const art::SheetLayout layout = art::packSheet(frames);
    ASSERT_EQ(frames.size(), layout.frames.size());
    EXPECT_EQ(0, layout.pageWidth & (layout.pageWidth - 1));
    EXPECT_EQ(0, layout.pageHeight & (layout.pageHeight - 1));
    for (size_t i = 0; i < layout.frames.size(); ++i) {
        const art::PlacedFrame& a = layout.frames[i];
        SCOPED_TRACE(a.frame.name);
        EXPECT_EQ(frames[i].name, a.frame.name);
        EXPECT_GE(a.x, 1);
        EXPECT_GE(a.y, 1);
        EXPECT_LE(a.x + a.frame.size.width, layout.pageWidth);
        EXPECT_LE(a.y + a.frame.size.height, layout.pageHeight);
        for (size_t j = i + 1; j < layout.frames.size(); ++j) {
            const art::PlacedFrame& b = layout.frames[j];
            const bool apart = a.x + a.frame.size.width <= b.x || b.x + b.frame.size.width <= a.x ||
                               a.y + a.frame.size.height <= b.y || b.y + b.frame.size.height <= a.y;
            EXPECT_TRUE(apart) << "overlaps " << b.frame.name;
        }
    }
}

class SpriteSheetTest : public tide::test::ContentSandboxTest {};

TEST_F(SpriteSheetTest, TheSpriteFrameCacheReadsTheSheetAndEachFrameShowsItsOwnBox)
{
    const std::vector<art::SheetFrame> frames = {
        {"btn_ok.png", {160, 60}}, {"icon_gold.png", {64, 64}}, {"a&b<c>.png", {40, 30}}};
    ASSERT_EQ("", art::writeSpriteSheet(inBundle("res/tdb/ui/common.plist"), frames));
    EXPECT_TRUE(tide::test::FileSandbox::exists(inBundle("res/tdb/ui/common.png")));

    tide::test::LogCapture log;
    tide::TDSpriteFrameCache* cache = tide::TDSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithFile("res/tdb/ui/common.plist");
    float x = 100;
    for (const art::SheetFrame& expected : frames) {
        SCOPED_TRACE(expected.name);
        tide::TDSpriteFrame* spriteFrame = cache->getSpriteFrame(expected.name.c_str());
        ASSERT_NE(nullptr, spriteFrame);
        EXPECT_FALSE(spriteFrame->isRotated());
        EXPECT_EQ(expected.size.width, spriteFrame->getRectInPixels().size.width);
        EXPECT_EQ(expected.size.height, spriteFrame->getRectInPixels().size.height);
        EXPECT_EQ(expected.size.width, spriteFrame->getOriginalSizeInPixels().width);

        tide::TDSprite* sprite = tide::TDSprite::createWithSpriteFrame(spriteFrame);
        ASSERT_NE(nullptr, sprite);
        sprite->setAnchorPoint(tide::TDPoint(0, 0));
        sprite->setPosition(tide::TDPoint(x, 300));
        scene->addChild(sprite);
        frame();
        // Just inside the bottom-left corner, past the edge: the frame's own fill.
        const tide::test::HeadlessGL::Pixel pixel = tide::test::HeadlessGL::readPixel(static_cast<int>(x) + 4, 304);
        EXPECT_TRUE(near({pixel.r, pixel.g, pixel.b}, art::colourForName(expected.name), 2))
            << int(pixel.r) << "," << int(pixel.g) << "," << int(pixel.b) << " for "
            << describe(art::colourForName(expected.name));
        x += 200;
    }
    EXPECT_EQ("", log.text());
}

}  // namespace
