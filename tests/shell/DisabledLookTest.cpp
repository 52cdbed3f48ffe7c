// A disabled button looks disabled on every screen: the kit greys the buttons whose layout
// gives the disabled state no look, and leaves a layout's own disabled look as it is.
#include "shell/kit/DisabledLook.h"

#include <gtest/gtest.h>

#include <png.h>

#include "engine/layouts/TDControlButton.h"
#include "shell/kit/GameLayer.h"
#include "tests/platform/ImageFixtures.h"
#include "tests/shell/KitTestSupport.h"

namespace {

using tide::extension::TDControlButton;
using tide::test::HeadlessGL;

// Two buttons over the same white picture: the plain one has no disabled look of its layout's,
// the other a blue background and a red title of its own; the third starts disabled.
const char kLookLayout[] = R"({"root": {"class": "TDLayer", "customClass": "DisabledLookScreen", "children": [
  {"class": "TDControlButton", "member": {"name": "PlainButton", "target": "root"},
   "properties": {"position": [200, 320], "title|1": "Take", "titleColor|1": [255, 255, 255],
                  "backgroundSpriteFrame|1": "look/white.png", "preferedSize": [100, 50],
                  "tdControl": {"selector": "onPress", "target": "root", "events": ["touchUpInside"]}}},
  {"class": "TDControlButton", "member": {"name": "OwnLookButton", "target": "root"},
   "properties": {"position": [480, 320], "title|1": "Take", "titleColor|1": [255, 255, 255],
                  "titleColor|3": [255, 0, 0],
                  "backgroundSpriteFrame|1": "look/white.png", "backgroundSpriteFrame|3": "look/blue.png",
                  "preferedSize": [100, 50],
                  "tdControl": {"selector": "onPress", "target": "root", "events": ["touchUpInside"]}}},
  {"class": "TDControlButton", "member": {"name": "OffButton", "target": "root"},
   "properties": {"position": [760, 320], "backgroundSpriteFrame|1": "look/white.png",
                  "preferedSize": [100, 50], "enabled": false}}]}})";

class DisabledLookScreen : public GameLayer<DisabledLookScreen> {
public:
    static constexpr char kLayout[] = "disabled_look";
    static void bindings(Bindings<DisabledLookScreen>& b)
    {
        b.member("PlainButton", &DisabledLookScreen::plain);
        b.member("OwnLookButton", &DisabledLookScreen::ownLook);
        b.member("OffButton", &DisabledLookScreen::off);
        b.control("onPress", &DisabledLookScreen::onPress);
    }
    void onPress(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/) { ++presses; }

    Retained<TDControlButton> plain;
    Retained<TDControlButton> ownLook;
    Retained<TDControlButton> off;
    int presses = 0;
};

}  // namespace

DEFINE_LAYER_LOADER(DisabledLookScreen);

namespace {

class DisabledLookTest : public tide::test::KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        writeLayout("disabled_look", kLookLayout);
        sandbox.write("bundle/res/tdb/look/white.png", tide::test::greyPNG(8, 8, 255));
        tide::test::PngSpec blue;
        blue.width = 8;
        blue.height = 8;
        blue.colorType = PNG_COLOR_TYPE_RGB;
        for (int i = 0; i < 8 * 8; ++i) {
            blue.samples.insert(blue.samples.end(), {0, 0, 255});
        }
        sandbox.write("bundle/res/tdb/look/blue.png", tide::test::makePNG(blue));
    }

    // The colour drawn at a point of the window (origin bottom left), as r, g, b.
    static std::vector<int> drawnAt(int x, int y)
    {
        const HeadlessGL::Pixel pixel = HeadlessGL::readPixel(x, y);
        return {pixel.r, pixel.g, pixel.b};
    }
};

TEST_F(DisabledLookTest, ADisabledButtonIsGreyedUnlessItsLayoutGivesItALookOfItsOwn)
{
    DisabledLookScreen* screen = openScreen<DisabledLookScreen>(scene);
    ASSERT_NE(nullptr, screen);
    frame();
    // A point of each background off the title.
    const int plainX = 200 - 40, ownX = 480 - 40, offX = 760 - 40, y = 320;
    const std::vector<int> white{255, 255, 255};
    const std::vector<int> grey{kDisabledTint.r, kDisabledTint.g, kDisabledTint.b};
    EXPECT_EQ(white, drawnAt(plainX, y));
    EXPECT_EQ(white, drawnAt(ownX, y));
    EXPECT_EQ(grey, drawnAt(offX, y)) << "disabled by its layout: greyed from the start";

    const tide::TDSize liveSize = screen->plain->getContentSize();
    screen->plain->setEnabled(false);
    screen->ownLook->setEnabled(false);
    frame();
    EXPECT_EQ(grey, drawnAt(plainX, y));
    EXPECT_EQ(kDisabledTitleColour, screen->plain->getCurrentTitleColor());
    EXPECT_EQ((std::vector<int>{0, 0, 255}), drawnAt(ownX, y)) << "the layout's own disabled look wins";
    EXPECT_EQ(tide::tdc3(255, 0, 0), screen->ownLook->getCurrentTitleColor());
    EXPECT_TRUE(hasOwnDisabledLook(screen->ownLook.get()));
    EXPECT_TRUE(liveSize.equals(screen->plain->getContentSize())) << "greyed at the size it had";
    press(screen->plain.get());
    EXPECT_EQ(0, screen->presses) << "a greyed button does not answer";

    screen->plain->setEnabled(true);
    frame();
    EXPECT_EQ(white, drawnAt(plainX, y)) << "enabled again, it looks live again";
    EXPECT_EQ(tide::kColorWhite, screen->plain->getCurrentTitleColor());
    press(screen->plain.get());
    EXPECT_EQ(1, screen->presses);
}

}  // namespace
