#pragma once

#include <map>
#include <string>
#include <vector>

namespace tide::test {

// The design tables a battle reads, written as their XML files from readable rows (only the
// fields the battle uses; the loaders read the others as empty).

struct CardSpec {
    std::string key;
    std::string nameKey;
    std::string picSmall;
    int quality = 1;
    int rank = 1;       // as the file writes it: the table keeps it one lower
    int hp = 0;         // "hp_basic"
    std::string troop;  // "troop_default"
};
std::string cardTableXml(const std::vector<CardSpec>& cards);

struct TroopSpec {
    std::string key;
    int type1 = 1;  // below 3: melee
    std::string sprites;
    std::string hanims;
    std::string scale;  // as the file writes it; "" for none
    std::string attackSound;
    std::string unattackSound;
    std::string dieSound;
};
std::string troopTableXml(const std::vector<TroopSpec>& troops);

struct SkillSpec {
    std::string key;
    std::string nameKey;
    std::string sound = "0";
    std::string effectType;  // "normal", "special", "nothing" or anything else
    std::string efa = "0";
    std::string efb = "0";
    std::string efc = "0";
};
std::string skillTableXml(const std::vector<SkillSpec>& skills);

struct EffectSpec {
    std::string id;
    std::string spr;
    std::string ani;
    std::string type = "0";  // "1": full screen
    std::string sound = "0";
};
// fights: the default attack effect's id per troop "type1", from type 0.
std::string effectTableXml(const std::vector<std::string>& fights, const std::vector<EffectSpec>& effects);

struct FormationSpec {
    std::string id;
    int num = 0;
    std::string scale;
    std::string xs;  // comma-separated offsets, as the file writes them
    std::string ys;
};
// With battlefield measures for phone and pad that put both sides on the screen.
std::string unitTableXml(const std::string& defaultId, const std::vector<FormationSpec>& formations);

struct SpeedSpec {
    int index = 1;
    int rate = 1;
    int unlockLevel = 1;
};
std::string fightSpeedTableXml(const std::vector<SpeedSpec>& speeds);

// The turn limits by their config member ("mission_turns" ...) and the boss missions' icon types.
std::string configTableXml(const std::map<std::string, std::string>& turns, const std::string& bossMusic);

}  // namespace tide::test
