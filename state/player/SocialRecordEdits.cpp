/*
 * Edits three lists of the shared player record in place, each call fetching that record through
 * live(). Whole-list calls swap the new array in, while calls on one entry check its index first.
 */
#include "state/player/SocialRecordEdits.h"

#include "state/scene/PlayerLoadData.h"

namespace social_record {

namespace {

PlayerRecord& live()
{
    return PlayerLoadData::sharedPlayerLoadData()->record;
}

bool inside(const JsonCore::Array& list, int index)
{
    return index >= 0 && static_cast<unsigned>(index) < list.getSize();
}

bool eraseAt(JsonCore::Array& list, int index)
{
    if (!inside(list, index)) {
        return false;
    }
    // The list is now one shorter, so an index checked before this must be checked again.
    list.erase(list.getBegin() + index);
    return true;
}

}  // namespace

void replaceFriends(JsonCore::Array friends)
{
    // The swap leaves the old list in the by-value parameter, which is destroyed with the call.
    live().friends.swap(friends);
}

void addFriend(JsonCore::Value entry)
{
    live().friends.pushBack(std::move(entry));
}

bool setFriendValue(int index, const char* key, int value)
{
    JsonCore::Array& friends = live().friends;
    // The bounds test short-circuits the type test, so no entry outside the list is read.
    if (!inside(friends, index) || friends[static_cast<unsigned>(index)].getType() != JsonCore::kObject) {
        return false;
    }
    friends[static_cast<unsigned>(index)][key] = value;
    return true;
}

bool removeFriend(int index)
{
    return eraseAt(live().friends, index);
}

void replaceSeaMonsters(JsonCore::Array monsters)
{
    live().seaMonsters.swap(monsters);
}

bool dropSeaMonster(int index)
{
    return eraseAt(live().seaMonsters, index);
}

void keepSearchResults(JsonCore::Array results)
{
    live().friendSearchResults.swap(results);
}

}  // namespace social_record
