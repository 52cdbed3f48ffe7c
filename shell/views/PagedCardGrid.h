#pragma once

#include "engine/core/TDGeometry.h"
#include "engine/layouts/HGHList.h"
#include "json/JsonValue.h"

class OnDemandList;

// Where the block of a page's cards stands on its page.
enum class CardBlock {
    FromCorner,  // from the page's lower left corner (the bag)
    Centred,     // centred on the page (the card picker)
};

// The paged grid of a screen's own big cards (the card picker, the bag's card tab): a
// horizontal list of 730 x 440 pages, ten points apart, each holding up to eight half-size
// "99_card_big" views in two rows of four, the columns five points apart, row 0 above row 1.
// Page p (tagged p) holds the cards 8p to 8p+7 of the screen's card array; only the page in view
// and the one either side are made, as the pages scroll in (OnDemandList), so a bag of
// thousands opens at once. Each card is read with the screen as owner, so its "ViewCardBtn"
// calls the screen, and that button carries the card's index in the array:
//
//     m_grid = PagedCardGrid::attachTo(this, {115, 140}, CardBlock::FromCorner, m_cards);
//     m_grid->rebuild();  // after every sort
//
// The grid reads the array as each page is made, so a card gone since the last rebuild (a
// sale) makes no view, and the others keep their indexes. Main thread.
class PagedCardGrid : public HGHList {
public:
    static constexpr int kCardsPerPage = 8;
    static constexpr int kCardsPerRow = 4;

    // A grid at position, clipped, added to the screen and idle, showing the cards (the
    // screen's array, which must outlive the grid); null after a log line without a screen or
    // when the list cannot be made.
    static PagedCardGrid* attachTo(tide::TDNode* screen, const tide::TDPoint& position, CardBlock block,
                                   const JsonCore::Array& cards);

    // Shows the pages again from the first card (after a sort): the pages in view are made now.
    void rebuild();
    // The page of that number, or null while it is not made (out of view).
    tide::TDNode* pageAt(int page);

private:
    PagedCardGrid() = default;
    tide::TDNode* makePage(int page);
    tide::TDNode* makeCardView(int index);

    const JsonCore::Array* m_cards = nullptr;
    CardBlock m_block = CardBlock::FromCorner;
    OnDemandList* m_pages = nullptr;  // a child
};
