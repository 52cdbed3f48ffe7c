#pragma once

#include <string>
#include <vector>

#include "json/JsonValue.h"

class PlayerRecord;
class RecordView;
namespace tide {
class TDNode;
}

// The go-to buttons of the daily tasks and the achievements: a row's link names a story chapter
// or a window (a building's page, the line-up, the summoning hall, an activity, the arena ...).
// planJump decides from the link, the player and the unlock tables what the button does, as a
// plan a test reads without a screen; followJump carries the plan out from the list screen: a
// lock tip, a chapter or scene switch begun as a jump link from the task frame, or the target
// screen opened by its catalogue name on the city's interface once the task frame has closed.
// Main thread.

// The two lists with go-to buttons: each knows its own windows.
enum class JumpList { DailyTasks, Achievements };

// A guide step run between loading the target and placing it.
enum class JumpGuide {
    None,
    ShowCardEvolution,  // the card evolution guide's step, when armed
    ContinueTavern,     // the tavern guide, when armed
};

struct JumpPlan {
    enum class Kind {
        Nothing,  // a window the list does not know, or no link at all
        Locked,   // the tip below, nothing opens
        Chapter,  // a jump link to the chapter scene
        Scene,    // a jump link to a scene of its own (the arena, the ladder)
        Screen,   // the target screen on the city's interface, the task frame closed
    };
    Kind kind = Kind::Nothing;
    // Locked: the tip's text key and its values ("{0}" the level).
    std::string tipKey;
    std::vector<std::string> tipValues;
    // Chapter.
    std::string chapterKey;
    std::string missionKey;
    // Scene.
    int sceneKind = 0;
    int sceneArg = 0;
    // Screen: its catalogue name and what it is handed, the timeline run once it is placed.
    std::string screen;
    JsonCore::Value args;
    std::string timeline;
    JumpGuide guide = JumpGuide::None;
    // Then, on the target at order 10: a second screen, or a tip in its place.
    std::string innerScreen;
    JsonCore::Value innerArgs;
    std::string innerTipKey;
};

// What the go-to button of a row whose link is link does for the player.
JumpPlan planJump(JumpList list, const RecordView& link, const PlayerRecord& record);

// Carries the plan out from the list screen, whose parent is the task frame: the frame is the
// jump link's source, and what the frame is closed with (a ClosableFrame) when a screen opens.
void followJump(const JumpPlan& plan, tide::TDNode* listScreen);

// Every catalogue name a jump may open, for the check that each is registered.
std::vector<std::string> jumpScreenNames();
