// The chapter interface's happy encounters against the stand-in server: the icon list, the
// one-second check of their time on a stepped clock, and the detail that opens each screen.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "net/GameService.h"
#include "net/ReleaseService.h"
#include "net/TDHttpClient.h"
#include "screens/chapters/ChapterInterfaceLayer.h"
#include "shell/kit/NodePaths.h"
#include "state/scene/SceneLoadSteps.h"
#include "tests/screens/chapters/ChapterTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/StandinLogin.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/StandinServer.h"

namespace {

using chapters_test::ChapterServerTest;
using chapters_test::Mission;
using chapters_test::Names;
using tide::test::shippedText;

// Tests here seed the shared encounter data, open the chapter interface over it, then step the
// clock or press an icon. They judge the outcome by the icons drawn, the requests the server
// counted and the names in standIns.loaded.
class EncounterIconsTest : public ChapterServerTest {
protected:
    void SetUp() override
    {
        ChapterServerTest::SetUp();
        installChapter("c_test", {Mission{"m1"}});
        // These three screens are stood in for, so opening one only adds its name to
        // standIns.loaded, which is how the tests tell where a tap led.
        for (const char* screen : {"EncounterShopLayer", "EncounterBoxLayer", "EncounterSuperiorLayer"}) {
            standIns.standIn(screen);
        }
        // The list reply is empty, so a refresh shows up as icons disappearing. detailReplies() is
        // called from SetUp, not from a constructor, so a derived fixture's override is the one
        // used.
        startServer(
            {{"rencounter.get_happy_encounter_list", R"({"code": 0, "data": {"error": 0, "happy_encounter": {}}})"},
             {"rencounter.encounter_detail", detailReplies()}});
    }
    // The detail replies in turn, the last repeating.
    virtual std::string detailReplies() const
    {
        // The first tap of a test meets error 1, an encounter that has ended; the second and later
        // taps get an open encounter.
        return R"([{"code": 0, "data": {"error": 1}},
                   {"code": 0, "data": {"error": 0, "cd": 600, "list": [{"box_1": 0}, {"box_2": 1}]}}])";
    }
    void TearDown() override
    {
        // The encounters live in a shared object that outlives the test, so they are cleared here
        // or the next test would start with them.
        ChapterSceneLoadData::sharedChapterSceneLoadData()->happyEncounters.clear();
        ChapterServerTest::TearDown();
    }
    // The data must be in place before the screen opens. The outer keys of the JSON, such as "e7",
    // are the ids later sent in the detail request.
    ChapterInterfaceLayer* openWith(const std::string& encountersJson)
    {
        ChapterSceneLoadData::sharedChapterSceneLoadData()->happyEncounters = json(encountersJson).getObject();
        ChapterInterfaceLayer* layer =
            openScreen<ChapterInterfaceLayer>(scene, ChapterInterfaceLayer::Args{chapterKey});
        // An ASSERT macro cannot be used in a function that returns a value, so a failed opening
        // is only recorded here.
        EXPECT_NE(nullptr, layer);
        frame();
        return layer;
    }
    // Finds the first list among the layer's children and follows the path to the button of its
    // row 0; without a list the result is null.
    static tide::TDNode* firstIconButton(ChapterInterfaceLayer* layer)
    {
        for (tide::TDObject* child : *layer->getChildren()) {
            if (auto* list = dynamic_cast<HGVList*>(child)) {
                return nodeAtPath(list->getContainer(), {0, 0, 0, 0});
            }
        }
        return nullptr;
    }
    // The icons of the list, from the top: the picture shown (1-3) of each.
    static std::string icons(ChapterInterfaceLayer* layer)
    {
        // Rows are read by tag from 0 until one is missing, so a gap in the tags would cut the
        // text short. A row gives the digit of its visible picture, then "x" if its node 10 is
        // visible, then a space: an ended type 3 above a running type 2 reads "3x 2 ".
        HGVList* list = nullptr;
        for (tide::TDObject* child : *layer->getChildren()) {
            list = list != nullptr ? list : dynamic_cast<HGVList*>(child);
        }
        std::string shown;
        for (int n = 0; list != nullptr && list->getContainer()->getChildByTag(n) != nullptr; ++n) {
            for (int picture = 1; picture <= 3; ++picture) {
                if (visibleAt(list->getContainer(), {n, 0, picture})) {
                    shown += std::to_string(picture);
                }
            }
            shown += visibleAt(list->getContainer(), {n, 10}) ? "x " : " ";
        }
        return shown;
    }
};

TEST_F(EncounterIconsTest, TheListSkipsHiddenEncountersAndMarksThreeOrMore)
{
    ChapterInterfaceLayer* layer =
        openWith(R"({"e1": {"type": 4, "cd": 100}, "e2": {"type": 1, "cd": 100}, "e3": {"type": 2, "cd": 100}})");
    // Type 4 is the hidden one: e1 leaves no gap, and e2 and e3 keep their order.
    EXPECT_EQ("1 2 ", icons(layer));
    EXPECT_FALSE(visibleAt(layer, {5}));
    layer->removeFromParentAndCleanup(true);
    frame();

    layer = openWith(R"({"e1": {"type": 3, "cd": 100}, "e2": {"type": 1, "cd": 100}, "e3": {"type": 2, "cd": 100}})");
    EXPECT_EQ("3 1 2 ", icons(layer));
    // Node 5 is the mark for three or more: hidden above with two icons, visible here with three.
    EXPECT_TRUE(visibleAt(layer, {5}));
    layer->removeFromParentAndCleanup(true);
    frame();

    layer = openWith(R"({"e1": {"type": 4, "cd": 100}})");
    EXPECT_EQ("", icons(layer));
    seconds(5.0f);
    EXPECT_EQ(0, calls("rencounter.get_happy_encounter_list"));  // no timer
}

TEST_F(EncounterIconsTest, TheTimerMarksAnEndedSuperiorAndAsksAgainForAnEndedBox)
{
    // Both encounters have the same cd of 2, so any difference between the rows comes from their
    // types.
    ChapterInterfaceLayer* layer = openWith(R"({"e1": {"type": 3, "cd": 2}, "e2": {"type": 2, "cd": 2}})");
    EXPECT_EQ("3 2 ", icons(layer));
    // At 2.5 seconds the superior already has its mark while the box has asked for nothing. Only
    // by 4.5 seconds in all has the box caused its single request.
    seconds(2.5f);
    EXPECT_EQ("3x 2 ", icons(layer));
    EXPECT_EQ(0, calls("rencounter.get_happy_encounter_list"));  // a second over is not yet over
    seconds(2.0f);
    // The reply has to arrive before the icons are read, or the old rows would still be there.
    settleRequests();
    EXPECT_EQ(1, calls("rencounter.get_happy_encounter_list"));
    EXPECT_EQ("", icons(layer));  // the new list is empty
}

TEST_F(EncounterIconsTest, ATappedIconAsksForItsDetailAndOpensItsScreen)
{
    ChapterInterfaceLayer* layer = openWith(R"({"e7": {"type": 2, "cd": 600}})");
    tide::TDNode* button = nullptr;
    for (tide::TDObject* child : *layer->getChildren()) {
        if (auto* list = dynamic_cast<HGVList*>(child)) {
            button = nodeAtPath(list->getContainer(), {0, 0, 0, 0});
        }
    }
    ASSERT_NE(nullptr, button);
    ASSERT_TRUE(press(button));
    settleRequests();
    // Error 1 gives the ended text for type 2, and no screen opens once the dialog is dismissed.
    EXPECT_EQ(std::vector<std::string>{shippedText("@encounter_box_pop_2")}, overlay_test::dialogTexts());
    overlay_test::pressDialog();
    frame();
    EXPECT_EQ(Names{}, standIns.loaded);

    // The same button pointer is pressed again, so the refusal must have left the icon's row in
    // place. This tap takes the second reply, which opens the box screen.
    ASSERT_TRUE(press(button));
    settleRequests();
    EXPECT_EQ(Names{"EncounterBoxLayer"}, standIns.loaded);
    // The last line logged is the detail request, and it must name the tapped encounter.
    EXPECT_NE(std::string::npos, server.logLines().back().find("\"e7\""));
}

// Three encounters that ended before the tap, one refused otherwise, then three open.
class EncounterDetailTest : public EncounterIconsTest {
protected:
    std::string detailReplies() const override
    {
        // The replies are used up strictly by tap: three for the first loop, error 5 for the
        // single tap after it, and the last one repeating for the second loop. Another case in the
        // table needs another error 1 at the front.
        return R"([{"code": 0, "data": {"error": 1}}, {"code": 0, "data": {"error": 1}},
                   {"code": 0, "data": {"error": 1}}, {"code": 0, "data": {"error": 5}},
                   {"code": 0, "data": {"error": 0, "cd": 600, "list": [{"box_1": 0}]}}])";
    }
};

TEST_F(EncounterDetailTest, EachTypeHasItsOwnEndedTextAndItsOwnScreen)
{
    struct Case {
        int type;
        const char* ended;  // its key
        const char* screen;
    };
    const Case cases[] = {{1, "@encounter_shop_pop_3", "EncounterShopLayer"},
                          {2, "@encounter_box_pop_2", "EncounterBoxLayer"},
                          {3, "@encounter_superior_2", "EncounterSuperiorLayer"}};
    // A fresh layer holding one encounter makes its icon the first row. The caller gets the layer
    // back and must remove it before the next tap.
    const auto tapOnly = [this](int type) {
        ChapterInterfaceLayer* layer = openWith(R"({"e1": {"type": )" + std::to_string(type) + R"(, "cd": 600}})");
        EXPECT_TRUE(press(firstIconButton(layer)));
        settleRequests();
        return layer;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ChapterInterfaceLayer* layer = tapOnly(c.type);
        EXPECT_EQ(std::vector<std::string>{shippedText(c.ended)}, overlay_test::dialogTexts());
        overlay_test::pressDialog();
        layer->removeFromParentAndCleanup(true);
        frame();
    }
    // Any other refusal says nothing and opens nothing.
    tapOnly(1)->removeFromParentAndCleanup(true);
    frame();
    EXPECT_EQ(std::vector<std::string>{}, overlay_test::dialogTexts());
    // The names add up over the whole test, so this covers all four refused taps, not just the
    // last.
    EXPECT_EQ(Names{}, standIns.loaded);

    for (const Case& c : cases) {
        tapOnly(c.type)->removeFromParentAndCleanup(true);
        frame();
    }
    // One entry per case in table order, which also rules out a screen opened twice.
    EXPECT_EQ((Names{"EncounterShopLayer", "EncounterBoxLayer", "EncounterSuperiorLayer"}), standIns.loaded);
}

TEST_F(EncounterIconsTest, AnIconReleasedAfterADragOpensNothing)
{
    ChapterInterfaceLayer* layer = openWith(R"({"e7": {"type": 2, "cd": 600}})");
    const tide::TDPoint at = ::viewCentreOf(firstIconButton(layer));
    // The touch ends exactly where it began, so only the 30-unit move in between can tell it from
    // a tap.
    touchBegin(at.x, at.y);
    touchMove(at.x, at.y + 30);
    touchMove(at.x, at.y);  // back over the icon: still a drag, not a tap
    touchEnd(at.x, at.y);
    settleRequests();
    EXPECT_EQ(0, calls("rencounter.encounter_detail"));

    // A plain press on the same icon does send the request, which shows that the drag, not a dead
    // button, kept the count at 0.
    ASSERT_TRUE(press(firstIconButton(layer)));
    settleRequests();
    EXPECT_EQ(1, calls("rencounter.encounter_detail"));
}

}  // namespace
