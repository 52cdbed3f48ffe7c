// The composition page: the spare cards it offers, the slots and quick choose with the preview
// they drive, the checks before a merge, the merge's replies with their effect and pop-up, and
// the fresh page that follows.
#include "screens/cards/CompositeLayer.h"

#include <gtest/gtest.h>

#include "engine/core/TDWeakRef.h"
#include "engine/layouts/TDControlButton.h"
#include "screens/cards/CardsDevelopBGLayer.h"
#include "shell/kit/NodePaths.h"
#include "shell/views/CardStrip.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/screens/cards/CardsTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/support/ContentTexts.h"

namespace cards_test {
namespace {

using Tab = CardsDevelopBGLayer::Tab;
using tide::test::shippedText;

// The page's preview as the player reads it.
struct Preview {
    // Kept as the text shown, not as numbers, so an empty label ("") and a zero ("0") stay
    // different.
    std::string exp, copper, level, attack, defence, hitPoints, percent;
    bool operator==(const Preview& other) const
    {
        return exp == other.exp && copper == other.copper && level == other.level && attack == other.attack &&
               defence == other.defence && hitPoints == other.hitPoints && percent == other.percent;
    }
};
// Lets a failed EXPECT_EQ print both previews in readable form.
std::ostream& operator<<(std::ostream& out, const Preview& p)
{
    return out << "exp " << p.exp << ", copper " << p.copper << ", level " << p.level << ", " << p.attack << "/"
               << p.defence << "/" << p.hitPoints << ", " << p.percent;
}

// Sets up a target to feed and materials of different worth, with a level table simple enough to
// work out each preview by hand.
class CompositeLayerTest : public CardsReplyTest {
protected:
    void SetUp() override
    {
        CardsReplyTest::SetUp();
        // Levels start at 50 x (L - 1) x L experience: level 3 at 300, level 4 at 600.
        for (int level = 1; level <= 30; ++level) {
            // Level 5 starts at 1000, so the step from 3 to 4 takes 300 experience and the one
            // from 4 to 5 takes 400. The percentages in the tests are shares of these steps.
            CardLevelupTable[std::to_string(level)] = JsonCore::Value(50 * (level - 1) * level);
        }
        // The fourth value is the merge experience a card brings before any it has gathered: 50
        // for hero, 100 for exp1, 200 for exp3. The copper value is 10 in every row. Quality 4 is
        // what makes rare a rare hero.
        addRow("target", 1, 2, 100, 10);
        addRow("hero", 1, 2, 50);
        addRow("exp1", 3, 1, 100);
        addRow("exp3", 3, 3, 200);
        addRow("rare", 1, 4, 300);
    }

    // The target: level 3, might 50, leadership 50, wisdom 50.
    static JsonCore::Value target(int level = 3)
    {
        // Id 1 is the one openPage asks for by default. The stats are fixed and don't follow the
        // level given, so target(24) also has attack 100.
        return cardObject(
            1, "target", 1, level,
            {{"might", 50}, {"leadership", 50}, {"wisdom", 50}, {"attack", 100}, {"defence", 80}, {"max_hp", 900}});
    }
    CompositeLayer* openPage(int targetId = 1)
    {
        // The page stands alone on the scene here, without the frame and its tabs; tests that need
        // a fresh page to follow use openInFrame.
        CompositeLayer* page = openScreen<CompositeLayer>(scene, CompositeLayer::Args{targetId});
        frame();
        return page;
    }
    // The frame over the scene, its target picked in the picker as the player does it.
    CompositeLayer* openInFrame(CardsDevelopBGLayer*& frame)
    {
        frame = openScreen<CardsDevelopBGLayer>(scene);
        // The parameter hides the fixture's frame(), hence the this->.
        this->frame();
        if (!press("ChooseCompositeCardBtn")) {
            return nullptr;
        }
        frames(2);
        // Takes the first card of the picker, so the target has to sort first. The tests see to
        // that by giving the other heroes a lower level.
        if (!press("ViewCardBtn#0")) {
            return nullptr;
        }
        frames(2);
        // Asks the frame for its page only now, after the pick, and gives null if the tab shows no
        // composition page.
        return dynamic_cast<CompositeLayer*>(frame->pageOf(Tab::Composite));
    }
    // A tap on the pool's cell of the index (its button carries the index as tag).
    static bool tapPool(CompositeLayer* page, int index)
    {
        return press(nodeAtPath(page->getPoolStrip()->cellAt(index), {0, 2, index}));
    }
    static bool chosenMark(CompositeLayer* page, int index)
    {
        // A mark that isn't found counts as not chosen.
        tide::TDNode* mark = nodeAtPath(page->getPoolStrip()->cellAt(index), {0, 1, 3, 100});
        return mark != nullptr && mark->isVisible();
    }
    static std::vector<int> slots(CompositeLayer* page)
    {
        std::vector<int> ids;
        // Gives one entry per slot, in slot order: the card's id, or -1 where the slot is empty.
        for (int slot = 0; slot < CompositeLayer::kSlotCount; ++slot) {
            ids.push_back(page->materialAt(slot));
        }
        return ids;
    }
    static Preview preview()
    {
        // The order must match the members of Preview, since all of them are strings and a swap
        // would still compile.
        return {shownText("GetExpLabel"),           shownText("CostCopperLabel"),        shownText("AfterwardsLvLabel"),
                shownText("AfterwardsAttackLabel"), shownText("AfterwardsDefenceLabel"), shownText("AfterwardsHPLabel"),
                shownText("LevelProcessLabel")};
    }
    static bool enabled(const char* name)
    {
        tide::TDNode* node = named(name);
        // The page mixes two kinds of button, controls and menu items, and each has its own
        // isEnabled. A name that leads to neither reads as off.
        if (auto* control = dynamic_cast<tide::extension::TDControl*>(node)) {
            return control->isEnabled();
        }
        auto* item = dynamic_cast<tide::TDMenuItem*>(node);
        return item != nullptr && item->isEnabled();
    }
};

TEST_F(CompositeLayerTest, ThePoolHoldsTheFreeSpareCardsExperienceCardsFirstButNeverTheTarget)
{
    // Three heroes are kept out, each for one reason: 4 is locked, 5 in the line-up, 6 superior.
    // The target, 1, is missing too, though nothing else bars it.
    installPlayer({target(), cardObject(2, "hero", 1, 2), cardObject(3, "exp1", 3, 1),
                   cardObject(4, "hero", 1, 2, {{"lock", 1}}), cardObject(5, "hero", 1, 2, {{"status", 2}}),
                   cardObject(6, "hero", 1, 2, {{"is_superior", 1}}), cardObject(7, "exp3", 3, 1),
                   cardObject(8, "rare", 1, 5)});
    CompositeLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(std::vector<int>({3, 7, 2, 8}), idsOf(page->pool()));
    EXPECT_TRUE(named("BigCardTDBNode")->isVisible());
    // The level, with the max level in brackets: twice the player's 12.
    EXPECT_EQ("3(24)", shownText("CurLvLabel"));
    EXPECT_EQ("100", shownText("CurAttackLabel"));
    EXPECT_EQ("900", shownText("CurHPLabel"));
    // Without materials the labels for the result stay blank and don't repeat the target's values.
    EXPECT_EQ("", shownText("AfterwardsLvLabel"));
    EXPECT_EQ("0%", shownText("LevelProcessLabel"));
    EXPECT_EQ(Names{}, deadControls(page));
}

TEST_F(CompositeLayerTest, WithoutATargetThereIsNothingToFeedNorToMerge)
{
    installPlayer({target(), cardObject(3, "exp1", 3, 1)});
    // -1 and 0 stand for no target chosen; 99 is an id that no card of the player has.
    for (const int targetId : {-1, 0, 99}) {
        SCOPED_TRACE(targetId);
        CompositeLayer* page = openPage(targetId);
        // The spare experience card isn't offered either: without a target the pool stays empty.
        EXPECT_EQ(0u, page->pool().getSize());
        EXPECT_FALSE(named("BigCardTDBNode")->isVisible());
        EXPECT_EQ("", shownText("CurLvLabel"));
        EXPECT_EQ("0%", shownText("LevelProcessLabel"));
        ASSERT_TRUE(press("ConvenientChooseCardsBt"));
        EXPECT_EQ(shippedText("@quick_choose_1"), tip());
        ASSERT_TRUE(press("EnsureCompositeBtn"));
        // The id alone makes the difference: 99 gets past the check for a chosen target and stops
        // at a later one, while -1 and 0 stop at the first.
        EXPECT_EQ(shippedText(targetId > 0 ? "@pop_cardcombine_5" : "@pop_cardcombine_2"), tip());
        page->removeFromParentAndCleanup(true);
    }
}

TEST_F(CompositeLayerTest, MaterialsFillTheSlotsInOrderAndTakingOneOutRestoresThePreview)
{
    installPlayer({target(), cardObject(2, "hero", 1, 2, {{"exp", 20}}), cardObject(3, "exp1", 3, 1),
                   cardObject(7, "exp3", 3, 1)});
    CompositeLayer* page = openPage();
    ASSERT_EQ(std::vector<int>({3, 7, 2}), idsOf(page->pool()));

    // The level-1 experience card: 100 experience for (1 + 3) x 10 copper; 300 + 100 is a third
    // of level 3's 300.
    ASSERT_TRUE(tapPool(page, 0));
    EXPECT_EQ(std::vector<int>({3, -1, -1, -1, -1, -1, -1, -1}), slots(page));
    EXPECT_TRUE(chosenMark(page, 0));
    EXPECT_TRUE(nodeAtPath(named("MaterialCardsNode"), {0})->isVisible());
    // The level stays 3, so the stats for the result equal the target's own. The bar is 100 of
    // 300, shown as 33%.
    const Preview one{"100", "40", "3", "100", "80", "900", "33%"};
    EXPECT_EQ(one, preview());

    // The same card again changes nothing.
    ASSERT_TRUE(tapPool(page, 0));
    EXPECT_EQ(std::vector<int>({3, -1, -1, -1, -1, -1, -1, -1}), slots(page));

    // The hero: 50 + a quarter of its 100 + 20 gathered = 80, for (2 + 3) x 10. 300 + 180 is
    // 480: still level 3. With the experience card (200) too: 680, level 4.
    ASSERT_TRUE(tapPool(page, 2));
    // Tapped in the order 2, 7 although the pool holds 7 before 2: the slots follow the taps, not
    // the pool.
    ASSERT_TRUE(tapPool(page, 1));
    EXPECT_EQ(std::vector<int>({3, 2, 7, -1, -1, -1, -1, -1}), slots(page));
    // 100 + 80 + 200 = 380 experience, and 40 + 50 + 40 = 130 copper.
    EXPECT_EQ("380", shownText("GetExpLabel"));
    EXPECT_EQ("130", shownText("CostCopperLabel"));
    EXPECT_EQ("4", shownText("AfterwardsLvLabel"));
    // 680 is 80 past the start of level 4, whose step is 400: 20%.
    EXPECT_EQ("20%", shownText("LevelProcessLabel"));
    EXPECT_NE("100", shownText("AfterwardsAttackLabel"));

    // Taking the last two out again leaves the preview of the first alone.
    ASSERT_TRUE(press("CompositeMaterialCardBtn#2"));
    ASSERT_TRUE(press("CompositeMaterialCardBtn#1"));
    // The whole preview is compared, so each label has to go back, not only experience and copper.
    EXPECT_EQ(one, preview());
    EXPECT_FALSE(chosenMark(page, 1));
    EXPECT_FALSE(nodeAtPath(named("MaterialCardsNode"), {1})->isVisible());
    EXPECT_FLOAT_EQ(100.0f, page->gainedExp());

    // And the first: the target alone.
    ASSERT_TRUE(press("CompositeMaterialCardBtn#0"));
    // Same blank state as a page just opened, with 0 experience and 0 copper.
    EXPECT_EQ((Preview{"0", "0", "", "", "", "", "0%"}), preview());
    EXPECT_EQ(0, page->copperCost());
    // An empty slot's button does nothing.
    ASSERT_TRUE(press("CompositeMaterialCardBtn#5"));
    EXPECT_EQ(std::vector<int>(8, -1), slots(page));
}

TEST_F(CompositeLayerTest, ANinthMaterialFindsNoSlotAndOnlyTheGuideGoesOn)
{
    // Quick choose takes the eight of level 1 and leaves the first card, of level 5.
    std::vector<JsonCore::Value> cards = {target(3), cardObject(11, "exp1", 3, 5)};
    for (int id = 12; id <= 19; ++id) {
        cards.push_back(cardObject(id, "exp1", 3, 1));
    }
    installPlayer(cards);
    // An unfinished guide 3 makes each attempt to add a card leave a "continue 3", which is how
    // the tries are counted.
    guides.unfinished = {3};
    CompositeLayer* page = openPage();
    ASSERT_TRUE(press("ConvenientChooseCardsBt"));
    EXPECT_EQ(std::vector<int>({12, 13, 14, 15, 16, 17, 18, 19}), slots(page));
    // Each card tried goes on with the guide, the one left out too.
    EXPECT_EQ(Names(9, "continue 3"), guides.calls);

    // Pool index 0 is card 11, the level 5 card that quick choose left out. The slots are full, so
    // the tap leaves slots and marks as they are, but the guide is told a tenth time.
    ASSERT_TRUE(tapPool(page, 0));
    EXPECT_EQ(std::vector<int>({12, 13, 14, 15, 16, 17, 18, 19}), slots(page));
    EXPECT_FALSE(chosenMark(page, 0));
    EXPECT_EQ(Names(10, "continue 3"), guides.calls);
}

TEST_F(CompositeLayerTest, QuickChooseTakesTheLowestLevelsFirstAndNeverARareHero)
{
    // By level the experience cards come as 22 (1), 23 (2), 21 (3), whatever their quality. Card
    // 24 is just as low as 22 but is passed over as a rare hero, even with slots free.
    installPlayer({target(), cardObject(21, "exp1", 3, 3), cardObject(22, "exp3", 3, 1), cardObject(23, "exp1", 3, 2),
                   cardObject(24, "rare", 1, 1), cardObject(25, "rare", 1, 2)});
    CompositeLayer* page = openPage();
    ASSERT_TRUE(press("ConvenientChooseCardsBt"));
    EXPECT_EQ(std::vector<int>({22, 23, 21, -1, -1, -1, -1, -1}), slots(page));
    EXPECT_EQ("", tip());
    // Again: nothing left to choose, the slots stay.
    ASSERT_TRUE(press("ConvenientChooseCardsBt"));
    EXPECT_EQ(std::vector<int>({22, 23, 21, -1, -1, -1, -1, -1}), slots(page));
}

TEST_F(CompositeLayerTest, ATargetAtItsMaxLevelTakesNoMaterial)
{
    // Level 24 is twice the player's 12, the highest the target may reach.
    installPlayer({target(24), cardObject(3, "exp1", 3, 1)});
    CompositeLayer* page = openPage();
    ASSERT_TRUE(tapPool(page, 0));
    EXPECT_EQ(shippedText("@pop_cardcombine_6"), tip());
    // Quick choose keeps to the same limit as a single tap and leaves all eight slots empty.
    ASSERT_TRUE(press("ConvenientChooseCardsBt"));
    EXPECT_EQ(std::vector<int>(8, -1), slots(page));
}

TEST_F(CompositeLayerTest, APreviewReachingTheMaxLevelSaysSoAtAFullBar)
{
    // A player of level 11 caps heroes at 22. Level 20 starts at 50 x 19 x 20 = 19000 and level 22
    // at 50 x 21 x 22 = 23100, so the material has to bring at least 4100; the 20000 it has
    // gathered see to that.
    installPlayer({target(20), cardObject(3, "exp3", 3, 1, {{"exp", 20000}})}, 11);
    CompositeLayer* page = openPage();
    ASSERT_TRUE(tapPool(page, 0));
    EXPECT_EQ("22(max)", shownText("AfterwardsLvLabel"));
    EXPECT_EQ("100%", shownText("LevelProcessLabel"));
    // The bar itself is checked besides its label: at the cap it stands full and doesn't start
    // again from zero.
    EXPECT_FLOAT_EQ(100.0f, page->getLevelTimer()->getPercentage());
}

TEST_F(CompositeLayerTest, ARareHeroAmongTheMaterialsIsMergedOnlyWhenConfirmed)
{
    installPlayer({target(), cardObject(24, "rare", 1, 1)});
    CompositeLayer* page = openPage();
    ASSERT_TRUE(tapPool(page, 0));
    ASSERT_TRUE(press("EnsureCompositeBtn"));
    EXPECT_EQ(Names{"A rare hero is among the materials and will be used up.\nMerge anyway?"}, dialogs());
    // Cancelling sends nothing and keeps the hero in its slot, so the next press asks again
    // without a new choice.
    ASSERT_TRUE(overlay_test::pressDialog(overlay_test::DialogButton::Cancel));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(callsOf("rcard.merge_card").empty());

    ASSERT_TRUE(press("EnsureCompositeBtn"));
    ASSERT_TRUE(overlay_test::pressDialog());
    ASSERT_TRUE(settle());
    // The params are the target's id, then the list of the materials' ids.
    EXPECT_EQ(Names{"[1,[24]]"}, callsOf("rcard.merge_card"));
}

TEST_F(CompositeLayerTest, TheWholeCopperCostMustBeThere)
{
    // (1 + 3) x 10 + (2 + 3) x 10 = 90 copper.
    for (const int copper : {89, 90}) {
        // One copper short, then exactly enough: a cost equal to the purse must pass.
        SCOPED_TRACE(copper);
        installPlayer({target(), cardObject(3, "exp1", 3, 1), cardObject(4, "exp1", 3, 2)}, 12, copper);
        CompositeLayer* page = openPage();
        ASSERT_TRUE(press("ConvenientChooseCardsBt"));
        EXPECT_EQ("90", shownText("CostCopperLabel"));
        ASSERT_TRUE(press("EnsureCompositeBtn"));
        // Run in both cases, so that a request wrongly sent would have reached the server before
        // the calls are read.
        ASSERT_TRUE(settle());
        if (copper < 90) {
            EXPECT_EQ(Names{shippedText("@no_resource_1")}, dialogs());
            EXPECT_TRUE(callsOf("rcard.merge_card").empty());
            // Closes the box, or the next round would still find it among the open dialogs.
            ASSERT_TRUE(overlay_test::pressDialog());
        } else {
            EXPECT_EQ(Names{}, dialogs());
            EXPECT_EQ(Names{"[1,[3,4]]"}, callsOf("rcard.merge_card"));
        }
        page->removeFromParentAndCleanup(true);
    }
}

TEST_F(CompositeLayerTest, AMergeThatGainsLevelsPlaysItsEffectWithTheControlsOffThenShowsTheGainsAndAFreshPage)
{
    // Against the target's level 3, 100, 80 and 900 this makes 2 levels, +12, +6 and +90, the
    // gains read further down. The nulls take the two merged cards out of the record; card 5 isn't
    // mentioned and stays.
    setReply("rcard.merge_card", R"({"code":0,"data":{"error":0},"notice":{"cards":{
        "1":{"level":5,"exp":10,"attack":112,"defence":86,"max_hp":990},"3":null,"4":null}}})");
    installPlayer({target(), cardObject(3, "exp1", 3, 1), cardObject(4, "exp1", 3, 2), cardObject(5, "hero", 1, 1)});
    guides.unfinished = {3};
    guides.armed = {3};
    CardsDevelopBGLayer* frame = nullptr;
    CompositeLayer* page = openInFrame(frame);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(1, page->args().cardId);
    ASSERT_TRUE(tapPool(page, 0));
    ASSERT_TRUE(tapPool(page, 1));
    // Picking the target and the materials has already moved the guide on. Only the calls from the
    // merge onwards count below.
    guides.calls.clear();
    ASSERT_TRUE(press("EnsureCompositeBtn"));
    // settle runs frames without game time: the reply has been merged while the effect is still at
    // its start, which is why the controls can be caught switched off.
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{"[1,[3,4]]"}, callsOf("rcard.merge_card"));

    // The effect: slots lit, the sound, every button of the page and the frame off.
    EXPECT_TRUE(nodeAtPath(named("EffectsNode01"), {0})->isVisible());
    EXPECT_TRUE(nodeAtPath(named("EffectsNode02"), {1})->isVisible());
    // Slot 2 held no material, so its effect stays dark.
    EXPECT_FALSE(nodeAtPath(named("EffectsNode01"), {2})->isVisible());
    EXPECT_EQ(Names{"buttons off"}, guides.calls);
    for (const char* name :
         {"EnsureCompositeBtn", "OpenSortMenuBtn", "ConvenientChooseCardsBt", "ChooseCompositeCardBtn",
          "CardsDevelopBGLayer.CloseBtn", "CardsDevelopBGLayer.EvolutionBtn", "CardsDevelopBGLayer.LearnSkillBtn"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(enabled(name));
    }

    // Long enough for the effect to end. The controls come back and the gains open.
    seconds(1.5f);
    for (const char* name : {"EnsureCompositeBtn", "ChooseCompositeCardBtn", "CardsDevelopBGLayer.CloseBtn"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(enabled(name));
    }
    // The order matters: the buttons are on again before the guide goes on.
    EXPECT_EQ((Names{"buttons off", "buttons on", "continue 3"}), guides.calls);
    EXPECT_EQ("2", shownText("CompositeLayer.GainedLevelsLabel"));
    EXPECT_EQ("+12", shownText("CompositeLayer.GainedAttackLabel"));
    EXPECT_EQ("+6", shownText("CompositeLayer.GainedDefenceLabel"));
    EXPECT_EQ("+90", shownText("CompositeLayer.GainedHPLabel"));
    // A sort under the gains sorts the cards left: the merged ones are gone.
    page->getPoolStrip()->sortCards(-1);
    this->frame();
    EXPECT_EQ(std::vector<int>{5}, idsOf(page->pool()));

    // Closing the gains brings a fresh page for the same hero.
    tide::TDWeakRef oldPage(page);
    // The old page is replaced only by this tap. The frames let the change happen, and draining
    // the pool drops the last hold on the old page, so the weak reference can show that nothing
    // else keeps it.
    ASSERT_TRUE(press("CloseOneselfBtn"));
    frames(2);
    drainPool();
    EXPECT_TRUE(oldPage.expired());
    auto* fresh = dynamic_cast<CompositeLayer*>(frame->pageOf(Tab::Composite));
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(std::vector<int>(8, -1), slots(fresh));
    EXPECT_EQ(0.0f, fresh->gainedExp());
    // Level and attack now come from the record the reply changed, not from the old page's
    // preview.
    EXPECT_EQ("5(24)", shownText("CurLvLabel"));
    EXPECT_EQ("112", shownText("CurAttackLabel"));
    EXPECT_EQ(std::vector<int>{5}, idsOf(fresh->pool()));
}

TEST_F(CompositeLayerTest, AMergeWithoutANewLevelBringsAFreshPageAtOnceAndARefusalKeepsTheMaterials)
{
    installPlayer({target(), cardObject(3, "exp1", 3, 1), cardObject(4, "exp1", 3, 2)});
    CardsDevelopBGLayer* frame = nullptr;
    CompositeLayer* page = openInFrame(frame);
    ASSERT_NE(nullptr, page);

    // A refusal first, on the same page as the merge that succeeds afterwards.
    setReply("rcard.merge_card", R"({"code":0,"data":{"error":3}})");
    ASSERT_TRUE(tapPool(page, 0));
    ASSERT_TRUE(press("EnsureCompositeBtn"));
    ASSERT_TRUE(settle());
    EXPECT_NE(std::string::npos, tip().find("rcard.merge_card:3")) << tip();
    // No fresh page after a refusal: the frame still shows the same one, its material in slot 0
    // and its button ready for another try.
    EXPECT_EQ(page, frame->pageOf(Tab::Composite));
    EXPECT_EQ(3, page->materialAt(0));
    EXPECT_TRUE(enabled("EnsureCompositeBtn"));

    // The level isn't mentioned, so it stays 3, and no gains are shown. The experience is set to
    // 110, more than the 100 the preview counted, so the figure below can only come from the
    // reply.
    setReply("rcard.merge_card", R"({"code":0,"data":{"error":0},"notice":{"cards":{"1":{"exp":110},"3":null}}})");
    // Pressed again without choosing anew; the slot kept from the refused try is what gets merged.
    ASSERT_TRUE(press("EnsureCompositeBtn"));
    ASSERT_TRUE(settle());
    seconds(1.5f);
    auto* fresh = dynamic_cast<CompositeLayer*>(frame->pageOf(Tab::Composite));
    ASSERT_NE(nullptr, fresh);
    // Nothing had to be closed in between: once the effect has run, the fresh page is there by
    // itself.
    EXPECT_NE(page, fresh);
    EXPECT_EQ(std::vector<int>{4}, idsOf(fresh->pool()));
    // 110 of the 300 to level 4 is 36.7%, rounded to 37%.
    EXPECT_EQ("37%", shownText("LevelProcessLabel"));
    // The frame's buttons were off during the effect and must be back although the page that was
    // merging is gone.
    EXPECT_TRUE(enabled("CardsDevelopBGLayer.CloseBtn"));
}

}  // namespace
}  // namespace cards_test
