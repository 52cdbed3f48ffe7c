#pragma once

#include "json/JsonValue.h"

// Where the battle stands (the core's state field). 1 and 2 are never set; a state at or
// below 2 counts as not yet ready.
enum BattleState : int {
    kBattleStateIdle = 0,            // scene entered; sides being built and entering
    kBattleStateReady = 3,           // units have entered (set by the HUD)
    kBattleStateStarting = 4,        // playback set up; the start effect is playing
    kBattleStatePlaying = 5,         // the record plays
    kBattleStateSkillPause = 6,      // a skill show is on screen; playback waits
    kBattleStateSkipRequested = 7,   // the player skipped
    kBattleStateFinishing = 8,       // the script is over; finish on the next tick
    kBattleStateResult = 9,          // finished; the result popup is shown
};

// What the HUD and its speed bar ask of the battle core: its state, its play speed and the
// building of the two sides once the opening transition has run. The core implements it;
// the HUD holds it unretained (the core owns the HUD). Main thread.
class BattleCoreDoor {
public:
    virtual ~BattleCoreDoor() = default;

    virtual int getBattleState() const = 0;
    virtual void setBattleState(int state) = 0;
    // The playback speed factor; the caller sets the scheduler's time scale itself.
    virtual void setPlaySpeed(float speed) = 0;
    // Builds side 0 from the player's and side 1 from the opponent's group info, warrior
    // infos and basic info; the number of units built.
    virtual int createCorps(const JsonCore::Value& playerGroupInfo, const JsonCore::Value& playerWarriorInfos,
                            const JsonCore::Value& playerBasicInfo, const JsonCore::Value& oppGroupInfo,
                            const JsonCore::Value& oppWarriorInfos, const JsonCore::Value& oppBasicInfo) = 0;
    // Gives the units their ids and sends the first side totals; the number of units.
    virtual int registerUnits() = 0;
};
