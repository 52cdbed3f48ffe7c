/*
 * Orders search results, decides which of them get a row and which mark the row carries, and
 * records an invitation. The functions keep no state and share only the results array the caller
 * passes in. applyInvitation edits it in place, so rowMark then gives Pending for that entry
 * instead of Invite.
 */
#include "screens/social/PlayerSearchRules.h"

#include "screens/social/FriendRules.h"
#include "shell/kit/RecordView.h"

namespace {

constexpr int kTestMode = 110;

}  // namespace

namespace player_search {

const char* const kTestPhrase = "@..=voyages";
const char* const kTestPhraseTip = "/..";

JsonCore::Array reorderResults(const JsonCore::Array& results)
{
    // Two passes instead of a sort keep the incoming order within each group: statuses 0, 1, 0, 3
    // come out as entries 0, 2, 1, 3.
    JsonCore::Array reordered;
    for (const bool related : {false, true}) {
        for (unsigned i = 0; i < results.getSize(); ++i) {
            if ((RecordView(results[i])["status"].asInt() >= kFriendStatusFriend) == related) {
                reordered.pushBack(results[i]);
            }
        }
    }
    return reordered;
}

bool hasRow(const JsonCore::Value& entry)
{
    const RecordView result(entry);
    return !result["name"].asText().empty() && !result["card_key"].asText().empty();
}

RowMark rowMark(const JsonCore::Value& entry, const std::string& ownRoleId)
{
    const RecordView result(entry);
    const int status = result["status"].asInt();
    if (status == kFriendStatusFriend) {
        return RowMark::Friend;
    }
    if (status == kFriendStatusAskedByOther || status == kFriendStatusAskedByPlayer) {
        return RowMark::Pending;
    }
    // Nobody invites himself, nor a player the reply gave no uid of.
    const std::string uid = friend_rules::uidOf(entry);
    return uid.empty() || uid == ownRoleId ? RowMark::None : RowMark::Invite;
}

bool applyInvitation(JsonCore::Array& results, int index, const JsonCore::Array& friends)
{
    if (index < 0 || index >= static_cast<int>(results.getSize()) ||
        results[static_cast<unsigned>(index)].getType() != JsonCore::kObject) {
        return false;
    }
    // The status is written even when the friend list already holds the uid; the return value
    // tells only whether an entry is still to be added there.
    JsonCore::Value& result = results[static_cast<unsigned>(index)];
    result["status"] = static_cast<int>(kFriendStatusAskedByPlayer);
    return friend_rules::indexOfUid(friends, RecordView(result)["uid"].asText()) < 0;
}

int debugModeForSearch(const std::string& text)
{
    return text == kTestPhrase ? kTestMode : 0;
}

}  // namespace player_search
