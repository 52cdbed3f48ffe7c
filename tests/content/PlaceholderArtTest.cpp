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

// The tolerance holds for each channel by itself: at 6, (100,100,100) is near (106,94,100) but not
// (107,100,100).
bool near(const Rgb& a, const Rgb& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Serves both failure messages and the set of distinct colours; the commas keep 1,12 and 11,2
// apart there.
std::string describe(const Rgb& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// The WCAG contrast ratio, the same whichever colour comes first: equal luminances give 1,
// luminances of 1 and 0 give 1.05 / 0.05 = 21.
double contrast(const Rgb& a, const Rgb& b)
{
    const double la = art::luminance(a);
    const double lb = art::luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The fill of a plain placeholder, just inside its bottom-left corner.
Rgb fillOf(const std::string& name, int width, int height)
{
    // The first row is the top one, so height - 5 is the fifth row from the bottom; with column 4
    // this lies past the edge. For a 64 by 64 box that is row 59, byte (59 * 64 + 4) * 4 = 15120.
    // The box has to be at least five pixels each way.
    const std::vector<uint8_t> pixels = art::drawPlaceholder(name, width, height);
    const uint8_t* p = &pixels[(static_cast<size_t>(height - 5) * width + 4) * 4];
    return {p[0], p[1], p[2]};
}

// The defaults describe a picture with nothing over it and no tone asked for; owner and text keep
// the defaults of the look.
art::PictureLook lookOf(art::PictureUse use, bool uncovered = true, art::PictureTone tone = art::PictureTone::kAny)
{
    art::PictureLook look;
    look.use = use;
    look.uncovered = uncovered;
    look.tone = tone;
    return look;
}

// The owner is the name the portrait is coloured and lettered from; an empty one gives a face
// without letters.
art::PictureLook portraitOf(const std::string& owner, bool mirrored = false)
{
    art::PictureLook look = lookOf(art::PictureUse::kPortrait);
    look.owner = owner;
    look.mirrored = mirrored;
    return look;
}

TEST(PlaceholderArtTest, APicturesSizeFollowsWhatItsNameSaysItIs)
{
    struct Case {
        const char* name;
        int width;
        int height;
    };
    // A size written in the name decides, with or without an underscore: gold_x30 is 30 by 30 and
    // iconx50 is 50 by 50. Otherwise words in the name or path choose the box, and 96 by 96 is the
    // fallback. The last case shows that x9999 is not taken as a size.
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
    // Neither the folder nor upper or lower case may change the colour, so a picture keeps it when
    // it is named through another path.
    EXPECT_EQ(art::colourForName("char/card_small_1001.png"), art::colourForName("card_small_1001.png"));
    EXPECT_EQ(art::colourForName("a/Gold.png"), art::colourForName("b/gold.png"));
    // Neighbouring names of one family still tell apart.
    std::set<std::string> colours;
    const char* names[] = {"card_small_1001.png", "card_small_1002.png", "card_small_1003.png", "res_gold.png",
                           "res_rum.png",         "res_cash.png",        "btn_start.png",       "btn_back.png"};
    for (const char* name : names) {
        colours.insert(describe(art::colourForName(name)));
    }
    // The set drops equal colours, so its size matches the number of names only if no two share
    // one.
    EXPECT_EQ(std::size(names), colours.size());
}

TEST(PlaceholderArtTest, APngPlaceholderIsItsBoxInItsColourWithADarkerEdgeAndNoName)
{
    tide::test::FileSandbox sandbox;
    const std::string path = sandbox.bundlePath() + "download/char/card_small_1001.png";
    // The call returns an error text, which is empty on success.
    ASSERT_EQ("", art::writePlaceholder(path, "download/char/card_small_1001.png", {120, 80}));

    const PngPicture picture = readPng(path);
    // The size is asserted before pixels are read, because the pixel accessor indexes the buffer
    // without checking its range.
    ASSERT_EQ(120, picture.width);
    ASSERT_EQ(80, picture.height);
    // The name's colour, no lighter than light captions read on.
    const Rgb named = art::colourForName("card_small_1001.png");
    const Rgb fill = picture.at(4, 4);
    EXPECT_TRUE(fill.r <= named.r && fill.g <= named.g && fill.b <= named.b) << describe(fill);
    // Darkening the name's colour to the fill's own luminance must give the fill back, within 2
    // for rounding. So the fill is that colour made darker, not another colour that happens to be
    // dark.
    EXPECT_TRUE(near(fill, art::darkenedTo(named, art::luminance(fill)), 2)) << describe(fill);
    EXPECT_GE(contrast(fill, {200, 200, 200}), 4.5) << describe(fill);
    // The matching point at the opposite corner: 120 - 5 and 80 - 5.
    EXPECT_EQ(fill, picture.at(115, 75));
    const Rgb edge = picture.at(0, 0);
    EXPECT_LT(edge.r + edge.g + edge.b, fill.r + fill.g + fill.b);
    EXPECT_EQ(edge, picture.at(119, 79));
    // Nothing is written on it: inside its edge it is all fill.
    for (int y = 2; y < 78; ++y) {
        // Starts at 2 and stops before 118, which allows the edge at most two pixels on each side.
        for (int x = 2; x < 118; ++x) {
            ASSERT_EQ(fill, picture.at(x, y)) << x << "," << y;
        }
    }
    // Alpha is the fourth byte of a pixel, so the walk starts at 3 and steps by 4.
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
    // A JPEG opens with the start-of-image marker FF D8, and the next marker begins with FF.
    EXPECT_EQ("\xFF\xD8\xFF", bytes.substr(0, 3));
    tide::TDImage* image = new tide::TDImage();
    ASSERT_TRUE(image->initWithImageData(bytes.data(), static_cast<int>(bytes.size()), tide::ImageFormatJPEG));
    EXPECT_EQ(96, image->getWidth());
    // The decoded data is read as four bytes a pixel in rows of 96: the pixel at (6, 6) starts at
    // byte (6 * 96 + 6) * 4 = 2328.
    const uint8_t* corner = image->getData() + (6 * 96 + 6) * 4;
    // JPEG is lossy, so the decoded fill may be off by up to 10 in a channel from the one drawn
    // directly.
    EXPECT_TRUE(near({corner[0], corner[1], corner[2]}, fillOf("item_nothing.jpg", 96, 96), 10));
    // Gives up the reference that came with new.
    image->release();

    // Six pixels have no room for a border or a name: all fill.
    const std::vector<uint8_t> tiny = art::drawPlaceholder("dot.png", 6, 6);
    const Rgb fill = {tiny[0], tiny[1], tiny[2]};
    for (size_t i = 0; i < tiny.size(); i += 4) {
        // The parentheses around the colour are needed: without them the macro would take the
        // commas inside the braces as separating its arguments.
        ASSERT_EQ(fill, (Rgb{tiny[i], tiny[i + 1], tiny[i + 2]}));
    }
    // A box 5000 pixels wide is refused with an error text.
    EXPECT_NE("", art::writePlaceholder(path, "huge.png", {5000, 10}));
}

TEST(PlaceholderArtTest, PackedFramesNeverOverlapAndStayInsideAPowerOfTwoPage)
{
    std::vector<art::SheetFrame> frames;
    for (int i = 0; i < 9; ++i) {
        // Widths grow while heights shrink, from 20 by 90 to 124 by 34, so the packer has to fit
        // tall and flat frames together.
        frames.push_back({"f" + std::to_string(i) + ".png", {20 + 13 * i, 90 - 7 * i}});
    }
    // At 700 wide and at least one pixel in from the left, this frame needs a page of 1024, the
    // next power of two.
    frames.push_back({"wide.png", {700, 10}});
    const art::SheetLayout layout = art::packSheet(frames);
    ASSERT_EQ(frames.size(), layout.frames.size());
    // A power of two has a single bit set, so and-ing it with the number below it gives 0: 1024 &
    // 1023 is 0.
    EXPECT_EQ(0, layout.pageWidth & (layout.pageWidth - 1));
    EXPECT_EQ(0, layout.pageHeight & (layout.pageHeight - 1));
    for (size_t i = 0; i < layout.frames.size(); ++i) {
        const art::PlacedFrame& a = layout.frames[i];
        SCOPED_TRACE(a.frame.name);
        // The layout keeps the order in which the frames were given, which also lets the test
        // compare by index.
        EXPECT_EQ(frames[i].name, a.frame.name);
        // At least one pixel stays free along the left and the top of the page.
        EXPECT_GE(a.x, 1);
        EXPECT_GE(a.y, 1);
        EXPECT_LE(a.x + a.frame.size.width, layout.pageWidth);
        EXPECT_LE(a.y + a.frame.size.height, layout.pageHeight);
        for (size_t j = i + 1; j < layout.frames.size(); ++j) {
            const art::PlacedFrame& b = layout.frames[j];
            // Two boxes are apart if one ends before the other begins on either axis. Touching is
            // allowed: a frame at x 1 that is 20 wide ends at 21, and the next may start there.
            const bool apart = a.x + a.frame.size.width <= b.x || b.x + b.frame.size.width <= a.x ||
                               a.y + a.frame.size.height <= b.y || b.y + b.frame.size.height <= a.y;
            EXPECT_TRUE(apart) << "overlaps " << b.frame.name;
        }
    }
}

// Rows of the region where the colour changes along the row: text, or a mark.
int busyRows(const PngPicture& picture, int left, int top, int right, int bottom)
{
    // Each row is compared with its own leftmost pixel, so shading from top to bottom does not
    // count, while anything that varies along the row does. The left column therefore has to lie
    // on plain ground. The right and bottom limits are exclusive, and a row counts once however
    // often it changes.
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

// The colour accessor leaves alpha out; this reads the fourth byte of the same pixel.
int alphaAt(const PngPicture& picture, int x, int y)
{
    return picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 4 + 3];
}

// How far a colour is from grey, 0 to 255.
int chroma(const Rgb& c)
{
    // The spread between the strongest and the weakest channel: (200,150,120) gives 80, any grey
    // gives 0.
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

PngPicture drawn(const tide::test::FileSandbox& sandbox, const std::string& name, BoxSize size,
                 const art::PictureLook& look)
{
    const std::string path = sandbox.bundlePath() + "drawn/" + name;
    // An expectation and not an assertion, since googletest's fatal assertions cannot be used in a
    // function that returns a value. The drawing is given the bare name, without the "drawn/"
    // folder the file is written under.
    EXPECT_EQ("", art::writePlaceholder(path, name, size, look));
    return readPng(path);
}

TEST(PlaceholderArtTest, APlaceholderWritesOnlyTheWordsItsSourcesGiveItAndOnlyWhereNothingCoversThem)
{
    using art::PictureUse;
    tide::test::FileSandbox sandbox;
    struct Case {
        const char* name;
        PictureUse use;
        int width;
        int height;
        // The region the words would take.
        int left, top, right, bottom;
    };
    // The regions leave out edges and rounded ends, so that a change of colour inside them comes
    // from words or a mark and not from the rim.
    const Case cases[] = {
        {"btn_start.png", PictureUse::kButton, 160, 60, 16, 8, 144, 52},
        {"login/server_board.png", PictureUse::kPanel, 300, 120, 16, 10, 284, 110},
        {"plank.png", PictureUse::kPlain, 200, 60, 8, 6, 192, 54},
        {"42_rank_up_title.png", PictureUse::kBanner, 240, 48, 40, 12, 200, 36},
        {"ui/status_icon.png", PictureUse::kIcon, 64, 64, 6, 6, 58, 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        art::PictureLook look = lookOf(c.use);
        look.text = "Level up!";
        const PngPicture worded = drawn(sandbox, c.name, {c.width, c.height}, look);
        ASSERT_EQ(c.width, worded.width);
        ASSERT_EQ(c.height, worded.height);
        // More than four rows have to vary, so a single line or speck does not pass as text.
        EXPECT_GT(busyRows(worded, c.left, c.top, c.right, c.bottom), 4) << "the text it is given";
        // An icon has a mark of its own that also makes rows busy. Comparing with the same picture
        // without text shows that the words changed something.
        EXPECT_FALSE(art::drawPlaceholder(c.name, c.width, c.height, look) ==
                     art::drawPlaceholder(c.name, c.width, c.height, lookOf(c.use)));
        EXPECT_EQ("Level up!", art::writtenText(look));
        // The text stays set in the look. Once something covers the picture it must come out byte
        // for byte as if no text had been given.
        look.uncovered = false;
        EXPECT_TRUE(art::drawPlaceholder(c.name, c.width, c.height, look) ==
                    art::drawPlaceholder(c.name, c.width, c.height, lookOf(c.use, false)))
            << "nothing of its own under what covers it";
        EXPECT_EQ("", art::writtenText(look));
    }
    // Without words of its own, a button or a panel is bare: its name is never written.
    EXPECT_EQ(0, busyRows(drawn(sandbox, "btn_start.png", {160, 60}, lookOf(PictureUse::kButton)), 16, 14, 144, 46));
    // With no text in the look the same regions are flat, although both file names contain words
    // that could have been written.
    EXPECT_EQ(0, busyRows(drawn(sandbox, "login/server_board.png", {300, 120}, lookOf(PictureUse::kPanel)), 16, 10,
                          284, 110));
}

TEST(PlaceholderArtTest, ANamesWordsSayWhatItIsWhenNothingElseDoes)
{
    using art::PictureUse;
    // Several names contain words of more than one kind, and the pairs fix which one counts:
    // 99_card_small_kuang_3 is a frame although it also says card_small. Names with no telling
    // word are plain.
    const std::pair<const char*, PictureUse> cases[] = {
        {"ui/btn_ok.png", PictureUse::kButton},
        {"chapter/map_1.png", PictureUse::kBackground},
        {"42_shengji/42_rank_up_title.png", PictureUse::kBanner},
        {"16_buzhen/16_bz_locked_x100.png", PictureUse::kLock},
        {"99_tongyong/99_suo_x30.png", PictureUse::kLock},
        // "jiesuo" is unlocking: no lock.
        {"99_tongyong/99_item_jiesuo_x60.png", PictureUse::kIcon},
        {"99_card/99_card_small_kuang_3.png", PictureUse::kFrame},
        {"25_vip/25_vip_jindu_di_bar.png", PictureUse::kBar},
        {"15_hecheng/15_hecheng_jindutiao.png", PictureUse::kBar},
        {"dialog/head_captain.png", PictureUse::kPortrait},
        {"gold_x30.png", PictureUse::kIcon},
        {"ui/panel_notice.png", PictureUse::kPanel},
        {"game_common/ui__barrack__main_1.png", PictureUse::kPlain},
        {"ui/anchor.png", PictureUse::kPlain},
    };
    for (const auto& [name, use] : cases) {
        SCOPED_TRACE(name);
        // Cast to int so that a failure prints the two values as numbers.
        EXPECT_EQ(static_cast<int>(use), static_cast<int>(art::useForName(name)));
    }
}

TEST(PlaceholderArtTest, APortraitIsAFaceColouredAndLetteredFromWhomItShows)
{
    // Two or more words give the first letters of the first and the last, so "Old Captain Harrow"
    // is OH; a single word gives its first two letters. Surplus spaces are skipped. The escaped
    // cases show that whole UTF-8 characters are taken: the two bytes C3 89 are one letter and
    // stay together.
    const std::pair<const char*, const char*> initials[] = {
        {"Mara Tidewell", "MT"}, {"Old Captain Harrow", "OH"}, {"Marines", "Ma"}, {"", ""},
        {"  Ione   Gale ", "IG"}, {"\xC3\x89mile Ren\xC3\xA9", "\xC3\x89R"}, {"\xE6\xB8\xAF\xE5\x8F\xA3", "\xE6\xB8\xAF\xE5\x8F\xA3"}};
    for (const auto& [owner, expected] : initials) {
        EXPECT_EQ(expected, art::initialsOf(owner)) << owner;
    }

    tide::test::FileSandbox sandbox;
    const PngPicture mara = drawn(sandbox, "card_small_1001.png", {96, 96}, portraitOf("Mara Tidewell"));
    // Three probes on a 96 by 96 face: the left rim at half height, the ground in the upper left,
    // and the figure at the bottom centre.
    const Rgb frame = mara.at(1, 48);
    const Rgb sky = mara.at(20, 12);
    const Rgb shoulders = mara.at(48, 88);
    EXPECT_GT(frame.r, frame.b + 40) << "a brass frame";
    EXPECT_LT(art::brightness(shoulders) + 30, art::brightness(sky)) << "a figure against its ground";
    // The region is 18 rows high and sits on the face; more than six of them have to vary for the
    // letters to count as drawn.
    EXPECT_GT(busyRows(mara, 34, 30, 62, 48), 6) << "the initials on the face";
    // Whoever the tables name colours the face, whatever the file is called; another card's face
    // differs.
    EXPECT_EQ(sky, drawn(sandbox, "card_big_1001.png", {96, 96}, portraitOf("Mara Tidewell")).at(20, 12));
    // Far enough apart that at least one channel differs by more than 20, not just by a shade.
    EXPECT_FALSE(near(sky, drawn(sandbox, "card_small_1002.png", {96, 96}, portraitOf("Brann Saltwick")).at(20, 12), 20));
    // A portrait the tables name nobody for is a face without letters.
    EXPECT_EQ(0, busyRows(drawn(sandbox, "nothing_small_card.png", {96, 96}, portraitOf("")), 34, 30, 62, 48));

    // Shown flipped by the game, it is drawn as a mirror shows it, so that it reads right there.
    const std::vector<uint8_t> plain = art::drawPlaceholder("troop_101.png", 64, 48, portraitOf("Marines"));
    // The same owner and box as the plain drawing, so the mirror flag is the only difference
    // between the two buffers.
    const std::vector<uint8_t> mirrored = art::drawPlaceholder("troop_101.png", 64, 48, portraitOf("Marines", true));
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            for (int c = 0; c < 4; ++c) {
                // Column x of one has to equal column 63 - x of the other in all four channels, so
                // column 0 is matched with column 63.
                ASSERT_EQ(plain[(y * 64 + x) * 4 + c], mirrored[(y * 64 + 63 - x) * 4 + c]) << x << "," << y;
            }
        }
    }
    // A picture that is its own mirror image would pass the loop even if the flag did nothing;
    // this rules that out.
    EXPECT_NE(plain, mirrored);
}

TEST(PlaceholderArtTest, ABarIsABarALockedSlotALockAndAFrameIsClearInTheMiddle)
{
    using art::PictureUse;
    tide::test::FileSandbox sandbox;
    // A bar's back is a groove darker than the filling that runs along it.
    const PngPicture groove = drawn(sandbox, "25_vip_jindu_di_bar.png", {300, 20}, lookOf(PictureUse::kBar));
    // Same box and use as the groove; only the name differs, so the name alone decides between
    // back and filling.
    const PngPicture filling = drawn(sandbox, "25_vip_jindu_bar.png", {300, 20}, lookOf(PictureUse::kBar));
    EXPECT_EQ(0, alphaAt(groove, 0, 0)) << "rounded ends";
    EXPECT_EQ(255, alphaAt(groove, 150, 10));
    // Both are probed at the centre of the 300 by 20 box, away from the rounded ends and the rim.
    EXPECT_LT(art::brightness(groove.at(150, 10)) + 20, art::brightness(filling.at(150, 10)));
    EXPECT_EQ(0, busyRows(groove, 20, 3, 280, 17)) << "nothing written along it";

    // A locked slot holds a padlock, brighter than its plate; high up when a label covers its middle.
    const PngPicture lock = drawn(sandbox, "16_bz_locked_x100.png", {100, 100}, lookOf(PictureUse::kLock));
    // Both points lie in row 70, one on the padlock and one on the plate to its left, so shading
    // down the plate does not affect the comparison.
    EXPECT_GT(art::brightness(lock.at(36, 70)), art::brightness(lock.at(12, 70)) + 40);
    const PngPicture lockUnderLabel = drawn(sandbox, "16_bz_locked_x100.png", {100, 100}, lookOf(PictureUse::kLock, false));
    // With a label over the slot the padlock is found in row 38 instead, and the rows from 48 to
    // 87 have to be flat.
    EXPECT_GT(art::brightness(lockUnderLabel.at(42, 38)), art::brightness(lockUnderLabel.at(12, 38)) + 40);
    EXPECT_EQ(0, busyRows(lockUnderLabel, 10, 48, 90, 88)) << "the label's place stays clear";

    // A frame shows the picture it is laid over through its middle.
    const PngPicture frame = drawn(sandbox, "99_card_small_kuang_2.png", {100, 100}, lookOf(PictureUse::kFrame));
    // Opaque near the left edge, fully transparent in the centre. The third probe, 20 pixels in,
    // shows that the border is thinner than that.
    EXPECT_EQ(255, alphaAt(frame, 2, 50));
    EXPECT_EQ(0, alphaAt(frame, 50, 50));
    EXPECT_EQ(0, alphaAt(frame, 20, 80));

    // A captionless button shows what its name asks for: a cross to close, an arrow to turn.
    const PngPicture close = drawn(sandbox, "06_xzh_close_btn.png", {60, 60}, lookOf(PictureUse::kButton));
    const PngPicture bare = drawn(sandbox, "06_xzh_slot_btn.png", {60, 60}, lookOf(PictureUse::kButton));
    // The region has 32 rows, and a cross that spans the button changes the colour in more than 20
    // of them.
    EXPECT_GT(busyRows(close, 12, 14, 48, 46), 20);
    // A name that asks for no sign leaves the middle of the button flat.
    EXPECT_EQ(0, busyRows(bare, 12, 22, 48, 38));
    const std::vector<uint8_t> left = art::drawPlaceholder("arrow_left.png", 40, 40, lookOf(PictureUse::kIcon));
    const std::vector<uint8_t> right = art::drawPlaceholder("arrow_right.png", 40, 40, lookOf(PictureUse::kIcon));
    // Shows only that the two directions are drawn differently, not which way each arrow points.
    EXPECT_NE(left, right);
}

TEST(PlaceholderArtTest, AnIconIsAFramedMark)
{
    using art::PictureUse;
    tide::test::FileSandbox sandbox;
    for (const char* name : {"status_0_icon.png", "status_1_icon.png", "gold_x30.png"}) {
        SCOPED_TRACE(name);
        // The gold icon is drawn at the 30 pixels its name gives, the others at 64; the probes
        // below are fractions of the side so that they fit both.
        const int side = std::string(name) == "gold_x30.png" ? 30 : 64;
        const PngPicture icon = drawn(sandbox, name, {side, side}, lookOf(PictureUse::kIcon));
        ASSERT_EQ(side, icon.width);
        EXPECT_EQ(0, alphaAt(icon, 0, 0)) << "rounded corners";
        EXPECT_EQ(255, alphaAt(icon, side / 2, 1));
        const Rgb rim = icon.at(side / 2, 0);
        // Just inside the rim: row 9 for a side of 64, row 4 for a side of 30.
        const Rgb plate = icon.at(side / 2, side / 8 + 1);
        EXPECT_LT(art::brightness(rim) + 20, art::brightness(plate)) << "a frame darker than its plate";
        bool marked = false;
        // Scans the middle half of the centre row, columns 16 to 47 at a side of 64. One pixel
        // that differs from the plate by more than 40 in a channel is enough.
        for (int x = side / 4; x < side * 3 / 4; ++x) {
            marked |= !near(icon.at(x, side / 2), plate, 40);
        }
        EXPECT_TRUE(marked) << "a mark that stands off its plate";
    }
    EXPECT_FALSE(art::drawPlaceholder("status_0_icon.png", 64, 64, lookOf(PictureUse::kIcon)) ==
                 art::drawPlaceholder("status_1_icon.png", 64, 64, lookOf(PictureUse::kIcon)))
        << "marks of neighbouring names tell apart";
}

// Each currency one emblem, whatever file shows it: every pair differs in shape (the pixels it
// covers) and in colour, so that no two currencies can be taken for each other.
TEST(PlaceholderArtTest, EachCurrencyIsItsOwnEmblemInItsOwnColourUnderAnyName)
{
    const char* const currencies[] = {"copper", "gold", "cash", "rum", "honor", "compass", "mana", "energy", "medal_1"};
    constexpr int kSide = 64;
    // What is kept of an emblem for the comparison in pairs: which pixels it covers, and the mean
    // colour of those pixels.
    struct Drawn {
        std::vector<bool> covers;
        double r = 0, g = 0, b = 0;
    };
    std::vector<Drawn> emblems;
    for (const char* currency : currencies) {
        SCOPED_TRACE(currency);
        EXPECT_TRUE(art::hasCurrencyEmblem(currency));
        art::PictureLook look = lookOf(art::PictureUse::kCurrency);
        look.owner = currency;
        // Words are supplied on purpose, to show that an emblem ignores them even when nothing
        // covers it.
        look.text = "Copper";
        EXPECT_EQ("", art::writtenText(look)) << "an emblem writes nothing";
        // The file name says copper for all the currencies, so only the owner in the look can make
        // the emblems differ.
        const std::vector<uint8_t> pixels = art::drawPlaceholder("copper_x30.png", kSide, kSide, look);
        EXPECT_EQ(pixels, art::drawPlaceholder("02_res_copper_icon.png", kSide, kSide, look));
        EXPECT_EQ(pixels, art::drawPlaceholder("res_cash.png", kSide, kSide, look)) << "the name plays no part";
        Drawn drawnEmblem;
        int opaque = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            // Soft edge pixels count as covered only when they are more than half opaque.
            const bool covered = pixels[i + 3] > 128;
            drawnEmblem.covers.push_back(covered);
            if (covered) {
                ++opaque;
                drawnEmblem.r += pixels[i];
                drawnEmblem.g += pixels[i + 1];
                drawnEmblem.b += pixels[i + 2];
            }
        }
        // More than 819 of the 4096 pixels have to be covered. It also stops the test before the
        // division below if nothing was.
        ASSERT_GT(opaque, kSide * kSide / 5) << "it fills its picture";
        EXPECT_EQ(0, pixels[3]) << "nothing behind it";
        drawnEmblem.r /= opaque, drawnEmblem.g /= opaque, drawnEmblem.b /= opaque;
        emblems.push_back(drawnEmblem);
    }
    // Starting the inner loop at i + 1 takes each pair once: nine currencies make 36 pairs.
    for (size_t i = 0; i < emblems.size(); ++i) {
        for (size_t j = i + 1; j < emblems.size(); ++j) {
            SCOPED_TRACE(std::string(currencies[i]) + " and " + currencies[j]);
            int both = 0;
            int either = 0;
            for (size_t p = 0; p < emblems[i].covers.size(); ++p) {
                both += emblems[i].covers[p] && emblems[j].covers[p] ? 1 : 0;
                either += emblems[i].covers[p] || emblems[j].covers[p] ? 1 : 0;
            }
            // The shared pixels must stay below 85 percent of those that either emblem covers. If
            // the two cover 2000 together, at most 1699 may be common to both.
            EXPECT_LT(both, either * 85 / 100) << "shapes apart";
            // The differences of the three mean channels are added up, so a moderate shift in
            // several channels counts as much as a large one in one.
            const double apart = std::abs(emblems[i].r - emblems[j].r) + std::abs(emblems[i].g - emblems[j].g) +
                                 std::abs(emblems[i].b - emblems[j].b);
            EXPECT_GT(apart, 60.0) << "colours apart";
        }
    }
    // An unknown name and an empty one have no emblem, so the positive answers above mean
    // something.
    EXPECT_FALSE(art::hasCurrencyEmblem("tin"));
    EXPECT_FALSE(art::hasCurrencyEmblem(""));
}

TEST(PlaceholderArtTest, ABackgroundIsAQuietSkyOverSeaWithoutText)
{
    tide::test::FileSandbox sandbox;
    const PngPicture sea = drawn(sandbox, "login_bg.png", {960, 640}, lookOf(art::PictureUse::kBackground));
    ASSERT_EQ(960, sea.width);
    // The colour may change from top to bottom but not along a row by more than 6, which rules out
    // text, marks and anything else placed on it.
    EXPECT_EQ(0, busyRows(sea, 0, 0, 960, 640));
    EXPECT_GT(art::brightness(sea.at(10, 200)), art::brightness(sea.at(10, 600)) + 25) << "sky over sea";
    // Samples 16 rows down the middle column; the limit on chroma keeps both sky and sea greyish.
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
        // The multiplier spreads the numbers, so the names differ in several digits: pic_0,
        // pic_7919, pic_15838.
        const std::string name = "pic_" + std::to_string(i * 7919) + ".png";
        for (const art::PictureLook& look :
             {art::PictureLook(), lookOf(PictureUse::kButton), lookOf(PictureUse::kPanel, false, PictureTone::kLight),
              lookOf(PictureUse::kIcon, false, PictureTone::kDark), lookOf(PictureUse::kBanner),
              lookOf(PictureUse::kLock)}) {
            const Rgb c = art::colourForLook(name, look);
            SCOPED_TRACE(name + " " + describe(c));
            EXPECT_LT(chroma(c), 96);
            // Limits how far red may lead the stronger of the other two: (150,100,90) leads by 50
            // and passes, (170,100,90) leads by 70 and fails.
            EXPECT_LT(c.r - std::max(c.g, c.b), 60);
        }
    }
    // The same name and use twice, so the tone alone has to push the colour to the light or the
    // dark side.
    const Rgb light = art::colourForLook("dialog_bg.png", lookOf(PictureUse::kPanel, false, PictureTone::kLight));
    const Rgb dark = art::colourForLook("dialog_bg.png", lookOf(PictureUse::kPanel, false, PictureTone::kDark));
    EXPECT_GT(art::brightness(light), 150.0f) << "dark text reads on it";
    EXPECT_LT(art::brightness(dark), 110.0f) << "light text reads on it";
}

// Text keeps 4.5:1 with the ground drawn for it: the faintest light ink a label uses on every
// plate, face, bar and background drawn for light captions, a brown ink on every light one.
// Inside the rim, all but the soft edges of shapes (a few in a hundred pixels) keep it.
TEST(PlaceholderArtTest, TextReadsOnEveryGroundDrawnForIt)
{
    using art::PictureTone;
    using art::PictureUse;
    const Rgb faintLight = {200, 200, 200};
    const Rgb brown = {70, 46, 24};
    struct Case {
        const char* name;
        art::PictureLook look;
        Rgb ink;
    };
    art::PictureLook face = portraitOf("");
    // Marked as covered, because what is tested is a face with a label laid over it.
    face.uncovered = false;
    const Case cases[] = {
        {"btn_ok.png", lookOf(PictureUse::kButton, false), faintLight},
        {"dialog_panel.png", lookOf(PictureUse::kPanel, false), faintLight},
        {"hp_bar.png", lookOf(PictureUse::kBar, false), faintLight},
        {"card_big_1001.png", face, faintLight},
        {"sea_bg.png", lookOf(PictureUse::kBackground), faintLight},
        {"vip_plate.png", lookOf(PictureUse::kPlain, false), faintLight},
        {"btn_ok.png", lookOf(PictureUse::kButton, false, PictureTone::kLight), brown},
        {"note_panel.png", lookOf(PictureUse::kPanel, false, PictureTone::kLight), brown},
        {"vip_plate.png", lookOf(PictureUse::kPlain, false, PictureTone::kLight), brown},
    };
    for (const Case& c : cases) {
        // Colours come from the base name, so the prefixes give each case four different grounds
        // to hold the contrast on.
        for (const char* prefix : {"", "a_", "b_", "c_"}) {
            const std::string name = std::string(prefix) + c.name;
            SCOPED_TRACE(name + " for ink " + describe(c.ink));
            const int width = 120;
            const int height = 90;
            const std::vector<uint8_t> pixels = art::drawPlaceholder(name, width, height, c.look);
            int inside = 0;
            int unreadable = 0;
            Rgb worst = c.ink;
            // Leaves out an eighth on each side: rows 11 to 78 and columns 15 to 104, at most 68 *
            // 90 = 6120 pixels.
            for (int y = height / 8; y < height - height / 8; ++y) {
                for (int x = width / 8; x < width - width / 8; ++x) {
                    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
                    // Pixels that are not fully opaque are skipped, since the colour seen there
                    // also depends on what lies behind the picture.
                    if (p[3] < 255) {
                        continue;
                    }
                    ++inside;
                    const Rgb ground = {p[0], p[1], p[2]};
                    if (contrast(c.ink, ground) < 4.5) {
                        ++unreadable;
                        // Keeps the last ground that fell short, for the failure message.
                        worst = ground;
                    }
                }
            }
            ASSERT_GT(inside, 0);
            // Whole-number form of a four percent limit: of 6120 pixels inside, at most 244 may
            // fall short.
            EXPECT_LE(unreadable * 100, inside * 4) << unreadable << " of " << inside << ", as " << describe(worst);
        }
    }
}

// Unlike the tests above, this one needs the engine's headless context, and a resource root that
// points at the folder the sheet is written to.
class SpriteSheetTest : public tide::test::ContentSandboxTest {};

TEST_F(SpriteSheetTest, TheSpriteFrameCacheReadsTheSheetAndEachFrameShowsItsOwnBox)
{
    // The third name contains characters that have a meaning in XML, so it is found again only if
    // the plist escapes them properly.
    const std::vector<art::SheetFrame> frames = {
        {"btn_go.png", {160, 60}}, {"icon_gold.png", {64, 64}}, {"a&b<c>.png", {40, 30}}};
    // One call writes both files: the plist at the given path and the page beside it under the
    // same name with .png.
    ASSERT_EQ("", art::writeSpriteSheet(inBundle("res/tdb/ui/common.plist"), frames));
    EXPECT_TRUE(tide::test::FileSandbox::exists(inBundle("res/tdb/ui/common.png")));

    // Starts after the sheet is written and covers loading, lookup and drawing; anything the
    // engine logs in that time fails the test at the end.
    tide::test::LogCapture log;
    tide::TDSpriteFrameCache* cache = tide::TDSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithFile("res/tdb/ui/common.plist");
    float x = 100;
    for (const art::SheetFrame& expected : frames) {
        SCOPED_TRACE(expected.name);
        tide::TDSpriteFrame* spriteFrame = cache->getSpriteFrame(expected.name.c_str());
        ASSERT_NE(nullptr, spriteFrame);
        // The test expects frames that are neither turned nor trimmed: the rectangle on the page
        // and the original width both equal the box asked for.
        EXPECT_FALSE(spriteFrame->isRotated());
        EXPECT_EQ(expected.size.width, spriteFrame->getRectInPixels().size.width);
        EXPECT_EQ(expected.size.height, spriteFrame->getRectInPixels().size.height);
        EXPECT_EQ(expected.size.width, spriteFrame->getOriginalSizeInPixels().width);

        tide::TDSprite* sprite = tide::TDSprite::createWithSpriteFrame(spriteFrame);
        ASSERT_NE(nullptr, sprite);
        // With the anchor at its bottom-left corner, the sprite's position is the place of that
        // corner, which the pixel probe below relies on.
        sprite->setAnchorPoint(tide::TDPoint(0, 0));
        sprite->setPosition(tide::TDPoint(x, 300));
        scene->addChild(sprite);
        // Draws the scene; without it there would be nothing of this sprite to read back.
        frame();
        // Just inside the bottom-left corner, past the edge: the frame's own fill.
        const tide::test::HeadlessGL::Pixel pixel = tide::test::HeadlessGL::readPixel(static_cast<int>(x) + 4, 304);
        // The probe lies four pixels right of and above the corner, which is column 4 and the
        // fifth row from the bottom, the same pixel this helper reads from the plain drawing.
        const Rgb fill = fillOf(expected.name, expected.size.width, expected.size.height);
        EXPECT_TRUE(near({pixel.r, pixel.g, pixel.b}, fill, 2))
            << int(pixel.r) << "," << int(pixel.g) << "," << int(pixel.b) << " for " << describe(fill);
        // Earlier sprites stay in the scene. The widest is 160, so steps of 200 keep them from
        // covering one another.
        x += 200;
    }
    EXPECT_EQ("", log.text());
}

}  // namespace
