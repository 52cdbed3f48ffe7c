// The laboratory's pop-up, page and research screen on their built layouts over the demo's
// tables and returning player: the cool-downs, the guide marker, the ways on, the research grid
// and detail, the checks before each request, the replies through the stand-in server, and the
// close back to the city.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/BuildingTables.h"
#include "data/JobTables.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideKind.h"
#include "screens/buildings/LabInfoLayer.h"
#include "screens/buildings/LabLayer.h"
#include "screens/buildings/PopLabLayer.h"
#include "shell/common/ScreenFacets.h"
#include "tests/screens/buildings/BuildingsGuide.h"
#include "tests/screens/buildings/BuildingsTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace {

using Texts = std::vector<std::string>;
using tide::test::shippedText;

// The city's map as the lab screen calls it back on closing.
class TestCity : public tide::TDLayer, public CityMapView {
public:
    // The caller gets an autoreleased object and holds no reference of its own, so the city has to
    // be added to the scene to outlive the current frame.
    static TestCity* create()
    {
        auto* city = new TestCity();
        city->init();
        city->autorelease();
        return city;
    }
    // Notes the building's number instead of hiding anything, so a test can compare the whole list
    // and catch a wrong number as well as a repeated call.
    void hideBuildingHintMark(int building) override { hiddenHints.push_back(building); }
    std::vector<int> hiddenHints;
};

class LabScreensTest : public buildings_test::BuildingsTest {
protected:
    void SetUp() override
    {
        BuildingsTest::SetUp();
        // Half a second into the clock's second, so each tick reads the second it means.
        ScreenTest::frame(0.5f);
    }
    // Makes a new frame on every call and keeps it in popupFrame, so a test can ask afterwards
    // whether the pop-up has taken its frame off the scene.
    PopLabLayer* openPopup()
    {
        popupFrame = buildings_test::TestFrame::create();
        scene->addChild(popupFrame);
        return tide::test::openCentred<PopLabLayer>(popupFrame);
    }
    // The null check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value. The frame of length zero lets the new screen run once without moving the
    // clock, so cool-downs set beforehand still read in full.
    LabLayer* openLab()
    {
        LabLayer* lab = openScreen<LabLayer>(scene);
        EXPECT_NE(lab, nullptr);
        frame(0);
        return lab;
    }
    // Looks at the scene's direct children alone, in their order, so a screen nested inside
    // another node is not found. An empty result is how the tests see that a screen has closed.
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
    // The research item of index i on the list (row i / 4, column i % 4).
    tide::TDNode* researchItem(int i)
    {
        // Each step down from the holder is checked, so a missing list, row or item gives null
        // instead of a crash. Index 4 leads to row 1, column 0; index 5 would be row 1, column 1,
        // and the null there shows that the list ends after five researches.
        tide::TDNode* holder = named("ResearchSkillListNode");
        auto* list = holder != nullptr && holder->getChildrenCount() > 0
                         ? dynamic_cast<HGVList*>(holder->getChildren()->objectAtIndex(0))
                         : nullptr;
        tide::TDNode* row = list != nullptr ? list->getContainer()->getChildByTag(i / 4) : nullptr;
        return row != nullptr ? row->getChildByTag(i % 4) : nullptr;
    }
    // The end is counted from the clock at the time of the call, so set it right before opening
    // the screen. With 0 the end equals the present second and no cool-down is left.
    static void setResearchEnd(int secondsFromNow)
    {
        record().labResearchEndTime = getCurrentSeconds() + secondsFromNow;
    }

    buildings_test::TestFrame* popupFrame = nullptr;
};

TEST_F(LabScreensTest, PagesShowTheUpgradeCostOrCountdownAndThePageTheResearchCoolDown)
{
    // Both screens go through the same upgrade countdown. The research cool-down is set for the
    // page alone, as the pop-up's checks do not touch it.
    for (const char* screen : {"popup", "page"}) {
        SCOPED_TRACE(screen);
        record().lab["lv_cd_endtime"] = getCurrentSeconds() + 3;
        setResearchEnd(std::string(screen) == "page" ? 3 : 0);
        tide::TDNode* opened =
            std::string(screen) == "popup" ? static_cast<tide::TDNode*>(openPopup()) : openScreen<LabInfoLayer>(scene);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ("00:00:03", shownText("LabUpLvCDLabel"));
        EXPECT_TRUE(shown("CoolingGroup"));
        EXPECT_FALSE(shown("IdleGroup"));
        if (std::string(screen) == "page") {
            EXPECT_TRUE(shown("ResearchGroup")) << "a research cool-down runs";
            EXPECT_EQ("00:00:03", shownText("ResearchUpLvCDLabel"));
            EXPECT_EQ("lv2", shownText("CurLevelLabel"));
            EXPECT_EQ("@building_lab_desc", shownText("LabDesLabel"));
        }
        // Starting at half past a second, 2.2 seconds lead to 2.7, so two whole seconds have gone
        // and one of the three is left. The next 1.0 leads to 3.7, past the end, and the groups
        // swap.
        seconds(2.2f);
        EXPECT_EQ("00:00:01", shownText("LabUpLvCDLabel")) << "one second left still counts down";
        EXPECT_TRUE(shown("CoolingGroup"));
        seconds(1.0f);
        EXPECT_TRUE(shown("IdleGroup"));
        EXPECT_FALSE(shown("CoolingGroup"));
        EXPECT_EQ("3000", shownText("LabUpLvCostLabel")) << "the copper of the level-2 row";
        if (std::string(screen) == "page") {
            EXPECT_FALSE(shown("ResearchGroup")) << "the research cool-down has passed";
        }
        // Clears the scene so that the lookups by name in the next round cannot meet nodes of the
        // screen just tested.
        scene->removeAllChildrenWithCleanup(true);
    }
}

TEST_F(LabScreensTest, ThePopupsGuideMarkerIsSetOnlyAtLoadAndItsEntriesReplaceIt)
{
    guide.unfinished = {GuideKind::kLab};
    PopLabLayer* popup = openPopup();
    ASSERT_NE(nullptr, popup);
    tide::TDNode* marker = named("GuideMarker");
    EXPECT_TRUE(marker != nullptr && marker->isVisible());
    // The guide is emptied while the pop-up is already open. A marker that was looked up again on
    // a tick would vanish within the two seconds that follow.
    guide.unfinished.clear();
    seconds(2.0f);
    EXPECT_TRUE(marker->isVisible()) << "the marker follows the guide only at load";
    scene->removeAllChildrenWithCleanup(true);

    struct Case {
        const char* button;
        int tab;
        bool lab;
    };
    // The first two entries differ only in the tab number they pass, 1 or 2, and the third leads
    // to the page instead of the lab, so its tab is not read.
    for (const Case& c : {Case{"LabBtn", 1, true}, Case{"TroopBtn", 2, true}, Case{"LabInformationBtn", 0, false}}) {
        SCOPED_TRACE(c.button);
        openPopup();
        press(c.button);
        EXPECT_EQ(nullptr, popupFrame->getParent()) << "the pop-up's frame closes";
        EXPECT_EQ(c.lab ? 1u : 0u, openOnScene<LabLayer>().size());
        if (c.lab) {
            EXPECT_EQ(c.tab, openOnScene<LabLayer>()[0]->args().tab) << "the entry is handed on";
        }
        EXPECT_EQ(c.lab ? 0u : 1u, openOnScene<LabInfoLayer>().size());
        frame(0);
        if (c.lab) {
            EXPECT_TRUE(shown("SkillResearchSelectSprite")) << "the lab opens on research either way";
        }
        scene->removeAllChildrenWithCleanup(true);
    }

    // The page's research button opens the lab in its place.
    openScreen<LabInfoLayer>(scene);
    press("LabResearchBtn");
    EXPECT_EQ(1u, openOnScene<LabLayer>().size());
    EXPECT_TRUE(openOnScene<LabInfoLayer>().empty());
}

TEST_F(LabScreensTest, ResearchesStandInRowsOfFourLockedOnlyBeforeTheirFirstLevel)
{
    // The array counts from 0, so place 1 is research 2. It must be set before the lab opens,
    // since the list and the detail are built from the record.
    record().labResearchLevels[1] = JsonCore::Value(2);
    tide::test::loadShippedTexts();
    openLab();
    // Research 1 at level 1 (its next needs lab 3), 2 at its last row, 3 to 5 at 0 (5 needs lab 4).
    struct Case {
        int index;
        int row;
        int column;
        bool locked;
    };
    // Being short of the lab level is not enough for a lock. Index 0 needs lab 3 for its next
    // level but already stands at level 1, so it stays open, while index 4 is at level 0 and its
    // first level needs lab 4.
    const Case cases[] = {{0, 0, 0, false}, {1, 0, 1, false}, {2, 0, 2, false}, {3, 0, 3, false}, {4, 1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        tide::TDNode* item = researchItem(c.index);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(c.column, item->getTag());
        EXPECT_EQ(c.row, item->getParent()->getTag());
        EXPECT_NE(nullptr, nodeAtPath(item, {0, 0, c.index})) << "the menu item carries the index";
        EXPECT_EQ(c.locked, visibleAt(item, {0, 3}));
    }
    EXPECT_EQ("4 Lv.", textAt(researchItem(4), {0, 3, 0}));
    EXPECT_EQ(nullptr, researchItem(5));

    // The first research is chosen: its next level needs a lab above the player's, in red.
    EXPECT_TRUE(visibleAt(researchItem(0), {0, 1}));
    EXPECT_EQ(shippedText("@research_1"), shownText("NameLabel"));
    EXPECT_EQ("LV.1", shownText("CurLevelLabel"));
    EXPECT_EQ("LV.2", shownText("NextLevellabel"));
    EXPECT_EQ("LV.3", shownText("NeedLabLevelLabel"));
    EXPECT_EQ("3000", shownText("CopperCostLabel"));
    EXPECT_EQ("00:30:00", shownText("CostTimeLabel"));
    const tide::tdColor3B red = static_cast<tide::TDLabelTTF*>(named("NeedLabLevelLabel"))->getColor();
    EXPECT_EQ(255, red.r);
    EXPECT_EQ(160, red.g);

    // A research at its last row shows that row as the next level, with no row past it.
    press(nodeAtPath(researchItem(1), {0, 0, 1}));
    // The highlight must move and not merely be added, so the old item is checked along with the
    // new one.
    EXPECT_FALSE(visibleAt(researchItem(0), {0, 1}));
    EXPECT_TRUE(visibleAt(researchItem(1), {0, 1}));
    EXPECT_EQ("LV.2", shownText("CurLevelLabel"));
    // The next level is still counted on from 2 to 3, but with no row to read from, the copper is
    // blank and the lab level falls to 0.
    EXPECT_EQ("LV.3", shownText("NextLevellabel"));
    EXPECT_EQ("", shownText("CopperCostLabel"));
    EXPECT_EQ("LV.0", shownText("NeedLabLevelLabel"));
    EXPECT_EQ(Texts{}, dialogs());

    // The research tab again changes nothing.
    press("ResearchSkillBtn");
    EXPECT_EQ(shippedText("@research_2"), shownText("NameLabel"));
}

TEST_F(LabScreensTest, TheSpeedUpPriceFollowsTheCoolDownAtTheLabsRate)
{
    struct Case {
        int rate;
        int seconds;
        std::string price;
    };
    // A positive rate is the seconds bought by one unit, rounded down but never below 1: 3599 / 60
    // gives 59, and 59 / 60 gives 0, which is raised to 1. A rate of 0 or below counts as one
    // second each, so 120 seconds cost 120 and 30 cost 30.
    for (const Case& c : {Case{60, 3599, "59"}, Case{60, 59, "1"}, Case{0, 120, "120"}, Case{-5, 30, "30"}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " " + std::to_string(c.seconds));
        BuildingLabConfigTable["jumpcdcost"] = JsonCore::Value(std::to_string(c.rate));
        setResearchEnd(c.seconds);
        openLab();
        EXPECT_TRUE(shown("ResearchSpeedUpNode"));
        EXPECT_FALSE(shown("ResearchNode"));
        EXPECT_EQ(c.price, shownText("SpeedUpCostLabel"));
        scene->removeAllChildrenWithCleanup(true);
    }
}

TEST_F(LabScreensTest, ResearchChecksTheLabThenCopperAndTheReplyShowsTheCoolDownFirst)
{
    // The notice carries both results: 600 seconds of cool-down, read later as 00:10:00, and
    // research 3 at level 1. The screen's new state comes from these values.
    startServer({{"rlab.up_tech",
                  "{'code':0,'data':{'error':0},'notice':{'base':{'lab_research_cd':600,"
                  "'lab_research_list':{'3':'r3_1'}}}}"}});
    guide.unfinished = {GuideKind::kLab};
    openLab();
    press("ResearchBtn");  // research 1's next needs lab 3
    EXPECT_EQ(Texts{"@pop_lab_2"}, dialogs());
    closeDialogs();
    // Index 2 is research 3, whose first level the lab already allows, so the check that remains
    // is copper. It costs 1200, and 1199 is the largest amount that must be refused.
    press(nodeAtPath(researchItem(2), {0, 0, 2}));
    record().copper = 1199;
    press("ResearchBtn");
    EXPECT_EQ(Texts{"@no_resource_6"}, dialogs());
    closeDialogs();
    // Waits for any request to finish before the list of calls is read; otherwise one sent by
    // mistake could still be on its way and go unnoticed.
    ASSERT_TRUE(settle());
    EXPECT_EQ(Texts{}, calls());

    record().copper = 1200;
    press("ResearchBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ(Texts{"rlab.up_tech[3]"}, calls());
    EXPECT_TRUE(shown("ResearchSpeedUpNode")) << "the new cool-down shows at once";
    EXPECT_EQ("00:10:00", shownText("TATimeLabel"));
    EXPECT_EQ("LV.1", shownText("CurLevelLabel")) << "the detail follows the new level";
    EXPECT_EQ(4u, guide.kindsOf("continue").size()) << "two refusals, one tap and the reply continue the guide";
}

TEST_F(LabScreensTest, TheSpeedUpChargesThePriceAtOkAndARefusalKeepsTheCoolDown)
{
    startServer({{"rlab.clear_cd", "{'code':0,'data':{'error':0},'notice':{'base':{'lab_research_cd':0}}}"}});
    BuildingLabConfigTable["jumpcdcost"] = JsonCore::Value("60");
    setResearchEnd(3599);
    // At 3599 seconds the price is 59, one more than the cash. After the 60 seconds below, 3539 /
    // 60 gives 58, which the cash just covers, so the request goes out only if the price is worked
    // out again at Ok.
    record().cash = 58;
    openLab();
    press("SpeedBtn");
    EXPECT_EQ(Texts{"@pop_lab_1"}, dialogs());
    seconds(60.0f);  // the price falls to 58 while the question is up
    overlay_test::pressDialog();
    ASSERT_TRUE(settle());
    EXPECT_EQ(Texts{"rlab.clear_cd[]"}, calls());
    EXPECT_FALSE(shown("ResearchSpeedUpNode"));
    EXPECT_TRUE(shown("ResearchNode"));

    setResearchEnd(3599);
    record().cash = 58;
    // One second passes so that the open screen picks up the new end time. The price is then 3598
    // / 60 = 59, again one above the cash, and Ok leads to the refusal.
    seconds(1.0f);
    press("SpeedBtn");
    overlay_test::pressDialog();
    EXPECT_EQ(Texts{"@no_resource_24"}, dialogs());
}

TEST_F(LabScreensTest, ClosingHidesTheCitysLabMarkOnlyWhenTheCityRuns)
{
    TestCity* city = TestCity::create();
    scene->addChild(city);
    openLab();
    press("CloseBtn");
    EXPECT_TRUE(openOnScene<LabLayer>().empty());
    EXPECT_EQ(std::vector<int>{5}, city->hiddenHints) << "the laboratory's hint mark goes";
    // With the city gone, closing has nobody to call back. The second round shows that the lab
    // still closes in that case.
    city->removeFromParentAndCleanup(true);

    openLab();
    press("CloseBtn");
    EXPECT_TRUE(openOnScene<LabLayer>().empty());
}

}  // namespace

namespace {
// A research's effect is added to the screen after the tab marks have waited hidden: the marks
// must still lie under the tab buttons.
TEST_F(LabScreensTest, TheTabMarkStaysUnderItsButtonAfterAResearchsEffect)
{
    startServer({{"rlab.up_tech",
                  "{'code':0,'data':{'error':0},'notice':{'base':{'lab_research_cd':600,"
                  "'lab_research_list':{'3':'r3_1'}}}}"}});
    openLab();
    // Research 3 is the one that can be raised with 1200 copper; the research chosen at opening
    // would be refused and no effect would be added.
    press(nodeAtPath(researchItem(2), {0, 0, 2}));
    record().copper = 1200;
    press("ResearchBtn");
    ASSERT_TRUE(settle());
    press("ResearchTroopBtn");
    frames(2);
    tide::TDNode* button = named("ResearchTroopBtn");
    tide::TDNode* mark = named("TroopResearchSelectSprite");
    ASSERT_TRUE(mark->isVisible());
    // Siblings are drawn in the order of this array when their z-orders match, so a lower index
    // lies beneath. The comparison relies on the mark and the button having the same parent.
    tide::TDArray* siblings = button->getParent()->getChildren();
    EXPECT_LT(siblings->indexOfObject(mark), siblings->indexOfObject(button));
}
}  // namespace
