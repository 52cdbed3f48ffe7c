/*
 * Shows the awards of an opened box, choosing between two presentations when its layout has
 * loaded. In mission box mode the castle experience is first taken out of the player's last
 * awards, so it doesn't count towards the choice. Up to three awards go into large cells that the
 * layout already holds; four or more go into a scrolling list whose small cells are made on
 * demand. Large cells read the player record directly, while the list reads its own copy, and the
 * detail view is given whichever of the two the tapped cell was filled from.
 */
#include "screens/chapters/ShowPackGoodsLayer.h"

#include <string>

#include "base/TDLog.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TouchPriority.h"
#include "shell/views/AwardCells.h"
#include "state/player/ProgressRecordEdits.h"

namespace {

// A large cell: icon group 1, name 2, count 3, menu 4.
constexpr int kShowPackGoodsIconGroup = 1;
constexpr int kShowPackGoodsNameLabel = 2;
constexpr int kCountLabel = 3;
constexpr int kCellMenu = 4;

// The list is 290 high and a row 155, so one whole row and part of the next are in view.
const tide::TDSize kPackGoodsListSize(580, 290);
const tide::TDSize kRowSize(550, 155);
const tide::TDSize kSmallCellSize(100, 150);
constexpr float kSmallCellGap = 35.0f;
constexpr int kPerRow = 3;

// Returns a reference into the live player record, not a copy, so a size checked earlier holds
// only until the record next changes.
const JsonCore::Array& lastAwards()
{
    return playerRecord().lastAwards;
}

}  // namespace

void ShowPackGoodsLayer::bindings(Bindings<ShowPackGoodsLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("Panel", &ShowPackGoodsLayer::m_panel);
    b.member("FewAwardsCaption", &ShowPackGoodsLayer::m_fewAwardsCaption);
    b.member("ManyAwardsCaption", &ShowPackGoodsLayer::m_manyAwardsCaption);
    b.member("CastleExpLine", &ShowPackGoodsLayer::m_castleExpLine);
    b.member("CastleExpLabel", &ShowPackGoodsLayer::m_castleExpLabel);
    b.member("LessThanTreeGoodsNode", &ShowPackGoodsLayer::m_lessThanTreeGoodsNode);
    b.member("CloseButton", &ShowPackGoodsLayer::m_closeButton);
    b.menu("ViewItemBtn", &ShowPackGoodsLayer::onViewItem);
    b.control("CloseBtn", &ShowPackGoodsLayer::onClose);
}

void ShowPackGoodsLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // Hidden first for both modes, because the storehouse path never touches the line again.
    setNodeVisible(m_castleExpLine.get(), false);

    if (args().mode == kMissionBoxMode) {
        // A tap anywhere closes it; the castle experience gets its own line, never a cell.
        setNodeVisible(m_closeButton.get(), false);
        // A box that holds no castle experience shows no line for it, rather than "+ 0".
        const std::optional<int> castleExp = progress_record::takeCastleExpFromLastAwards();
        setNodeVisible(m_castleExpLine.get(), castleExp.has_value());
        if (castleExp) {
            setNodeText(m_castleExpLabel.get(), std::to_string(*castleExp));
        }
    }

    // This count must follow the taking of the castle experience: a mission box with three goods
    // and castle experience counts 3 and uses the large cells, not the list.
    const bool few = lastAwards().getSize() < 4;
    setNodeVisible(m_lessThanTreeGoodsNode.get(), few);
    setNodeVisible(m_fewAwardsCaption.get(), few);
    setNodeVisible(m_manyAwardsCaption.get(), !few);
    if (few) {
        showFewAwards();
    } else {
        buildAwardList();
    }
}

void ShowPackGoodsLayer::showFewAwards()
{
    // All three cells start hidden; fillLargeCell shows a cell again as its last step, so unused
    // ones stay out of sight.
    for (int cell = 1; cell <= 3; ++cell) {
        setVisibleAtPath(m_lessThanTreeGoodsNode.get(), {cell}, false);
    }
    // Award by cell: one award in the middle cell, two in cells 2 and 1, three in 2, 1 and 3.
    const unsigned count = lastAwards().getSize();
    if (count >= 3) {
        fillLargeCell(3, 2);
    }
    if (count >= 2) {
        fillLargeCell(1, 1);
    }
    if (count >= 1) {
        fillLargeCell(2, 0);
    }
}

// The caller must have checked that the award index is below the count, since the entry is read
// without a range test. A missing cell node ends the call early.
void ShowPackGoodsLayer::fillLargeCell(int cell, int award)
{
    tide::TDNode* node = requiredNodeAtPath(kView, m_lessThanTreeGoodsNode.get(), {cell});
    if (node == nullptr) {
        return;
    }
    const JsonCore::Value& entry = lastAwards()[static_cast<unsigned>(award)];
    const AwardLook look = awardLookOf(kView, entry);
    showAwardLook(kView, nodeAtPath(node, {kShowPackGoodsIconGroup}), look, AwardFallback::ItemNothing);
    setNodeText(nodeAtPath(node, {kShowPackGoodsNameLabel}),
                look.nameKey.empty() ? std::string() : lookUpText(look.nameKey));
    setNodeText(nodeAtPath(node, {kCountLabel}), "x" + std::to_string(RecordView(entry)["num"].asInt()));
    tide::TDNode* menu = nodeAtPath(node, {kCellMenu});
    // Within its menu the button is tagged one less than its cell, while the tag it receives is
    // the award's index plus one. With three awards, cell 3 holds award 2: its button is found at
    // 2 and retagged 3.
    if (tide::TDNode* button = nodeAtPath(menu, {cell - 1})) {
        button->setTag(award + 1);
    }
    node->setVisible(true);
}

void ShowPackGoodsLayer::buildAwardList()
{
    awardListView = HGVList::create();
    if (awardListView == nullptr || m_panel == nullptr) {
        tide::logMessage("%s: no list for the awards", kView);
        return;
    }
    awardListView->setContentSize(kPackGoodsListSize);
    awardListView->setPosition(tide::TDPoint(-190, -163));
    awardListView->setClipEnabled(true);
    awardListView->setScrollBar(nullptr);
    m_panel->addChild(awardListView);

    // Only the rows in view are made: a box of thousands of awards opens at once. The awards are
    // kept as they are now: a later reply's awards must not show in the rows still to come.
    m_shownAwards = lastAwards();
    // Cells step 100 + 35 = 135 across, so three end at 370, inside the 550 row. The copy above
    // must be in place before showGrid, because the callback reads it. The callback also captures
    // this layer, so it must not run after the layer is gone.
    const GridShape rows{kPerRow, kRowSize, kSmallCellSize.width + kSmallCellGap, 0};
    showGrid(awardListView, static_cast<int>(m_shownAwards.getSize()), rows,
             [this](int index) { return makeSmallCell(index); });
}

tide::TDNode* ShowPackGoodsLayer::makeSmallCell(int index)
{
    const unsigned i = static_cast<unsigned>(index);
    if (index < 0 || i >= m_shownAwards.getSize()) {
        return nullptr;
    }
    tide::TDNode* cell =
        loadTdbiNode(kItemCellLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (cell == nullptr) {
        return nullptr;  // the place stays empty
    }
    cell->setContentSize(kSmallCellSize);
    setVisibleAtPath(cell, {0}, true);
    setVisibleAtPath(cell, {1}, false);
    fillItemCell(kView, cell, m_shownAwards[i], item_cell_styles::kPackGoods);
    // The same numbering as in the large cells, index plus one, so onViewItem can treat both kinds
    // of button alike.
    if (tide::TDNode* button = nodeAtPath(cell, {0, 2, 0})) {
        button->setTag(index + 1);
    }
    return cell;
}

// Returns true in both modes, but only the mission box closes here; the storehouse's pop-up
// swallows the touch and waits for its button.
bool ShowPackGoodsLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    if (args().mode == kMissionBoxMode) {
        continueGuideIfUnfinished(GuideKind::kPackMission);
        closeNow();
    }
    // Nothing under the pop-up takes the touch.
    return true;
}

void ShowPackGoodsLayer::onViewItem(tide::TDObject* sender)
{
    // The list's cells tell the awards they were made from.
    openAwardDetail(kView, this, sender, awardListView != nullptr ? m_shownAwards : lastAwards(), 1);
}

void ShowPackGoodsLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    continueGuideIfUnfinished(GuideKind::kPackMission);
    closeNow();
}

namespace {
// Two awards take the large-cell path: copper in cell 2 and gold in cell 1, each reading "x500".
tide::TDNode* openShowPackGoodsFixture(tide::TDNode* parent)
{
    JsonCore::Array awards;
    for (const char* key : {"copper", "gold"}) {
        JsonCore::Object award;
        award["type"] = key;
        award["key"] = key;
        award["num"] = 500;
        awards.pushBack(award);
    }
    progress_record::keepLastAwards(awards);
    return openScreen<ShowPackGoodsLayer>(parent, ShowPackGoodsLayer::Args{ShowPackGoodsLayer::kStorehouseMode});
}
}  // namespace

REGISTER_SCREEN(ShowPackGoodsLayer, openShowPackGoodsFixture);
