#pragma once

#include "json/JsonValue.h"

// The changes the social and ladder screens make to the live player record (PlayerLoadData's)
// after the server accepted them: the friend list, the friends' sea monsters, the last player
// search. Screens read the record and change it only through
// these calls. Main thread only.
namespace social_record {

// The friend list the server sent, in place of the kept one.
void replaceFriends(JsonCore::Array friends);
// Adds an entry at the end of the friend list.
void addFriend(JsonCore::Value entry);
// Sets key of the friend at index to value; false (nothing changes) for an index outside the
// list or an entry that is not an object.
bool setFriendValue(int index, const char* key, int value);
// Drops the friend at index; false for an index outside the list.
bool removeFriend(int index);

// The sea monsters of the friends the server sent, in place of the kept ones.
void replaceSeaMonsters(JsonCore::Array monsters);
// Drops the sea monster at index (its reward taken); false for an index outside the list.
bool dropSeaMonster(int index);

// The players the last search found, in the order they are listed.
void keepSearchResults(JsonCore::Array results);

}  // namespace social_record
