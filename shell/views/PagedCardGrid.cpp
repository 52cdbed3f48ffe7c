/*
 * Lays a screen's card array out as pages made on demand. attachTo sets the grid up inside the
 * screen, rebuild works out the page count and hands the on-demand list a maker, and that maker
 * builds one page at a time out of makeCardView's views. The array is only pointed to, and the
 * grid's parent serves as the layout's owner, so both must still be there whenever a page is made.
 */
#include "shell/views/PagedCardGrid.h"

#include <string>

#include "base/TDLog.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/OnDemandList.h"
#include "shell/kit/RecordView.h"
#include "shell/views/CardViews.h"

using tide::TDNode;

namespace {

constexpr char kPagedCardGridView[] = "PagedCardGrid";
const tide::TDSize kPageSize(730, 440);
constexpr float kPageSpacing = 10.0f;
constexpr float kColumnGap = 5.0f;
constexpr float kCardScale = 0.5f;

}  // namespace

PagedCardGrid* PagedCardGrid::attachTo(TDNode* screen, const tide::TDPoint& position, CardBlock block,
                                       const JsonCore::Array& cards)
{
    if (screen == nullptr) {
        tide::logMessage("%s: no screen to attach to", kPagedCardGridView);
        return nullptr;
    }
    auto* grid = new PagedCardGrid();
    if (!grid->init()) {
        tide::logMessage("%s: the card list cannot be made", kPagedCardGridView);
        // init failed before autorelease was called, so the reference that new gave is dropped by
        // hand.
        grid->release();
        return nullptr;
    }
    grid->autorelease();
    grid->m_cards = &cards;
    grid->m_block = block;
    grid->setContentSize(kPageSize);
    grid->setPosition(position);
    grid->setClipEnabled(true);
    grid->setItemSpacing(kPageSpacing);
    screen->addChild(grid);
    grid->m_pages = OnDemandList::attachTo(grid);
    return grid;
}

void PagedCardGrid::rebuild()
{
    if (m_pages == nullptr) {
        return;
    }
    const int cards = static_cast<int>(m_cards->getSize());
    // Rounds up to whole pages: 17 cards give (17 + 7) / 8 = 3, 16 give 2 and an empty array gives
    // 0.
    m_pages->show((cards + kCardsPerPage - 1) / kCardsPerPage, [this](int page) { return makePage(page); },
                  kPageSize.width);
}

TDNode* PagedCardGrid::pageAt(int page)
{
    return m_pages != nullptr ? m_pages->itemAt(page) : nullptr;
}

TDNode* PagedCardGrid::makePage(int page)
{
    TDNode* made = TDNode::create();
    made->setContentSize(kPageSize);
    // The last page may run past the array's end, where makeCardView returns null: with 17 cards,
    // page 2 asks for 16 to 23 and gets one view.
    for (int index = page * kCardsPerPage; index < (page + 1) * kCardsPerPage; ++index) {
        if (TDNode* view = makeCardView(index)) {
            view->setTag(index);
            made->addChild(view);
        }
    }
    // A page none of whose cards could be read shows nothing: its place stays empty.
    return made->getChildrenCount() > 0 ? made : nullptr;
}

TDNode* PagedCardGrid::makeCardView(int index)
{
    TDNode* screen = getParent();
    if (screen == nullptr || index < 0 || index >= static_cast<int>(m_cards->getSize())) {
        return nullptr;
    }
    TDNode* view = loadTdbiNode(kBigCardLayout, screen, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(),
                                nullptr);
    if (view == nullptr) {
        return nullptr;
    }
    std::string key;
    fillBigCardView(view, RecordView((*m_cards)[static_cast<unsigned>(index)])["id"].asInt(), key);
    view->setScale(kCardScale);

    // The content size leaves the scale out, so the size on the page is worked out by hand.
    const tide::TDSize size = view->getContentSize();
    const tide::TDPoint anchor = view->getAnchorPoint();
    const float width = size.width * kCardScale;
    const float height = size.height * kCardScale;
    const int place = index % kCardsPerPage;
    const int column = place % kCardsPerRow;
    const int row = place / kCardsPerRow;
    tide::TDPoint corner(0, 0);
    if (m_block == CardBlock::Centred) {
        corner = tide::TDPoint((kPageSize.width - (kCardsPerRow * width + (kCardsPerRow - 1) * kColumnGap)) / 2,
                               (kPageSize.height - 2 * height) / 2);
    }
    // Index 13 is place 5, so column 1 of row 1; y grows upwards, hence 1 - row to put row 0 on
    // top. A position places the anchor point: a card 100 wide on the page with anchor 0.5 in
    // column 2 stands at 2 * 105 + 50 = 260 from the corner.
    view->setPosition(tide::TDPoint(corner.x + column * (width + kColumnGap) + width * anchor.x,
                                    corner.y + (1 - row) * height + height * anchor.y));
    if (TDNode* button = requiredNodeAtPath(kPagedCardGridView, view, {0, 4, 0})) {
        button->setTag(index);
    }
    return view;
}
