#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/JsonValue.h"

// The changes screens make to the live player record (PlayerLoadData's) outside a reply's
// merge: the player's guide progress, the level-up seen, the messages read, the new chapter
// noticed, the awards kept for the screen that shows them, the name chosen, a collected rite
// the reply left standing, a raid or a slot map that the reply told wrongly. Screens only read
// the record; each change they need is one call here. Main thread only.

namespace progress_record {

// The guide of that name has stepsDone steps behind it; the guide's rules read it back.
void recordGuideProgress(const std::string& guideName, int stepsDone);
// The guides run for this player again (a player who skipped them has none shown).
void turnGuidesOn();

// The level gained at the last level notice has been shown: no castle opener shows it again.
void clearLevelGain();

// New messages arrive, as a reply's list does (PlayerRecord::applyMessageList).
void receiveMessages(JsonCore::Array messages);
// The messages screen closes: the player has seen the newest message. When it was unread, the
// first count messages (newest first) are marked read and true is returned, so the caller
// reports the reading; false when the newest was read already or there is none. Posts
// "function_items_value_change" whenever a message was marked.
bool markNewestMessagesRead(unsigned count);
// Marks the messages at these indexes read ("status" "1"), skipping an index outside the list
// or an entry that is no object, and posts "function_items_value_change".
void markMessagesRead(const std::vector<unsigned>& indexes);

// Whether a chapter opened since the chapter pages last said so; the flag is cleared.
bool takeNewChapterOpened();

// The award list of the last reply that carried one, kept for the screen that shows it.
void keepLastAwards(JsonCore::Array awards);
// The castle experience of the kept awards, shown on its own line: every "castle_exp" award
// leaves the list, and the amount of the last of them is returned; none when the list had
// none.
std::optional<int> takeCastleExpFromLastAwards();

// The name the player gave the new role; posts "play_base_value_change".
void setPlayerName(const std::string& name);

// The battle speed the player chose (a row of the speed table, from 1); later battles start at it.
void chooseFightSpeed(int level);

// The rite's mana was collected, but the reply left the rite standing in the record: it is
// over ("get_mana" "status" 1, "index" -1, as a collect's notice sets them), so the tower
// offers the next rite rather than the same collection again.
void endCollectedManaRite();

// The raid the player started is on the ship at slotKey of the dock's "raid_targets", though the
// reply named none of them: her "status" becomes raiding (1) and her "key" the dock's
// "raid_target_key", so the dock shows her raid and leads to its encounter. Nothing changes when
// the slot holds no ship; posts "building_value_change" otherwise.
void keepRaidedShip(const std::string& slotKey);

// The card's slot map ("equiped_items") the server accepted, in place of the one its reply told
// wrongly; nothing changes for a card the player lacks. Posts "cards_value_change".
void keepSentSlotMap(int cardId, const JsonCore::Value& slots);

// The news ticker has shown the first line of its queue: it leaves the queue.
void dropShownBroadcast();
// The ticker's queue in place of the kept one (the demo's and the tests' lines).
void replaceBroadcasts(JsonCore::Array broadcasts);

}  // namespace progress_record
