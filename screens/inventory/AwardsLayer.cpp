/*
 * Shows the player's award box as a grid, describes the selected award and claims it from the
 * server. buildAwardList copies the awards from the player record and lists their ids; a cell's
 * tag is an index into that id list, which ties a tapped button to its award. Selection runs
 * through onViewAward, whether from a tap or, with a null sender, after a build. A claim sends the
 * selected id, and an accepted reply rebuilds the grid, selects again, tells what was gained and
 * restores the scroll place.
 */
#include "screens/inventory/AwardsLayer.h"

#include <algorithm>
#include <string>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "screens/inventory/ItemDescriptionLines.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/OnDemandList.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/AwardCells.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

const tide::TDSize kAwardsCellSize(100, 150);
const GridShape kAwardsGrid{4, tide::TDSize(960, 150), kAwardsCellSize.width + 5};
// Past the third row the grid keeps its place after a claim.
constexpr int kLastIndexOfTopRows = 11;
constexpr int kAwardsEquipmentType = 1;
constexpr char kClaimSound[] = "sound_015.mp3";

// The highlight of a cell, from its button (button, menu, cell body).
TDNode* awardHighlightOf(TDNode* button)
{
    // Climbs two parents to the cell body, then goes down to the highlight. A null button or a
    // missing parent ends in a null path root.
    TDNode* menu = button != nullptr ? button->getParent() : nullptr;
    return nodeAtPath(menu != nullptr ? menu->getParent() : nullptr, {0, 5});
}

}  // namespace

void AwardsLayer::bindings(Bindings<AwardsLayer>& b)
{
    b.member("ItemDescLabel", &AwardsLayer::m_itemDesc);
    b.member("MiddleDesLabel_1", &AwardsLayer::m_middleDes1);
    b.member("MiddleDesLabel_2", &AwardsLayer::m_middleDes2);
    b.member("MiddleDesLabel_3", &AwardsLayer::m_middleDes3);
    b.member("MiddleDesLabel_4", &AwardsLayer::m_middleDes4);
    b.member("EquipOwnNode", &AwardsLayer::m_equipOwn);
    b.member("PropertyDescLabel", &AwardsLayer::m_propertyDesc);
    b.cellMenu("ViewItemBtn", &AwardsLayer::onViewAwardButton);
    b.control("GetOutAwardsBtn", &AwardsLayer::onClaimAward);
}

void AwardsLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    // The list has to exist before buildAwardList fills it, and the ids have to be listed before
    // onViewAward(nullptr) can describe the selected one.
    m_list = HGVList::create();
    if (m_list != nullptr) {
        m_list->setContentSize(tide::TDSize(550, 450));
        m_list->setPosition(tide::TDPoint(70, 60));
        m_list->setClipEnabled(true);
        m_list->setScrollBar(nullptr);
        addChild(m_list);
    } else {
        tide::logMessage("%s: the award grid cannot be made", kView);
    }
    buildAwardList();
    onViewAward(nullptr);
}

void AwardsLayer::buildAwardList()
{
    // Both references are dropped first, so that selecting after the build cannot read an index
    // from a button of the old grid. makeAwardCell sets them again if the selected cell is made.
    m_selectedButton.reset();
    m_describeButton.reset();
    m_awards = playerRecord().awards;
    m_awardIds.clear();
    for (auto it = m_awards.getBegin(); it != m_awards.getEnd(); ++it) {
        m_awardIds.push_back(it->first);
    }
    const int count = static_cast<int>(m_awards.getSize());
    // Keeps the selection on a valid place: with five awards and index 4 selected, a claim leaves
    // four and the index becomes 3. An empty box gives 0.
    if (m_selectedIndex >= count) {
        m_selectedIndex = std::max(count - 1, 0);
    }
    // The awards, ids and index are already up to date here, so describing and claiming work even
    // without a grid.
    if (m_list == nullptr) {
        return;
    }
    // Only the rows in view are made: a box of thousands of awards opens at once.
    showGrid(m_list, count, kAwardsGrid, [this](int index) -> TDNode* {
        const JsonCore::Value* award = awardAt(index);
        return award != nullptr ? makeAwardCell(*award, index) : nullptr;
    });
}

TDNode* AwardsLayer::makeAwardCell(const JsonCore::Value& award, int index)
{
    TDNode* cell =
        loadTdbiNode(kItemCellLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (cell == nullptr) {
        return nullptr;
    }
    cell->setContentSize(kAwardsCellSize);
    const AwardLook look = fillItemCell(kView, cell, award, item_cell_styles::kAwardBox);
    // Narrows the label at this path to the cell's width of 100, so that a long text does not run
    // into the neighbouring cell.
    fitNodeWidth(nodeAtPath(cell, {0, 0, 1}), kAwardsCellSize.width);
    // A new card and a new piece of equipment come at level 1.
    const bool equipment =
        look.kind == kAwardKindItem &&
        RecordView(ItemTable)[RecordView(award)["key"].asText()]["item_type"].asInt() == kAwardsEquipmentType;
    if (look.kind == kAwardKindCard || equipment) {
        setNodeText(nodeAtPath(cell, {0, 0, 2}), "Lv.1");
        setVisibleAtPath(cell, {0, 0, 2}, true);
    }
    if (TDNode* button = requiredNodeAtPath(kView, cell, {0, 2, 0})) {
        // The tag carries the index in the id list; onViewAward reads it back to find the award.
        button->setTag(index);
        // The selected cell shows it again whenever it comes into view.
        if (index == m_selectedIndex) {
            m_selectedButton = tide::TDWeakRef(button);
            m_describeButton = tide::TDWeakRef(button);
            setNodeVisible(awardHighlightOf(button), true);
        }
    }
    return cell;
}

void AwardsLayer::onViewAwardButton(tide::TDObject* sender)
{
    // A touch that dragged the grid ends over some cell as well; without this check, scrolling
    // would change the selection.
    if (m_list != nullptr && m_list->hasMoved()) {
        return;
    }
    onViewAward(sender);
}

// A null sender means "describe the current selection": m_describeButton then keeps what
// makeAwardCell put there, or stays empty if that cell is out of view.
void AwardsLayer::onViewAward(tide::TDObject* sender)
{
    if (m_awards.getSize() == 0) {
        setNodeText(m_itemDesc, "");
        setNodeVisible(m_equipOwn, false);
        return;
    }
    if (auto* button = dynamic_cast<TDNode*>(sender)) {
        m_describeButton = tide::TDWeakRef(button);
    }
    // The old highlight goes off before the reference is replaced; afterwards the old button could
    // no longer be reached.
    setNodeVisible(awardHighlightOf(static_cast<TDNode*>(m_selectedButton.get())), false);
    m_selectedButton = m_describeButton;
    // The selected cell out of view is not made: its award is described all the same.
    auto* button = static_cast<TDNode*>(m_selectedButton.get());
    const int index = button != nullptr ? button->getTag() : m_selectedIndex;
    const JsonCore::Value* award = awardAt(index);
    if (award == nullptr) {
        tide::logMessage("%s: no award at index %d", kView, index);
        return;
    }
    // The id is kept as a number, because the request takes one; onClaimAward turns it back into
    // text for the lookup, which relies on the keys being plain decimal numbers.
    m_selectedAwardId = RecordView(JsonCore::Value(m_awardIds[static_cast<std::size_t>(index)])).asInt();
    describeAward(*award);
    setNodeVisible(awardHighlightOf(button), true);
    m_selectedIndex = index;
    if (m_list != nullptr) {
        // The scroll place is noted at each selection, not while dragging, so a claim returns to
        // where the grid stood when the award was last selected.
        m_savedScrollY = static_cast<int>(m_list->getContainer()->getPositionY());
    }
}

const JsonCore::Value* AwardsLayer::awardAt(int index) const
{
    // The negative test comes before the cast, which would turn -1 into a huge unsigned value.
    if (index < 0 || static_cast<std::size_t>(index) >= m_awardIds.size()) {
        return nullptr;
    }
    const auto found = m_awards.find(m_awardIds[static_cast<std::size_t>(index)]);
    return found != m_awards.getEnd() ? &found->second : nullptr;
}

void AwardsLayer::describeAward(const JsonCore::Value& value)
{
    EquipmentLabels lines;
    lines.block = m_equipOwn;
    lines.mainLine = m_middleDes1;
    lines.extraLines[0] = m_middleDes2;
    lines.extraLines[1] = m_middleDes3;
    lines.extraLines[2] = m_middleDes4;
    lines.skills = m_propertyDesc;
    // The lines of a previously selected piece of equipment are hidden first; only the equipment
    // branch at the end shows them again.
    hideEquipmentLines(lines);
    setNodeVisible(m_itemDesc, true);

    const RecordView award(value);
    const std::string type = award["type"].asText();
    // Cards and resources return with their own description. Whatever is left is looked up in the
    // item table.
    switch (classifyAwardType(type)) {
        case kAwardKindCard:
            setNodeText(m_itemDesc, lookUpText(cardRowOrEmpty(kView, award["key"].asText()).desc));
            return;
        case kAwardKindResource:
            setNodeText(m_itemDesc, lookUpText(RecordView(ItemResourcesTable)[type]["desc"].asText()));
            return;
        default:
            break;
    }
    const RecordView row = RecordView(ItemTable)[award["key"].asText()];
    setNodeText(m_itemDesc, lookUpText(row["desc"].asText()));
    if (row["item_type"].asInt() == kAwardsEquipmentType) {
        showEquipmentLines(lines, row, newAttributeLine(row));
    }
}

// Checks in order that the box holds something, that the selected id is in it and that the
// matching bag has room; only then is the request sent. Resources need no room.
void AwardsLayer::onClaimAward(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (m_awards.getSize() == 0) {
        showTip(lookUpText("@pop_award_2"));
        return;
    }
    const auto found = m_awards.find(std::to_string(m_selectedAwardId));
    if (found == m_awards.getEnd()) {
        tide::logMessage("%s: award %d is not in the box", kView, m_selectedAwardId);
        return;
    }
    const RecordView award(found->second);
    const Refusal full{RefusalShow::Dialog, "@pop_award_1"};
    switch (classifyAwardType(award["type"].asText())) {
        case kAwardKindCard:
            if (!checkBagRoom(Bag::Cards, 1, full, this)) {
                return;
            }
            break;
        case kAwardKindItem:
            if (!checkBagRoom(Bag::Items, 1, full, this)) {
                return;
            }
            break;
        default:
            break;
    }
    // A copy is kept because the rebuild after the reply replaces m_awards, and the tip still
    // needs the type, key and number of the claimed award.
    m_claimedAward = found->second;
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(m_selectedAwardId));
    sendRequest("rplayer.get_award", params, &AwardsLayer::onClaimAwardReply);
}

void AwardsLayer::onClaimAwardReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<AwardsLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // The rebuilt grid starts at its top, and selecting again reads that: the place the player
    // left the grid at is the one taken before the claim.
    const int keptScrollY = m_savedScrollY;
    buildAwardList();
    onViewAward(nullptr);
    showClaimedAwardTip();
    if (m_list != nullptr) {
        TDNode* container = m_list->getContainer();
        // The place is restored only if the content is taller than the view and the selection lies
        // past the third row. With four cells to a row, indexes 0 to 11 are the top three rows;
        // index 13 is in the fourth, so the old place comes back.
        if (container->getContentSize().height > m_list->getContentSize().height &&
            m_selectedIndex > kLastIndexOfTopRows) {
            container->setPositionY(static_cast<float>(keptScrollY));
            m_savedScrollY = keptScrollY;
            // Cells are made only for rows in view, so after the container is moved by hand the
            // rows now visible have to be filled.
            OnDemandList::attachTo(m_list)->fill();
        }
    }
    playSoundEffect(kClaimSound, false);
}

void AwardsLayer::showClaimedAwardTip()
{
    const RecordView award(m_claimedAward);
    const std::string type = award["type"].asText();
    const std::string num = award["num"].asText();
    switch (classifyAwardType(type)) {
        case kAwardKindResource:
            // The resource's name key is composed from its type: "gold" gives "@gold_name". Cards
            // and items take theirs from their table rows.
            showTip(lookUpText("@pop_award_3", {lookUpText("@" + type + "_name"), num}));
            break;
        case kAwardKindCard:
            showTip(lookUpText("@pop_award_4", {lookUpText(cardRowOrEmpty(kView, award["key"].asText()).name), num}));
            break;
        case kAwardKindItem:
            showTip(lookUpText("@pop_award_4",
                               {lookUpText(RecordView(ItemTable)[award["key"].asText()]["name"].asText()), num}));
            break;
        default:
            break;
    }
}

REGISTER_SCREEN(AwardsLayer, nullptr);
