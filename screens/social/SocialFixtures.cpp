/*
 * Fills an empty friend list with four made-up entries, one for each combination of friend and
 * ally status the screens tell apart, and hands them over as a whole list.
 */
#include "screens/social/SocialFixtures.h"

#include <string>
#include <utility>

#include "screens/social/FriendRules.h"
#include "foundation/GameUtils.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"
#include "state/player/SocialRecordEdits.h"

void addFixtureFriends()
{
    // A list that already has entries is left untouched, so a second call changes nothing.
    if (!playerRecord().friends.isEmpty()) {
        return;
    }
    JsonCore::Array friends;
    const char* const names[] = {"Brann Saltwick", "Odile Marsh", "Tobin Reef", "Isla Crane"};
    const int statuses[] = {kFriendStatusFriend, kFriendStatusFriend, kFriendStatusAskedByOther,
                            kFriendStatusAskedByPlayer};
    const int allyStatuses[] = {kAllyStatusAlly, kAllyStatusNone, kAllyStatusNone, kAllyStatusNone};
    // The index picks the same place in all three arrays, so they must stay equally long; it also
    // spreads the levels from 10 to 13.
    for (int i = 0; i < 4; ++i) {
        JsonCore::Value entry;
        entry["uid"] = std::to_string(20001 + i);
        entry["name"] = names[i];
        entry["level"] = 10 + i;
        entry["vip"] = i % 2;
        entry["card_key"] = "card_1001";
        entry["status"] = statuses[i];
        entry["ustatus"] = allyStatuses[i];
        entry["is_help"] = i == 0 ? 1 : 0;
        entry["is_try"] = 0;
        entry["last_login_time"] = getCurrentSeconds() - 3600 * (i + 1);
        friends.pushBack(entry);
    }
    social_record::replaceFriends(std::move(friends));
}
