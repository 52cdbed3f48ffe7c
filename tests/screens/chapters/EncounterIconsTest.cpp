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
#include "tests/support/FileSandbox.h"
#include "tests/support/FixtureData.h"
#include "tests/support/StandinServer.h"

namespace {

using chapters_test::ChapterServerTest;
using chapters_test::Mission;
using chapters_test::Names;

class EncounterIconsTest : public ChapterServerTest {
protected:
    void SetUp() override
    {
        ChapterServerTest::SetUp();
        tide::test::addTexts({{"@encounter_box_pop_2", "The card box has sailed on."}});
        installChapter("c_test", {Mission{"m1"}});
        for (const char* screen : {"EncounterShopLayer", "EncounterBoxLayer", "EncounterSuperiorLayer"}) {
            standIns.standIn(screen);
        }
        startServer({{"rencounter.get_happy_encounter_list", R"({"code": 0, "data": {"error": 0, "happy_encounter": {}}})"},
                     {"rencounter.encounter_detail",
                      R"([{"code": 0, "data": {"error": 1}},
                          {"code": 0, "data": {"error": 0, "cd": 600, "list": [{"box_1": 0}, {"box_2": 1}]}}])"}});
    }
    void TearDown() override
    {
        ChapterSceneLoadData::sharedChapterSceneLoadData()->happyEncounters.clear();
        ChapterServerTest::TearDown();
    }
    ChapterInterfaceLayer* openWith(const std::string& encountersJson)
    {
        ChapterSceneLoadData::sharedChapterSceneLoadData()->happyEncounters = json(encountersJson).getObject();
        ChapterInterfaceLayer* layer = openScreen<ChapterInterfaceLayer>(scene);
        EXPECT_NE(nullptr, layer);
        frame();
        return layer;
    }
    // The icons of the list, from the top: the picture shown (1-3) of each.
    static std::string icons(ChapterInterfaceLayer* layer)
    {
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
    EXPECT_EQ("1 2 ", icons(layer));
    EXPECT_FALSE(visibleAt(layer, {5}));
    layer->removeFromParentAndCleanup(true);
    frame();

    layer = openWith(R"({"e1": {"type": 3, "cd": 100}, "e2": {"type": 1, "cd": 100}, "e3": {"type": 2, "cd": 100}})");
    EXPECT_EQ("3 1 2 ", icons(layer));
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
    ChapterInterfaceLayer* layer = openWith(R"({"e1": {"type": 3, "cd": 2}, "e2": {"type": 2, "cd": 2}})");
    EXPECT_EQ("3 2 ", icons(layer));
    seconds(2.5f);
    EXPECT_EQ("3x 2 ", icons(layer));
    EXPECT_EQ(0, calls("rencounter.get_happy_encounter_list"));  // a second over is not yet over
    seconds(2.0f);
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
    EXPECT_EQ(std::vector<std::string>{"The card box has sailed on."}, overlay_test::dialogTexts());
    overlay_test::pressDialog();
    frame();
    EXPECT_EQ(Names{}, standIns.loaded);

    ASSERT_TRUE(press(button));
    settleRequests();
    EXPECT_EQ(Names{"EncounterBoxLayer"}, standIns.loaded);
    EXPECT_NE(std::string::npos, server.logLines().back().find("\"e7\""));
}

}  // namespace
