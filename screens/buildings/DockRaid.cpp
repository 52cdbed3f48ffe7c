/*
 * Decides what state the dock's raid is in and carries the steps the dock screens share around
 * their requests. For plunder, plunderMayGo runs before the request and finishPlunder on its
 * reply; finishRaidAward handles the raid award's reply. The caller's DockFlowStyle chooses
 * whether a pop-up closes, whether the guide advances and whether a request in flight blocks
 * another. Messages are shown after any closing, from text or awards taken beforehand.
 */
#include "screens/buildings/DockRaid.h"

#include <string>

#include "foundation/Door.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "json/JsonValue.h"
#include "net/GameServiceRequest.h"
#include "screens/buildings/BuildingUpgrade.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/common/ScreenFacets.h"
#include "shell/kit/Checks.h"
#include "shell/kit/CityBuildings.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"

namespace {
}  // namespace

int dockRaidSecondsLeft(const PlayerRecord& record)
{
    return secondsUntil(RecordView(record.dock)["raid_cd_endtime"].asInt());
}

// The first matching test wins: the unlock level, then the cool-down, then the encounter fields. A
// player below the unlock level therefore reads as locked even with a cool-down running, and with
// 1 second left the state is still cooling down, whatever the dock record says.
DockRaidState dockRaidState(const PlayerRecord& record, int remainingRaidSeconds)
{
    if (record.level < menuUnlockLevel("raid")) {
        return kDockRaidLocked;
    }
    if (remainingRaidSeconds >= 1) {
        return kDockRaidCoolingDown;
    }
    const RecordView dock(record.dock);
    const int met = dock["meet_player"].asInt();
    // With an opponent met, a non-zero battle result means the fight is decided and the award
    // waits; zero means it is still to be fought.
    if (met == 1) {
        return dock["raid_battle_result"].asInt() != 0 ? kDockRaidAward : kDockRaidEncounter;
    }
    if (met == 0) {
        // With nobody met, 1 gives the award and 0 a new search. Any other value, like any other
        // meet_player, falls through to kDockRaidNone.
        switch (dock["raid_can_gain"].asInt()) {
            case 1:
                return kDockRaidAward;
            case 0:
                return kDockRaidSearch;
            default:
                break;
        }
    }
    return kDockRaidNone;
}

namespace dock_flows {

bool plunderMayGo(const DockFlowStyle& style, tide::TDNode* screen, int remainingPlunderSeconds)
{
    if (remainingPlunderSeconds >= 1) {
        const std::string text = lookUpText("@pop_dock_1", {});
        if (style.closesPopup) {
            building_upgrade::closeHost(screen, BuildingHostKind::Popup);
        }
        building_upgrade::showRefusalDialog(text);
        return false;
    }
    // Refuses without a message, and only for a style that asks for it; other styles may send
    // while a request is in flight.
    return !(style.quietWhileInFlight && requestInFlight);
}

void finishPlunder(const DockFlowStyle& style, tide::TDNode* screen, GameServiceResponse* response, int copperBefore)
{
    // Runs before the error is read, so the guide's step is shown even when the server refuses the
    // plunder.
    if (style.dockGuide && door<GuideDoor>()->isUnfinished(GuideKind::kDock)) {
        door<GuideDoor>()->arm(GuideKind::kDock);
        door<GuideDoor>()->showStep(GuideKind::kDock);
    }
    const int error = building_upgrade::replyErrorOf(response);
    if (error != 0) {
        building_upgrade::showRequestError(response, error);
        return;
    }
    // The gain is the live record's copper less the amount noted before sending: 1200 before and
    // 1500 now reads as 300. The record must therefore already hold the reply's changes here.
    const std::string text = lookUpText("@pop_lootcopper", {std::to_string(playerRecord().copper - copperBefore)});
    if (style.closesPopup) {
        building_upgrade::closeHost(screen, BuildingHostKind::Popup);
    }
    showTip(text);
}

void finishRaidAward(const DockFlowStyle& style, tide::TDNode* screen, GameServiceResponse* response)
{
    const int error = building_upgrade::replyErrorOf(response);
    if (error != 0) {
        building_upgrade::showRequestError(response, error);
        return;
    }
    // The reply outlives the frame's closing: its dispatcher holds it to the handler's end.
    const RecordView awards = RecordView(replyData(response))["award_list"];
    if (style.closesPopup) {
        building_upgrade::closeHost(screen, BuildingHostKind::Popup);
    }
    showAwardsTip(awards, 0);
}

// Loads the screen before touching the pop-up, so a name that fails to load returns null and
// leaves the pop-up as it was. Null also comes back when the placing fails, so callers must check
// before using the result.
tide::TDNode* openInPlaceOfPopup(tide::TDNode* popup, const char* name)
{
    tide::TDNode* screen = loadNamed(name, popup);
    if (screen == nullptr) {
        return nullptr;
    }
    // The encounter hears before it is placed that its opening runs its entrance.
    if (auto* encounter = dynamic_cast<RaidEncounterEntrance*>(screen)) {
        encounter->runEntranceAfterOpening();
    }
    const bool placed = placeScreen(screen, nullptr, OpenOptions().on(ScreenPlace::ClosingCallerFrame, popup));
    return placed ? screen : nullptr;
}

}  // namespace dock_flows
