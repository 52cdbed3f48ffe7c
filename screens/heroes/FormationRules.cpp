/*
 * Keeps the working line-up as a map from place to card id and applies the board's rules to it.
 * choose() must come first: it reads the formation's boxes, works out how many are open and fills
 * exactly those from the saved line-up. From then on a member in m_lineup means "this box is
 * open", even when its card is 0, and the placing, swapping and taking-off methods rely on that.
 * lineupParam() finally turns the map back into a list in box order.
 */
#include "screens/heroes/FormationRules.h"

#include <algorithm>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/JobTables.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"

FormationRules::FormationRules(const JsonCore::Object& openedFormations) : m_opened(openedFormations) {}

std::vector<FormationRules::Box> FormationRules::boxesOf(const std::string& key)
{
    std::vector<Box> boxes;
    const RecordView formation = RecordView(FormationTable)[key];
    const RecordView places = formation["formbox"];
    const RecordView levels = formation["unlocklevel"];
    // The index runs over both lists, so leaving out a bad place does not shift the levels: places
    // 2, 11, 5 with levels 1, 10, 20 give the boxes (2, 1) and (5, 20).
    for (unsigned i = 0; i < places.size(); ++i) {
        const int place = places.at(i).asInt();
        if (place < 1 || place > kPlaces) {
            tide::logMessage("line-up: formation %s names place %d; left out", key.c_str(), place);
            continue;
        }
        boxes.push_back(Box{place, i < levels.size() ? levels.at(i).asInt() : -1});
    }
    return boxes;
}

int FormationRules::roleOfCard(int cardId)
{
    const std::string key = RecordView(playerRecord().cards)[std::to_string(cardId)]["key"].asText();
    if (key.empty()) {
        return 0;
    }
    const CardRow* row = CardTable.find(key);
    return row != nullptr ? row->role : 0;
}

void FormationRules::choose(const std::string& key)
{
    m_key = key;
    m_boxes = boxesOf(key);
    // The upper limit keeps later indexing of m_boxes in range: a count of 7 for a formation of 5
    // boxes opens 5.
    m_open = std::clamp(RecordView(m_opened)[key]["unlock_count"].asInt(), 0, static_cast<int>(m_boxes.size()));

    const PlayerRecord& player = playerRecord();
    const RecordView saved(player.baseLineupInfo);
    const int n = static_cast<int>(saved.size());
    std::vector<int> ids;
    // Fewer open boxes than saved entries: the leader is put in first so that he cannot be cut
    // off. With 3 open boxes, leader 2 and saved ids 5, 9, 2, 7 the result is 2, 5, 9.
    if (m_open > 0 && m_open < n) {
        ids.push_back(player.mainCardId);
        for (int i = 0; i < n && static_cast<int>(ids.size()) < m_open; ++i) {
            const int id = saved.at(static_cast<unsigned>(i)).asInt();
            if (id != player.mainCardId) {
                ids.push_back(id);
            }
        }
    } else if (m_open >= n && m_open > 0) {
        for (int i = 0; i < n; ++i) {
            ids.push_back(saved.at(static_cast<unsigned>(i)).asInt());
        }
    }
    m_lineup = JsonCore::Object();
    // Each open box gets a member, with 0 once the ids run out; hasOpenBox() depends on that.
    for (int j = 0; j < m_open; ++j) {
        const int id = j < static_cast<int>(ids.size()) ? ids[static_cast<unsigned>(j)] : 0;
        m_lineup[std::to_string(m_boxes[static_cast<unsigned>(j)].place)] = JsonCore::Value(id);
    }
}

bool FormationRules::isLocked() const
{
    return !m_key.empty() && m_opened.find(m_key) == m_opened.getEnd();
}

bool FormationRules::hasOpenBox(int place) const
{
    return m_lineup.find(std::to_string(place)) != m_lineup.getEnd();
}

int FormationRules::cardAt(int place) const
{
    return RecordView(m_lineup)[std::to_string(place)].asInt();
}

bool FormationRules::stands(int cardId) const
{
    // Empty boxes hold 0, so without this check card 0 would be found standing on them.
    if (cardId <= 0) {
        return false;
    }
    for (auto it = m_lineup.getBegin(); it != m_lineup.getEnd(); ++it) {
        if (RecordView(it->second).asInt() == cardId) {
            return true;
        }
    }
    return false;
}

bool FormationRules::roleTaken(int role, int ignoredCardId) const
{
    for (auto it = m_lineup.getBegin(); it != m_lineup.getEnd(); ++it) {
        const int id = RecordView(it->second).asInt();
        if (id > 0 && id != ignoredCardId && roleOfCard(id) == role) {
            return true;
        }
    }
    const RecordView friendship = RecordView(playerRecord().modules)["friendship"];
    for (auto it = friendship.asObject().getBegin(); it != friendship.asObject().getEnd(); ++it) {
        const int id = RecordView(it->second)["card_id"].asInt();
        if (id > 0 && roleOfCard(id) == role) {
            return true;
        }
    }
    return false;
}

FormationRules::Placing FormationRules::placeCard(int place, int cardId, int& replaced)
{
    replaced = 0;
    if (!hasOpenBox(place)) {
        return Placing::NoOpenBox;
    }
    const int oldId = cardAt(place);
    if (oldId == playerRecord().mainCardId) {
        return Placing::LeaderStays;
    }
    const int role = roleOfCard(cardId);
    // The card being replaced is ignored, so a hero may take the box of another of the same role.
    // Role 0 means the role is unknown, and such a card skips the check.
    if (role != 0 && roleTaken(role, oldId)) {
        return Placing::RoleTaken;
    }
    m_lineup[std::to_string(place)] = JsonCore::Value(cardId);
    replaced = oldId;
    return Placing::Placed;
}

bool FormationRules::swap(int from, int to)
{
    // Both boxes are checked before any write, because assigning through [] would add a member and
    // so open a box.
    if (!hasOpenBox(from) || !hasOpenBox(to)) {
        return false;
    }
    const JsonCore::Value moved = m_lineup[std::to_string(from)];
    m_lineup[std::to_string(from)] = m_lineup[std::to_string(to)];
    m_lineup[std::to_string(to)] = moved;
    return true;
}

FormationRules::TakingOff FormationRules::takeOff(int place, int& takenOff)
{
    takenOff = 0;
    const int id = cardAt(place);
    if (!hasOpenBox(place) || id <= 0) {
        return TakingOff::Empty;
    }
    if (id == playerRecord().mainCardId) {
        return TakingOff::LeaderStays;
    }
    // Writes 0 rather than erasing the member: the box stays open for the next hero.
    m_lineup[std::to_string(place)] = JsonCore::Value(0);
    takenOff = id;
    return TakingOff::TakenOff;
}

JsonCore::Array FormationRules::lineupParam() const
{
    JsonCore::Array ids;
    for (int j = 0; j < m_open; ++j) {
        ids.pushBack(JsonCore::Value(cardAt(m_boxes[static_cast<unsigned>(j)].place)));
    }
    return ids;
}
