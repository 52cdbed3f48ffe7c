// The composition preview's rules on tables of cards and rows: equipment bonus, growth, a
// material's worth and copper, the level walk with its progress, and the stats at a level.
#include "screens/cards/CompositionPreview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "data/CardTables.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace composition_preview;

// Levels 1 to 5 start at 0, 100, 250, 450 and 700 experience.
JsonCore::Object levelTable()
{
    JsonCore::Object levels;
    const int starts[] = {0, 100, 250, 450, 700};
    for (int level = 1; level <= 5; ++level) {
        levels[std::to_string(level)] = JsonCore::Value(starts[level - 1]);
    }
    return levels;
}

JsonCore::Value card(int level, int exp)
{
    JsonCore::Value value;
    value["level"] = level;
    value["exp"] = exp;
    return value;
}

CardRow row(float modulus, int mergeExp = 0, int mergeCost = 0)
{
    CardRow value;
    value.key = "card_test";
    value.exp_modulus = modulus;
    value.merge_exp = mergeExp;
    value.merge_cost = mergeCost;
    return value;
}

// A target with values that make the factors easy to follow: might 100, leadership 50,
// wisdom 50, rank 1 (no rank term in attack and defence).
JsonCore::Value fighter(int level, int attack, int defence)
{
    JsonCore::Value value = card(level, 0);
    value["might"] = 100;
    value["leadership"] = 50;
    value["wisdom"] = 50;
    value["rank"] = 1;
    value["attack"] = attack;
    value["defence"] = defence;
    return value;
}

TEST(CompositionPreviewTest, TheModulusCountsByItsWholePartTowardZero)
{
    const struct {
        float modulus;
        int whole;
    } cases[] = {{1.0f, 1}, {1.9f, 1}, {1.5f, 1}, {2.0f, 2}, {0.5f, 0}, {-1.5f, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modulus);
        EXPECT_EQ(c.whole, wholeModulus(row(c.modulus)));
    }
    tide::test::LogCapture log;
    EXPECT_EQ(0, wholeModulus(row(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(0, wholeModulus(row(1e12f)));
    EXPECT_TRUE(log.contains("unusable exp_modulus")) << log.text();
}

TEST(CompositionPreviewTest, AMaterialGivesItsMergeExperienceAndAQuarterOfWhatItGathered)
{
    const JsonCore::Object levels = levelTable();
    const struct {
        const char* name;
        JsonCore::Value material;
        CardRow materialRow;
        float value;
    } cases[] = {
        // Level 1 with 40 experience: 100 + 0.25 x 40.
        {"level 1", card(1, 40), row(1.0f, 100), 110.0f},
        // Level 3 counts 250 once under a modulus of 1.5; the quarter stays fractional.
        {"modulus 1.5", card(3, 11), row(1.5f, 100), 100.0f + 0.25f * 261.0f},
        {"modulus 2", card(3, 11), row(2.0f, 100), 100.0f + 0.25f * 511.0f},
        // A level the table lacks counts 0.
        {"level 9", card(9, 8), row(1.0f, 0), 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.value, materialValue(c.material, c.materialRow, levels));
    }
}

TEST(CompositionPreviewTest, AMaterialCostsTheTwoLevelsTimesTheTargetsMergeCost)
{
    EXPECT_EQ((4 + 12) * 300, materialCopper(card(4, 0), 12, row(1.0f, 0, 300)));
    EXPECT_EQ(std::numeric_limits<int>::max(), materialCopper(card(2000000000, 0), 2000000000, row(1.0f, 0, 300)));
}

TEST(CompositionPreviewTest, EquippedItemsAddTheirEffectByProperty)
{
    JsonCore::Value target;
    target["equiped_items"]["1"] = 11;
    target["equiped_items"]["2"] = 12;
    target["equiped_items"]["3"] = 13;
    target["equiped_items"]["4"] = 0;
    target["equiped_items"]["5"] = 99;  // the player has no item 99
    JsonCore::Object items;
    items["11"]["property"] = "attack";
    items["11"]["effect"] = 30;
    items["12"]["property"] = "max_hp";
    items["12"]["effect"] = 200;
    items["13"]["property"] = "speed";  // counts for none of the three
    items["13"]["effect"] = 7;
    items["14"]["property"] = "defence";  // not worn
    items["14"]["effect"] = 50;

    const EquipmentBonus bonus = equipmentBonusOf(target, items);
    EXPECT_EQ(30, bonus.attack);
    EXPECT_EQ(0, bonus.defence);
    EXPECT_EQ(200, bonus.hitPoints);
    EXPECT_TRUE(items.find("99") == items.getEnd()) << "read without inserting";
}

TEST(CompositionPreviewTest, GrowthIsTheStatWithoutItsEquipmentPerPointOfItsFactor)
{
    // Level 10: attack factor 100/50 + 0.3 = 2.3, defence factor 50/50 + 0.2 = 1.2.
    EquipmentBonus bonus;
    bonus.attack = 30;
    bonus.defence = 12;
    const Growth growth = growthOf(fighter(10, 76, 48), bonus);
    EXPECT_FLOAT_EQ(46.0f / 2.3f, growth.attack);
    EXPECT_FLOAT_EQ(36.0f / 1.2f, growth.defence);

    // A factor of 0 derives no growth rather than dividing by it.
    JsonCore::Value flat = fighter(10, 76, 48);
    flat["might"] = 0;
    flat["rank"] = 0;
    flat["level"] = 10;  // 0 + 0.3 - 0.3
    tide::test::LogCapture log;
    EXPECT_FLOAT_EQ(0.0f, growthOf(flat, EquipmentBonus()).attack);
    EXPECT_TRUE(log.contains("attack factor is 0")) << log.text();
}

TEST(CompositionPreviewTest, TheLevelWalkStopsAtTheFirstThresholdNotPassed)
{
    const JsonCore::Object levels = levelTable();
    const struct {
        const char* name;
        JsonCore::Value target;
        float modulus;
        float gained;
        int maxLevel;
        int level;
        int percent;
    } cases[] = {
        // Level 2 with nothing gathered in it: 100 of the 150 to level 3.
        {"a few points", card(2, 0), 1.0f, 1.0f, 10, 2, 1},
        {"a third of the way", card(2, 0), 1.0f, 50.0f, 10, 2, 33},
        // 250 is exactly level 3's threshold: still level 2, full.
        {"on a threshold", card(2, 0), 1.0f, 150.0f, 10, 2, 100},
        {"just past it", card(2, 0), 1.0f, 151.0f, 10, 3, 1},
        // The fraction of the gain counts in the progress, not in the walk.
        {"rounded half up", card(2, 0), 1.0f, 75.0f, 10, 2, 50},
        {"two levels up", card(2, 0), 1.0f, 400.0f, 10, 4, 20},
        // Under a modulus of 2 the thresholds double: 200 + 400 = 600 is past 500, not 900.
        {"modulus 2", card(2, 0), 2.0f, 400.0f, 10, 3, 25},
        // The max level ends the walk, full, whatever lies beyond.
        {"at the max level", card(2, 0), 1.0f, 200.0f, 3, 3, 100},
        {"past the max level", card(2, 0), 1.0f, 5000.0f, 4, 4, 100},
        // Past the table's last level: its last level, full, never an unending walk.
        {"past the table", card(2, 0), 1.0f, 5000.0f, 20, 5, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LevelPreview preview = previewLevel(c.target, row(c.modulus), c.gained, c.maxLevel, levels);
        EXPECT_EQ(c.level, preview.level);
        EXPECT_EQ(c.percent, preview.percent);
    }
}

TEST(CompositionPreviewTest, AnEmptyTableOrANoughtModulusStillGivesAShowablePreview)
{
    const LevelPreview empty = previewLevel(card(3, 10), row(1.0f), 100.0f, 10, JsonCore::Object());
    EXPECT_EQ(0, empty.level);
    EXPECT_EQ(100, empty.percent);
    // A modulus under 1 counts every threshold as 0: the walk runs to the table's end.
    const LevelPreview nought = previewLevel(card(3, 10), row(0.5f), 100.0f, 10, levelTable());
    EXPECT_EQ(5, nought.level);
    EXPECT_EQ(100, nought.percent);
}

TEST(CompositionPreviewTest, TheTargetsOwnProgressRoundsHalfUpAndStaysWithinAHundred)
{
    const JsonCore::Object levels = levelTable();
    const struct {
        int level;
        int exp;
        int percent;
    } cases[] = {
        {2, 0, 0},     {2, 49, 33}, {2, 74, 49}, {2, 75, 50}, {4, 125, 50},  // level 4 spans 450 to 700
        {5, 10, 0},     // the last level has no next threshold: the span is 0
        {2, 700, 100},  // more than the table knows, clamped
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.exp));
        EXPECT_EQ(c.percent, ownProgress(card(c.level, c.exp), row(1.0f), levels));
    }
}

TEST(CompositionPreviewTest, PredictedStatsGrowFromTheGrowthAndHitPointsFromTheRow)
{
    EquipmentBonus bonus;
    bonus.attack = 30;
    bonus.defence = 12;
    bonus.hitPoints = 200;
    const JsonCore::Value target = fighter(10, 76, 48);
    const Growth growth = growthOf(target, bonus);
    CardRow targetRow = row(1.0f);
    targetRow.hp_basic = 500;
    targetRow.hp_add = 20;

    // At its own level the target's values come back.
    const Stats now = predictedStats(target, targetRow, growth, bonus, 10);
    EXPECT_EQ(76, shownValue(now.attack));
    EXPECT_EQ(48, shownValue(now.defence));

    // Level 12: attack 46/2.3 x 2.36 + 30, defence 36/1.2 x 1.24 + 12, hit points
    // (500 + 11 x 20) x (0.5 + 0.5 + 0.36 + 0.3) + 200.
    const Stats later = predictedStats(target, targetRow, growth, bonus, 12);
    EXPECT_NEAR(46.0 / 2.3 * 2.36 + 30, later.attack, 1e-3);
    EXPECT_NEAR(36.0 / 1.2 * 1.24 + 12, later.defence, 1e-3);
    EXPECT_NEAR(720.0 * 1.66 + 200, later.hitPoints, 1e-2);
    EXPECT_EQ(77, shownValue(later.attack));
    EXPECT_EQ(49, shownValue(later.defence));
    EXPECT_EQ(1395, shownValue(later.hitPoints));

    EXPECT_EQ(0, shownValue(std::numeric_limits<float>::infinity()));
    EXPECT_EQ(-3, shownValue(-3.7f));
}

TEST(CompositionPreviewTest, TheLevelTextMarksTheMaxLevelOnlyWhenTheLevelChanges)
{
    EXPECT_EQ("24(max)", previewLevelText(24, 20, 24, "(max)"));
    EXPECT_EQ("25(max)", previewLevelText(25, 20, 24, "(max)"));
    EXPECT_EQ("23", previewLevelText(23, 20, 24, "(max)"));
    EXPECT_EQ("24", previewLevelText(24, 24, 24, "(max)"));
}

}  // namespace
