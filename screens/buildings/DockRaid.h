#pragma once

#include "engine/core/TDNode.h"
#include "state/player/PlayerRecord.h"

class GameServiceResponse;

// What the dock's raid offers the player now, read from the dock record: the warship pop-up
// shows the control of this state. Main thread only.
enum DockRaidState {
    kDockRaidLocked,       // the player is below the raid's unlock level
    kDockRaidCoolingDown,  // a raid is under way
    kDockRaidEncounter,    // the raid met a player who waits for a decision
    kDockRaidAward,        // a finished raid's award waits to be collected
    kDockRaidSearch,       // nothing pending: a new target can be searched
    kDockRaidNone,         // fields the client does not know: no raid control
};

// Seconds left of the raid cool-down (0 or less when none runs).
int dockRaidSecondsLeft(const PlayerRecord& record);
// The state for remainingRaidSeconds left of the raid cool-down (as the caller last read them).
// A missing or non-integer field reads 0.
DockRaidState dockRaidState(const PlayerRecord& record, int remainingRaidSeconds);

// How one screen runs the plunder and the raid-award collection: the dock page, the dock
// pop-up and the warship pop-up differ only here.
struct DockFlowStyle {
    // The pop-up frame closes before the "not ready" notice and after a success.
    bool closesPopup;
    // A plunder tap does nothing while another request waits for its reply.
    bool quietWhileInFlight;
    // Every plunder reply, failed or not, picks up the dock's guide.
    bool dockGuide;
};
inline constexpr DockFlowStyle kDockPageFlow{false, false, false};
inline constexpr DockFlowStyle kDockPopupFlow{true, true, true};
inline constexpr DockFlowStyle kWarshipPopupFlow{true, false, false};

namespace dock_flows {

// The effect played when the plunder is asked for.
inline constexpr const char* kPlunderSound = "sound_015.mp3";

// Whether the plunder request may go, with remainingPlunderSeconds as the screen's last refresh
// saw them; a tap before the end gets the "not ready" notice (the pop-up closed first).
bool plunderMayGo(const DockFlowStyle& style, tide::TDNode* screen, int remainingPlunderSeconds);
// The plunder's reply: the guide, then the error tip or the copper gained since copperBefore.
// A pop-up's frame may close here: the screen must not be touched afterwards.
void finishPlunder(const DockFlowStyle& style, tide::TDNode* screen, GameServiceResponse* response, int copperBefore);
// The raid award's reply: the error tip, or a tip line per award and, on a pop-up, its frame
// closed (the screen must not be touched afterwards).
void finishRaidAward(const DockFlowStyle& style, tide::TDNode* screen, GameServiceResponse* response);

// Loads the screen registered under name with the pop-up as owner and shows it on the city's
// main interface in place of the pop-up, whose frame closes. The raid encounter is started
// after its opening timeline. Nothing is shown (logged) outside the pop-up frame. The screen
// shown, or null.
tide::TDNode* openInPlaceOfPopup(tide::TDNode* popup, const char* name);

}  // namespace dock_flows
