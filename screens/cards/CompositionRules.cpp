/*
 * Decides which cards may serve as material and keeps the ones chosen. poolOf filters and orders
 * the candidates, quickChoices ranks them for automatic filling, and put and take change three
 * parallel arrays that share a slot index. An id of -1 marks an empty slot. Totals and the id list
 * are worked out from the occupied slots at each call, so there is no running sum to keep in step.
 */
#include "screens/cards/CompositionRules.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kMaterialHeroType = 1;
constexpr int kMaterialExperienceType = 3;
// Heroes of this quality or better are worth a second thought as material.
constexpr int kMaterialValuableQuality = 4;

bool isMaterialSlot(int slot)
{
    return slot >= 0 && slot < CompositionRules::kSlotCount;
}

}  // namespace

JsonCore::Array CompositionRules::poolOf(const JsonCore::Object& cards, int targetId)
{
    JsonCore::Array experience;
    JsonCore::Array heroes;
    for (auto it = cards.getBegin(); it != cards.getEnd(); ++it) {
        const RecordView card(it->second);
        const int type = card["type"].asInt();
        if ((type != kMaterialHeroType && type != kMaterialExperienceType) || card["status"].asInt() != 0 ||
            card["lock"].asInt() != 0 || card["is_superior"].asInt() != 0 || card["id"].asInt() == targetId) {
            continue;
        }
        (type == kMaterialExperienceType ? experience : heroes).pushBack(it->second);
    }
    // Two lists put experience cards first without a sort, and each group keeps the order of the
    // card object.
    for (auto it = heroes.getBegin(); it != heroes.getEnd(); ++it) {
        experience.pushBack(*it);
    }
    return experience;
}

std::vector<int> CompositionRules::quickChoices(const JsonCore::Array& pool)
{
    // Sorts a copy, leaving the pool's indexes valid. Level decides before quality, and the stable
    // sort keeps full ties in pool order.
    std::vector<JsonCore::Value> byLevel(pool.getBegin(), pool.getEnd());
    std::stable_sort(byLevel.begin(), byLevel.end(), [](const JsonCore::Value& a, const JsonCore::Value& b) {
        const RecordView first(a);
        const RecordView second(b);
        if (first["level"].asInt() != second["level"].asInt()) {
            return first["level"].asInt() < second["level"].asInt();
        }
        return first["quality"].asInt() < second["quality"].asInt();
    });
    std::vector<int> ids;
    for (const JsonCore::Value& value : byLevel) {
        const RecordView card(value);
        // Experience cards pass at any quality, heroes only below the valuable one. The list is
        // not cut to the slot count, so it can hold more ids than fit.
        if (card["quality"].asInt() < kMaterialValuableQuality || card["type"].asInt() == kMaterialExperienceType) {
            ids.push_back(card["id"].asInt());
        }
    }
    return ids;
}

bool CompositionRules::isValuable(const CardRow* row)
{
    return row != nullptr && row->type == kMaterialHeroType && row->quality >= kMaterialValuableQuality;
}

CompositionRules::Gains CompositionRules::gainsOf(const RecordView& before, const RecordView& after)
{
    Gains gains;
    // A stat that dropped gives a negative gain; nothing is clamped here.
    gains.levels = after["level"].asInt() - before["level"].asInt();
    gains.attack = after["attack"].asInt() - before["attack"].asInt();
    gains.defence = after["defence"].asInt() - before["defence"].asInt();
    gains.hitPoints = after["max_hp"].asInt() - before["max_hp"].asInt();
    return gains;
}

int CompositionRules::at(int slot) const
{
    // A slot out of range reads the same as an empty one.
    return isMaterialSlot(slot) ? m_cards[slot] : -1;
}

int CompositionRules::firstEmptySlot() const
{
    const auto empty = std::find(std::begin(m_cards), std::end(m_cards), -1);
    return empty != std::end(m_cards) ? static_cast<int>(empty - std::begin(m_cards)) : -1;
}

bool CompositionRules::holds(int cardId) const
{
    // Needs a real card id: -1 would match any empty slot.
    return std::find(std::begin(m_cards), std::end(m_cards), cardId) != std::end(m_cards);
}

bool CompositionRules::any() const
{
    return std::any_of(std::begin(m_cards), std::end(m_cards), [](int cardId) { return cardId >= 0; });
}

void CompositionRules::put(int slot, int cardId, float experience, int copper)
{
    if (!isMaterialSlot(slot)) {
        return;
    }
    // An occupied slot is overwritten and a duplicate id accepted; firstEmptySlot and holds are
    // there to ask beforehand.
    m_cards[slot] = cardId;
    m_experience[slot] = experience;
    m_copper[slot] = copper;
}

int CompositionRules::take(int slot)
{
    if (!isMaterialSlot(slot)) {
        return -1;
    }
    const int cardId = m_cards[slot];
    // Later slots do not move up, so the gap is the next one firstEmptySlot can return.
    m_cards[slot] = -1;
    m_experience[slot] = 0.0f;
    m_copper[slot] = 0;
    return cardId;
}

float CompositionRules::gainedExp() const
{
    // Summed as double and narrowed once, which avoids a float rounding at each slot.
    double gained = 0.0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (m_cards[slot] >= 0) {
            gained += m_experience[slot];
        }
    }
    return static_cast<float>(gained);
}

int CompositionRules::copperCost() const
{
    long long cost = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (m_cards[slot] >= 0) {
            cost += m_copper[slot];
        }
    }
    // The 64-bit sum can pass the int range when several slots are costly, so it is capped before
    // narrowing.
    return static_cast<int>(std::min<long long>(cost, std::numeric_limits<int>::max()));
}

JsonCore::Array CompositionRules::materialIds() const
{
    JsonCore::Array ids;
    // Gaps are skipped: slots holding 5, -1 and 9 give the ids 5 and 9.
    for (int cardId : m_cards) {
        if (cardId >= 0) {
            ids.pushBack(JsonCore::Value(cardId));
        }
    }
    return ids;
}
