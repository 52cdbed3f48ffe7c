// The development frame: its tabs and their pages, the locks and guides on them, the page
// rebuilt after a finished action, the close over the city or a chapter, and whether the
// evolution guide can run.
#include "screens/cards/CardsDevelopBGLayer.h"

#include <gtest/gtest.h>

#include "data/GuideTables.h"
#include "engine/core/TDWeakRef.h"
#include "foundation/Door.h"
#include "screens/cards/ChooseCardLayer.h"
#include "screens/cards/CompositeLayer.h"
#include "shell/common/CardDevelopmentDoor.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/RecordView.h"
#include "shell/views/SortCardsLayerModule.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneKind.h"
#include "tests/screens/cards/CardsTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/LogCapture.h"

namespace cards_test {
namespace {

using Tab = CardsDevelopBGLayer::Tab;
using tide::test::shippedText;

std::string nameOf(tide::TDNode* page)
{
    auto* standIn = dynamic_cast<tide::test::StandInScreen*>(page);
    if (standIn != nullptr) {
        return standIn->name;
    }
    return dynamic_cast<CompositeLayer*>(page) != nullptr ? "CompositeLayer" : "(none)";
}

class CardsDevelopBGLayerTest : public CardsScreenTest {
protected:
    void SetUp() override
    {
        CardsScreenTest::SetUp();
        addRow("hero", 1, 2);
        installPlayer({cardObject(1, "hero", 1, 5)});
    }

    // Runs one frame after opening, so the tests read the layer after its first update. That frame
    // also starts the frame's timer, which the rebuild tests count on. The local variable hides
    // the fixture's frame(), hence the this-> in the call.
    CardsDevelopBGLayer* openFrame()
    {
        CardsDevelopBGLayer* frame = openScreen<CardsDevelopBGLayer>(scene);
        this->frame();
        return frame;
    }
    // The marks that show, by tab order of the layout.
    static Names shownMarks(CardsDevelopBGLayer* frame)
    {
        Names shown;
        // The list fixes the order of the result, so expected names must be given in this order.
        // front() needs at least one node bound to each name.
        for (const char* mark : {"SelectCompositeSprite", "SelectEvolutionSprite", "SelectSkillSprite",
                                 "SelectTrainTpSprite", "SelectTransferExpSprite"}) {
            if (frame->boundNodes(mark).front()->isVisible()) {
                shown.push_back(mark);
            }
        }
        return shown;
    }
};

TEST_F(CardsDevelopBGLayerTest, TheFrameOpensOnCompositionWithOnlyItsMark)
{
    CardsDevelopBGLayer* frame = openFrame();
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ("CompositeLayer", nameOf(frame->pageOf(Tab::Composite)));
    // The slot and the node tree must agree: the page that pageOf returns also has to be a child
    // of the frame.
    EXPECT_EQ(frame, frame->pageOf(Tab::Composite)->getParent());
    EXPECT_EQ(Names{"SelectCompositeSprite"}, shownMarks(frame));
    EXPECT_EQ(0, frame->currentTab());
    EXPECT_EQ(Names{}, deadControls(frame));
}

// Each lock is tried on both sides of its limit. Evolution unlocks at 15 in the fixture's table,
// so level 14 gives the tip and 15 opens the page; experience transfer does the same at 9 and 10.
// The fixture sets no level for troop training, which opens at level 1.
TEST_F(CardsDevelopBGLayerTest, LockedTabsTellTheirLevelAndLeaveTheCurrentPage)
{
    const struct {
        const char* button;
        int level;
        const char* tip;  // null: the tab opens
        const char* page;
        Tab tab;
    } cases[] = {
        {"EvolutionBtn", 14, "Evolution opens at level 15.", "EvolutionLayer", Tab::Evolution},
        {"EvolutionBtn", 15, nullptr, "EvolutionLayer", Tab::Evolution},
        {"TransferExpBtn", 9, "Passing on experience opens at level 10.", "TransferExperienceLayer", Tab::TransferExp},
        {"TransferExpBtn", 10, nullptr, "TransferExperienceLayer", Tab::TransferExp},
        {"TrainTroopBtn", 1, nullptr, "TrainTroopLayer", Tab::TrainTroop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " at level " + std::to_string(c.level));
        // The player is installed anew before the frame opens, so that the frame sees this case's
        // level from the start.
        installPlayer({cardObject(1, "hero", 1, 5)}, c.level);
        CardsDevelopBGLayer* frame = openFrame();
        ASSERT_NE(nullptr, frame);
        tide::TDNode* composition = frame->pageOf(Tab::Composite);
        // An opened tab may destroy the composition page, which would leave the raw pointer
        // dangling. The weak reference is what the opening branch asks; the raw pointer is
        // compared only in the locked branch.
        tide::TDWeakRef compositionAlive(composition);
        ASSERT_TRUE(press(std::string("CardsDevelopBGLayer.") + c.button));
        if (c.tip != nullptr) {
            EXPECT_EQ(c.tip, tip());
            EXPECT_EQ(composition, frame->pageOf(Tab::Composite));
            EXPECT_EQ(Names{"SelectCompositeSprite"}, shownMarks(frame));
        } else {
            EXPECT_EQ(c.page, nameOf(frame->pageOf(c.tab)));
            EXPECT_EQ(nullptr, frame->pageOf(Tab::Composite));
            // Either outcome counts as gone: the page is already destroyed, or something still
            // holds it for a moment but it has left the tree.
            EXPECT_TRUE(compositionAlive.expired() ||
                        static_cast<tide::TDNode*>(compositionAlive.get())->getParent() == nullptr);
        }
        // Takes this case's frame out of the scene, so that the next case's press is meant for its
        // own frame and not for this one.
        frame->removeFromParentAndCleanup(true);
    }
}

TEST_F(CardsDevelopBGLayerTest, TheCurrentTabIsNotLoadedAgainAndASwitchForgetsTheCardPicked)
{
    CardsDevelopBGLayer* frame = openFrame();
    tide::TDNode* composition = frame->pageOf(Tab::Composite);
    ASSERT_TRUE(press("CardsDevelopBGLayer.CompositeBtn"));
    // Comparing pointers shows that the page was left alone; a reloaded page would be another
    // object of the same class.
    EXPECT_EQ(composition, frame->pageOf(Tab::Composite));

    // A card picked on composition: the tab's fresh page is handed it.
    auto* page = dynamic_cast<CompositeLayer*>(composition);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(-1, page->args().cardId);
    // The page names card 1 as the one to come back with, then leaves. The frame takes both facts
    // from the leaving page and hands the card to the page it builds next.
    page->setReloadOnExit(true, 1);
    page->removeFromParentAndCleanup(true);
    // Two frames are needed: the first only starts the timer, and the rebuild comes on the second.
    frames(2);
    page = dynamic_cast<CompositeLayer*>(frame->pageOf(Tab::Composite));
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(1, page->args().cardId);

    // Another tab starts without it; the troops' page takes no card at all.
    ASSERT_TRUE(press("CardsDevelopBGLayer.TransferExpBtn"));
    auto* transfer = dynamic_cast<tide::test::StandInScreen*>(frame->pageOf(Tab::TransferExp));
    ASSERT_NE(nullptr, transfer);
    // Card 1 was still picked on composition a moment ago, so -1 here shows that the switch itself
    // dropped it.
    EXPECT_EQ(-1, RecordView(transfer->args)["card_id"].asInt());
    ASSERT_TRUE(press("CardsDevelopBGLayer.TrainTroopBtn"));
    auto* troops = dynamic_cast<tide::test::StandInScreen*>(frame->pageOf(Tab::TrainTroop));
    ASSERT_NE(nullptr, troops);
    EXPECT_TRUE(troops->args.isNull());
    EXPECT_EQ(Names{"SelectTrainTpSprite"}, shownMarks(frame));

    ASSERT_TRUE(press("CardsDevelopBGLayer.TrainTroopBtn"));
    EXPECT_EQ(troops, frame->pageOf(Tab::TrainTroop));
    EXPECT_EQ(2u, standIns.loaded.size());

    // Back on composition, the page starts without the card.
    ASSERT_TRUE(press("CardsDevelopBGLayer.CompositeBtn"));
    EXPECT_EQ(nullptr, frame->pageOf(Tab::TrainTroop));
    page = dynamic_cast<CompositeLayer*>(frame->pageOf(Tab::Composite));
    ASSERT_NE(nullptr, page);
    // The earlier rebuild handed over card 1, but two tab switches lie between, so the page is
    // back at -1, its value for no card.
    EXPECT_EQ(-1, page->args().cardId);
}

// The tab has a button but opens nothing: the tip is its whole effect, and neither the page nor
// the mark may move.
TEST_F(CardsDevelopBGLayerTest, SkillLearningOnlyTellsItIsNotReady)
{
    CardsDevelopBGLayer* frame = openFrame();
    tide::TDNode* composition = frame->pageOf(Tab::Composite);
    ASSERT_TRUE(press("CardsDevelopBGLayer.LearnSkillBtn"));
    EXPECT_EQ(shippedText("@pop_func_no_finish"), tip());
    EXPECT_EQ(composition, frame->pageOf(Tab::Composite));
    EXPECT_EQ(Names{"SelectCompositeSprite"}, shownMarks(frame));
}

TEST_F(CardsDevelopBGLayerTest, TheTransferGuideGoesOnBeforeItsTabAndTheEvolutionGuideAfterWhenItCanRun)
{
    // Both cases have a level 12 "evo", above the evolution level of 10. Only the second card of
    // the same key differs between them, so the twin alone decides whether guide 10 goes on.
    CardRow& evolvable = addRow("evo", 1, 3);
    evolvable.can_evo = 1;
    evolvable.can_evo_lv = 10;
    evolvable.evo_basic_cost = 100;
    const struct {
        const char* name;
        bool twin;
        Names calls;
    } cases[] = {
        {"the guide can run", true, {"continue 31", "continue 10"}},
        {"no twin to evolve with", false, {"continue 31"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<JsonCore::Value> cards = {cardObject(1, "evo", 1, 12)};
        if (c.twin) {
            cards.push_back(cardObject(2, "evo", 1, 1));
        }
        // Player level 20 is past both tab locks, 10 and 15, so both presses really open their
        // tabs. The copper stays at the default, which has to cover the evolution cost of 100.
        installPlayer(cards, 20);
        guides.unfinished = {10, 31};
        // The recorded calls pile up across cases, so they are emptied before each one. The
        // comparison is of an ordered list, which also fixes that 31 comes before 10.
        guides.calls.clear();
        CardsDevelopBGLayer* frame = openFrame();
        ASSERT_TRUE(press("CardsDevelopBGLayer.TransferExpBtn"));
        ASSERT_TRUE(press("CardsDevelopBGLayer.EvolutionBtn"));
        EXPECT_EQ(c.calls, guides.calls);
        frame->removeFromParentAndCleanup(true);
    }
}

TEST_F(CardsDevelopBGLayerTest, ClosingOverTheCityOrAChapterCountsAnArmedEvolutionGuideDone)
{
    // Guide 10 gets steps 1 to 3. The progress of 3 expected below is its last step, which means
    // the guide is written down as done.
    GuideTable["guide_10"]["steps"]["1"] = 1;
    GuideTable["guide_10"]["steps"]["2"] = 1;
    GuideTable["guide_10"]["steps"]["3"] = 1;
    SceneOfKind running;
    // The door keeps a pointer to this local object. The fixture's TearDown puts null in its
    // place, so that no later test reaches an object that has gone.
    installDoor<RunningSceneDoor>(&running);
    // An armed guide goes on in any of the scenes tried here, 3 before 10, but progress is written
    // only over the city or a chapter. The arena case separates the two: the same calls, and no
    // progress.
    const struct {
        const char* name;
        int sceneKind;
        bool armed;
        Names guideCalls;
        int progress;  // -1: none written
    } cases[] = {
        {"city, guide armed", kSceneKindMainCity, true, {"continue 3", "continue 10"}, 3},
        {"city, guide not armed", kSceneKindMainCity, false, {}, -1},
        {"chapter, guide armed", kSceneKindChapter, true, {"continue 3", "continue 10"}, 3},
        {"arena", kSceneKindArena, true, {"continue 3", "continue 10"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The player is installed once in SetUp, so progress written by one case would still be
        // there in the next and spoil the check for none.
        PlayerLoadData::sharedPlayerLoadData()->record.guideProgress = JsonCore::Object();
        running.kind = c.sceneKind;
        guides.unfinished = {3, 10};
        // The guides stay unfinished in each case; only the arming changes. The empty list of
        // calls in the unarmed case therefore comes from that and not from finished guides.
        guides.armed = c.armed ? std::set<int>{3, 10} : std::set<int>{};
        guides.calls.clear();
        CardsDevelopBGLayer* frame = openFrame();
        tide::TDWeakRef alive(frame);

        ASSERT_TRUE(press("CardsDevelopBGLayer.CloseBtn"));
        // The frame has left the tree but is still held at this point, so it can be read. Only
        // after drainPool must the weak reference have expired, which shows that nothing else
        // keeps the closed frame.
        EXPECT_EQ(nullptr, frame->getParent());
        EXPECT_EQ(c.guideCalls, guides.calls);
        const JsonCore::Object& progress = PlayerLoadData::sharedPlayerLoadData()->record.guideProgress;
        if (c.progress < 0) {
            EXPECT_EQ(0u, progress.getSize());
        } else {
            ASSERT_NE(progress.getEnd(), progress.find("guide_10"));
            EXPECT_EQ(c.progress, progress.find("guide_10")->second.getInt());
        }
        drainPool();
        EXPECT_TRUE(alive.expired());
    }
}

TEST_F(CardsDevelopBGLayerTest, APageAskingForItIsReplacedOnTheNextTickByAFreshOne)
{
    installPlayer({cardObject(1, "hero", 1, 5), cardObject(2, "hero", 1, 3)});
    CardsDevelopBGLayer* frame = openFrame();
    auto* old = dynamic_cast<CompositeLayer*>(frame->pageOf(Tab::Composite));
    ASSERT_NE(nullptr, old);
    tide::TDWeakRef oldAlive(old);

    // Leaving alone does not ask for a new page; the flag must be set before the page is removed,
    // since the frame learns of it as the page goes.
    old->setReloadOnExit(true, 1);
    old->removeFromParentAndCleanup(true);
    // Nothing is loaded while the old page leaves; the slot lets go of it at once.
    EXPECT_EQ(nullptr, frame->pageOf(Tab::Composite));
    // The slot could be empty while a page still hangs in the tree, so the children are walked as
    // well.
    for (tide::TDObject* child : *frame->getChildren()) {
        EXPECT_EQ(nullptr, dynamic_cast<CompositeLayer*>(child));
    }
    // With the pool drained, the old page must really be destroyed, which shows that the waiting
    // rebuild holds no reference to it.
    drainPool();
    EXPECT_TRUE(oldAlive.expired());

    // The next tick of the frame's timer (its first frame starts it).
    this->frame();
    EXPECT_EQ(nullptr, frame->pageOf(Tab::Composite));
    this->frame();
    auto* fresh = dynamic_cast<CompositeLayer*>(frame->pageOf(Tab::Composite));
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(frame, fresh->getParent());
    // The request belongs to the page that left. Were it carried over, closing the fresh page
    // would bring up yet another one.
    EXPECT_FALSE(fresh->reloadOnExit());
    // It shows the card picked: the other card is its one spare.
    EXPECT_EQ(std::vector<int>{2}, idsOf(fresh->pool()));
}

TEST_F(CardsDevelopBGLayerTest, ARebuildThatCannotLoadLeavesTheSlotEmptyAndOneOutrunByATabSwitchIsDropped)
{
    CardsDevelopBGLayer* frame = openFrame();
    auto* page = dynamic_cast<CompositeLayer*>(frame->pageOf(Tab::Composite));
    ASSERT_NE(nullptr, page);
    tide::test::CatalogueStandIns withdrawn;
    // With its entry withdrawn, loading the page by name fails when the tick comes. The slot has
    // to stay empty and the failure has to name the page in the log.
    withdrawn.withdraw("CompositeLayer");
    page->setReloadOnExit(true);
    page->removeFromParentAndCleanup(true);
    drainPool();
    {
        // The capture spans just the two frames in which the rebuild runs, so the name found in it
        // comes from the failed load.
        tide::test::LogCapture log;
        frames(2);
        EXPECT_TRUE(log.contains("CompositeLayer")) << log.text();
    }
    EXPECT_EQ(nullptr, frame->pageOf(Tab::Composite));
    // The tab stays current although its slot is empty. A press on the current tab loads nothing,
    // which is why the way back below goes through another tab.
    EXPECT_EQ(0, frame->currentTab());
    withdrawn.restore();

    // The tab works again once chosen anew... after another tab.
    ASSERT_TRUE(press("CardsDevelopBGLayer.TrainTroopBtn"));
    ASSERT_TRUE(press("CardsDevelopBGLayer.CompositeBtn"));
    page = dynamic_cast<CompositeLayer*>(frame->pageOf(Tab::Composite));
    ASSERT_NE(nullptr, page);

    // A rebuild on its way when the player switches tabs does not bring the page back.
    page->setReloadOnExit(true);
    page->removeFromParentAndCleanup(true);
    // The press comes before the frames run, while the rebuild is still waiting. If the tick
    // ignored the switch, a composition page would appear beside the troops' page.
    ASSERT_TRUE(press("CardsDevelopBGLayer.TrainTroopBtn"));
    frames(2);
    EXPECT_EQ(nullptr, frame->pageOf(Tab::Composite));
    EXPECT_EQ("TrainTroopLayer", nameOf(frame->pageOf(Tab::TrainTroop)));
}

// The prices and qualities are set so that the choice of hero shows in the answer: "rare" has
// quality 4 and costs 800, "common" quality 3 and 500. "fixed" has the highest quality but cannot
// evolve, so its pair never counts.
TEST_F(CardsDevelopBGLayerTest, TheEvolutionGuideCanRunForTheFirstPairedHeroWithAFreeTwinAndItsCopper)
{
    CardRow& rare = addRow("rare", 1, 4);
    rare.can_evo = 1;
    rare.can_evo_lv = 10;
    rare.evo_basic_cost = 800;
    CardRow& common = addRow("common", 1, 3);
    common.can_evo = 1;
    common.can_evo_lv = 10;
    common.evo_basic_cost = 500;
    CardRow& fixed = addRow("fixed", 1, 5);
    fixed.can_evo = 0;
    fixed.can_evo_lv = 1;

    // Status 0 is a free card, and the line-up case passes 2. Only a free card can serve as the
    // twin.
    const auto hero = [](int id, const char* key, int level, int status = 0) {
        return cardObject(id, key, 1, level, {{"status", status}});
    };
    // With both pairs at level 12, 700 copper would pay for "common" at 500 but not for "rare" at
    // 800, and the answer is no: there is no falling back to the cheaper pair. At 800 it turns to
    // yes. For a single pair the edge lies between 499 and 500.
    const struct {
        const char* name;
        bool guideUnfinished;
        std::vector<JsonCore::Value> cards;
        int copper;
        bool answer;
    } cases[] = {
        {"guide done", false, {hero(1, "common", 12), hero(2, "common", 12)}, 5000, false},
        {"no twin", true, {hero(1, "common", 12), hero(2, "rare", 12)}, 5000, false},
        {"a free twin", true, {hero(1, "common", 12), hero(2, "common", 3)}, 5000, true},
        {"the twin stands in the line-up", true, {hero(1, "common", 12), hero(2, "common", 3, 2)}, 5000, false},
        {"below its evolution level", true, {hero(1, "common", 9), hero(2, "common", 9)}, 5000, false},
        {"cannot evolve", true, {hero(1, "fixed", 20), hero(2, "fixed", 20)}, 5000, false},
        {"copper one short", true, {hero(1, "common", 12), hero(2, "common", 3)}, 499, false},
        {"copper just enough", true, {hero(1, "common", 12), hero(2, "common", 3)}, 500, true},
        // Two pairs of equal level: the rarer one decides, with its own price.
        {"rarer pair first, short",
         true,
         {hero(1, "common", 12), hero(2, "common", 12), hero(3, "rare", 12), hero(4, "rare", 12)},
         700,
         false},
        {"rarer pair first, paid",
         true,
         {hero(1, "common", 12), hero(2, "common", 12), hero(3, "rare", 12), hero(4, "rare", 12)},
         800,
         true},
        // Without an evolvable twin the first in order decides: the rare one, without a twin.
        {"first without a pair", true, {hero(1, "common", 12), hero(3, "rare", 15)}, 5000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        installPlayer(c.cards, 20, c.copper);
        guides.unfinished = c.guideUnfinished ? std::set<int>{10} : std::set<int>{};
        EXPECT_EQ(c.answer, CardsDevelopBGLayer::canGuideEvolution());
        // The same answer for the screens of other areas.
        EXPECT_EQ(c.answer, door<CardDevelopmentDoor>()->canGuideEvolution());
        if (c.guideUnfinished) {
            // Asking has a side effect: the card sort kind is left at 2, even when the answer is
            // no. With the guide already done, the kind is not checked.
            EXPECT_EQ(2, cardSortKind);
        }
    }
}

// Screens are opened by name, so a renamed class or layout has to be changed in the catalogue too.
// Each screen is also loaded once, to show that its layout supplies all the names its entry wants
// bound.
TEST_F(CardsDevelopBGLayerTest, TheThreeScreensAreInTheCatalogueUnderTheirClassNames)
{
    const struct {
        const char* name;
        const char* layout;
    } screens[] = {{"CardsDevelopBGLayer", "15_hecheng_new"},
                   {"ChooseCardLayer", "15_hecheng_kapai"},
                   {"CompositeLayer", "15_hecheng_hecheng_new"}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        const ScreenEntry* entry = ScreenCatalogue::shared().find(s.name);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(s.layout, entry->layout);
        tide::TDNode* screen = loadNamed(s.name, scene);
        ASSERT_NE(nullptr, screen);
        EXPECT_TRUE(isScreenNamed(screen, s.name));
        EXPECT_EQ(Names{}, entry->unboundNames(screen));
    }
}

}  // namespace
}  // namespace cards_test
