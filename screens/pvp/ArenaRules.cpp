/*
 * Answers the arena screens' questions from the configuration tables and from values the callers
 * pass in, and keeps no state between calls. A room goes by two names: a text key, which finds its
 * row under "arenas", and the number "op_arenas" gives that key, so a caller holding the number
 * turns it into the key first and then into the row. Award tiers are fetched as a list and then
 * tested one at a time against a score or the claimed indexes.
 */
#include "screens/pvp/ArenaRules.h"

#include "data/ArenaTables.h"
#include "data/MatchTables.h"
#include "foundation/TextLookup.h"

namespace {

// The ranking's last band: every rank from 500 on.
constexpr int kLastBandBest = 500;
constexpr int kLastBandWorst = 10000000;

}  // namespace

namespace arena_rules {

RecordView arenaConfig()
{
    return RecordView(ArenaConfigTable)["config"];
}

RecordView arenaRooms()
{
    return RecordView(ArenaConfigTable)["arenas"];
}

JsonCore::Value roomRowOf(const std::string& roomKey)
{
    const auto rooms = ArenaConfigTable.find("arenas");
    if (rooms == ArenaConfigTable.getEnd() || rooms->second.getType() != JsonCore::kObject) {
        return JsonCore::Value();
    }
    const auto row = rooms->second.getObject().find(roomKey);
    return row != rooms->second.getObject().getEnd() ? row->second : JsonCore::Value();
}

std::string roomKeyOfOrder(const RecordView& opArenas, int arenaId)
{
    // The loop runs on after a match so that the last one wins: with {"a": 2, "b": 2} and an id of
    // 2 the result is "b".
    std::string found;
    const JsonCore::Object& rooms = opArenas.asObject();
    for (auto it = rooms.getBegin(); it != rooms.getEnd(); ++it) {
        if (RecordView(it->second).asInt() == arenaId) {
            found = it->first;
        }
    }
    return found;
}

int orderOfRoom(const RecordView& opArenas, const std::string& roomKey)
{
    return opArenas[roomKey].asInt();
}

RoomEntry roomEntryFor(int playerLevel, int unlockLevel, const std::string& selectedKey, const std::string& currentKey,
                       int arenaId)
{
    if (playerLevel < unlockLevel) {
        return RoomEntry::LevelTooLow;
    }
    // An id of 0 means there is no room to leave, so a key that differs from currentKey still
    // falls through to Enter.
    if (selectedKey != currentKey && arenaId != 0) {
        return RoomEntry::AskToSwitch;
    }
    return RoomEntry::Enter;
}

const JsonCore::Array& tiersOf(const std::string& table, const std::string& groupKey)
{
    if (table == kMatchAward) {
        return MatchAwardTable;
    }
    return RecordView(ArenaAwardTable)[groupKey][table].asArray();
}

bool isTierClaimed(const RecordView& tier, const RecordView& claimed)
{
    const int index = tier["index"].asInt();
    for (unsigned i = 0; i < claimed.size(); ++i) {
        if (claimed.at(i).asInt() == index) {
            return true;
        }
    }
    return false;
}

bool isTierReached(const RecordView& tier, int dailyScore)
{
    return tier["lower_daily_limit"].asInt() <= dailyScore;
}

bool dailyAwardWaits(const JsonCore::Array& dailyTiers, int dailyScore, const RecordView& claimed)
{
    // Only counts are compared: with lower limits 10, 20 and 30 and a score of 25, two tiers are
    // reached, so one claim gives true and two give false.
    unsigned reached = 0;
    for (unsigned i = 0; i < dailyTiers.getSize(); ++i) {
        reached += isTierReached(dailyTiers[i], dailyScore) ? 1 : 0;
    }
    return reached > claimed.size();
}

std::string tierCondition(const std::string& table, const RecordView& tier)
{
    if (table == kDailyAward) {
        const int upper = tier["upper_daily_limit"].asInt();
        const int lower = tier["lower_daily_limit"].asInt();
        if (upper == lower) {
            return lookUpText("@daily_1", {std::to_string(upper)});
        }
        return lookUpText("@daily_other", {std::to_string(upper), std::to_string(lower)});
    }
    const int upper = tier["upper_top_limit"].asInt();
    const int lower = tier["lower_top_limit"].asInt();
    if (upper == lower) {
        return lookUpText("@top_1");
    }
    // Here "upper" is the better rank and so the smaller number; both limits must match exactly,
    // or the band is printed with its numbers.
    if (upper == kLastBandBest && lower == kLastBandWorst) {
        return lookUpText("@top_last");
    }
    return lookUpText("@top_other", {std::to_string(upper), std::to_string(lower)});
}

}  // namespace arena_rules
