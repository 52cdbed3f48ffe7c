/*
 * Works out the numbers shown before a merge, as stateless arithmetic over card objects, rows and
 * the level table. Experience is handled as one total: accumulatedExp builds it from a card's
 * level and leftover experience, and previewLevel and ownProgress walk the table's thresholds to
 * turn a total back into a level or a percentage. Stats go through a factor: growthOf divides the
 * present values, less equipment, by the factor at the current level, and predictedStats
 * multiplies by the same factor at another level, so both need the same bonus.
 */
#include "screens/cards/CompositionPreview.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "shell/kit/RecordView.h"

namespace composition_preview {

namespace {

// The experience gathered before the level (0 for a level the table lacks).
long long levelStart(const JsonCore::Object& levels, long long level)
{
    return RecordView(levels)[std::to_string(level)].asInt();
}

int percentOf(double part, double span)
{
    // Written as a negation so that a NaN span also ends here, along with zero and negative ones.
    if (!(span > 0.0)) {
        return 0;
    }
    // The added half makes the cast round to nearest: 2 of 3 gives 67.17, shown as 67.
    const double percent = part / span * 100.0 + 0.5;
    return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}

// Might 100, rank 2 and level 10 give 2.0 + 0.3 + 0.3 = 2.6. growthOf divides by this and
// predictedStats multiplies by it, so one formula must serve both.
double attackFactor(const RecordView& card, int level)
{
    return card["might"].asInt() / 50.0 + level * 0.03 + (card["rank"].asInt() - 1) * 0.3;
}

double defenceFactor(const RecordView& card, int level)
{
    return card["leadership"].asInt() / 50.0 + level * 0.02 + (card["rank"].asInt() - 1) * 0.2;
}

float growthPer(double gain, double factor, const char* what)
{
    // A factor this close to 0 would only blow the preview up.
    if (std::fabs(factor) < 1e-9) {
        tide::logMessage("composition preview: the target's %s factor is 0; no %s growth", what, what);
        return 0.0f;
    }
    return static_cast<float>(gain / factor);
}

}  // namespace

int wholeModulus(const CardRow& row)
{
    const float modulus = row.exp_modulus;
    // NaN and infinity have to be caught before the cast, since converting them to int is
    // undefined.
    if (!std::isfinite(modulus) || std::fabs(modulus) > static_cast<float>(std::numeric_limits<int>::max())) {
        tide::logMessage("composition preview: card '%s' has an unusable exp_modulus; read as 0", row.key.c_str());
        return 0;
    }
    return static_cast<int>(modulus);
}

long long accumulatedExp(const JsonCore::Value& card, const CardRow& row, const JsonCore::Object& levels)
{
    const RecordView view(card);
    // Widened first so that the product is formed in 64 bits. Modulus 2, a level start of 300 and
    // 50 leftover experience give 650.
    return static_cast<long long>(wholeModulus(row)) * levelStart(levels, view["level"].asInt()) + view["exp"].asInt();
}

EquipmentBonus equipmentBonusOf(const JsonCore::Value& target, const JsonCore::Object& items)
{
    EquipmentBonus bonus;
    const RecordView equipped = RecordView(target)["equiped_items"];
    const RecordView owned(items);
    for (unsigned slot = 1; slot <= equipped.size(); ++slot) {
        const int itemId = equipped[std::to_string(slot)].asInt();
        const RecordView item = owned[std::to_string(itemId)];
        if (item.isNull()) {
            continue;
        }
        const std::string property = item["property"].asText();
        const int effect = item["effect"].asInt();
        if (property == "attack") {
            bonus.attack += effect;
        } else if (property == "defence") {
            bonus.defence += effect;
        } else if (property == "max_hp") {
            bonus.hitPoints += effect;
        }
    }
    return bonus;
}

Growth growthOf(const JsonCore::Value& target, const EquipmentBonus& bonus)
{
    const RecordView card(target);
    const int level = card["level"].asInt();
    Growth growth;
    // Equipment comes off first because it does not grow with the level: attack 150 with a bonus
    // of 20 and a factor of 2.6 gives a growth of 50. predictedStats adds the bonus back.
    growth.attack =
        growthPer(static_cast<double>(card["attack"].asInt()) - bonus.attack, attackFactor(card, level), "attack");
    growth.defence =
        growthPer(static_cast<double>(card["defence"].asInt()) - bonus.defence, defenceFactor(card, level), "defence");
    return growth;
}

float materialValue(const JsonCore::Value& material, const CardRow& materialRow, const JsonCore::Object& levels)
{
    // A merge_exp of 100 and 650 accumulated give 262.5; the fraction is kept so that several
    // materials can add up their quarters.
    return static_cast<float>(materialRow.merge_exp +
                              0.25 * static_cast<double>(accumulatedExp(material, materialRow, levels)));
}

int materialCopper(const JsonCore::Value& material, int targetLevel, const CardRow& targetRow)
{
    const long long cost =
        (static_cast<long long>(RecordView(material)["level"].asInt()) + targetLevel) * targetRow.merge_cost;
    return static_cast<int>(
        std::clamp<long long>(cost, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

LevelPreview previewLevel(const JsonCore::Value& target, const CardRow& targetRow, float gainedExp, int maxLevel,
                          const JsonCore::Object& levels)
{
    const long long modulus = wholeModulus(targetRow);
    const float total = static_cast<float>(accumulatedExp(target, targetRow, levels)) + gainedExp;
    // Whole points alone count toward a level: 300.75 does not pass a threshold of 300. The
    // percentage below still uses the untruncated total.
    const double reached = std::trunc(static_cast<double>(total));
    const int tableLevels = static_cast<int>(levels.getSize());

    // The last level whose threshold the total passes; the walk stops at the first threshold
    // it does not pass, at the max level, or at the end of the table.
    int candidate = 0;
    // Tells a walk halted by a threshold from one that ran out of levels; in the latter case next
    // was never set and cannot serve as the end of a span.
    bool stopped = false;
    long long next = 0;
    // With modulus 1, starts 0, 100 and 300 and a total of 150, levels 1 and 2 pass and level 3
    // stops the walk: level 2 at 50 of 200, 25 percent. The comparison is strict, so a total of
    // exactly 100 stays at level 1 with 100 percent.
    for (int level = 1; level <= tableLevels && candidate < maxLevel; ++level) {
        const long long threshold = modulus * levelStart(levels, level);
        if (reached > static_cast<double>(threshold)) {
            candidate = level;
        } else {
            next = threshold;
            stopped = true;
            break;
        }
    }

    LevelPreview preview;
    preview.level = std::max(0, std::min(candidate, maxLevel));
    if (candidate >= maxLevel || !stopped) {
        preview.percent = 100;
        return preview;
    }
    const auto start = static_cast<float>(modulus * levelStart(levels, preview.level));
    preview.percent = percentOf(static_cast<double>(total - start), static_cast<double>(next) - start);
    return preview;
}

int ownProgress(const JsonCore::Value& target, const CardRow& targetRow, const JsonCore::Object& levels)
{
    const long long modulus = wholeModulus(targetRow);
    const long long accumulated = accumulatedExp(target, targetRow, levels);
    const int tableLevels = static_cast<int>(levels.getSize());
    int level = 1;
    // Finds the end of the span, while its start comes from the card's own level. Without the
    // table bound, a missing level would read as 0 and a positive total would pass it forever. A
    // card with no leftover experience stops at its own start, and the empty span gives 0 percent.
    while (accumulated > modulus * levelStart(levels, level) && level < tableLevels) {
        ++level;
    }
    const long long next = modulus * levelStart(levels, level);
    const long long start = modulus * levelStart(levels, RecordView(target)["level"].asInt());
    return percentOf(static_cast<double>(accumulated - start), static_cast<double>(next - start));
}

Stats predictedStats(const JsonCore::Value& target, const CardRow& targetRow, const Growth& growth,
                     const EquipmentBonus& bonus, int level)
{
    const RecordView card(target);
    Stats stats;
    stats.attack = static_cast<float>(growth.attack * attackFactor(card, level) + bonus.attack);
    stats.defence = static_cast<float>(growth.defence * defenceFactor(card, level) + bonus.defence);
    // Hit points come from the row, not from a growth: hp_basic 100, hp_add 10 and level 11 give a
    // base of 200. Leadership 50, wisdom 50 and rank 1 make the factor 1.63, so 326 before
    // equipment.
    const double base = targetRow.hp_basic + static_cast<double>(level - 1) * targetRow.hp_add;
    const double factor =
        card["leadership"].asInt() / 100.0 + card["wisdom"].asInt() / 100.0 + level * 0.03 + card["rank"].asInt() * 0.3;
    stats.hitPoints = static_cast<float>(base * factor + bonus.hitPoints);
    return stats;
}

int shownValue(float value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    const double truncated = std::trunc(static_cast<double>(value));
    // Clamped as a double, which holds both int limits exactly, so the cast stays in range.
    return static_cast<int>(std::clamp(truncated, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

std::string previewLevelText(int previewLevel, int currentLevel, int maxLevel, const std::string& maxSuffix)
{
    std::string text = std::to_string(previewLevel);
    // Going from 59 to a maximum of 60 gets the suffix; a target already at 60 shows the plain
    // number.
    if (previewLevel != currentLevel && previewLevel >= maxLevel) {
        text += maxSuffix;
    }
    return text;
}

}  // namespace composition_preview
