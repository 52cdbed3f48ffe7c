#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace standin {

class DesignTables;

// One unit of a fight: a card on a formation place with its troop and figures.
struct Fighter {
    int slot = 0;  // the formation place, 1 to 9
    std::string key;
    std::string troop;
    long long level = 1;
    long long hp = 0;
    long long maxHp = 0;
    long long attack = 0;
    long long defence = 0;
    long long speed = 0;
    int cardId = 0;  // the player's card id; 0 for an enemy
};

// One side: its units in place order, the place of its leader, and the name the battle shows
// for it ("" for the leader's own; a text key or a player's name).
struct BattleSide {
    std::vector<Fighter> fighters;
    int leaderSlot = 0;
    std::string username;
};

// A fight written: its record and the stars it earned.
struct BattleEnd {
    nlohmann::json record;  // "base": the sides, "run" and "result" (without cards and awards)
    int stars = 0;          // 1 to 3 on a win, 0 on a loss
    long long oppHpLeft = 0;  // the hit points the enemy's units kept
};

// Writes the battle record of a fight whose outcome is decided: the winner's units strike
// the loser's front unit in turn until every loser has fallen, within a few rounds; the
// loser's strikes wear the winner down by its share of the two sides' strength and never fell
// a winner. The soldiers counted as slain and lost are those the playback shows falling, by the
// unit table's troop sizes (a sea monster, battle type 7, stands alone). Deterministic.
BattleEnd makeBattle(const BattleSide& player, const BattleSide& opp, bool playerWins, int battleType,
                     DesignTables& tables);

// A side's strength: its units' hit points weighed by their attack and defence.
long long sideStrength(const BattleSide& side);

}  // namespace standin
