// The decision on a raid encounter: its explanation per choice, the wind bottle it needs, the
// fight waiting for the guide's step and handed to the battle, the speed-up and run-away closing
// the encounter, and a touch beside its buttons.
#include "screens/pvp/EnsureBattleTypeLayer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/TDLayer.h"
#include "screens/pvp/DockChooseTargetLayer.h"
#include "screens/pvp/MeatWithEnemyLayer.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneLoadSteps.h"
#include "tests/screens/pvp/RaidTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/support/ContentTexts.h"

namespace {

using raid_test::Names;

// The uid here must match the one openDecision hands to argsFor, since the fight test expects
// exactly that string as the request's only argument.
constexpr char kOneEnemy[] = R"([{"uid": "20417", "main_card_key": "card_1003", "name": "Orla Vane", "level": "14"}])";

// Each test opens the encounter with the decision as its child, then presses buttons by name and
// reads back labels, tips, dialogs and the calls the server got. Server replies are set before the
// press that uses them, and settle() runs before anything is checked.
class EnsureBattleTypeLayerTest : public raid_test::RaidScreenTest {
protected:
    void SetUp() override
    {
        RaidScreenTest::SetUp();
        installEncounter(kOneEnemy);
    }

    // The decision over a bare encounter (its opening left aside) on parent.
    EnsureBattleTypeLayer* openDecision(RaidChoice choice, tide::TDNode* parent = nullptr)
    {
        // These checks are EXPECT because gtest's ASSERT macros return without a value, which a
        // function returning a pointer does not allow. A failed open is therefore reported, but
        // the helper runs on.
        encounter = openScreen<MeatWithEnemyLayer>(parent != nullptr ? parent : scene);
        EXPECT_NE(nullptr, encounter);
        auto* decision = openScreen<EnsureBattleTypeLayer>(encounter, EnsureBattleTypeLayer::argsFor(choice, "20417"));
        EXPECT_NE(nullptr, decision);
        frame();
        return decision;
    }
    // Returned by reference and fetched on each call, so a test sees the record as it stands after
    // the latest reply.
    static JsonCore::Value& battle() { return BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord; }

    // Belongs to the node tree, not to the fixture. It points at the encounter of the last
    // openDecision, and must not be used after that encounter has been removed until openDecision
    // sets it again.
    MeatWithEnemyLayer* encounter = nullptr;
};

TEST_F(EnsureBattleTypeLayerTest, EachChoiceExplainsItsCostFromTheRaidedTarget)
{
    openDecision(RaidChoice::SpeedUp);
    EXPECT_TRUE(named("SpeedUpNode")->isVisible());
    EXPECT_FALSE(named("StartBattleNode")->isVisible());
    // Lines with figures filled in are spelled out in full, so a wrong number shows up. Lines
    // without figures are compared through their text key and follow the shipped wording.
    EXPECT_EQ("A wind bottle and 20 gold carry your ships past them.", shownText("SpeedUpCostLabel"));
    EXPECT_EQ(tide::test::shippedText("@raidspdup_2_desc"), shownText("SpeedUpGainLabel"));
    EXPECT_EQ(tide::test::shippedText("@raidspdup_3_desc"), shownText("SpeedUpNoteLabel"));
    // The decision is the encounter's child and goes with it, so the next round's lookups by name
    // cannot land on this round's nodes.
    encounter->removeFromParentAndCleanup(true);

    // The fight and the run-away both tell the row's lost_ratio.
    openDecision(RaidChoice::Fight);
    EXPECT_TRUE(named("StartBattleNode")->isVisible());
    EXPECT_EQ("Lose the fight and 10% of the spoils are lost.", shownText("FightLossLabel"));
    EXPECT_EQ(tide::test::shippedText("@raidfight_3_desc"), shownText("FightNoteLabel"));
    encounter->removeFromParentAndCleanup(true);

    openDecision(RaidChoice::RunAway);
    EXPECT_TRUE(named("RunAwayNode")->isVisible());
    EXPECT_EQ(tide::test::shippedText("@raidrunaway_1_desc"), shownText("RunAwayLabel"));
    EXPECT_EQ("10% of the spoils go overboard to lighten the ships.", shownText("RunAwayLossLabel"));
    EXPECT_EQ(tide::test::shippedText("@raidrunaway_3_desc"), shownText("RunAwayNoteLabel"));
    encounter->removeFromParentAndCleanup(true);

    // Without the target's row the layout's lines stay, but for the run-away's first.
    installDock(R"({"raid_cd": -1, "meet_player": 1, "raid_target_key": "no_such_ship"})");
    // The dock now names a target that has no row, so there is no ratio to tell: the loss line
    // speaks of "part of the spoils" instead of 10%.
    openDecision(RaidChoice::RunAway);
    EXPECT_EQ(tide::test::shippedText("@raidrunaway_1_desc"), shownText("RunAwayLabel"));
    EXPECT_EQ("Part of the spoils goes overboard.", shownText("RunAwayLossLabel"));
}

TEST_F(EnsureBattleTypeLayerTest, SpeedingUpNeedsAWindBottleOfAnyCount)
{
    startServer();
    // Code 0 with a non-zero error in the data is an answered request that was refused, so the
    // screen must stay open and show a tip.
    reply("rdock.accelerate_raid", R"({"code": 0, "data": {"error": 3}})");
    // The demo player holds four: the request goes.
    openDecision(RaidChoice::SpeedUp);
    press("EnsureSpeedUpBattleBtn");
    settle();
    // One entry per call, each holding the arguments sent: a single "[]" means one request without
    // arguments.
    EXPECT_EQ(Names{"[]"}, calls("rdock.accelerate_raid"));
    EXPECT_NE(std::string::npos, tip().find("rdock.accelerate_raid")) << "a refusal keeps both open";
    EXPECT_NE(nullptr, openOf<EnsureBattleTypeLayer>());
    EXPECT_NE(nullptr, openOf<MeatWithEnemyLayer>());
    encounter->removeFromParentAndCleanup(true);

    // None held: the dialog, and the decision closes over the encounter.
    JsonCore::Object& items = record().items;
    // The bottles are renamed rather than erased, which leaves the size of the map and the running
    // iterator untouched while no entry carries the key any more.
    for (auto it = items.getBegin(); it != items.getEnd(); ++it) {
        if (it->second["key"].getString() == "windbottle") {
            it->second["key"] = "material_iron";
        }
    }
    openDecision(RaidChoice::SpeedUp);
    press("EnsureSpeedUpBattleBtn");
    settle();
    EXPECT_EQ(Names{tide::test::shippedText("@no_resource_14")}, dialogs());
    EXPECT_EQ(nullptr, openOf<EnsureBattleTypeLayer>());
    EXPECT_NE(nullptr, openOf<MeatWithEnemyLayer>());
    // Still the one call from the first half: the second press stopped at the dialog and sent
    // nothing.
    EXPECT_EQ(Names{"[]"}, calls("rdock.accelerate_raid"));
}

TEST_F(EnsureBattleTypeLayerTest, TheFightWaitsForTheGuidesStepThenHandsTheBattleOverAsARaid)
{
    startServer();
    reply("rdock.attack_raid", R"({"code": 0, "data": {"error": 0}})");
    raidGuide.unfinished = {23};
    raidGuide.armed = {23};
    openDecision(RaidChoice::Fight);
    press("EnsureStartBattleBtn");
    settle();
    // With step 23 armed, the press only reaches the guide. The request leaves after confirm(),
    // which is why the list of calls is checked on both sides of it.
    EXPECT_EQ((Names{"after step", "continue 23 quietly"}), raidGuide.calls);
    EXPECT_EQ(Names{}, calls("rdock.attack_raid"));
    raidGuide.confirm();
    settle();
    EXPECT_EQ(Names{"[\"20417\"]"}, calls("rdock.attack_raid"));
    // The reply says error 0 but carries no battle_data, so nothing is handed over and the
    // decision stays open for another press.
    EXPECT_TRUE(battle().isNull()) << "no battle in the reply";
    EXPECT_NE(std::string::npos, tip().find("rdock.attack_raid"));
    EXPECT_NE(nullptr, openOf<EnsureBattleTypeLayer>());

    // Step 23 stays unfinished but is no longer armed, and the next press sends its request
    // without a confirm().
    raidGuide.armed.clear();
    reply("rdock.attack_raid",
          R"({"code": 0, "data": {"error": 0, "battle_data": {"base": {"result": {"result": 1}}}}})");
    press("EnsureStartBattleBtn");
    settle();
    EXPECT_EQ(2u, calls("rdock.attack_raid").size());
    // The reply has no type, so the 1 is added on the way to the battle, while base comes over
    // from battle_data as it was.
    EXPECT_EQ(1, battle()["type"].getInt());
    EXPECT_EQ(1, battle()["base"]["result"]["result"].getInt());
    EXPECT_EQ(kSceneKindBattle, currentSceneKind);
    frames(3);
    // The fight has switched scenes. The frames on either side let each change take place before
    // the fixture's own scene is left running again.
    director->replaceScene(scene);
    frames(3);
}

TEST_F(EnsureBattleTypeLayerTest, ASettledEncounterClosesAndTheTargetsBelowShowIt)
{
    startServer();
    // The result travels in the notice, beside the data, and reaches the dock's state from there.
    const char* settled =
        R"({"code": 0, "data": {"error": 0}, "notice": {"building": {"dock": {"raid_battle_result": 1}}}})";
    reply("rdock.accelerate_raid", settled);
    reply("rdock.runaway_raid", settled);
    struct Case {
        RaidChoice choice;
        const char* button;
    };
    for (const Case& c :
         {Case{RaidChoice::SpeedUp, "EnsureSpeedUpBattleBtn"}, Case{RaidChoice::RunAway, "EnsureRunAwayBtn"}}) {
        SCOPED_TRACE(c.button);
        // The pass before left the dock settled, so each opening needs a fresh encounter.
        installEncounter(kOneEnemy);
        // Over the raid target screen: its slot shows the award to collect at once.
        auto* targets = openScreen<DockChooseTargetLayer>(scene);
        ASSERT_NE(nullptr, targets);
        openDecision(c.choice, targets);
        EXPECT_TRUE(visibleAt(named("DockChooseTargetLayer.TargetsNode"), {1, 0, 1})) << "the encounter's marker";
        press(c.button);
        settle();
        EXPECT_EQ(nullptr, openOf<MeatWithEnemyLayer>());
        frames(2);  // uncovered, the targets read the dock afresh
        // The same slot as before the press, with only the last index changed: 1 is the
        // encounter's marker, 2 the award's.
        EXPECT_TRUE(visibleAt(named("TargetsNode"), {1, 0, 2})) << "the award's marker";
        targets->removeFromParentAndCleanup(true);

        // Opened from the city: only the encounter closes.
        installEncounter(kOneEnemy);
        // A bare layer stands in for the city. It must keep its parent, which shows that closing
        // goes no further up than the encounter.
        tide::TDNode* city = tide::TDLayer::create();
        scene->addChild(city);
        openDecision(c.choice, city);
        press(c.button);
        settle();
        EXPECT_EQ(nullptr, openOf<MeatWithEnemyLayer>());
        EXPECT_NE(nullptr, city->getParent());
        city->removeFromParentAndCleanup(true);
    }
    // Each choice is pressed once over the targets and once over the city, which makes two calls
    // apiece.
    EXPECT_EQ(2u, calls("rdock.accelerate_raid").size());
    EXPECT_EQ(2u, calls("rdock.runaway_raid").size());
}

TEST_F(EnsureBattleTypeLayerTest, ATouchBesideItsButtonsClosesItUnlessTheEncounterGuideRuns)
{
    openDecision(RaidChoice::RunAway);
    raidGuide.unfinished = {23};
    raidGuide.armed = {23};
    tap(60, 600);
    EXPECT_NE(nullptr, openOf<EnsureBattleTypeLayer>());

    // The same touch as before now closes the decision. Only the armed step has changed, so that,
    // and not the unfinished one, is what held it open.
    raidGuide.armed.clear();
    tap(60, 600);
    EXPECT_EQ(nullptr, openOf<EnsureBattleTypeLayer>());
    EXPECT_NE(nullptr, openOf<MeatWithEnemyLayer>());
}

}  // namespace
