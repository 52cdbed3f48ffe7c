/*
 * Decides things for the line-up screen from the records handed in. heroCards copies the heroes
 * out of the player's cards, and that list is what indexOfCard, markStanding and formationGuideDue
 * work on. In a line-up array an id of 0 marks an empty box, which the counts and loops here rely
 * on. Apart from markStanding, which writes "status" in the caller's array, the functions change
 * nothing they are given.
 */
#include "screens/heroes/LineupRules.h"

#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"

namespace lineup_rules {

namespace {

constexpr int kListHeroType = 1;
constexpr int kListLineupStatus = 2;
constexpr char kGuideFormationKey[] = "01_shi_zi_zhen";
constexpr int kGuideFormationMinBoxes = 2;

std::string keyOfCard(const PlayerRecord& player, int cardId)
{
    return RecordView(player.cards)[std::to_string(cardId)]["key"].asText();
}

}  // namespace

JsonCore::Array heroCards(const JsonCore::Object& cards)
{
    JsonCore::Array heroes;
    for (auto it = cards.getBegin(); it != cards.getEnd(); ++it) {
        if (RecordView(it->second)["type"].asInt() == kListHeroType) {
            heroes.pushBack(it->second);
        }
    }
    return heroes;
}

int indexOfCard(const JsonCore::Array& cards, int cardId)
{
    for (unsigned i = 0; i < cards.getSize(); ++i) {
        if (RecordView(cards).at(i)["id"].asInt() == cardId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

float nameFontSize(const std::string& name)
{
    const std::size_t bytes = name.size();
    // A remainder of two bytes counts as one more character, a remainder of one as none: 20 bytes
    // give 6 + 1 = 7 and size 25, 19 bytes give 6 and size 30.
    const std::size_t length = bytes / 3 + (bytes % 3) / 2;
    if (length < 7) {
        return 30;
    }
    if (length == 7) {
        return 25;
    }
    return length <= 9 ? 20 : 15;
}

std::vector<std::string> formationOrder(const JsonCore::Object& formations, const JsonCore::Object& opened,
                                        const std::string& current)
{
    std::vector<std::string> order;
    if (formations.find(current) != formations.getEnd()) {
        order.push_back(current);
    }
    std::vector<std::string> unlocked;
    std::vector<std::string> locked;
    for (auto it = formations.getBegin(); it != formations.getEnd(); ++it) {
        if (it->first == current) {
            continue;
        }
        if (opened.find(it->first) != opened.getEnd()) {
            // Inserting at the front turns the table order round. For a table a, b, c, d with b
            // current and a and c opened, the column is b, c, a, d.
            unlocked.insert(unlocked.begin(), it->first);
        } else {
            locked.push_back(it->first);
        }
    }
    order.insert(order.end(), unlocked.begin(), unlocked.end());
    order.insert(order.end(), locked.begin(), locked.end());
    return order;
}

bool anyHeroPlaced(const JsonCore::Array& lineupParam)
{
    for (unsigned i = 0; i < lineupParam.getSize(); ++i) {
        if (RecordView(lineupParam).at(i).asInt() != 0) {
            return true;
        }
    }
    return false;
}

AfterSave afterNothingSaved(bool refresh)
{
    return refresh ? AfterSave::Stay : AfterSave::Close;
}

AfterSave afterSaveReply(bool accepted, bool fromButton, bool refresh)
{
    // Tested first, so that an accepted save made for a refresh does not close the screen.
    if (refresh) {
        return AfterSave::Stay;
    }
    return accepted || !fromButton ? AfterSave::Close : AfterSave::Stay;
}

void markStanding(JsonCore::Array& cards, const JsonCore::Array& lineupParam)
{
    for (unsigned i = 0; i < cards.getSize(); ++i) {
        JsonCore::Value& card = cards[i];
        const int id = RecordView(card)["id"].asInt();
        if (RecordView(card)["status"].asInt() == kListLineupStatus) {
            card["status"] = JsonCore::Value(0);
        }
        // Runs after the old mark is cleared, so a card still in the line-up gets its 2 back. The
        // id != 0 test keeps a card whose id reads 0 from matching the empty boxes.
        for (unsigned j = 0; j < lineupParam.getSize(); ++j) {
            if (id != 0 && RecordView(lineupParam).at(j).asInt() == id) {
                card["status"] = JsonCore::Value(kListLineupStatus);
            }
        }
    }
}

bool affectionHintShown(const PlayerRecord& player, int loveUnlockLevel, bool lineupGuidesUnfinished)
{
    bool freeSlot = false;
    const RecordView friendship = RecordView(player.modules)["friendship"];
    for (auto it = friendship.asObject().getBegin(); it != friendship.asObject().getEnd(); ++it) {
        const RecordView slot(it->second);
        freeSlot = freeSlot || (slot["is_unlock"].asInt() == 1 && slot["card_id"].asInt() == 0);
    }
    const int heroes = static_cast<int>(heroCards(player.cards).getSize());
    const int unlocked = RecordView(player.lineups)[player.baseLineupKey]["unlock_count"].asInt();
    // The comparison is strict: six heroes with five open boxes can show the hint, five heroes
    // with five cannot.
    return !lineupGuidesUnfinished && player.level >= loveUnlockLevel && freeSlot && heroes > unlocked;
}

bool formationGuideDue(const PlayerRecord& player, const JsonCore::Array& cards)
{
    if (player.baseLineupKey != kGuideFormationKey ||
        RecordView(player.lineups)[player.baseLineupKey]["unlock_count"].asInt() <= kGuideFormationMinBoxes) {
        return false;
    }
    const RecordView base(player.baseLineupInfo);
    int filled = 0;
    for (unsigned i = 0; i < base.size(); ++i) {
        filled += base.at(i).asInt() != 0 ? 1 : 0;
    }
    if (cards.getSize() == 0 || filled >= static_cast<int>(cards.getSize())) {
        return false;
    }
    const std::string firstKey = RecordView(cards).at(0)["key"].asText();
    // Stops at the first empty box, though filled counts past it: for 7, 0, 9 filled is 2 and just
    // card 7 is compared. The comparison is by key, not id, so another card with the same key
    // counts as standing.
    for (unsigned i = 0; i < base.size() && base.at(i).asInt() != 0; ++i) {
        if (keyOfCard(player, base.at(i).asInt()) == firstKey) {
            return false;
        }
    }
    return true;
}

}  // namespace lineup_rules
