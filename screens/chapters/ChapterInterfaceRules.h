#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/JsonValue.h"
#include "shell/kit/RecordView.h"

struct ChapterRow;

// The chapter interface's rules on plain values: the stars won in the chapter, what its task
// boxes show, where its arrows lead, what its encounter icons do as their times pass and which
// sea-monster buttons show. Nothing here draws or sends; the tables and the record are read,
// never grown. Main thread.
namespace chapter_interface {

// The highest mission type that counts for the chapter's stars; box stages come after it.
constexpr int kLastRegularIconType = 99;
// The task boxes shown at most, and the task labels beside them.
constexpr int kTaskBoxCount = 4;
constexpr int kTaskLabelCount = 3;

// The stars of the held missions ("missions" of the player's chapter) whose row is a regular
// mission's; a mission without a row counts as regular.
int starsWon(const RecordView& missionRows, const JsonCore::Object& heldMissions);

// What the task boxes show, from the chapter's task rows (null when the chapter has none) and
// the player's entry for the chapter in "chapters_task" (null when none).
struct TaskBoxes {
    // The boxes and their award button: both need task rows; the button also the player's entry.
    bool boxesShown = false;
    bool buttonShown = false;
    // The labels of the first tasks ("var3"), three at most.
    std::vector<std::string> labels;
    // The status each box shows (0 closed, 1 ready, 2 opened), box 0 first; an entry without
    // records shows three closed boxes.
    std::vector<int> shownStatuses;
    // The statuses the award button reads: the records', four at most.
    std::vector<int> statuses;
};
TaskBoxes taskBoxesOf(const RecordView& taskRows, const RecordView& entry);

// The status of an award box as the award pop-up is handed it: the kept status of boxes 0 to
// 2, 0 for any other box or one without a status.
int boxStatusAt(const std::vector<int>& statuses, int box);

// What an arrow to a neighbouring chapter does.
struct ChapterStep {
    enum class Kind { Tip, Switch, Nothing };
    Kind kind = Kind::Nothing;
    // The tip's text key, or the chapter switched to.
    std::string key;
};
// The previous chapter ("require_chapter"): a tip on the first chapter, the switch when the
// player holds it, else nothing.
ChapterStep previousChapterStep(const ChapterRow* row, const JsonCore::Object& heldChapters);
// The next chapter: a tip past the last one or on one the player has not reached, else the switch.
ChapterStep nextChapterStep(const ChapterRow* row, const JsonCore::Object& heldChapters);

// Happy encounters. Type 4 is never listed; from three icons on a mark shows.
constexpr int kHiddenEncounterType = 4;
constexpr int kManyEncounters = 3;
// An encounter's icon: what it opens and when its time ends (in the seconds of "now").
struct EncounterIcon {
    std::string eventId;
    int type = 0;
    int cdEnd = 0;
};
// The icons of the kept encounters ("happy_encounter" by event id, each with "type" and "cd"
// seconds left), in the order kept: those of a type that opens a screen (1 to 3), the hidden
// type and unknown ones left out.
std::vector<EncounterIcon> encounterIconsOf(const JsonCore::Object& kept, int now);
// What a second of an encounter's time does to its icon.
enum class EncounterTick {
    Nothing,
    MarkEnded,  // a superior (type 3) whose time is up stays listed with its mark
    AskAgain,   // a shop or box (types 1, 2) over for more than a second: the list is asked again
};
EncounterTick encounterTickOf(int type, int secondsLeft);
// The words for an encounter found over when its detail is asked, and the screen that shows one;
// null for a type without them.
const char* encounterOverTextKey(int type);
const char* encounterScreenOf(int type);
// The encounter type of the secret shop.
constexpr int kShopEncounterType = 1;
// The Args of an encounter's screen of that type from its detail reply's data ("cd" seconds
// left, "list"): "encounter" with "cd_end", "list", "event_id", and "just_found" when a battle
// revealed it, as the reply's declaration passed them.
JsonCore::Value encounterScreenArgs(int type, const RecordView& detail, int now, const std::string& eventId,
                                    bool justFound);

// What a task box of that status shows (0 closed, 1 ready and lit, 2 opened); none for another
// status, which leaves the box as it is.
struct TaskBoxLook {
    bool closed = false;
    bool opened = false;
    bool lit = false;
};
std::optional<TaskBoxLook> taskBoxLookOf(int status);

// The status the chapter's pass or perfect award box shows, in a task box's terms, from the
// player's record of the chapter (null when absent): 2 once the award is taken, 1 while it is
// earned and waiting, else 0.
int chapterAwardStatusOf(const RecordView& heldChapter, bool perfect);

// The sea monster's fight and award buttons from the kept monster state: each shown, hidden, or
// left as it is (none).
struct SeaMonsterButtons {
    std::optional<bool> fight;
    std::optional<bool> award;
};
SeaMonsterButtons seaMonsterButtonsOf(const RecordView& state);

}  // namespace chapter_interface
