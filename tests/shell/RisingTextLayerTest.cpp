/*
 * Checks the overlay that pops short tips over the running scene: how long a tip lives, how it is
 * replaced or stacked, how its picture frames it, and how request errors and awards turn into
 * text. The fixture gives a sandboxed bundle without the tip picture and a white ground; a test
 * that wants a framed tip calls useTipPicture() before showText(). Tests then drive the shared
 * layer, step time with frame() and frames(), and read the result from getTipContainer(), its
 * children or the screen's pixels. Whether the picture is present also decides between replacing a
 * shown tip and stacking on it.
 */
#include "shell/kit/RisingTextLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "engine/layouts/TDScale9Sprite.h"
#include "engine/platform/TDImage.h"
#include "engine/render/TDLabelTTF.h"
#include "net/GameServiceRequest.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/FixtureData.h"
#include "tests/support/LogCapture.h"

namespace {

using tide::test::HeadlessGL;

class RisingTextLayerTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the scene that receives the white ground below
        // comes from it.
        ScreenTest::SetUp();
        // A bundle without the tip picture until a test brings it (useTipPicture).
        sandbox.write(sandbox.bundlePath() + "res/.keep", "");
        useResourceRoot(sandbox.bundlePath());
        // A white ground, so the dark tip shows.
        scene->addChild(tide::TDLayerColor::create(tide::tdColor4B{255, 255, 255, 255}));
    }

    // Pixels of the middle third of the screen that are not white.
    static int markedPixels()
    {
        // Samples every second pixel both ways, 100 rows of 160, so the result is at most 16000.
        // The ground's red is 255, so a red below 200 marks something drawn over it. Pale edges of
        // smoothed letters may not count, which is why callers compare with 0 or a low bound.
        int count = 0;
        for (int y = 220; y < 420; y += 2) {
            for (int x = 320; x < 640; x += 2) {
                const HeadlessGL::Pixel pixel = HeadlessGL::readPixel(x, y);
                count += pixel.r < 200 ? 1 : 0;
            }
        }
        return count;
    }
    // The tip's children by class.
    template <typename Node>
    static Node* childOf(tide::TDNode* container)
    {
        // A missing container or child list gives null, so a test can pass a tip that may be gone.
        // Otherwise the first child that casts to Node wins.
        if (container == nullptr || container->getChildren() == nullptr) {
            return nullptr;
        }
        for (tide::TDObject* child : *container->getChildren()) {
            if (auto* typed = dynamic_cast<Node*>(child)) {
                return typed;
            }
        }
        return nullptr;
    }
    // The newest label of the tip.
    static tide::TDLabelTTF* labelOf(tide::TDNode* container)
    {
        // A later match overwrites an earlier one, so the last label in child order is returned.
        // That matters when two tips are stacked in one container and the first label is still
        // there.
        tide::TDLabelTTF* newest = nullptr;
        if (container != nullptr && container->getChildren() != nullptr) {
            for (tide::TDObject* child : *container->getChildren()) {
                if (auto* label = dynamic_cast<tide::TDLabelTTF*>(child)) {
                    newest = label;
                }
            }
        }
        return newest;
    }

    // The tip's picture, 100 x 60, in a resource root of the sandbox.
    void useTipPicture()
    {
        // The 24000 bytes are 100 x 60 pixels of four bytes. All start at 255 and the loop sets
        // red, green and blue only, so alpha stays 255.
        std::vector<unsigned char> rgba(100 * 60 * 4, 255);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = 30;
            rgba[i + 1] = 90;
            rgba[i + 2] = 160;
        }
        auto* image = new tide::TDImage();
        // A failing ASSERT leaves only this helper, not the test that called it, and needs the
        // helper to return void.
        ASSERT_TRUE(image->initWithRawData(rgba.data(), static_cast<int>(rgba.size()), 100, 60, 8));
        const std::string path = sandbox.bundlePath() + RisingTextLayer::kBackgroundImage;
        sandbox.write(path, "");
        ASSERT_TRUE(image->saveToFile(path.c_str(), false));
        // Balances the new above; from here on the picture lives as a file.
        image->release();
        // The root is set again now that the picture is on disk; SetUp() set it while the picture
        // was missing.
        useResourceRoot(sandbox.bundlePath());
    }

    tide::test::FileSandbox sandbox;
};

TEST_F(RisingTextLayerTest, OneOverlayOnTheRunningSceneAboveEveryScreen)
{
    RisingTextLayer* layer = RisingTextLayer::sharedRisingTextLayer();
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ(scene, layer->getParent());
    EXPECT_EQ(RisingTextLayer::kZOrder, layer->getZOrder());
    EXPECT_EQ(layer, RisingTextLayer::sharedRisingTextLayer());
    // With touch off, the overlay takes no taps although it stands above the screens.
    EXPECT_FALSE(layer->isTouchEnabled());
    // When its scene lets it go, the next tip makes a new one.
    layer->removeFromParentAndCleanup(true);
    // References still waiting in the pool would keep the layer alive, so the pool is emptied
    // before asking. The check uses existingLayer() because sharedRisingTextLayer() would make a
    // new layer.
    drainPool();
    EXPECT_EQ(nullptr, RisingTextLayer::existingLayer());
}

TEST_F(RisingTextLayerTest, ATipPopsInStaysTwoSecondsAndGoes)
{
    RisingTextLayer* layer = RisingTextLayer::sharedRisingTextLayer();
    layer->showText("Harbour{n}closed");
    tide::TDNode* tip = layer->getTipContainer();
    ASSERT_NE(nullptr, tip);
    EXPECT_EQ(RisingTextLayer::kZOrder, tip->getZOrder());
    // The tip starts at scale 0 and shows nothing until the pop has run, so the pixels are read
    // only after the frames below.
    EXPECT_FLOAT_EQ(0, tip->getScale());
    tide::TDLabelTTF* label = labelOf(tip);
    ASSERT_NE(nullptr, label);
    EXPECT_EQ(std::string("Harbour\nclosed"), label->getString());
    // Centred: the label's middle is the container's origin, the container the layer's middle.
    EXPECT_FLOAT_EQ(-label->getContentSize().width / 2, label->getPosition().x);
    EXPECT_FLOAT_EQ(480, tip->getPosition().x);
    EXPECT_FLOAT_EQ(320, tip->getPosition().y);

    frame();  // the pop starts
    // The frame before only starts the action; this step of 0.05 s carries it to full scale.
    frame(0.05f);
    EXPECT_FLOAT_EQ(1, tip->getScale());
    EXPECT_GT(markedPixels(), 50);

    // At 1/30 s a frame, 59 frames add about 1.97 s to the 0.05 s above. The two frames that
    // follow reach about 2.08 s, past the 0.05 s pop plus the two seconds' stay.
    frames(59);  // 2.02 s after the pop began
    EXPECT_NE(nullptr, layer->getTipContainer());
    frames(2);
    EXPECT_EQ(nullptr, layer->getTipContainer());
    EXPECT_EQ(0, markedPixels());
}

TEST_F(RisingTextLayerTest, ANewTipReplacesTheShownOneAndKeepsItsFullTime)
{
    // The picture is needed here: without it the second tip would be stacked on the first instead
    // of replacing it.
    useTipPicture();
    RisingTextLayer* layer = RisingTextLayer::sharedRisingTextLayer();
    layer->showText("first");
    // One frame starts the first tip and 30 more take it to 1 s, which leaves 1.05 s of its 2.05 s
    // when the second arrives.
    frames(31);
    layer->showText("second");
    tide::TDNode* tip = layer->getTipContainer();
    ASSERT_NE(nullptr, tip);
    // Only the new tip's label and picture are there.
    EXPECT_EQ(2u, tip->getChildrenCount());
    EXPECT_EQ(std::string("second"), labelOf(tip)->getString());
    EXPECT_NE(nullptr, childOf<tide::extension::TDScale9Sprite>(tip));

    // The first tip's removal would fall 1.05 s after the second: the second outlives it.
    frames(45);
    // About 1.5 s into the second tip the first one's time has run out, so a removal left over
    // from it would show here. Twenty more frames take the second past its own 2.05 s.
    ASSERT_NE(nullptr, layer->getTipContainer());
    EXPECT_EQ(std::string("second"), labelOf(layer->getTipContainer())->getString());
    frames(20);
    EXPECT_EQ(nullptr, layer->getTipContainer());
}

TEST_F(RisingTextLayerTest, TipsWithoutAPictureStackOneLineUpThenStartAfresh)
{
    RisingTextLayer* layer = RisingTextLayer::sharedRisingTextLayer();
    layer->showText("first");
    layer->showText("second");
    tide::TDNode* tip = layer->getTipContainer();
    ASSERT_EQ(2u, tip->getChildrenCount());
    tide::TDLabelTTF* second = labelOf(tip);
    const float height = second->getContentSize().height;
    // The second label hangs one line lower while the container rises by one line. With a height
    // of 20 its y is -30 and the container's 340, so it spans 310 to 330, centred on 320, and the
    // first label sits just above.
    EXPECT_FLOAT_EQ(-height / 2 - height, second->getPosition().y);
    EXPECT_FLOAT_EQ(320 + height, tip->getPosition().y);
    layer->showText("third");
    // Two lines are the limit: the third tip clears both and puts the container back at the
    // middle.
    EXPECT_EQ(1u, tip->getChildrenCount());
    EXPECT_EQ(std::string("third"), labelOf(tip)->getString());
    EXPECT_FLOAT_EQ(320, tip->getPosition().y);
}

TEST_F(RisingTextLayerTest, TheTipPictureFramesTheTextAndAMissingPictureLeavesTheTextAlone)
{
    {
        tide::test::LogCapture log;
        RisingTextLayer::sharedRisingTextLayer()->showText("no picture here");
        EXPECT_TRUE(log.contains("99_tips_Popup.png"));
    }
    tide::TDNode* bare = RisingTextLayer::existingLayer()->getTipContainer();
    EXPECT_EQ(nullptr, childOf<tide::extension::TDScale9Sprite>(bare));
    ASSERT_NE(nullptr, labelOf(bare));
    // The bare tip is taken off the scene by hand, so it does not stand beside the framed one that
    // follows.
    bare->removeFromParentAndCleanup(true);

    useTipPicture();
    RisingTextLayer* layer = RisingTextLayer::sharedRisingTextLayer();
    layer->showText("Harbour closed");
    tide::TDNode* tip = layer->getTipContainer();
    tide::TDLabelTTF* label = labelOf(tip);
    auto* background = childOf<tide::extension::TDScale9Sprite>(tip);
    ASSERT_NE(nullptr, label);
    ASSERT_NE(nullptr, background);
    const tide::TDSize text = label->getContentSize();
    EXPECT_TRUE(background->isVisible());
    // The frame leaves 40 on the left and right and 20 in height altogether: a text of 200 x 30
    // gets a frame of 280 x 50. Its x is therefore 40 less than the label's.
    EXPECT_FLOAT_EQ(text.width + 80, background->getPreferredSize().width);
    EXPECT_FLOAT_EQ(text.height + 20, background->getPreferredSize().height);
    EXPECT_FLOAT_EQ(label->getPosition().x - 40, background->getPosition().x);
    // Of the picture's width of 100, 25 at either side keep their shape and the 50 between them
    // stretch.
    EXPECT_FLOAT_EQ(25, background->getCapInsets().origin.x);
    EXPECT_FLOAT_EQ(50, background->getCapInsets().size.width);
    // The pop must reach full scale before a pixel is read, since the tip starts at scale 0.
    frame();
    frame(0.05f);
    // The picture's blue shows at the frame's left edge, beside the text.
    const HeadlessGL::Pixel edge = HeadlessGL::readPixel(static_cast<int>(480 - text.width / 2 - 30), 320);
    // The text begins at 480 minus half its width and the frame 40 further left, so a point 30
    // left of the text lies 10 inside the frame. Red 30 and blue 160 are the values
    // useTipPicture() wrote.
    EXPECT_EQ(30, edge.r);
    EXPECT_EQ(160, edge.b);

    // An empty text shows no picture, yet still pops.
    layer->showText("");
    tip = layer->getTipContainer();
    background = childOf<tide::extension::TDScale9Sprite>(tip);
    ASSERT_NE(nullptr, background);
    EXPECT_FALSE(background->isVisible());
    // The framed tip before had reached scale 1, so 0 here shows that a new pop was set up.
    EXPECT_FLOAT_EQ(0, tip->getScale());
}

TEST_F(RisingTextLayerTest, AFailedRequestNamesItselfAndItsCode)
{
    // The sentence around the name and code comes from the shipped texts, so they are loaded
    // before the tip is made.
    tide::test::loadShippedTexts();
    auto* request = new GameServiceRequest();
    request->setName("rcard.evolve");
    auto* response = new GameServiceResponse();
    response->setRequest(request);
    RisingTextLayer* layer = RisingTextLayer::sharedRisingTextLayer();
    layer->showRequestError(response, 3);
    EXPECT_EQ(std::string("The server refused the request (rcard.evolve:3)"),
              labelOf(layer->getTipContainer())->getString());
    // Without a response there is no request to name: the part before the colon stays empty and
    // the code is still shown.
    layer->showRequestError(nullptr, 5);
    EXPECT_EQ(std::string("The server refused the request (:5)"), labelOf(layer->getTipContainer())->getString());
    // Both objects were made with new, so the test gives up its own references once the tips have
    // been read.
    response->release();
    request->release();
}

TEST_F(RisingTextLayerTest, AwardsBecomeOneLineEach)
{
    tide::test::loadShippedTexts();
    tide::test::addTexts({{"@item_sword", "Sword"}, {"@card_anne", "Anne"}});
    // A name takes two steps: the table row gives a text key and the texts give the word, so
    // "sword" leads to "@item_sword" and then to "Sword".
    ItemTable["sword"]["name"] = "@item_sword";
    ItemResourcesTable["rum"]["name"] = "@res_rum";
    auto anne = std::make_unique<CardRow>();
    anne->key = "anne";
    anne->name = "@card_anne";
    CardTable.insert("anne", std::move(anne));

    auto award = [](const std::string& json) {
        JsonCore::Value value;
        value.loadFromString(json);
        return value;
    };
    struct Case {
        const char* award;
        std::string line;
    };
    // Copper and mana read "+number unit", cards and items are looked up by key, and rum is looked
    // up by its type, whatever its key says. An unknown card keeps its count after an empty name,
    // while gold and an unknown type give no line at all. The number may come as a JSON number or
    // a string.
    const Case cases[] = {
        {R"({"type":"copper","num":50})", "+50 copper"},
        {R"({"type":"mana","num":"7"})", "+7 mana"},
        {R"({"type":"card","key":"anne","num":1})", "Anne x 1"},
        {R"({"type":"card","key":"nobody","num":1})", " x 1"},
        {R"({"type":"item","key":"sword","num":"2"})", "Sword x 2"},
        {R"({"type":"rum","key":"any","num":3})", tide::test::shippedText("@res_rum") + " x 3"},
        {R"({"type":"gold","num":9})", ""},
        {R"({"type":"unheard","num":9})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.award);
        EXPECT_EQ(c.line, RisingTextLayer::formatAwardLine(award(c.award)));
    }

    // No tip picture is present, so tips stack in one container and labelOf() is needed to read
    // the latest.
    RisingTextLayer* layer = RisingTextLayer::sharedRisingTextLayer();
    layer->showAwards(award(R"([{"type":"copper","num":50},{"type":"card","key":"anne","num":1}])"), 0);
    EXPECT_EQ(std::string("+50 copper\nAnne x 1"),
              labelOf(layer->getTipContainer())->getString());
    // A line the tip cannot name still breaks the line after the one before.
    layer->showAwards(award(R"([{"type":"copper","num":50},{"type":"gold","num":9}])"), 0);
    EXPECT_EQ(std::string("+50 copper\n"), labelOf(layer->getTipContainer())->getString());
    // A single award object works as well as a list. The second argument decides whether it is
    // written out: the same mana gives "+4 mana" with 2 and an empty text with 7.
    layer->showAwards(award(R"({"type":"mana","num":4})"), 2);
    EXPECT_EQ(std::string("+4 mana"), labelOf(layer->getTipContainer())->getString());
    layer->showAwards(award(R"({"type":"mana","num":4})"), 7);
    EXPECT_EQ(std::string(""), labelOf(layer->getTipContainer())->getString());
}

}  // namespace
