#pragma once

#include <string>

#include "json/JsonValue.h"

// The player search's rules over its results (entries {"uid", "name", "level", "card_key",
// "status", "last_login_time"}; "status" 1 a friend, 2 or 3 a request pending either way, 0 or
// less no relation), kept apart from the pop-up so that a test reaches them without a layout.
// Main thread.
namespace player_search {

// The players without relation first, then the others, each group in the server's order.
JsonCore::Array reorderResults(const JsonCore::Array& results);

// A result without a name or a portrait card gets no row; one whose portrait card the table
// lacks shows the fallback portrait.
bool hasRow(const JsonCore::Value& entry);

// What a result row shows.
enum class RowMark {
    // The invite button.
    Invite,
    // A request pending either way.
    Pending,
    // Already a friend.
    Friend,
    // Nothing: the player himself, or a player the reply gave no uid of.
    None,
};
RowMark rowMark(const JsonCore::Value& entry, const std::string& ownRoleId);

// A successful invitation of results[index]: the result becomes a pending request ("status"
// 3). Whether it is to join the friend list: not when an entry of that uid is there already;
// nothing changes for an index outside the results.
bool applyInvitation(JsonCore::Array& results, int index, const JsonCore::Array& friends);

// The test mode a search text sets: 110 for the hidden test phrase, 0 for any other text.
int debugModeForSearch(const std::string& text);
// The test phrase and the tip it shows.
extern const char* const kTestPhrase;
extern const char* const kTestPhraseTip;

}  // namespace player_search
