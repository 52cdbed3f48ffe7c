#pragma once

#include <string>
#include <vector>

#include "json/JsonValue.h"
#include "shell/kit/RecordView.h"

// The island contest's rules as its screens apply them, on plain values: which island of the
// map a room is, the level range of each room grade, the offer's table, what the information
// pop-up tells of an island, which cards may fight for one and the texts of a gain. Nothing
// here draws or sends. Main thread.
namespace island_rules {

// Islands on the map of one grade, and the grades.
constexpr int kIslandsPerMap = 30;
constexpr int kLowestGrade = 1;
constexpr int kHighestGrade = 5;
// The least copper a fight asks of the player.
constexpr int kFightCopper = 3000;

// Room statuses.
constexpr int kRoomFree = 0;
constexpr int kRoomOwn = 1;
constexpr int kRoomHeld = 2;

// The island (1 to 30) a room id stands for: the id's decimal value, less 30 as long as it is
// above 30 (room 31 is island 1). 0 for an id that is not a whole number above 0 (a text of
// other characters, 0, a negative number): such a room has no island.
int islandNumberOf(const RecordView& roomId);

// The room of island n in a grade's list (element n - 1), or a null view when the list is too
// short or n is no island.
RecordView roomOfIsland(const JsonCore::Array& rooms, int islandNumber);

// The card levels a grade admits, both ends included; a grade outside 1 to 5 admits none
// (lowest above highest).
struct LevelRange {
    int lowest = 1;
    int highest = 0;
};
LevelRange gradeLevelRange(int grade);

// Every test of the contest's offer: "exp" is the experience offer, anything else copper.
bool isExpOffer(const std::string& offer);
// The offer's table (rooms by id, "max_time", "opendate").
const JsonCore::Object& offerTable(const std::string& offer);
// The table row of a room, a null view when the table has none.
RecordView offerRow(const std::string& offer, const RecordView& room);
// The longest an island is held, in seconds.
int longestHolding(const std::string& offer);

// What the information pop-up shows of an island.
struct IslandInfo {
    // The text key; "" for a status the pop-up tells nothing of.
    std::string key;
    std::vector<std::string> values;
    // The button groups shown.
    bool hold = false;
    bool middleLeave = false;
    bool rightLeave = false;
};
// The island of the room, in the offer, with the holding's seconds left (for the player's
// own island). A room whose status or island the reply did not give tells nothing.
IslandInfo describeIsland(const RecordView& room, const std::string& offer, int secondsLeft);

// The player's free hero cards (type 1, status 0) whose level the grade admits, as copies, in
// the cards' key order.
JsonCore::Array cardsForGrade(const JsonCore::Object& cards, int grade);

// The tip of an island battle's gain, from the battle record ("type" 6, won, with "add_type"
// and "add_num"); "" for a record of another battle or a lost one.
std::string battleGainText(const RecordView& record);
// The tip of a leave reply's gain ("add_type", "add_num").
std::string leaveGainText(const RecordView& reply);

}  // namespace island_rules
