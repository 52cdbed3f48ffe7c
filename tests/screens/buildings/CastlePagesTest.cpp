// The castle's pop-up and page on their built layouts: the cost or the countdown around the
// one-second boundary, the pop-up's ways on (held back by the guide), the position notice, the
// upgrade from the page, and the catalogue entries of the castle screens and the result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/buildings/CastleInfoLayer.h"
#include "screens/buildings/PopCastleLayer.h"
#include "foundation/GameUtils.h"
#include "shell/kit/GameResources.h"
#include "tests/screens/buildings/BuildingsGuide.h"
#include "tests/screens/buildings/BuildingsTestSupport.h"

namespace {


using Texts = std::vector<std::string>;

// The city's pop-up frame as the castle pop-up sees it.
class CastlePagesTest : public buildings_test::BuildingsTest {
protected:
    void SetUp() override
    {
        BuildingsTest::SetUp();
        standIns.standIn("PlayerInfoLayer");
    }
    // Gives the pop-up a frame of its own on the scene, since its ways on are carried out only
    // inside one. Each call points the frame member at a new frame, so a check on the frame
    // concerns the latest pop-up.
    PopCastleLayer* openPopup()
    {
        frame = buildings_test::TestFrame::create();
        scene->addChild(frame);
        return tide::test::openCentred<PopCastleLayer>(frame);
    }
    // Looks only at the scene's direct children, so a screen held inside a pop-up frame is not
    // found. It returns every match, which lets a test tell exactly one page from none or several.
    template <typename Screen>
    std::vector<Screen*> openOnScene() const
    {
        std::vector<Screen*> found;
        for (tide::TDObject* child : *scene->getChildren()) {
            if (auto* screen = dynamic_cast<Screen*>(child)) {
                found.push_back(screen);
            }
        }
        return found;
    }

    // The name hides the fixture's frame() function, which is why the tests call that one as
    // ScreenTest::frame. Clearing the scene does not reset this pointer.
    buildings_test::TestFrame* frame = nullptr;
};

// Runs one timeline on both screens. With the clock at half past second S the end is S + 3, so
// three seconds show. After 2.2 s the clock reads S + 2 and one second is left, and after 1.0 s
// more it reads S + 3 and the cost replaces the countdown.
TEST_F(CastlePagesTest, BothShowTheCountdownDownToOneSecondThenTheCopperCost)
{
    for (const char* which : {"popup", "page"}) {
        SCOPED_TRACE(which);
        // Half a second into the clock's second, so each tick reads the second it means.
        ScreenTest::frame(0.5f);
        record().castle["lv_cd_endtime"] = getCurrentSeconds() + 3;
        // The casts give both branches one pointer type. The name is compared as a std::string
        // because comparing two char pointers would compare addresses.
        tide::TDNode* screen = which == std::string("popup") ? static_cast<tide::TDNode*>(openPopup())
                                                                : openScreen<CastleInfoLayer>(scene);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ("00:00:03", shownText("CastleUpLvCDLabel"));
        EXPECT_TRUE(shown("CoolingGroup"));
        EXPECT_FALSE(shown("IdleGroup"));

        seconds(2.2f);
        EXPECT_EQ("00:00:01", shownText("CastleUpLvCDLabel")) << "one second left still counts down";
        EXPECT_TRUE(shown("CoolingGroup"));

        seconds(1.0f);
        EXPECT_FALSE(shown("CoolingGroup"));
        EXPECT_TRUE(shown("IdleGroup"));
        EXPECT_EQ("24000", shownText("CastleUpLvCostLabel")) << "the copper of the level-12 row";
        EXPECT_EQ(currencyIconPath("copper", CurrencyIcon::Small), amountMarkOf(named("CastleUpLvCostLabel")))
            << "beside copper's emblem";
        // Both screens use the same node names, so the pop-up has to be gone before the page is
        // read.
        scene->removeAllChildrenWithCleanup(true);
    }

    // The page's level and description.
    openScreen<CastleInfoLayer>(scene);
    EXPECT_EQ("12", shownText("LevelLabel"));
    EXPECT_EQ("@castle_desc", shownText("CastleBuildingDescLabel"));
}

// No row exists for level 99, so the cost falls back to 0 instead of failing. The button still
// works, and the press ends in the highest-level notice.
TEST_F(CastlePagesTest, APlayerWithoutALevelRowSeesNoCostAndMayStillTry)
{
    record().level = 99;
    openScreen<CastleInfoLayer>(scene);
    EXPECT_EQ("0", shownText("CastleUpLvCostLabel"));
    press("UpLavelBtn");
    EXPECT_EQ(Texts{"@pop_buildup_1"}, dialogs()) << "the highest-level check still holds";
}

TEST_F(CastlePagesTest, ThePopupsWaysOnWaitForTheGuideThenReplaceThePopup)
{
    const char* buttons[] = {"CastleUserInformationBtn", "CastleInformationBtn", "CastlePositionBtn"};
    guide.shown = true;
    openPopup();
    for (const char* button : buttons) {
        SCOPED_TRACE(button);
        press(button);
        EXPECT_NE(frame->getParent(), nullptr);
        EXPECT_TRUE(dialogs().empty());
    }
    // Every press was held back, so no stood-in screen was asked for. The same pop-up is then used
    // again once the guide is down.
    EXPECT_TRUE(standIns.loaded.empty());
    guide.shown = false;

    press("CastleUserInformationBtn");
    EXPECT_EQ(nullptr, frame->getParent()) << "the pop-up's frame closes";
    EXPECT_EQ(Texts{"PlayerInfoLayer"}, standIns.loaded);
    scene->removeAllChildrenWithCleanup(true);

    openPopup();
    press("CastleInformationBtn");
    EXPECT_EQ(nullptr, frame->getParent());
    // The castle page is the real screen here, so it is looked for by type, while the stood-in
    // player page is known by its recorded name.
    EXPECT_EQ(1u, openOnScene<CastleInfoLayer>().size());
    scene->removeAllChildrenWithCleanup(true);

    openPopup();
    press("CastlePositionBtn");
    EXPECT_EQ(nullptr, frame->getParent());
    EXPECT_EQ(Texts{"@pop_func_no_finish"}, dialogs());
    closeDialogs();

    // Outside its frame the pop-up shows no page.
    PopCastleLayer* loose = openScreen<PopCastleLayer>(scene);
    ASSERT_NE(loose, nullptr);
    loose->setPosition(480, 320);
    press("CastleInformationBtn");
    EXPECT_TRUE(openOnScene<CastleInfoLayer>().empty());
    EXPECT_NE(loose->getParent(), nullptr);
}

// The guide is raised only for the position notice, to show that the page does not ask it. The
// upgrade's reply then raises the level to 13 through the notice, after which the page gives way
// to the result, which is handed the castle's key.
TEST_F(CastlePagesTest, ThePagesPositionNoticeLeavesItOpenAndItsUpgradeSendsTheCastle)
{
    startServer({{"rbuild.up_level", "{'code':0,'data':{'error':0},'notice':{'base':{'level':13}}}"}});
    guide.shown = true;
    CastleInfoLayer* page = openScreen<CastleInfoLayer>(scene);
    ASSERT_NE(page, nullptr);
    press("PositionBtn");
    EXPECT_EQ(Texts{"@pop_func_no_finish"}, dialogs()) << "no guide check on the page";
    EXPECT_NE(page->getParent(), nullptr);
    closeDialogs();
    guide.shown = false;

    press("UpLavelBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ(Texts{"rbuild.up_level[\"castle\"]"}, calls());
    EXPECT_EQ(nullptr, page->getParent());
    EXPECT_EQ(Texts{"BuildingPromotionLayer"}, standIns.loaded);
    EXPECT_EQ("castle", promotedBuildingKey());

    page = openScreen<CastleInfoLayer>(scene);
    press("CloseBtn");
    EXPECT_EQ(nullptr, page->getParent());
}

TEST_F(CastlePagesTest, TheCastleScreensAndTheResultAreInTheCatalogue)
{
    standIns.restore();
    for (const char* name : {"PopCastleLayer", "CastleInfoLayer", "BuildingPromotionLayer"}) {
        SCOPED_TRACE(name);
        const ScreenEntry* entry = ScreenCatalogue::shared().find(name);
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->layout.empty());
    }
    EXPECT_EQ(std::string("00_pop_chuanzhangzhijia"), findBuildingHost("PopCastleLayer")->layout);
    EXPECT_EQ(std::string("05_chuanzhangzhijia"), findBuildingHost("CastleInfoLayer")->layout);
}

}  // namespace
