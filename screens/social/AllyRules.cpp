/*
 * Works out what the ally screens show from the records passed in: the slots and who fills them,
 * the awards left to take, the friends listed for a mode, the look of a request row and the
 * progress towards an award. The public functions do not depend on one another or on any order of
 * calls. Only setAllyStatus changes what it is given.
 */
#include "screens/social/AllyRules.h"

#include <algorithm>

#include "screens/social/FriendRules.h"
#include "shell/kit/RecordView.h"

namespace {

constexpr int kFewestSlotRows = 3;

bool isAlly(const RecordView& entry)
{
    return entry["status"].asInt() == kFriendStatusFriend && entry["ustatus"].asInt() == kAllyStatusAlly;
}

// The rows of an award list whose unlock level the value has reached.
int reachedAwards(const RecordView& rows, int value)
{
    int reached = 0;
    for (unsigned i = 0; i < rows.size(); ++i) {
        // The unlock level itself counts as reached: with awards at 5, 10 and 20, a value of 10
        // gives 2.
        if (rows.at(i)["unlocklv"].asInt() <= value) {
            ++reached;
        }
    }
    return reached;
}

}  // namespace

namespace ally_rules {

AllySlotPlan planAllySlots(const JsonCore::Array& slotRows, const JsonCore::Array& friends, int vip)
{
    AllySlotPlan plan;
    const int n = static_cast<int>(slotRows.getSize());
    if (n < kFewestSlotRows) {
        return plan;
    }
    std::vector<int> allies;
    const RecordView list(friends);
    for (unsigned i = 0; i < list.size(); ++i) {
        if (isAlly(list.at(i))) {
            allies.push_back(static_cast<int>(i));
        }
    }
    // Six slot rows make 2 rows of 3 columns. Nine make 3 rows of 4, which is 12 places, so the
    // loop's check of k against n ends the last row after one slot.
    plan.rows = n / 3;
    plan.columns = n / 2;
    int k = 0;
    for (int r = 0; r < plan.rows; ++r) {
        for (int c = 0; c < plan.columns && k < n; ++c, ++k) {
            const RecordView row = RecordView(slotRows).at(static_cast<unsigned>(k));
            AllySlot slot;
            slot.index = k;
            slot.row = r;
            slot.column = c;
            slot.vipNeeded = row["vip_lv"].asText();
            // The lock is tested before the allies, and k counts locked slots too. An ally whose
            // slot is locked is therefore not moved on to a later one.
            if (vip < row["vip_lv"].asInt()) {
                slot.state = AllySlotState::Locked;
            } else if (k < static_cast<int>(allies.size())) {
                slot.state = AllySlotState::Occupied;
                slot.allyIndex = allies[static_cast<std::size_t>(k)];
            } else {
                slot.state = AllySlotState::Empty;
            }
            plan.slots.push_back(slot);
        }
    }
    return plan;
}

int countAllyGifts(const JsonCore::Value& ally, const JsonCore::Object& unionAwardInfo,
                   const JsonCore::Object& allyTable)
{
    const RecordView member(ally);
    const RecordView taken = RecordView(unionAwardInfo)[member["uid"].asText()];
    const RecordView table(allyTable);
    const int reached = reachedAwards(table["lv_awards"], member["level"].asInt()) +
                        reachedAwards(table["vip_awards"], member["vip"].asInt());
    // With 3 level awards and 1 VIP award reached and 2 taken in all, 2 are left. The result is
    // not held at 0, so callers test for less than 1.
    return reached - static_cast<int>(taken["level"].size() + taken["vip"].size());
}

JsonCore::Array requestRows(const JsonCore::Array& friends, int mode)
{
    JsonCore::Array rows;
    const RecordView list(friends);
    for (unsigned i = 0; i < list.size(); ++i) {
        const RecordView entry = list.at(i);
        if (entry["status"].asInt() != kFriendStatusFriend) {
            continue;
        }
        // Candidates are all friends without this status, so allies and those the player has
        // already invited stay listed there.
        const bool invitedByFriend = entry["ustatus"].asInt() == kAllyStatusInvitedByFriend;
        if ((mode == kAllyRequestCandidates && !invitedByFriend) ||
            (mode == kAllyRequestInvitations && invitedByFriend)) {
            rows.pushBack(friends[i]);
        }
    }
    return rows;
}

RequestRowLook requestRowLook(int allyStatus)
{
    RequestRowLook look;
    switch (allyStatus) {
        case kAllyStatusInvitedByFriend:
            look.answerButtons = true;
            break;
        case kAllyStatusInvitedByPlayer:
            look.invitedMark = true;
            look.inviteGroup = true;
            look.withdrawNode3 = true;
            break;
        case kAllyStatusAlly:
            look.inviteGroup = true;
            // The button starts out shown in RequestRowLook, unlike the other parts, so an ally's
            // row has to turn it off.
            look.inviteButton = false;
            look.allyMark = true;
            break;
        case kAllyStatusNone:
            look.inviteGroup = true;
            look.inviteNode1 = true;
            break;
        default:
            break;
    }
    return look;
}

bool setAllyStatus(JsonCore::Array& list, const std::string& uid, int value)
{
    const int index = friend_rules::indexOfUid(list, uid);
    // An entry that is not an object has no place for the key, so it is left alone and reported
    // like a missing uid.
    if (index < 0 || list[static_cast<unsigned>(index)].getType() != JsonCore::kObject) {
        return false;
    }
    list[static_cast<unsigned>(index)]["ustatus"] = value;
    return true;
}

AwardProgress awardProgress(const JsonCore::Value& member, const JsonCore::Value& awardRow, const std::string& tab,
                            const JsonCore::Array& claimedIndexes)
{
    AwardProgress progress;
    const RecordView row(awardRow);
    progress.current = RecordView(member)[tab == "vip" ? "vip" : "level"].asInt();
    progress.needed = row["unlocklv"].asInt();
    // Taking 0 and below here also keeps the division from a zero divisor. Otherwise level 3 of 12
    // gives 0.25; the casts matter, as whole numbers would give 0.
    if (progress.needed <= 0 || progress.current >= progress.needed) {
        progress.barShare = 1.0f;
    } else {
        progress.barShare = std::max(0.0f, static_cast<float>(progress.current) / static_cast<float>(progress.needed));
    }
    const int index = row["index"].asInt();
    // Claims are matched by the award row's own "index" value, not by its place in the table.
    for (unsigned i = 0; i < claimedIndexes.getSize(); ++i) {
        if (RecordView(claimedIndexes[i]).asInt() == index) {
            progress.claimed = true;
        }
    }
    progress.locked = progress.current < progress.needed;
    return progress;
}

}  // namespace ally_rules
