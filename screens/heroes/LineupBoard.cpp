// The line-up's formation column and board: the formations to choose from, the chosen one's
// places drawn from the working line-up, and the drops on a place, between places and back to
// the card list that change it.
#include <cstdlib>
#include <string>
#include <vector>

#include "base/TDLog.h"
#include "data/JobTables.h"
#include "engine/core/TDArray.h"
#include "engine/layouts/HGMenu.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "screens/heroes/LineupCells.h"
#include "screens/heroes/LineupLayer.h"
#include "screens/heroes/LineupRules.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/views/CardStrip.h"
#include "shell/views/CardViews.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

constexpr char kFormationCellLayout[] = "16_buzhen_zhenxing";
// A card put on the board from the list gets this status; being above 0, it also turns the card's
// drag slot off in lineup_cells::markCell.
constexpr int kBoardLineupStatus = 2;

// The player's cards are keyed by their id written in decimal, so id 12 is looked up as "12".
std::string boardCardKeyOf(int cardId)
{
    return RecordView(playerRecord().cards)[std::to_string(cardId)]["key"].asText();
}

// Gives null for a null item and also when the parent is not an HGMenu, so dragsOn can take the
// result untested.
HGMenu* lineupMenuOf(TDNode* item)
{
    return item != nullptr ? dynamic_cast<HGMenu*>(item->getParent()) : nullptr;
}

bool dragsOn(HGMenu* menu)
{
    return menu != nullptr && menu->getDraggedNode() != nullptr;
}

}  // namespace

// ---- formations ----

void LineupLayer::buildFormationList()
{
    if (m_formationList == nullptr) {
        return;
    }
    const std::vector<std::string> order =
        lineup_rules::formationOrder(FormationTable, playerRecord().lineups, playerRecord().baseLineupKey);

    tide::extension::TDNodeLoaderLibrary* library = tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
    // Maps a row number, as text, to its formation key; selectFormation reads it to turn a tapped
    // item back into a key.
    m_formationIndex = JsonCore::Object();
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        TDNode* cell = loadTdbiNode(kFormationCellLayout, this, library, nullptr);
        // A skipped row leaves a gap in the numbering: if row 1 of three fails, the cells carry
        // tags 0 and 2 and the index holds "0" and "2". Rows must therefore be found by tag and
        // not by their position in the list.
        if (cell == nullptr) {
            tide::logMessage("%s: the cell of formation %s did not load; skipped", LineupLayer::kView,
                             order[i].c_str());
            continue;
        }
        const RecordView formation = RecordView(FormationTable)[order[i]];
        showPictureOn(nodeAtPath(cell, {0, 0}), resolveResourcePath(formation["icon"].asText(), "common/"),
                      resolveResourcePath("item_nothing.jpg", "item/"));
        setNodeText(nodeAtPath(cell, {0, 3}), lookUpText(formation["name"].asText()));
        // This node shows only on formations for which the player's record holds no line-up.
        setVisibleAtPath(cell, {0, 1}, playerRecord().lineups.find(order[i]) == playerRecord().lineups.getEnd());
        // The tappable item carries the row number because it is the sender selectFormation
        // receives; the cell gets the same tag below, for the selection mark.
        if (TDNode* item = nodeAtPath(requiredNodeAtPath(kView, cell, {0, 4}), {0})) {
            item->setTag(i);
        }
        m_formationIndex[std::to_string(i)] = JsonCore::Value(order[i]);
        cell->setTag(i);
        m_formationList->addItem(cell);
    }
}

// Makes a formation the working one and redraws everything that depends on it. A tapped item picks
// the formation by its tag, while a null sender, as on loading, picks the player's base line-up.
void LineupLayer::selectFormation(tide::TDObject* sender)
{
    // A touch that scrolled the list is not taken as a choice.
    if (m_formationList != nullptr && m_formationList->hasMoved()) {
        return;
    }
    int index = 0;
    std::string key;
    if (sender == nullptr) {
        key = playerRecord().baseLineupKey;
        // The search only finds which row to mark. If the base key has no row, index stays 0,
        // while the base key itself is still the one chosen.
        for (auto it = m_formationIndex.getBegin(); it != m_formationIndex.getEnd(); ++it) {
            if (it->second.isString() && it->second.getString() == key) {
                index = std::stoi(it->first);
                break;
            }
        }
    } else {
        auto* item = dynamic_cast<TDNode*>(sender);
        // A sender that is not a node gives -1, which is never a key of the index, so it ends in
        // the log line below.
        index = item != nullptr ? item->getTag() : -1;
        auto found = m_formationIndex.find(std::to_string(index));
        if (found == m_formationIndex.getEnd() || !found->second.isString()) {
            tide::logMessage("%s: no formation at index %d", LineupLayer::kView, index);
            return;
        }
        key = found->second.getString();
    }
    if (m_formationList != nullptr) {
        if (tide::TDArray* cells = m_formationList->getContainer()->getChildren()) {
            for (tide::TDObject* child : *cells) {
                auto* cell = static_cast<TDNode*>(child);
                // Each cell is set, not just the chosen one, so the mark of the earlier choice
                // goes off in the same pass.
                setVisibleAtPath(cell, {0, 2}, cell->getTag() == index);
            }
        }
    }

    // The rules must change first, since redrawLineup draws whatever formation and line-up they
    // hold at that moment.
    m_rules.choose(key);
    redrawLineup();
    refreshCardMarks();
}

// ---- the board ----

TDNode* LineupLayer::place(int number) const
{
    // Places are children of the line-up node tagged with their own number, the same number that
    // keys the line-up.
    return m_lineupNode != nullptr ? m_lineupNode->getChildByTag(number) : nullptr;
}

HGDroppableMenuItemImage* LineupLayer::placeDroppable(int number) const
{
    switch (number) {
        case 1:
            return m_position1;
        case 2:
            return m_position2;
        case 3:
            return m_position3;
        case 4:
            return m_position4;
        case 5:
            return m_position5;
        case 6:
            return m_position6;
        case 7:
            return m_position7;
        case 8:
            return m_position8;
        case 9:
            return m_position9;
        default:
            return nullptr;
    }
}

// Finds the place number of a drop's end by comparing pointers. The result 0 means "not on the
// board", which onPositionDrop uses to tell a card from the list from a hero already placed.
int LineupLayer::positionIndexOf(HGDroppable* droppable) const
{
    if (droppable == nullptr) {
        return 0;
    }
    for (int p = 1; p <= FormationRules::kPlaces; ++p) {
        if (static_cast<HGDroppable*>(placeDroppable(p)) == droppable) {
            return p;
        }
    }
    return 0;
}

// Clears the mark of the viewed hero on both sides, board and card strip, so that the caller can
// then set a single new one.
void LineupLayer::hideHighlights()
{
    for (int p = 1; p <= FormationRules::kPlaces; ++p) {
        setVisibleAtPath(place(p), {3, 0, lineup_cells::kBody, 3}, false);
    }
    if (m_strip != nullptr) {
        m_strip->markCell(-1);
    }
}

// Rebuilds the whole board from the rules in layers: all places are reset, then the formation's
// places are uncovered, then the open ones among them, and last the heroes are put in. Each later
// step undoes part of the reset, so their order matters.
void LineupLayer::redrawLineup()
{
    for (int p = 1; p <= FormationRules::kPlaces; ++p) {
        if (HGDroppableMenuItemImage* droppable = placeDroppable(p)) {
            droppable->setContent(nullptr);
        }
        // Children 1 and 2 start shown and the card view, child 3, starts hidden; a place outside
        // the formation keeps this state.
        setVisibleAtPath(place(p), {1}, true);
        setVisibleAtPath(place(p), {2}, true);
        setVisibleAtPath(place(p), {3}, false);
    }
    const std::vector<FormationRules::Box>& boxes = m_rules.boxes();
    const std::string levelText = lookUpText("@op_formation_desc");
    for (const FormationRules::Box& box : boxes) {
        setVisibleAtPath(place(box.place), {2}, false);
        // A level of 12 gives "12" followed by the looked-up text, and a negative level gives no
        // text. The label lies in child 1, which stays visible on the boxes that are not open yet.
        setNodeText(nodeAtPath(place(box.place), {1, 0}), box.level >= 0 ? std::to_string(box.level) + levelText : "");
    }
    // The open boxes are the first openBoxCount() entries, so this relies on the order of boxes()
    // and on the count not exceeding its size.
    for (int j = 0; j < m_rules.openBoxCount(); ++j) {
        setVisibleAtPath(place(boxes[static_cast<unsigned>(j)].place), {1}, false);
    }
    const int mainCardId = playerRecord().mainCardId;
    const JsonCore::Object& lineup = m_rules.lineup();
    for (auto it = lineup.getBegin(); it != lineup.getEnd(); ++it) {
        const int id = RecordView(it->second).asInt();
        // A key that is not a number becomes 0, for which placeDroppable gives null, so the entry
        // is skipped below just like an empty place with id 0.
        const int number = std::atoi(it->first.c_str());
        HGDroppableMenuItemImage* droppable = placeDroppable(number);
        if (id <= 0 || droppable == nullptr) {
            continue;
        }
        // The hero is drawn twice: this picture is the droppable's content, and the card view in
        // child 3 is filled separately.
        droppable->setContent(lineup_cells::cardPicture(boardCardKeyOf(id), droppable));
        setVisibleAtPath(place(number), {3}, true);
        TDNode* view = nodeAtPath(place(number), {3, 0});
        std::string key;
        fillSmallCardView(view, id, key);
        // The marks are cleared after the view is filled, so that the leader's is the only one
        // that can show on the board.
        lineup_cells::hideMarks(view);
        setVisibleAtPath(view, {lineup_cells::kBody, 1, 3, lineup_cells::kLeaderMark}, id == mainCardId);
    }
    for (int p = 1; p <= FormationRules::kPlaces; ++p) {
        setVisibleAtPath(place(p), {3, 0, lineup_cells::kBody, 3}, false);
    }
}

// Puts the redraw off until the drop handler has returned, because redrawLineup replaces the
// content of the very droppables taking part in the drop.
void LineupLayer::redrawLineupLater(float dt)
{
    redrawLineup();
}

// Handles a drop on a board place, from another place or from the card list. It returns false on
// every path, after a successful change too; the board is brought up to date by the scheduled
// redraw.
bool LineupLayer::onPositionDrop(HGDroppable* source, TDNode* node, HGDroppable* target)
{
    if (source == nullptr || target == nullptr || source == target) {
        return false;
    }
    const int to = positionIndexOf(target);
    const int from = positionIndexOf(source);
    if (from != 0) {
        // Moving heroes between places leaves the same heroes standing, so the card list's marks
        // need no change.
        if (m_rules.swap(from, to)) {
            scheduleOnce(schedule_selector(LineupLayer::redrawLineupLater), 0);
        }
        return false;
    }
    auto* item = dynamic_cast<TDNode*>(source);
    // A list card's drag slot is tagged with the card's index in m_cards by onCellBuilt, and that
    // tag is all that identifies the dragged card here.
    const int index = item != nullptr ? item->getTag() : -1;
    if (index < 0 || index >= static_cast<int>(m_cards.getSize())) {
        tide::logMessage("%s: a drop from card cell %d, with %u cards", kView, index, m_cards.getSize());
        return false;
    }
    int replaced = 0;
    const int cardId = RecordView(m_cards).at(static_cast<unsigned>(index))["id"].asInt();
    // Only a role already taken is explained to the player; the other refusals leave the board as
    // it was without a word.
    switch (m_rules.placeCard(to, cardId, replaced)) {
        case FormationRules::Placing::RoleTaken:
            showTip(lookUpText("@pop_formation_1"));
            return false;
        case FormationRules::Placing::NoOpenBox:
        case FormationRules::Placing::LeaderStays:
            return false;
        case FormationRules::Placing::Placed:
            break;
    }
    markCell(index, kBoardLineupStatus);
    // If card 4 takes the place of card 1, cell 4 gets status 2 and its slot goes off, while cell
    // 1 loses its mark and can be dragged again. A replaced hero absent from the list is passed
    // over.
    if (replaced != 0) {
        const int oldIndex = lineup_rules::indexOfCard(m_cards, replaced);
        if (oldIndex >= 0) {
            markCell(oldIndex, 0);
        }
    }
    scheduleOnce(schedule_selector(LineupLayer::redrawLineupLater), 0);
    continueGuideIfUnfinished(GuideKind::kNewMain);
    continueGuideIfArmed(GuideKind::kFormation);
    return false;
}

// Takes a hero off the board. It serves both the card area and the single list cells, and a source
// that is no board place reaches takeOff as 0.
bool LineupLayer::onCardAreaDrop(HGDroppable* source, TDNode* node, HGDroppable* target)
{
    int takenOff = 0;
    switch (m_rules.takeOff(positionIndexOf(source), takenOff)) {
        case FormationRules::TakingOff::LeaderStays:
            showTip(lookUpText("@pop_formation_2"));
            return false;
        case FormationRules::TakingOff::Empty:
            return false;
        case FormationRules::TakingOff::TakenOff:
            break;
    }
    const int index = lineup_rules::indexOfCard(m_cards, takenOff);
    // Status 0 removes the mark and turns the slot on again, so the hero can be dragged back at
    // once.
    if (index >= 0) {
        markCell(index, 0);
    }
    scheduleOnce(schedule_selector(LineupLayer::redrawLineupLater), 0);
    return false;
}

// Asks every menu a drag can start from: the card area's, the nine places' and each list cell's.
// onClose uses the answer to ignore a tap during a drag.
bool LineupLayer::isDragging()
{
    if (dragsOn(lineupMenuOf(m_cardsAreaDroppable))) {
        return true;
    }
    for (int p = 1; p <= FormationRules::kPlaces; ++p) {
        if (dragsOn(lineupMenuOf(placeDroppable(p)))) {
            return true;
        }
    }
    for (int i = 0; m_strip != nullptr && i < static_cast<int>(m_cards.getSize()); ++i) {
        if (dragsOn(dynamic_cast<HGMenu*>(
                nodeAtPath(m_strip->cellAt(i), {lineup_cells::kBody, lineup_cells::kSlotMenu})))) {
            return true;
        }
    }
    return false;
}

void LineupLayer::onViewLineupHero(tide::TDObject* sender)
{
    auto* item = dynamic_cast<TDNode*>(sender);
    // The item sits in a menu and the menu in its place, so the grandparent's tag is the place
    // number: an item under place 5 looks up "5" in the line-up.
    TDNode* grandparent = item != nullptr && item->getParent() != nullptr ? item->getParent()->getParent() : nullptr;
    if (grandparent == nullptr) {
        return;
    }
    const int number = grandparent->getTag();
    if (m_rules.lineup().find(std::to_string(number)) == m_rules.lineup().getEnd()) {
        return;
    }
    // Kept beyond this call because onSetLeader and its reply handler take the future leader from
    // it.
    m_slotCardId = m_rules.cardAt(number);
    showHeroDetail(m_slotCardId, true);
    // An empty place leaves the panel and the current highlight alone, as showHeroDetail also
    // returns on an id of 0.
    if (m_slotCardId > 0) {
        hideHighlights();
        setVisibleAtPath(place(number), {3, 0, lineup_cells::kBody, 3}, true);
    }
}
