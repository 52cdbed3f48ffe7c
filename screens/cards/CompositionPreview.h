#pragma once

#include <string>

#include "json/JsonValue.h"

struct CardRow;

// What feeding material cards into a target card would do, before anything is sent: the
// experience gained, the copper it costs, the level the target would reach with its progress
// in that level, and its attack, defence and hit points there. The server decides the real
// merge; these are the numbers the composition page shows. Plain functions over card objects
// (as the player record holds them), card rows and the card level table (level number as text
// to the experience gathered before that level); nothing here reads or writes anything else.
//
//     const EquipmentBonus bonus = equipmentBonusOf(target, playerRecord().items);
//     const Growth growth = growthOf(target, bonus);
//     float gained = 0;
//     gained += materialValue(material, materialRow, CardLevelupTable);
//     const LevelPreview preview = previewLevel(target, targetRow, gained, maxLevel, CardLevelupTable);
//
// Missing members and levels read as 0. Main thread or any: no state.
namespace composition_preview {

// The whole part of the row's "exp_modulus", truncated toward zero (1.9 gives 1).
int wholeModulus(const CardRow& row);
// A card's experience from level 1 on: wholeModulus(row) x levels[card "level"] + card "exp".
long long accumulatedExp(const JsonCore::Value& card, const CardRow& row, const JsonCore::Object& levels);

// The sums of the "effect" of the target's equipped items ("equiped_items" slots "1", "2" ...
// up to its number of entries) by their "property"; items the player lacks and other
// properties add nothing.
struct EquipmentBonus {
    int attack = 0;
    int defence = 0;
    int hitPoints = 0;
};
EquipmentBonus equipmentBonusOf(const JsonCore::Value& target, const JsonCore::Object& items);

// How much attack and defence the target gains per point of its attack and defence factors,
// from its current values without its equipment. A factor of 0 (no growth can be derived)
// gives 0, after a log line.
struct Growth {
    float attack = 0.0f;
    float defence = 0.0f;
};
Growth growthOf(const JsonCore::Value& target, const EquipmentBonus& bonus);

// The experience one material gives: its row's "merge_exp" plus a quarter of its accumulated
// experience.
float materialValue(const JsonCore::Value& material, const CardRow& materialRow, const JsonCore::Object& levels);
// The copper one material costs: (its level + the target's level) x the target row's
// "merge_cost".
int materialCopper(const JsonCore::Value& material, int targetLevel, const CardRow& targetRow);

// The level the target reaches with gainedExp more experience, and the progress in it, for a
// target that may not pass maxLevel.
struct LevelPreview {
    // Never above maxLevel nor past the table's last level.
    int level = 0;
    // 0 to 100; 100 once the max level is reached or the table has no level beyond.
    int percent = 0;
};
LevelPreview previewLevel(const JsonCore::Value& target, const CardRow& targetRow, float gainedExp, int maxLevel,
                          const JsonCore::Object& levels);
// The target's own progress in its level, 0 to 100.
int ownProgress(const JsonCore::Value& target, const CardRow& targetRow, const JsonCore::Object& levels);

// The target's values at another level: attack and defence through its growth, hit points from
// its row's base values.
struct Stats {
    float attack = 0.0f;
    float defence = 0.0f;
    float hitPoints = 0.0f;
};
Stats predictedStats(const JsonCore::Value& target, const CardRow& targetRow, const Growth& growth,
                     const EquipmentBonus& bonus, int level);
// A value as the page shows it: truncated toward zero, kept in the int range.
int shownValue(float value);

// The preview level as text: the level, followed by maxSuffix when it differs from the current
// level and has reached the max level.
std::string previewLevelText(int previewLevel, int currentLevel, int maxLevel, const std::string& maxSuffix);

}  // namespace composition_preview
