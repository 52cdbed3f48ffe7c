/*
 * Works out what the contest's screens show from the values passed in and the two offer tables,
 * and keeps no state of its own. The offer's name picks the table, the field names and the prefix
 * of the text keys together, so these must stay in step. describeIsland joins most of the helpers;
 * the card filter and the gain texts stand alone.
 */
#include "screens/pvp/IslandRules.h"

#include <cstdlib>

#include "battle/BattleRecord.h"
#include "data/OperationsTables.h"
#include "foundation/TextLookup.h"
#include "state/player/RecordReading.h"

namespace island_rules {

namespace {

// Card types and statuses the fight admits: a hero card doing nothing else.
constexpr int kHeroCard = 1;
constexpr int kFreeCard = 0;
// The pay the pop-up promises for a free island: two hours held.
constexpr int kPromisedMinutes = 120;
constexpr int kWon = 1;

// The whole number a room id holds, or 0 when it holds none above 0.
long roomIdValue(const RecordView& roomId)
{
    const std::string text = roomId.asText();
    // Nine digits at most keep the value within a 32-bit long: "999999999" is read, "1234567890"
    // gives 0. A minus sign fails the digit test below.
    if (text.empty() || text.size() > 9) {
        return 0;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return 0;
        }
    }
    return std::strtol(text.c_str(), nullptr, 10);
}

std::string gainText(const std::string& expKey, const std::string& copperKey, const RecordView& gain)
{
    // Like isExpOffer, takes anything but "exp" as copper, a missing "add_type" included.
    const std::string& key = gain["add_type"].asText() == "exp" ? expKey : copperKey;
    return lookUpText(key, {std::to_string(gain["add_num"].asInt())});
}

}  // namespace

int islandNumberOf(const RecordView& roomId)
{
    const long id = roomIdValue(roomId);
    if (id < 1) {
        return 0;
    }
    // Taking 1 off before the remainder and adding it after keeps the result in 1 to 30: id 30
    // gives 30, not 0, and id 31 gives 1.
    return static_cast<int>((id - 1) % kIslandsPerMap) + 1;
}

RecordView roomOfIsland(const JsonCore::Array& rooms, int islandNumber)
{
    // Without this test island 0 would become a huge unsigned index. The room is found by its
    // place in the list alone; its "room_id" is not compared.
    if (islandNumber < 1) {
        return RecordView();
    }
    return RecordView(rooms).at(static_cast<unsigned>(islandNumber - 1));
}

LevelRange gradeLevelRange(int grade)
{
    static const LevelRange kRanges[] = {{0, 29}, {30, 59}, {60, 79}, {80, 99}, {100, 119}};
    // Must come before the indexing, which has one entry for each grade from lowest to highest.
    if (grade < kLowestGrade || grade > kHighestGrade) {
        return LevelRange();
    }
    return kRanges[grade - kLowestGrade];
}

bool isExpOffer(const std::string& offer)
{
    return offer == "exp";
}

const JsonCore::Object& offerTable(const std::string& offer)
{
    return isExpOffer(offer) ? FightExpTable : FightCoppersTable;
}

RecordView offerRow(const std::string& offer, const RecordView& room)
{
    return RecordView(offerTable(offer))[room["room_id"].asText()];
}

int longestHolding(const std::string& offer)
{
    return RecordView(offerTable(offer))["max_time"].asInt();
}

IslandInfo describeIsland(const RecordView& room, const std::string& offer, int secondsLeft)
{
    const bool exp = isExpOffer(offer);
    const RecordView row = offerRow(offer, room);
    const int rate = row[exp ? "exp" : "copper"].asInt();
    const int other = row[exp ? "otherexp" : "othercopper"].asInt();
    const std::string prefix = exp ? "@fightexp_" : "@fightcopper_";

    IslandInfo info;
    // The null test has to precede asInt, since a missing status would read 0 and pass for a free
    // island.
    if (room["status"].isNull() || islandNumberOf(room["room_id"]) == 0) {
        return info;
    }
    const int status = room["status"].asInt();
    // An own island whose time has run out is told as a free one by the last branch, with the hold
    // button again.
    const bool ownStillHeld = status == kRoomOwn && secondsLeft >= 1;
    if (status == kRoomHeld) {
        info.key = prefix + "101";
        info.values = {room["capture_name"].asText(), std::to_string(room["capture_second"].asInt() / 60),
                       std::to_string(room["user_num"].asInt()), std::to_string(room["fight_num"].asInt())};
        info.hold = info.rightLeave = true;
    } else if (ownStillHeld) {
        // The time held so far, in whole minutes: with a longest holding of 7200 seconds and 5400
        // left it is 30, and a rate of 50 then gives 1500.
        const int minutes = (longestHolding(offer) - secondsLeft) / 60;
        info.key = prefix + "102";
        info.values = {std::to_string(minutes), std::to_string(rate * minutes)};
        info.middleLeave = true;
    } else if (status == kRoomFree || status == kRoomOwn) {
        info.key = prefix + "103";
        info.values = {std::to_string(rate * kPromisedMinutes), std::to_string(other)};
        info.hold = info.rightLeave = true;
    }
    return info;
}

JsonCore::Array cardsForGrade(const JsonCore::Object& cards, int grade)
{
    const LevelRange range = gradeLevelRange(grade);
    JsonCore::Array fitting;
    for (auto it = cards.getBegin(); it != cards.getEnd(); ++it) {
        const RecordView card(it->second);
        const int level = card["level"].asInt();
        // For grade 2, cards of level 30 and 59 fit and one of level 60 does not. A grade out of
        // range gives an empty array.
        if (card["type"].asInt() == kHeroCard && card["status"].asInt() == kFreeCard && level >= range.lowest &&
            level <= range.highest) {
            fitting.pushBack(it->second);
        }
    }
    return fitting;
}

std::string battleGainText(const RecordView& record)
{
    // A record with no result reads 0 here, so it counts as not won.
    if (record["type"].asInt() != kBattleTypeIsland || record["base"]["result"]["result"].asInt() != kWon) {
        return std::string();
    }
    return gainText("@fightexp_201", "@fightcopper_201", record);
}

std::string leaveGainText(const RecordView& reply)
{
    return gainText("@fightexp_202", "@fightcopper_202", reply);
}

}  // namespace island_rules
