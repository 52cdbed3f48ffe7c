// The tavern's pop-up, page and paid enlisting: the collect amount with the castle's bonus,
// free enlisting ready, cooling and full, the slider's range and counts, the gains the replies
// bring, and the tavern guide's steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layouts/TDControlSlider.h"
#include "foundation/GameUtils.h"
#include "screens/buildings/PopTavernLayer.h"
#include "screens/buildings/TavernEnlistLayer.h"
#include "screens/buildings/TavernInfoLayer.h"
#include "tests/screens/buildings/BuildingsGuide.h"
#include "tests/support/ContentTexts.h"

namespace {

using Texts = std::vector<std::string>;
using tide::test::shippedText;

// Drives the tavern's screens as a player would, by pressing named buttons, and judges them by
// their labels, tips, dialogs and requests. A test first sets the player record, the guide's flags
// and the scripted server replies, since a screen shows them as it opens. After a press that sends
// something, settle() lets the reply arrive, and calls() must then equal the exact list of
// requests. The record, the guide and the scene are shared through the fixture, so tests with
// several cases reset them between openings.
constexpr int kGuideFirst = 2;
constexpr int kGuideTavern = 25;

class TavernPagesTest : public buildings_test::BuildingPagesTest {
protected:
    void SetUp() override
    {
        BuildingPagesTest::SetUp();
        standIns.standIn("CardsGroupLayer");
    }
    static tide::extension::TDControlSlider* slider(tide::TDNode* screen)
    {
        // Only direct children are searched and the first match wins. A slider nested deeper would
        // give null, which is why tests assert on the result before using it.
        for (tide::TDObject* child : *screen->getChildren()) {
            if (auto* found = dynamic_cast<tide::extension::TDControlSlider*>(child)) {
                return found;
            }
        }
        return nullptr;
    }
};

TEST_F(TavernPagesTest, TheCollectAmountIsTheRowsCollectRaisedByTheCastlesPercentageTruncated)
{
    struct Case {
        int collect;
        const char* quot;
        int shown;
    };
    // 100 x 1.15 lies just below 115 in double precision.
    for (const Case& c : {Case{100, "15", 114}, Case{100, "20", 120}, Case{100, "", 100}, Case{100, "abc", 100},
                          Case{130, "20", 156}, Case{60, "0", 60}}) {
        SCOPED_TRACE(c.quot);
        EXPECT_EQ(c.shown, TavernInfoLayer::collectWithBonus(c.collect, c.quot));
    }

    // The demo's level-3 tavern (collect 130) under a castle giving 20 percent.
    openScreen<TavernInfoLayer>(scene);
    EXPECT_EQ("156", shownText("TavernCollectNumLabel"));
    EXPECT_EQ("3", shownText("TavernLvLabel"));
    EXPECT_EQ("@building_tavern_desc", shownText("TavernDesLabel"));
    EXPECT_EQ("8000", shownText("TavernUpLvCostLabel"));
}

TEST_F(TavernPagesTest, FreeEnlistingWaitsForItsCooldownRefusesFullSoldiersAndTipsTheGain)
{
    tide::test::loadShippedTexts();
    startServer({{"rtavern.free_enlist", "{'code':0,'data':{'error':0},'notice':{'base':{'hp':100}}}"}});
    frame(0.5f);
    // The end time must be set before the page opens, because the countdown is checked straight
    // away. Two seconds is short enough for the test to wait out.
    record().tavern["enlist_cd_endtime"] = getCurrentSeconds() + 2;
    record().tavern["lv_cd_endtime"] = getCurrentSeconds() + 90;
    TavernInfoLayer* page = openScreen<TavernInfoLayer>(scene);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ("00:00:02", shownText("TavernCollectCDLabel"));
    EXPECT_EQ("00:01:30", shownText("TavernUpLvCDLabel"));
    press("TavernCollectBtn");
    EXPECT_EQ(Texts{shippedText("@pop_tavern_1")}, dialogs());
    closeDialogs();

    // Waiting 2.2 seconds passes the two-second cooldown, so the next refusal can only come from
    // the full soldiers. The label has to stop at zero instead of running negative.
    seconds(2.2f);
    EXPECT_EQ("00:00:00", shownText("TavernCollectCDLabel"));
    record().hp = record().maxHp;
    press("TavernCollectBtn");
    EXPECT_EQ(Texts{shippedText("@pop_tavern_2")}, dialogs());
    closeDialogs();

    // Soldiers drop to 70 after the page has opened, so a tip of +30 (100 in the reply less 70)
    // proves that the count is taken when the request goes out.
    record().hp = 70;
    press("TavernCollectBtn");
    ASSERT_TRUE(settle());
    // One request after three presses shows that the cooling press and the full press sent
    // nothing.
    EXPECT_EQ(Texts{"rtavern.free_enlist[]"}, calls());
    EXPECT_EQ("+30 soldiers", tip()) << "the reply's soldiers against those at sending";
    EXPECT_NE(nullptr, page->getParent());
}

TEST_F(TavernPagesTest, TheSliderRunsToTheCopperOrTheMissingSoldiersAndEnlistsItsWholeValue)
{
    tide::test::loadShippedTexts();
    struct Case {
        int hp;
        int copper;
        float most;
    };
    // The maximum is the smaller of the missing soldiers and the copper, at one copper a soldier.
    // With 70 of 100 soldiers, 52000 copper leaves the limit at 30, and 12 copper lowers it to 12.
    for (const Case& c : {Case{70, 52000, 30}, Case{70, 12, 12}}) {
        SCOPED_TRACE(c.copper);
        record().hp = c.hp;
        record().copper = c.copper;
        TavernEnlistLayer* enlist = openScreen<TavernEnlistLayer>(scene);
        ASSERT_NE(enlist, nullptr);
        ASSERT_NE(slider(enlist), nullptr);
        EXPECT_EQ(c.most, slider(enlist)->getMaximumValue());
        EXPECT_EQ("70/100", shownText("CurrentSoldiersCountLabel"));
        EXPECT_EQ("0", shownText("EnlistSoldiersCountLabel"));
        EXPECT_EQ("0", shownText("CostCopperLabel"));
        scene->removeAllChildrenWithCleanup(true);
    }

    startServer({{"rtavern.pay_enlist", "{'code':0,'data':{'error':0},'notice':{'base':{'hp':77}}}"}});
    // The last case left 12 copper and 70 soldiers behind. The copper is raised again, while the
    // 70 stays as the base for the gain: 77 in the reply gives +7.
    record().copper = 52000;
    TavernEnlistLayer* enlist = openScreen<TavernEnlistLayer>(scene);
    // A fractional position counts as its whole part, and the label, the cost and the request must
    // agree on it: 7.9 is 7 in all three.
    slider(enlist)->setValue(7.9f);
    EXPECT_EQ("7", shownText("EnlistSoldiersCountLabel"));
    EXPECT_EQ("7", shownText("CostCopperLabel"));
    press("EnsureBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ(Texts{"rtavern.pay_enlist[7]"}, calls());
    EXPECT_EQ("+7 soldiers", tip()) << "the reply's soldiers against those at opening";
    EXPECT_EQ(nullptr, enlist->getParent());
}

TEST_F(TavernPagesTest, WithNothingToBuyEnsureSendsNothingAndTheGuideMovesOn)
{
    startServer({{"rguide.step", "{'code':0,'data':{}}"}});
    guide.unfinished = {kGuideTavern};
    for (const int copper : {52000, 0}) {
        SCOPED_TRACE(copper);
        // Each case closes one of the two limits: with 52000 copper the soldiers are full at 100,
        // and with no copper 30 are missing but none can be paid for.
        record().hp = copper == 0 ? 70 : 100;
        record().copper = copper;
        TavernEnlistLayer* enlist = openScreen<TavernEnlistLayer>(scene);
        ASSERT_NE(slider(enlist), nullptr);
        EXPECT_GE(0.0f, slider(enlist)->getMaximumValue());
        EXPECT_EQ("0", shownText("EnlistSoldiersCountLabel")) << "never below none";
        press("EnsureBtn");
        EXPECT_NE(nullptr, enlist->getParent());
        scene->removeAllChildrenWithCleanup(true);
    }
    ASSERT_TRUE(settle());
    EXPECT_TRUE(calls().empty());
    // One "continue" for each of the two presses: the guide advances even though no enlisting
    // request is sent.
    EXPECT_EQ((std::vector<int>{kGuideTavern, kGuideTavern}), guide.kindsOf("continue"));
}

TEST_F(TavernPagesTest, TheTavernGuideHoldsCancelAndMovesOnWithEveryReply)
{
    startServer({{"rtavern.pay_enlist", "{'code':0,'data':{'error':5}}"}});
    guide.unfinished = {kGuideTavern};
    guide.armed = {kGuideTavern};
    guide.shown = true;
    TavernEnlistLayer* enlist = openScreen<TavernEnlistLayer>(scene);
    press("CancelBtn");
    EXPECT_NE(nullptr, enlist->getParent()) << "armed and shown: cancel waits";

    slider(enlist)->setValue(3.0f);
    press("EnsureBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ(Texts{"rtavern.pay_enlist[3]"}, calls());
    EXPECT_EQ(std::vector<int>{kGuideTavern}, guide.kindsOf("continue")) << "a refusal moves the guide on too";
    EXPECT_NE(nullptr, enlist->getParent()) << "a refusal keeps it open";

    // The guide stays armed here and only its overlay goes away, which is enough to release the
    // cancel button.
    guide.shown = false;
    press("CancelBtn");
    EXPECT_EQ(nullptr, enlist->getParent());
}

TEST_F(TavernPagesTest, ThePopupAndPageLeadOnToThePageEnlistingAndSummoning)
{
    guide.unfinished = {kGuideFirst};
    guide.shown = true;
    openPopupInFrame<PopTavernLayer>();
    press("TavernInformationBtn");
    EXPECT_NE(nullptr, popupFrame->getParent()) << "the guide's overlay holds the page back";
    press("ConjureBtn");
    EXPECT_EQ(nullptr, popupFrame->getParent()) << "summoning goes on under the guide";
    EXPECT_EQ(Texts{"CardsGroupLayer"}, standIns.loaded);
    EXPECT_EQ(std::vector<int>{kGuideFirst}, guide.kindsOf("continue"));
    scene->removeAllChildrenWithCleanup(true);
    guide.shown = false;

    openPopupInFrame<PopTavernLayer>();
    press("TavernInformationBtn");
    EXPECT_EQ(nullptr, popupFrame->getParent());
    TavernInfoLayer* page = openOnScene<TavernInfoLayer>();
    ASSERT_NE(nullptr, page);

    const unsigned before = page->getChildrenCount();
    press("ConjureInfoBtn");
    EXPECT_EQ(2u, standIns.loaded.size());
    EXPECT_EQ(before + 1, page->getChildrenCount()) << "summoning opens over the page";
    tide::TDNode* summon = dynamic_cast<tide::TDNode*>(page->getChildren()->lastObject());
    ASSERT_NE(nullptr, summon);
    summon->removeFromParentAndCleanup(true);

    press("TavernEnlistBtn");
    EXPECT_EQ(nullptr, page->getParent());
    EXPECT_NE(nullptr, openOnScene<TavernEnlistLayer>());
}

}  // namespace
