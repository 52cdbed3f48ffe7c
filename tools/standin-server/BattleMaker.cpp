/*
 * Turns a fight whose winner is already chosen into a strike-by-strike record that leads to that
 * outcome. makeBattle copies each side's fighters into working units, whose hit points fall while
 * the given sides keep their starting figures. The winners' damage is spread so that the last
 * loser falls within the planned strikes; the losers' damage is scaled by relative strength and
 * stops short of felling anyone. The hit points left then give the soldiers lost, the enemy's
 * remainder and the stars.
 */
#include "tools/standin-server/BattleMaker.h"

#include <algorithm>
#include <cmath>

#include "tools/standin-server/DesignTables.h"

namespace standin {

using nlohmann::json;

namespace {

constexpr int kSeaMonsterBattle = 7;
// The unit table's entry of a sea monster, alone on its side.
constexpr char kSeaMonsterUnit[] = "3";
// With a single round, a lone player unit striking first would fell a lone enemy before it could
// strike back.
constexpr int kFewestRounds = 2;
// The loser's strikes take at most this share of the winner's hit points, in proportion to the
// loser's strength against the winner's.
constexpr double kLoserShare = 0.6;
constexpr double kMostLoserShare = 0.7;
constexpr double kLeastLoserShare = 0.05;

// The soldiers a unit's troop shows, from the unit table.
int troopSize(DesignTables& tables, bool seaMonster)
{
    const std::string unit =
        seaMonster ? std::string(kSeaMonsterUnit) : toText(member(tables.config("unit.xml"), "default"));
    const long long num = toInteger(member(tables.row("unit.xml", "id", unit), "num"));
    return num > 0 ? static_cast<int>(num) : 1;
}

// The soldiers still standing for hp of maxHp, as the playback counts them.
int livingSoldiers(long long hp, long long maxHp, int total)
{
    if (hp <= 0 || maxHp <= 0) {
        return 0;
    }
    // Rounded up so that a unit with any hit points left shows at least one soldier: 1 of 1000
    // with a troop of 5 gives 1.
    return static_cast<int>(std::ceil(static_cast<double>(std::min(hp, maxHp)) / static_cast<double>(maxHp) * total));
}

// A fighter's state during the fight. The pointer leads into the caller's side, whose list must
// not change while the unit is used; hp runs down here, and the fighter keeps the starting value.
struct Unit {
    const Fighter* fighter;
    std::string id;  // "a_1", "b_2": the side's letter and the unit's number within it
    long long hp;
    bool struck = false;
};

json sideJson(const BattleSide& side)
{
    json group = json::object();
    json warriors = json::object();
    int index = 0;
    // Every place from 1 to 9 gets an entry, 0 when empty; a fighter in place 4 turns its entry
    // into 104.
    for (int slot = 1; slot <= 9; ++slot) {
        group[std::to_string(slot)] = 0;
    }
    for (const Fighter& fighter : side.fighters) {
        const std::string slot = std::to_string(fighter.slot);
        group[slot] = 100 + fighter.slot;
        warriors[slot] = {{"key", fighter.key},
                          {"troop", fighter.troop},
                          {"level", fighter.level},
                          {"hp", fighter.hp},
                          {"max_hp", std::max(fighter.maxHp, fighter.hp)},
                          {"attack", fighter.attack},
                          {"defence", fighter.defence},
                          {"speed", fighter.speed},
                          {"lineup_index", ++index}};
    }
    if (!side.username.empty()) {
        group["username"] = side.username;
    }
    return {{"basic_info", {{"leader", side.leaderSlot}}}, {"group_info", group}, {"warrior_infos", warriors}};
}

std::vector<Unit> unitsOf(const BattleSide& side, const char* letter)
{
    std::vector<Unit> units;
    for (const Fighter& fighter : side.fighters) {
        units.push_back({&fighter, letter + std::to_string(units.size() + 1), fighter.hp});
    }
    return units;
}

// One entry of the run: "u" names who strikes and who is struck, and "c" holds nine lists told
// apart by position, with the skill in the fifth and the negated damage in the seventh. Unused
// lists must stay as empty arrays.
json step(const std::string& actor, const std::string& target, long long damage, int round, const std::string& skill)
{
    json skills = skill.empty() ? json::array() : json::array({skill});
    return {{"u", json::array({json::array({actor}), json::array({target})})},
            {"c", json::array({json::array(), json::array(), json::array(), json::array(), skills, json::array(),
                               json::array({-damage}), json::array(), json::array()})},
            {"l", round}};
}

// Losers fall in list order, since each winner's strike goes to the first one standing. Null means
// the side is beaten, which ends the loops of makeBattle.
Unit* firstLiving(std::vector<Unit>& units)
{
    for (Unit& unit : units) {
        if (unit.hp > 0) {
            return &unit;
        }
    }
    return nullptr;
}

long long totalHp(const std::vector<Unit>& units)
{
    long long total = 0;
    for (const Unit& unit : units) {
        total += std::max(0LL, unit.hp);
    }
    return total;
}

// The skill a card opens with: its first skill when the skill table has it.
std::string openingSkill(DesignTables& tables, const std::string& cardKey)
{
    const std::string skill = toText(member(member(tables.row("card.xml", "key", cardKey), "skills"), "skill1"));
    return !skill.empty() && tables.row("skill.xml", "key", skill).is_object() ? skill : std::string();
}

}  // namespace

long long sideStrength(const BattleSide& side)
{
    long long strength = 0;
    for (const Fighter& fighter : side.fighters) {
        strength += fighter.hp * (100 + fighter.attack + fighter.defence) / 100;
    }
    return strength;
}

BattleEnd makeBattle(const BattleSide& player, const BattleSide& opp, bool playerWins, int battleType,
                     DesignTables& tables)
{
    std::vector<Unit> ours = unitsOf(player, "a_");
    std::vector<Unit> theirs = unitsOf(opp, "b_");
    std::vector<Unit>& winners = playerWins ? ours : theirs;
    std::vector<Unit>& losers = playerWins ? theirs : ours;
    const BattleSide& winnerSide = playerWins ? player : opp;
    const BattleSide& loserSide = playerWins ? opp : player;

    json run = json::array();
    // With either side empty there are no strikes and the run stays empty, but the tallies and the
    // stars below are still worked out.
    if (!winners.empty() && !losers.empty()) {
        const int winnerCount = static_cast<int>(winners.size());
        const int loserCount = static_cast<int>(losers.size());
        // Enough rounds for at least one winner's strike per loser: 5 losers against 2 winners
        // need 3 rounds, which give 6 strikes.
        const int rounds = std::max(kFewestRounds, (loserCount + winnerCount - 1) / winnerCount);
        const double strengthShare =
            static_cast<double>(sideStrength(loserSide)) / static_cast<double>(std::max(1LL, sideStrength(winnerSide)));
        // Equal sides give 0.6, a loser half as strong 0.3, and one twice as strong 1.2, held to
        // 0.7.
        const double share = std::clamp(kLoserShare * strengthShare, kLeastLoserShare, kMostLoserShare);
        // Each loser strike takes its part of the share of its target's hit points.
        const int strikesPerTarget = rounds * std::max(1, (loserCount + winnerCount - 1) / winnerCount);
        int strikesLeft = rounds * winnerCount;
        const std::string leaderSkill =
            openingSkill(tables, winnerSide.fighters.empty() ? std::string() : winnerSide.fighters.front().key);
        for (int round = 1; round <= rounds && firstLiving(losers) != nullptr; ++round) {
            const std::size_t places = std::max(ours.size(), theirs.size());
            for (std::size_t i = 0; i < places && firstLiving(losers) != nullptr; ++i) {
                // Our unit at a place strikes before the enemy's at the same place, whichever side
                // wins. The check is repeated here so that no strike follows the last fall.
                for (int side = 0; side < 2 && firstLiving(losers) != nullptr; ++side) {
                    std::vector<Unit>& acting = side == 0 ? ours : theirs;
                    if (i >= acting.size() || acting[i].hp <= 0) {
                        continue;
                    }
                    Unit& actor = acting[i];
                    const bool winning = (side == 0) == playerWins;
                    if (winning) {
                        Unit* target = firstLiving(losers);
                        int living = 0;
                        for (const Unit& unit : losers) {
                            living += unit.hp > 0 ? 1 : 0;
                        }
                        // Every loser falls by the winners' last strike.
                        const long long quota = (totalHp(losers) + strikesLeft - 1) / std::max(1, strikesLeft);
                        // Once as many losers stand as strikes are left, each strike must fell one
                        // outright. Losers of 100, 10 and 10 against 2 winners meet 4 strikes: the
                        // first takes the quota of 120 / 4 = 30, then 3 strikes face 3 losers and
                        // take 70, 10 and 10.
                        const long long damage = living >= strikesLeft ? target->hp : std::min(target->hp, quota);
                        const bool opening = !actor.struck && actor.fighter->slot == winnerSide.leaderSlot;
                        run.push_back(step(actor.id, target->id, damage, round, opening ? leaderSkill : std::string()));
                        target->hp -= damage;
                        actor.struck = true;
                        --strikesLeft;
                    } else {
                        std::vector<Unit*> standing;
                        for (Unit& unit : winners) {
                            if (unit.hp > 0) {
                                standing.push_back(&unit);
                            }
                        }
                        Unit* target = standing[i % standing.size()];
                        // Based on the target's starting hit points, so its strikes weigh the same
                        // from first to last: 1000 hit points, a share of 0.6 and 2 strikes make
                        // 300 each.
                        const long long share_ = static_cast<long long>(
                            std::ceil(share * static_cast<double>(target->fighter->hp) / strikesPerTarget));
                        // The upper bound leaves the target at least 1 hit point; it can't be
                        // negative because standing holds only units above zero.
                        const long long damage = std::clamp(share_, 0LL, target->hp - 1);
                        run.push_back(step(actor.id, target->id, damage, round, std::string()));
                        target->hp -= damage;
                    }
                }
            }
        }
    }

    BattleEnd end;
    const int ourTroop = troopSize(tables, false);
    const int theirTroop = troopSize(tables, battleType == kSeaMonsterBattle);
    int lost = 0;
    long long ourHp = 0;
    long long ourStart = 0;
    for (const Unit& unit : ours) {
        // Covers a fighter whose maxHp is below its hp, such as one left at the default 0.
        const long long maxHp = std::max(unit.fighter->maxHp, unit.fighter->hp);
        lost += ourTroop - livingSoldiers(unit.hp, maxHp, ourTroop);
        ourHp += std::max(0LL, unit.hp);
        ourStart += unit.fighter->hp;
    }
    int kill = 0;
    for (const Unit& unit : theirs) {
        const long long maxHp = std::max(unit.fighter->maxHp, unit.fighter->hp);
        kill += theirTroop - livingSoldiers(unit.hp, maxHp, theirTroop);
        end.oppHpLeft += std::max(0LL, unit.hp);
    }
    if (playerWins) {
        // Stars by the hit points the line-up kept.
        const double kept = static_cast<double>(ourHp) / static_cast<double>(std::max(1LL, ourStart));
        // Keeping 700 of 1000 hit points gives 3 stars, 400 gives 2 and 100 gives 1.
        end.stars = kept >= 0.6 ? 3 : (kept >= 0.3 ? 2 : 1);
    }
    end.record = {{"base",
                   {{"player", sideJson(player)},
                    {"opp", sideJson(opp)},
                    {"run", run},
                    {"result",
                     {{"result", playerWins ? 1 : 0},
                      {"rank", end.stars},
                      {"kill", kill},
                      {"lost", lost},
                      {"add_exp", 0},
                      {"cards", json::array()}}},
                    {"awards", json::array()}}}};
    return end;
}

}  // namespace standin
