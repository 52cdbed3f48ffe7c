#include "screens/pvp/EnsureBattleTypeLayer.h"

#include "battle/BattleRecord.h"
#include "data/DockTables.h"
#include "engine/base/TDLog.h"
#include "engine/core/TDWeakRef.h"
#include "screens/pvp/RaidTargetsHost.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "battle/BattleHandOff.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"

namespace {

// The confirm buttons: ahead of the pop-up's own row.
constexpr int kDecisionButtonPriority = -33;
constexpr char kDecisionChoiceArg[] = "choice";
constexpr char kDecisionUidArg[] = "uid";
// What speeds a raid up.
constexpr char kDecisionWindBottle[] = "windbottle";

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
    return openScreen<EnsureBattleTypeLayer>(parent, OpenOptions(),
                                             EnsureBattleTypeLayer::argsFor(RaidChoice::Fight, "20417"));
}

}  // namespace

ScreenArgs EnsureBattleTypeLayer::argsFor(RaidChoice choice, const std::string& uid)
{
    ScreenArgs args{JsonCore::Object()};
    args[kDecisionChoiceArg] = static_cast<int>(choice);
    args[kDecisionUidArg] = uid;
    return args;
}

void EnsureBattleTypeLayer::bindings(Bindings<EnsureBattleTypeLayer>& b)
{
    b.touch(TouchPriority::kSecondLevelPopUp);
    b.member("SpeedUpNode", &EnsureBattleTypeLayer::SpeedUpNode);
    b.member("StartBattleNode", &EnsureBattleTypeLayer::StartBattleNode);
    b.member("RunAwayNode", &EnsureBattleTypeLayer::RunAwayNode);
    b.member("EnsureSpeedUpBattleButton", &EnsureBattleTypeLayer::EnsureSpeedUpBattleButton);
    b.member("EnsureStartBattleButton", &EnsureBattleTypeLayer::EnsureStartBattleButton);
    b.member("EnsureRunAwayButton", &EnsureBattleTypeLayer::EnsureRunAwayButton);
    b.control("EnsureSpeedUpBattleBtn", &EnsureBattleTypeLayer::onEnsureSpeedUp);
    b.control("EnsureStartBattleBtn", &EnsureBattleTypeLayer::onEnsureStartBattle);
    b.control("EnsureRunAwayBtn", &EnsureBattleTypeLayer::onEnsureRunAway);
}

RaidChoice EnsureBattleTypeLayer::choice() const
{
    return static_cast<RaidChoice>(RecordView(openArgs())[kDecisionChoiceArg].asInt());
}

std::string EnsureBattleTypeLayer::uid() const
{
    return RecordView(openArgs())[kDecisionUidArg].asText();
}

void EnsureBattleTypeLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    for (tide::TDNode* button :
         {EnsureSpeedUpBattleButton.get(), EnsureStartBattleButton.get(), EnsureRunAwayButton.get()}) {
        setNodeTouchPriority(button, kDecisionButtonPriority);
    }
}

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
                const std::string cost = RecordView(row->retreat_cost).at(0)["num"].asText();
                setNodeText(requiredNodeAtPath(kView, SpeedUpNode.get(), {1}), lookUpText("@raidspdup_1_desc", {cost}));
                setNodeText(requiredNodeAtPath(kView, SpeedUpNode.get(), {2}), lookUpText("@raidspdup_2_desc"));
                setNodeText(requiredNodeAtPath(kView, SpeedUpNode.get(), {3}), lookUpText("@raidspdup_3_desc"));
            }
            break;
        case RaidChoice::Fight:
            setNodeVisible(StartBattleNode.get(), true);
            if (row != nullptr) {
                setNodeText(requiredNodeAtPath(kView, StartBattleNode.get(), {2}),
                            lookUpText("@raidfight_2_desc", {lostRatio}));
                setNodeText(requiredNodeAtPath(kView, StartBattleNode.get(), {3}), lookUpText("@raidfight_3_desc"));
            }
            break;
        case RaidChoice::RunAway:
            setNodeVisible(RunAwayNode.get(), true);
            setNodeText(requiredNodeAtPath(kView, RunAwayNode.get(), {1}), lookUpText("@raidrunaway_1_desc"));
            if (row != nullptr) {
                setNodeText(requiredNodeAtPath(kView, RunAwayNode.get(), {2}),
                            lookUpText("@raidrunaway_2_desc", {lostRatio}));
                setNodeText(requiredNodeAtPath(kView, RunAwayNode.get(), {3}), lookUpText("@raidrunaway_3_desc"));
            }
            break;
        default:
            tide::logMessage("%s: no choice %d to explain", kView, static_cast<int>(choice()));
            break;
    }
}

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
        if (auto* popup = static_cast<EnsureBattleTypeLayer*>(self.get())) {
            popup->attackRaid();
        }
    });
}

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
    if (!replies.accept(response, this)) {
        return;
    }
    // No battle to play: the player is told and may try again.
    if (!startFight(record_reading::memberOf(replyData(response), "battle_data"), kBattleTypeRaid)) {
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

void EnsureBattleTypeLayer::closeSettledEncounter()
{
    tide::TDNode* encounter = getParent();
    if (encounter == nullptr) {
        return;
    }
    if (auto* targets = dynamic_cast<RaidTargetsHost*>(encounter->getParent())) {
        targets->refreshTargets();
    }
    // The encounter takes this pop-up with it.
    encounter->removeFromParentAndCleanup(true);
}

REGISTER_SCREEN(EnsureBattleTypeLayer, openEnsureBattleTypeFixture);
