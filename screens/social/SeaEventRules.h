#pragma once

#include <string>

#include "json/JsonValue.h"

// The rules of the sea events (the friends' sea monsters, the fight on one, the encounter shop
// and the superior) that need no screen: what the screens compute from the record and the
// tables before they show or send it.
namespace sea_rules {

// Who opened the fight screen: the chapter interface (the player's own monster) or the
// friends screen's sea-monster tab.
constexpr int kOpenedByChapter = 0;
constexpr int kOpenedByFriends = 1;

// The width of a hit-point bar of full width `width`: the share of hp in maxHp, in floating
// point. A monster without hit points (maxHp 0 or below) shows an empty bar; hp beyond the
// range shows an empty or a full one.
float hpBarWidth(float width, int hp, int maxHp);

// The battle's way back after a fight on a sea monster ("parent_layer"): to the chapter, or to
// the city's friends screen ("frient_layer", as the battle reads it). Empty for another opener.
std::string parentLayerOf(int opener);

// A friend's monster as its kept entry tells it: "monster_alive" non-zero, zero, or neither
// (not an integer: the row shows no state).
enum class MonsterState { Alive, Gone, Unknown };
MonsterState monsterStateOf(const JsonCore::Value& entry);

// The request a monster row's button sends: "monster.get_monster" [uid] for a living monster,
// "monster.gain_rank_award" [raward_id] for one gone; no name (no button) for an entry whose
// state or id the reply did not give.
struct MonsterRequest {
    std::string name;
    JsonCore::Array params;
};
MonsterRequest monsterRequestOf(const JsonCore::Value& entry);

// The rank awards waiting at the head of the monster list: the monsters no longer alive before
// the first living one (or one of no state).
int waitingRankAwards(const JsonCore::Array& monsters);

// A goods description as the shop row shows it: a text of more than 30 bytes gets one line
// break after its 16th UTF-8 character, unless it ends there or only one byte follows; in a text
// of words and spaces the break falls after the space that ends the last whole word.
std::string wrapGoodsDescription(const std::string& text);

// An encounter's list entry is an object of one member, key -> status: its key ("" for an
// entry of another shape) and whether the shop's goods of that entry is sold.
std::string entryKeyOf(const JsonCore::Value& entry);
bool isSoldEntry(const JsonCore::Value& entry);

// Whether closing the shop asks the chapter for a new encounter list: a shop just met, or
// one whose goods are all sold.
bool shopCloseAsksForList(bool justMet, int boughtCount, int goodsCount);

// The experience a superior's thanks brought: the row's "exp_1" for a thanks (1), "exp_2"
// for a heavy thanks.
int thanksExperience(const JsonCore::Value& levelRow, int thanks);

}  // namespace sea_rules
