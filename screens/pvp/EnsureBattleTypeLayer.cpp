/*
 * Shows one of three explanations for leaving a raid encounter, picked by the choice in the
 * arguments, and sends the matching request when its button is pressed. The texts are filled once
 * the enter transition ends, from the table row of the target key held in the dock's record. A
 * fight sends the enemy's uid and hands the battle data of the reply to the battle code. A
 * speed-up or a run-away sends no parameters, and an accepted reply to either removes the parent
 * encounter, which takes the pop-up along.
 */
#include "screens/pvp/EnsureBattleTypeLayer.h"

#include "base/TDLog.h"
#include "battle/BattleHandOff.h"
#include "battle/BattleRecord.h"
#include "data/DockTables.h"
#include "engine/core/TDWeakRef.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/PlayerRecord.h"

namespace {

// What speeds a raid up.
constexpr char kDecisionWindBottle[] = "windbottle";

// Walks the player's items and stops at the first entry whose "key" field equals the key asked
// for. The map's own key is not compared, and neither is an entry's amount; with no items the
// result is false.
bool holdsAnyOf(const std::string& key)
{
    const JsonCore::Object& items = playerRecord().items;
    for (auto it = items.getBegin(); it != items.getEnd(); ++it) {
        if (RecordView(it->second)["key"].asText() == key) {
            return true;
        }
    }
    return false;
}

// The fight against the first enemy of the demo player's last encounter.
tide::TDNode* openEnsureBattleTypeFixture(tide::TDNode* parent)
{
    // The demo opens on the fight choice, so the enemy uid is passed too: the fight is the one
    // request that sends it.
    return openScreen<EnsureBattleTypeLayer>(parent, EnsureBattleTypeLayer::argsFor(RaidChoice::Fight, "20417"));
}

}  // namespace

// The strings are the names looked up in the layout, so renaming one here means renaming it there.
// Buttons appear under two names: the "...Button" name gives the member, the "...Btn" name the
// press handler.
void EnsureBattleTypeLayer::bindings(Bindings<EnsureBattleTypeLayer>& b)
{
    b.member("SpeedUpNode", &EnsureBattleTypeLayer::SpeedUpNode);
    b.member("StartBattleNode", &EnsureBattleTypeLayer::StartBattleNode);
    b.member("RunAwayNode", &EnsureBattleTypeLayer::RunAwayNode);
    b.member("SpeedUpCostLabel", &EnsureBattleTypeLayer::SpeedUpCostLabel);
    b.member("SpeedUpGainLabel", &EnsureBattleTypeLayer::SpeedUpGainLabel);
    b.member("SpeedUpNoteLabel", &EnsureBattleTypeLayer::SpeedUpNoteLabel);
    b.member("FightLossLabel", &EnsureBattleTypeLayer::FightLossLabel);
    b.member("FightNoteLabel", &EnsureBattleTypeLayer::FightNoteLabel);
    b.member("RunAwayLabel", &EnsureBattleTypeLayer::RunAwayLabel);
    b.member("RunAwayLossLabel", &EnsureBattleTypeLayer::RunAwayLossLabel);
    b.member("RunAwayNoteLabel", &EnsureBattleTypeLayer::RunAwayNoteLabel);
    b.member("EnsureSpeedUpBattleButton", &EnsureBattleTypeLayer::EnsureSpeedUpBattleButton);
    b.member("EnsureStartBattleButton", &EnsureBattleTypeLayer::EnsureStartBattleButton);
    b.member("EnsureRunAwayButton", &EnsureBattleTypeLayer::EnsureRunAwayButton);
    b.control("EnsureSpeedUpBattleBtn", &EnsureBattleTypeLayer::onEnsureSpeedUp);
    b.control("EnsureStartBattleBtn", &EnsureBattleTypeLayer::onEnsureStartBattle);
    b.control("EnsureRunAwayBtn", &EnsureBattleTypeLayer::onEnsureRunAway);
}

// The choice travels as an int, so the cast can yield a value outside the enum; the switch that
// reads it has a default for that.
RaidChoice EnsureBattleTypeLayer::choice() const
{
    return static_cast<RaidChoice>(args().choice);
}

const std::string& EnsureBattleTypeLayer::uid() const
{
    return args().uid;
}

// The base class runs first, then the block of the choice is shown. When the dock's target key
// finds no row, the block still appears, but the lines that depend on the row are left untouched.
void EnsureBattleTypeLayer::onEnterTransitionDidFinish()
{
    GameLayer::onEnterTransitionDidFinish();
    const DockRaidTargetRow* row =
        DockRaidTargetTable.find(RecordView(playerRecord().dock)["raid_target_key"].asText());
    // Both the fight and the run-away lose the share the row's lost_ratio gives.
    const std::string lostRatio = row != nullptr ? std::to_string(row->lost_ratio) : std::string();
    switch (choice()) {
        case RaidChoice::SpeedUp:
            setNodeVisible(SpeedUpNode.get(), true);
            if (row != nullptr) {
                // Only the first entry of the row's cost list is read: if its "num" is 2, "2" is
                // what fills the placeholder of the text.
                const std::string cost = RecordView(row->retreat_cost).at(0)["num"].asText();
                setNodeText(SpeedUpCostLabel.get(), lookUpText("@raidspdup_1_desc", {cost}));
                setNodeText(SpeedUpGainLabel.get(), lookUpText("@raidspdup_2_desc"));
                setNodeText(SpeedUpNoteLabel.get(), lookUpText("@raidspdup_3_desc"));
            }
            break;
        case RaidChoice::Fight:
            setNodeVisible(StartBattleNode.get(), true);
            if (row != nullptr) {
                setNodeText(FightLossLabel.get(), lookUpText("@raidfight_2_desc", {lostRatio}));
                setNodeText(FightNoteLabel.get(), lookUpText("@raidfight_3_desc"));
            }
            break;
        case RaidChoice::RunAway:
            setNodeVisible(RunAwayNode.get(), true);
            // This line takes nothing from the row, so it is set even when no row was found.
            setNodeText(RunAwayLabel.get(), lookUpText("@raidrunaway_1_desc"));
            if (row != nullptr) {
                setNodeText(RunAwayLossLabel.get(), lookUpText("@raidrunaway_2_desc", {lostRatio}));
                setNodeText(RunAwayNoteLabel.get(), lookUpText("@raidrunaway_3_desc"));
            }
            break;
        default:
            // A choice of 3, for example, ends here: it is logged and no block is made visible.
            tide::logMessage("%s: no choice %d to explain", kView, static_cast<int>(choice()));
            break;
    }
}

// Both guide conditions must hold to keep the pop-up open; a step that is unfinished but not armed
// still lets the touch close it. The touch is claimed either way.
bool EnsureBattleTypeLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    GuideDoor* guide = door<GuideDoor>();
    // The guide's step is on the pop-up's button: a touch beside it must not close it.
    if (!(guide->isUnfinished(GuideKind::kRaidEvent) && guide->isArmed(GuideKind::kRaidEvent))) {
        closeNow();
    }
    return true;
}

void EnsureBattleTypeLayer::onEnsureSpeedUp(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Any wind bottle held will do; the server counts them.
    if (!holdsAnyOf(kDecisionWindBottle)) {
        // Without a bottle the player gets the message, the pop-up closes and no request goes out.
        showDialog(lookUpText("@no_resource_14"));
        closeNow();
        return;
    }
    sendRequest("rdock.accelerate_raid", JsonCore::Array(), &EnsureBattleTypeLayer::onAccelerateRaid);
}

void EnsureBattleTypeLayer::onEnsureStartBattle(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The guide's step is confirmed before the fight; the pop-up may be gone by then.
    const tide::TDWeakRef self(this);
    runAfterGuide(GuideKind::kRaidEvent, [self] {
        // The weak reference gives null once the pop-up is destroyed, and then no fight is sent.
        if (auto* popup = static_cast<EnsureBattleTypeLayer*>(self.get())) {
            popup->attackRaid();
        }
    });
}

// The uid is the request's single parameter, and it goes out as "" when the encounter passed no
// enemy.
void EnsureBattleTypeLayer::attackRaid()
{
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(uid()));
    sendRequest("rdock.attack_raid", params, &EnsureBattleTypeLayer::onAttackRaid);
}

void EnsureBattleTypeLayer::onEnsureRunAway(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    sendRequest("rdock.runaway_raid", JsonCore::Array(), &EnsureBattleTypeLayer::onRunawayRaid);
}

void EnsureBattleTypeLayer::onAttackRaid(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<EnsureBattleTypeLayer>();
    // A reply that is not accepted ends here, before its battle data is read.
    if (!replies.accept(response, this)) {
        return;
    }
    // No battle to play: the player is told and may try again.
    if (!startFight(RecordView(replyData(response))["battle_data"], kBattleTypeRaid)) {
        showRequestErrorTip(response, kMalformedReply);
    }
}

void EnsureBattleTypeLayer::onAccelerateRaid(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<EnsureBattleTypeLayer>();
    if (replies.accept(response, this)) {
        closeSettledEncounter();
    }
}

void EnsureBattleTypeLayer::onRunawayRaid(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<EnsureBattleTypeLayer>();
    if (replies.accept(response, this)) {
        closeSettledEncounter();
    }
}

// Removing the parent with cleanup can destroy this object, so nothing may touch a member after
// that call. Both reply handlers therefore call this as their last step. Without a parent there is
// nothing to close.
void EnsureBattleTypeLayer::closeSettledEncounter()
{
    tide::TDNode* encounter = getParent();
    if (encounter == nullptr) {
        return;
    }
    // The encounter takes this pop-up with it.
    encounter->removeFromParentAndCleanup(true);
}

REGISTER_SCREEN(EnsureBattleTypeLayer, openEnsureBattleTypeFixture);
