// The raid encounter: the enemies it lists and the raid's awards, what its opening reveals,
// the encounter guide's pointer at the raided slot, choosing an enemy and the three ways out.
#include "screens/pvp/MeatWithEnemyLayer.h"

#include <gtest/gtest.h>

#include <string>

#include "data/CardTables.h"
#include "data/GuideTables.h"
#include "engine/render/TDTextureCache.h"
#include "foundation/GameUtils.h"
#include "screens/pvp/EnsureBattleTypeLayer.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/RecordView.h"
#include "tests/screens/pvp/RaidTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace {

using raid_test::Names;

// Orla's level comes as a string and Bram's as a number, and Bram's card key has no row in the
// card table. One fixture thus covers both level forms and the fallback picture.
constexpr char kTwoEnemies[] = R"([
    {"uid": "20417", "main_card_key": "card_1003", "name": "Orla Vane", "level": "14"},
    {"uid": "20981", "main_card_key": "no_such_card", "name": "Bram Salt", "level": 11}])";

// The helpers find things by child position, so they depend on the order of children in the
// layout: in an enemy slot, child 1 is the card with the marker as its own child 0, and child 2 is
// the ship. Reordering the layout means changing these paths.
class MeatWithEnemyLayerTest : public raid_test::RaidScreenTest {
protected:
    void SetUp() override { RaidScreenTest::SetUp(); }

    // Opened as its openers open it: the opening timeline's end reveals it.
    MeatWithEnemyLayer* openEncounter(tide::TDNode* parent = nullptr)
    {
        MeatWithEnemyLayer* encounter = loadScreen<MeatWithEnemyLayer>(parent != nullptr ? parent : scene);
        EXPECT_NE(nullptr, encounter);
        // EXPECT does not leave the function, and ASSERT cannot be used in one that returns a
        // value, so the null case returns by hand.
        if (encounter == nullptr) {
            return nullptr;
        }
        // Asked for before the screen is placed. Only one frame is stepped afterwards, so a test
        // can still check the hidden state and must step about a second itself to see the cards.
        encounter->runEntranceAfterOpening();
        placeScreen(encounter, parent != nullptr ? parent : scene, OpenOptions());
        frame();
        return encounter;
    }
    // Slots are siblings, reached through the parent of the one named node and counted from 0.
    static tide::TDNode* enemySlot(int index) { return nodeAtPath(named("LeftEmnemyNode")->getParent(), {index}); }
    static bool cardShown(int index) { return visibleAt(enemySlot(index), {1}); }
    static bool markerShown(int index) { return visibleAt(enemySlot(index), {1, 0}); }
    // Reads the global guide table itself, which is where the encounter writes the pointer's
    // place, so call it after the opening has ended.
    static RecordView pointedStep() { return RecordView(GuideTable)["guide_raid_event"]["steps"]["4"]["touch"]; }
};

TEST_F(MeatWithEnemyLayerTest, TwoEnemiesFillTwoSlotsAndTheOpeningRevealsTheirCards)
{
    installEncounter(kTwoEnemies);
    openEncounter();
    EXPECT_TRUE(enemySlot(0)->isVisible());
    EXPECT_TRUE(enemySlot(1)->isVisible());
    EXPECT_FALSE(enemySlot(2)->isVisible());
    EXPECT_TRUE(visibleAt(enemySlot(0), {2})) << "the ship shows from the start";
    // Before the reveal, card, buttons and warning tip must all be absent. Without these checks a
    // screen that showed everything at once would pass.
    EXPECT_FALSE(cardShown(0));
    EXPECT_FALSE(named("ButtonNode")->isVisible());
    EXPECT_EQ("", tip());

    seconds(1.0f);
    EXPECT_EQ(tide::test::shippedText("@raidwarning_1_desc"), tip());
    EXPECT_TRUE(cardShown(0));
    EXPECT_TRUE(cardShown(1));
    EXPECT_FALSE(cardShown(2));
    EXPECT_TRUE(named("ButtonNode")->isVisible());
    EXPECT_EQ("Orla Vane", textAt(enemySlot(0), {1, 2}));
    EXPECT_EQ("LV.14", textAt(enemySlot(0), {1, 3}));
    EXPECT_EQ("LV.11", textAt(enemySlot(1), {1, 3})) << "a level sent as a number";
    // Pictures are compared by texture pointer, which relies on the cache handing back the same
    // texture for the same path.
    auto* cache = tide::TDTextureCache::sharedTextureCache();
    const CardRow& orla = cardRowOrEmpty("test", "card_1003");
    EXPECT_EQ(cache->addImage(resolveResourcePath(orla.pic_small, "char/").c_str()),
              nodeAtPath<tide::TDSprite>(enemySlot(0), {1, 1, 0})->getTexture());
    // Bram's unknown card key ends in the placeholder picture rather than an empty sprite.
    EXPECT_EQ(cache->addImage(resolveResourcePath("item_nothing.jpg", "char/").c_str()),
              nodeAtPath<tide::TDSprite>(enemySlot(1), {1, 1, 0})->getTexture());
    EXPECT_EQ(Names{}, deadControls(openOf<MeatWithEnemyLayer>()));
}

TEST_F(MeatWithEnemyLayerTest, TheAwardsAreThoseOfTheRaidedTargetAndOnlyThreeEnemiesShow)
{
    // Four enemies for three slots: D is the one left out, and C must land in the last slot.
    installEncounter(R"([{"uid": "1", "name": "A", "level": "1"}, {"uid": "2", "name": "B", "level": "2"},
                         {"uid": "3", "name": "C", "level": "3"}, {"uid": "4", "name": "D", "level": "4"}])");
    openEncounter();
    seconds(1.0f);
    for (int index = 0; index < 3; ++index) {
        EXPECT_TRUE(cardShown(index)) << index;
    }
    EXPECT_EQ("C", textAt(enemySlot(2), {1, 2}));
    // Award cells 1 and 2 hold the name at child 2 and the count at child 3, the count written
    // with an x before it.
    EXPECT_EQ("Rum", textAt(named("AwardNode"), {1, 2}));
    EXPECT_EQ("x60", textAt(named("AwardNode"), {1, 3}));
    EXPECT_EQ("Iron Ingot", textAt(named("AwardNode"), {2, 2}));
    EXPECT_EQ("x2", textAt(named("AwardNode"), {2, 3}));
    // The first encounter goes before the second opens, so the lookups by name cannot land on its
    // filled cells.
    openOf<MeatWithEnemyLayer>()->removeFromParentAndCleanup(true);

    // A raided target without a row leaves the cells as laid out.
    installDock(R"({"raid_cd": -1, "meet_player": 1, "raid_target_key": "no_such_ship", "meet_player_infos": []})");
    openEncounter();
    EXPECT_EQ("", textAt(named("AwardNode"), {1, 2}));
    EXPECT_EQ("", textAt(named("AwardNode"), {1, 3}));
}

TEST_F(MeatWithEnemyLayerTest, TheEncounterGuidePointsItsFourthStepAtTheRaidedSlot)
{
    raidGuide.unfinished = {23};
    // The slot is the raided one, and the six numbers are the touch record expected in the guide
    // table after the opening.
    struct Case {
        int slot;
        int boxX, boxY, handX, handY, textX, textY;
    };
    // In each row the hand sits 35 right of the box and 30 below it in value: 240 and 420 give 275
    // and 390. For slots 3 and 2 the text is 110 further right at the hand's height (275 + 110 =
    // 385), while slot 1 keeps its own text place at 465, 185.
    const Case cases[] = {
        {3, 240, 420, 275, 390, 385, 390},
        {2, 695, 400, 730, 370, 840, 370},
        // The table's own, even after an encounter pointed elsewhere.
        {1, 465, 300, 500, 270, 465, 185},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        // Cleared for each slot, so the list compared below holds this opening's calls alone.
        raidGuide.calls.clear();
        installEncounter(kTwoEnemies, c.slot);
        MeatWithEnemyLayer* encounter = openEncounter();
        seconds(1.0f);
        const RecordView touch = pointedStep();
        EXPECT_EQ(c.boxX, touch["box_x"].asInt());
        EXPECT_EQ(c.boxY, touch["box_y"].asInt());
        EXPECT_EQ(c.handX, touch["hand_rot_x"].asInt());
        EXPECT_EQ(c.handY, touch["hand_rot_y"].asInt());
        EXPECT_EQ(c.textX, touch["text_x"].asInt());
        EXPECT_EQ(c.textY, touch["text_y"].asInt());
        // The order counts too: the guide is armed first and shown after.
        EXPECT_EQ((Names{"arm 23", "show 23"}), raidGuide.calls);
        encounter->removeFromParentAndCleanup(true);
        // Gives the warning tip time to fade before the next encounter opens.
        seconds(6.0f);
    }

    // Without the guide the table stays as it is.
    raidGuide.unfinished.clear();
    raidGuide.calls.clear();
    // Slot 3 would move the box to 240 if the guide were still unfinished, so reading 465 below
    // proves that nothing was written.
    installEncounter(kTwoEnemies, 3);
    openEncounter();
    seconds(1.0f);
    EXPECT_EQ(465, pointedStep()["box_x"].asInt());
    EXPECT_EQ(Names{}, raidGuide.calls);
}

TEST_F(MeatWithEnemyLayerTest, ChoosingAnEnemyMovesTheMarkerAndTheFightTakesTheLastChosen)
{
    startServer();
    reply("rdock.attack_raid", R"({"code": 0, "data": {"error": 0}})");
    raidGuide.unfinished = {23};
    installEncounter(kTwoEnemies);
    openEncounter();
    seconds(1.0f);
    // Drops the arm and show calls of the opening, leaving only what the choices cause.
    raidGuide.calls.clear();
    // The number after # picks among buttons of the same name and matches the slot index.
    ASSERT_TRUE(press("ChooseEnemyBtn#1"));
    EXPECT_TRUE(markerShown(1));
    EXPECT_FALSE(markerShown(0));
    ASSERT_TRUE(press("ChooseEnemyBtn#0"));
    EXPECT_TRUE(markerShown(0));
    EXPECT_FALSE(markerShown(1));
    // Each choice moves the guide on, a changed mind included, hence two entries for two presses.
    EXPECT_EQ((Names{"continue 23", "continue 23"}), raidGuide.calls);

    raidGuide.unfinished.clear();
    press("StartBattleBtn");
    ASSERT_NE(nullptr, openOf<EnsureBattleTypeLayer>());
    EXPECT_TRUE(named("StartBattleNode")->isVisible());
    press("EnsureStartBattleBtn");
    settle();
    // Slot 1 was chosen first and slot 0 last, so the request must carry Orla's uid and not 20981.
    EXPECT_EQ(Names{"[\"20417\"]"}, calls("rdock.attack_raid"));
}

TEST_F(MeatWithEnemyLayerTest, TheFightNeedsAnEnemyAndRoomInTheBagsUnlessTheGuideLeads)
{
    // Each row sets what the fight button looks at, and the key names the tip that should refuse
    // it.
    struct Case {
        const char* name;
        bool choose;
        bool itemsFull;
        bool cardsFull;
        bool guideShown;
        const char* tipKey;  // "" when the decision opens
    };
    // With both bags full the item tip wins over the card tip, so the item bag is checked first.
    // The fourth row has the same full bags but passes because the guide is shown.
    const Case cases[] = {
        {"no enemy chosen", false, false, false, false, "@choice_target"},
        {"both bags full: the items are told", true, true, true, false, "@information_6"},
        {"the card bag full", true, false, true, false, "@information_7"},
        {"the guide's fight", true, true, true, true, ""},
        {"room in both", true, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installEncounter(kTwoEnemies);
        fillBags(c.itemsFull, c.cardsFull);
        raidGuide.shown = c.guideShown;
        MeatWithEnemyLayer* encounter = openEncounter();
        seconds(1.0f);
        // The opening's warning is a tip as well, and tip() would still return it if the fight
        // button were pressed too early.
        seconds(6.0f);  // the warning fades
        if (c.choose) {
            press("ChooseEnemyBtn#0");
        }
        press("StartBattleBtn");
        EXPECT_EQ(tide::test::shippedText(c.tipKey), tip());
        // The key is empty in the last two rows only, so the decision must open there and stay
        // closed in the other three.
        EXPECT_EQ(*c.tipKey == '\0', openOf<EnsureBattleTypeLayer>() != nullptr);
        encounter->removeFromParentAndCleanup(true);
        seconds(6.0f);
    }
}

TEST_F(MeatWithEnemyLayerTest, SpeedingUpAndRunningAwayAskWithoutAnyCheck)
{
    installEncounter(kTwoEnemies);
    // Full bags would refuse a fight, as the test above shows, so they prove that these two
    // buttons skip the check.
    fillBags(true, true);
    MeatWithEnemyLayer* encounter = openEncounter();
    seconds(1.0f);
    press("SpeedUpBattleBtn");
    ASSERT_NE(nullptr, openOf<EnsureBattleTypeLayer>());
    EXPECT_TRUE(named("SpeedUpNode")->isVisible());
    EXPECT_FALSE(named("RunAwayNode")->isVisible());
    // Removed by hand so that the next lookup can only find the decision opened by the run-away
    // button.
    openOf<EnsureBattleTypeLayer>()->removeFromParentAndCleanup(true);

    press("RunAwayBtn");
    ASSERT_NE(nullptr, openOf<EnsureBattleTypeLayer>());
    EXPECT_TRUE(named("RunAwayNode")->isVisible());
    // The decision hangs under the encounter itself, not beside it in the scene.
    EXPECT_EQ(encounter, openOf<EnsureBattleTypeLayer>()->getParent());

    // Closed, the encounter goes.
    openOf<EnsureBattleTypeLayer>()->removeFromParentAndCleanup(true);
    press("CloseBtn");
    EXPECT_EQ(nullptr, openOf<MeatWithEnemyLayer>());
}

}  // namespace
