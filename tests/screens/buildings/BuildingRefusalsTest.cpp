// The laboratory's research and speed-up and the smithy's artifact merge refused by the
// server: the player reads the request-error tip and the screen stays as it was (the research
// still ready, the cool-down still running, the merge pop-up still closable).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/BuildingTables.h"
#include "data/GuideTables.h"
#include "data/JobTables.h"
#include "foundation/GameUtils.h"
#include "screens/buildings/LabLayer.h"
#include "screens/buildings/SmithyBGLayer.h"
#include "screens/buildings/SmithyCombineLayer.h"
#include "screens/buildings/SmithyWillCombineLayer.h"
#include "tests/screens/buildings/BuildingsTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace {

using Texts = std::vector<std::string>;
using tide::test::shippedText;

class BuildingRefusalsTest : public buildings_test::BuildingsTest {
protected:
    void SetUp() override
    {
        BuildingsTest::SetUp();
        tide::test::loadShippedTexts();
        // Half a second into the clock's second, so each tick reads the second it means.
        frame(0.5f);
    }
    LabLayer* openLab()
    {
        LabLayer* lab = openScreen<LabLayer>(scene);
        EXPECT_NE(lab, nullptr);
        frame(0);
        return lab;
    }
};

TEST_F(BuildingRefusalsTest, ARefusedResearchTellsThePlayerAndLeavesTheResearchReady)
{
    // A refusal whose notice the screen must still take: the server's cool-down is the truth.
    startServer({{"rlab.up_tech", "{'code':0,'data':{'error':3}}"}});
    openLab();
    record().copper = 100000;
    record().lab["lv"] = JsonCore::Value(10);
    press("ResearchBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ(Texts{"rlab.up_tech[1]"}, calls());
    EXPECT_EQ(shippedText("@connect_error_7") + "(rlab.up_tech:3)", tip());
    EXPECT_TRUE(named("ResearchNode")->isVisible()) << "the research is still to do";
    EXPECT_FALSE(named("ResearchSpeedUpNode")->isVisible());
    EXPECT_EQ(Texts{}, dialogs());
}

TEST_F(BuildingRefusalsTest, ARefusedSpeedUpTellsThePlayerAndTheCoolDownRunsOn)
{
    startServer({{"rlab.clear_cd", "{'code':0,'data':{'error':2}}"}});
    BuildingLabConfigTable["jumpcdcost"] = JsonCore::Value("60");
    record().labResearchEndTime = getCurrentSeconds() + 600;
    record().cash = 1000;
    openLab();
    press("SpeedBtn");
    overlay_test::pressDialog();  // Ok to the price
    ASSERT_TRUE(settle());
    EXPECT_EQ(Texts{"rlab.clear_cd[]"}, calls());
    EXPECT_EQ(shippedText("@connect_error_7") + "(rlab.clear_cd:2)", tip());
    EXPECT_TRUE(named("ResearchSpeedUpNode")->isVisible());
    EXPECT_FALSE(named("ResearchNode")->isVisible());
    EXPECT_EQ(1000, record().cash);
    const std::string shown = shownText("TATimeLabel");
    seconds(1.0f);
    EXPECT_NE(shown, shownText("TATimeLabel")) << "the cool-down still counts down";
}

TEST_F(BuildingRefusalsTest, ARefusedMergeTellsThePlayerAndThePopupStaysClosable)
{
    startServer({{"ritem.merge_equip", "{'code':0,'data':{'error':6}}"}});
    MenuUnlockTable["artifact"] = 16;
    record().level = 16;
    SmithyBGLayer* frame = openScreen<SmithyBGLayer>(scene, SmithyBGLayer::Args{1, 0});
    frames(2);
    ASSERT_NE(nullptr, frame);
    auto* page = dynamic_cast<SmithyCombineLayer*>(frame->combinePage());
    ASSERT_NE(nullptr, page);
    press(page->boundNodes("ViewItemBtn")[1]);  // the trident: every part there
    auto* popup = dynamic_cast<SmithyWillCombineLayer*>(page->getChildren()->lastObject());
    ASSERT_NE(nullptr, popup);
    const std::string parts = textAt(named("FirstNode"), {2});
    const int copper = record().copper;

    press("ArtCombineBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ(Texts{"ritem.merge_equip[\"equip_trident_1\"]"}, calls());
    EXPECT_EQ(shippedText("@connect_error_7") + "(ritem.merge_equip:6)", tip());
    EXPECT_TRUE(popup->isClosable());
    EXPECT_EQ(parts, textAt(named("FirstNode"), {2})) << "the parts are all still there";
    EXPECT_EQ(copper, record().copper);
    tap(20, 20);
    EXPECT_EQ(nullptr, popup->getParent()) << "a tap outside closes it, as before a merge";
}

}  // namespace
