#pragma once

#include <string>

#include "engine/core/TDNode.h"
#include "json/JsonValue.h"
#include "tests/screens/cards/CardsTestSupport.h"

namespace cards_test {

// The tower's player: tower level, VIP, mana and its ceiling, cash, and the rite's module
// ("get_mana": status, seconds left, option index; index -1 leaves it out).
struct TowerPlayer {
    int towerLevel = 2;
    int vip = 0;
    int mana = 100;
    int maxMana = 200;
    int cash = 100;
    int status = 0;
    int cd = 0;
    int index = -1;
    int renewalIn = 0;
    int cards = 0;
    int maxCards = 80;
};

// The design tables of the tower's two screens as the tests read them: four hour options
// (levels 1, 1, 2, 3; VIP 0, 0, 0, 2) with yields per tower level, and exchange groups "1"
// (3 rows), "2" (2 rows) and "3" (4 rows) of card_a .. card_i.
void installTowerTables();

// The first child of the parent of that class; null when none.
template <class T>
T* findChild(tide::TDNode* parent)
{
    if (parent == nullptr || parent->getChildren() == nullptr) {
        return nullptr;
    }
    for (tide::TDObject* child : *parent->getChildren()) {
        if (auto* typed = dynamic_cast<T*>(child)) {
            return typed;
        }
    }
    return nullptr;
}

void clearTowerTables();
void installTowerPlayer(const TowerPlayer& player);

}  // namespace cards_test
