#pragma once

#include <string>
#include <vector>

#include "json/JsonValue.h"

// The line-up's board as rules, apart from its drawing: the boxes a formation has and how many
// of them the player opened, the working line-up a formation starts with (the saved heroes on
// its open boxes, the leader first), and what dropping a hero on a box, between boxes or back
// to the card list does to it. No two heroes of one role stand on the board or in the affection
// slots together, and the leader never leaves the board. Reads the formation and card tables
// and the player record; draws nothing. Main thread.
class FormationRules {
public:
    static constexpr int kPlaces = 9;

    // A box of a formation: its place (1 to 9) and the level on its lock cover (-1 unknown).
    struct Box {
        int place;
        int level;
    };

    // What a hero dropped on a box came to.
    enum class Placing { Placed, NoOpenBox, LeaderStays, RoleTaken };
    // What a hero dropped back on the card list came to.
    enum class TakingOff { TakenOff, Empty, LeaderStays };

    // The formations the player opened (the record's line-ups: key -> its "unlock_count" ...).
    explicit FormationRules(const JsonCore::Object& openedFormations = JsonCore::Object());

    // The boxes of a formation, in order; places outside 1 to 9 are left out (logged).
    static std::vector<Box> boxesOf(const std::string& key);
    // The role of the player's card (0 when the player lacks it or its row).
    static int roleOfCard(int cardId);

    // Makes the formation current, its open boxes holding the saved heroes: the leader first
    // when only some of them fit, every saved hero in order when all do.
    void choose(const std::string& key);

    const std::string& formationKey() const { return m_key; }
    // The current formation is one the player has not opened.
    bool isLocked() const;
    const std::vector<Box>& boxes() const { return m_boxes; }
    // The current formation's open boxes: its "unlock_count", at most its boxes.
    int openBoxCount() const { return m_open; }
    // Place number text -> card id (0 empty), one member per open box.
    const JsonCore::Object& lineup() const { return m_lineup; }
    // The card on the open box at the place; 0 for an empty one or no open box.
    int cardAt(int place) const;
    // Whether the card stands on the board.
    bool stands(int cardId) const;

    // Puts the card on the open box at the place; replaced is the card it sent back (0 none).
    Placing placeCard(int place, int cardId, int& replaced);
    // Swaps the cards of two open boxes; false when either is not one.
    bool swap(int from, int to);
    // Sends the card on the box at the place back to the list; takenOff is that card.
    TakingOff takeOff(int place, int& takenOff);

    // The ids sent with every save: the card on each open box in box order (0 for an empty
    // one); empty for a locked formation.
    JsonCore::Array lineupParam() const;

private:
    bool hasOpenBox(int place) const;
    // Whether a hero of the role stands on the board (but for the card ignored) or in an
    // affection slot.
    bool roleTaken(int role, int ignoredCardId) const;

    JsonCore::Object m_opened;
    std::string m_key;
    std::vector<Box> m_boxes;
    int m_open = 0;
    JsonCore::Object m_lineup;
};
