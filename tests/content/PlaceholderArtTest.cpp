#include "tools/content/PlaceholderArt.h"

#include <gtest/gtest.h>

#include <algorithm>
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
using tide::test::PngPicture;
using tide::test::readPng;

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

// Rows of the region where the colour changes along the row: text, or a mark.
int busyRows(const PngPicture& picture, int left, int top, int right, int bottom)
{
    int busy = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left + 1; x < right; ++x) {
            if (!near(picture.at(x, y), picture.at(left, y), 6)) {
                ++busy;
                break;
            }
        }
    }
    return busy;
}

int alphaAt(const PngPicture& picture, int x, int y)
{
    return picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 4 + 3];
}

// How far a colour is from grey, 0 to 255.
int chroma(const Rgb& c)
{
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

PngPicture drawn(const tide::test::FileSandbox& sandbox, const std::string& name, BoxSize size,
                 const art::PictureLook& look)
{
    const std::string path = sandbox.bundlePath() + "drawn/" + name;
    EXPECT_EQ("", art::writePlaceholder(path, name, size, look));
    return readPng(path);
}

TEST(PlaceholderArtTest, AButtonOrAPanelShowsItsNameOnlyWhenNothingIsDrawnOverIt)
{
    using art::PictureUse;
    tide::test::FileSandbox sandbox;
    struct Case {
        const char* name;
        PictureUse use;
        int width;
        int height;
        // The region that shows the name when it is written, and stays plain when it is not.
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {"btn_start.png", PictureUse::kButton, 160, 60, 16, 6, 144, 54},
        {"login/server_bar.png", PictureUse::kPanel, 300, 48, 16, 8, 284, 40},
        {"dialog_bg.png", PictureUse::kPanel, 520, 320, 20, 8, 500, 312},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PngPicture covered = drawn(sandbox, c.name, {c.width, c.height}, {c.use, false});
        ASSERT_EQ(c.width, covered.width);
        ASSERT_EQ(c.height, covered.height);
        EXPECT_EQ(0, busyRows(covered, c.left, c.top, c.right, c.bottom)) << "a name under the caption";
        const PngPicture named = drawn(sandbox, c.name, {c.width, c.height}, {c.use, true});
        EXPECT_GT(busyRows(named, c.left, c.top, c.right, c.bottom), 6) << "no name where nothing covers it";
    }
}

TEST(PlaceholderArtTest, AnIconIsAFramedMarkAndAPortraitAFramedFigure)
{
    using art::PictureUse;
    tide::test::FileSandbox sandbox;
    for (const char* name : {"status_0_icon.png", "status_1_icon.png", "gold_x30.png"}) {
        SCOPED_TRACE(name);
        const int side = std::string(name) == "gold_x30.png" ? 30 : 64;
        const PngPicture icon = drawn(sandbox, name, {side, side}, {PictureUse::kIcon, true});
        ASSERT_EQ(side, icon.width);
        EXPECT_EQ(0, alphaAt(icon, 0, 0)) << "rounded corners";
        EXPECT_EQ(255, alphaAt(icon, side / 2, 1));
        const Rgb rim = icon.at(side / 2, 0);
        const Rgb plate = icon.at(side / 2, side / 8 + 1);
        EXPECT_LT(art::brightness(rim) + 20, art::brightness(plate)) << "a frame darker than its plate";
        bool marked = false;
        for (int x = side / 4; x < side * 3 / 4; ++x) {
            marked |= !near(icon.at(x, side / 2), plate, 40);
        }
        EXPECT_TRUE(marked) << "a mark that stands off its plate";
    }
    EXPECT_FALSE(art::drawPlaceholder("status_0_icon.png", 64, 64, {PictureUse::kIcon}) ==
                 art::drawPlaceholder("status_1_icon.png", 64, 64, {PictureUse::kIcon}))
        << "marks of neighbouring names tell apart";

    const PngPicture portrait = drawn(sandbox, "card_small_1001.png", {96, 96}, {PictureUse::kPortrait, true});
    const Rgb frame = portrait.at(1, 48);
    const Rgb sky = portrait.at(20, 12);
    const Rgb head = portrait.at(48, 40);
    EXPECT_GT(frame.r, frame.b + 40) << "a brass frame";
    EXPECT_LT(art::brightness(head) + 30, art::brightness(sky)) << "a figure against its ground";
    EXPECT_GT(busyRows(portrait, 8, 80, 88, 90), 3) << "the name on its plate";
    const PngPicture coveredPortrait = drawn(sandbox, "card_small_1001.png", {96, 96}, {PictureUse::kPortrait, false});
    EXPECT_EQ(0, busyRows(coveredPortrait, 30, 84, 66, 90));
}

TEST(PlaceholderArtTest, ABackgroundIsAQuietSkyOverSeaWithoutText)
{
    tide::test::FileSandbox sandbox;
    const PngPicture sea = drawn(sandbox, "login_bg.png", {960, 640}, {art::PictureUse::kBackground, true});
    ASSERT_EQ(960, sea.width);
    EXPECT_EQ(0, busyRows(sea, 0, 0, 960, 640));
    EXPECT_GT(art::brightness(sea.at(10, 200)), art::brightness(sea.at(10, 600)) + 40) << "sky over sea";
    for (int y = 0; y < 640; y += 40) {
        EXPECT_LT(chroma(sea.at(480, y)), 60) << y;
    }
}

// Names of every kind and tone: muted harbour colours, never a loud red.
TEST(PlaceholderArtTest, ThePaletteIsQuiet)
{
    using art::PictureTone;
    using art::PictureUse;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "pic_" + std::to_string(i * 7919) + ".png";
        for (const art::PictureLook& look : {art::PictureLook{}, art::PictureLook{PictureUse::kButton},
                                             art::PictureLook{PictureUse::kPanel, false, PictureTone::kLight},
                                             art::PictureLook{PictureUse::kIcon, false, PictureTone::kDark}}) {
            const Rgb c = art::colourForLook(name, look);
            SCOPED_TRACE(name + " " + describe(c));
            EXPECT_LT(chroma(c), 96);
            EXPECT_LT(c.r - std::max(c.g, c.b), 60);
        }
    }
    const Rgb light = art::colourForLook("dialog_bg.png", {PictureUse::kPanel, false, PictureTone::kLight});
    const Rgb dark = art::colourForLook("dialog_bg.png", {PictureUse::kPanel, false, PictureTone::kDark});
    EXPECT_GT(art::brightness(light), 150.0f) << "dark text reads on it";
    EXPECT_LT(art::brightness(dark), 110.0f) << "light text reads on it";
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
