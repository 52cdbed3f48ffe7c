/*
 * Builds a horizontal list of card cells from an array the strip holds, and routes taps and
 * sorting through it. The index ties the parts together: rebuild writes it as the tag of the cell
 * and its button, onCardButton reads it back from the button, and the marks read it from the cell.
 * The cells must therefore be rebuilt whenever the order of m_cards changes. A sort goes from the
 * strip to the menu, which orders m_cards and comes back through onSorted.
 */
#include "shell/views/CardStrip.h"

#include <cstring>
#include <string>

#include "base/TDLog.h"
#include "engine/core/TDArray.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/views/CardViews.h"
#include "shell/views/SortCardsLayerModule.h"
#include "state/player/RecordReading.h"

using tide::TDNode;

namespace {

constexpr char kCardStripView[] = "card strip";
constexpr char kCardButtonSelector[] = "ViewHeroBtn";
constexpr char kSortButtonSelector[] = "SortCardsBtnCallBack";

// Where a small card cell keeps its selection mark.
TDNode* cellMark(TDNode* cell)
{
    return nodeAtPath(cell, {0, 3});
}

}  // namespace

CardStrip* CardStrip::attachTo(TDNode* screen, const CardStripLook& look)
{
    if (screen == nullptr) {
        tide::logMessage("%s: no screen to attach to", kCardStripView);
        return nullptr;
    }
    auto* strip = new CardStrip();
    if (!strip->init()) {
        // The strip has no other holder yet, so giving up the reference from new destroys it.
        strip->release();
        return nullptr;
    }
    strip->autorelease();
    // Kept because rebuild reads the cell layout and the button priority again for every cell.
    strip->m_look = look;
    strip->setPosition(look.position);
    strip->setContentSize(look.size);
    strip->setItemSpacing(look.spacing);
    strip->setClipEnabled(true);
    strip->setHandlerPriority(look.listPriority);
    screen->addChild(strip);
    return strip;
}

CardStrip::~CardStrip()
{
    // The menu may outlive the strip on the screen: it must not call a strip that has gone.
    if (m_sortMenu != nullptr) {
        m_sortMenu->setSortCallback(nullptr, nullptr);
    }
}

void CardStrip::cleanup()
{
    if (m_sortMenu != nullptr) {
        // The menu is a child of the screen, not of the strip, so it would stay behind if it were
        // not removed here. Clearing the pointer afterwards makes the destructor and a second
        // cleanup skip it.
        m_sortMenu->removeFromParentAndCleanup(true);
        m_sortMenu.set(nullptr);
    }
    HGHList::cleanup();
}

void CardStrip::setCards(const JsonCore::Array& cards)
{
    m_cards = cards;
    rebuild();
}

int CardStrip::cardIdAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_cards.getSize())) {
        return 0;
    }
    return record_reading::intOf(m_cards[static_cast<unsigned>(index)], "id");
}

TDNode* CardStrip::cellAt(int index)
{
    // A negative index must not reach the tag search, since -1 is the tag of untagged nodes.
    return index >= 0 ? getContainer()->getChildByTag(index) : nullptr;
}

void CardStrip::rebuild()
{
    removeAllItems();
    tide::extension::TDNodeLoaderLibrary* library = tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
    for (unsigned i = 0; i < m_cards.getSize(); ++i) {
        const int index = static_cast<int>(i);
        TDNode* cell =
            loadTdbiNode(m_look.cellLayout != nullptr ? m_look.cellLayout : kSmallCardLayout, this, library, nullptr);
        if (cell == nullptr) {
            tide::logMessage("%s: the cell of card %d did not load; skipped", kCardStripView, index);
            // Later cells keep their own indexes: if card 1 of three fails, the remaining cells
            // are tagged 0 and 2, still matching m_cards.
            continue;
        }
        std::string key;
        fillSmallCardView(cell, cardIdAt(index), key);
        TDNode* menu = requiredNodeAtPath(kCardStripView, cell, {0, 2});
        setNodeTouchPriority(menu, m_look.buttonPriority);
        // The layout tags the button 0, so it can be found this way only while the cell is fresh.
        // From here on its tag is the card index that onCardButton reads.
        if (TDNode* button = menu != nullptr ? menu->getChildByTag(0) : nullptr) {
            button->setTag(index);
        }
        cell->setTag(index);
        if (m_onCellBuilt) {
            m_onCellBuilt(cell, index);
        }
        addItem(cell);
    }
}

void CardStrip::showMarks(const std::function<bool(int index)>& marked)
{
    tide::TDArray* cells = getContainer()->getChildren();
    if (cells == nullptr) {
        return;
    }
    for (tide::TDObject* child : *cells) {
        auto* cell = static_cast<TDNode*>(child);
        // Both outcomes are written, so moving the mark also clears it from the cell that had it.
        setNodeVisible(cellMark(cell), marked(cell->getTag()));
    }
}

void CardStrip::markCell(int index)
{
    showMarks([index](int cell) { return cell == index; });
}

void CardStrip::markCardId(int cardId)
{
    // Compares ids rather than indexes, so the mark can follow a card to its new place after a
    // sort, and two cells with the same id are both marked.
    showMarks([this, cardId](int cell) { return cardIdAt(cell) == cardId; });
}

SortCardsLayerModule* CardStrip::attachSortMenu(int zOrder)
{
    if (getParent() == nullptr) {
        tide::logMessage("%s: on no screen; no sort menu", kCardStripView);
        return nullptr;
    }
    SortCardsLayerModule* menu =
        SortCardsLayerModule::attachTo(getParent(), this, callfuncN_selector(CardStrip::onSorted));
    if (menu != nullptr) {
        menu->setZOrder(zOrder);
        getParent()->reorderChild(menu, zOrder);
    }
    // A failed load stores null here, which the other sort methods test before they use the menu.
    m_sortMenu.set(menu);
    return menu;
}

void CardStrip::toggleSortMenu()
{
    if (m_sortMenu != nullptr) {
        m_sortMenu->setVisible(!m_sortMenu->isVisible());
    }
}

void CardStrip::sortCards(int kind)
{
    if (m_sortMenu == nullptr) {
        tide::logMessage("%s: no sort menu; the cards keep their order", kCardStripView);
        return;
    }
    // The fresh cards must be in place before the menu is given the array, as it orders m_cards
    // itself rather than a copy.
    takeFreshCards();
    m_sortMenu->setCards(&m_cards);
    m_sortMenu->sortCards(kind);
}

void CardStrip::onSortButton(tide::TDObject* sender)
{
    if (m_sortMenu == nullptr) {
        return;
    }
    // A press that ends a drag of the menu's list sorts nothing: the cells must keep the
    // cards they show.
    if (m_sortMenu->getList() == nullptr || !m_sortMenu->getList()->hasMoved()) {
        takeFreshCards();
    }
    m_sortMenu->handleSortButton(sender, &m_cards);
}

void CardStrip::takeFreshCards()
{
    if (m_cardSource) {
        // Replaces the array without touching the cells, so a tap could pick the wrong card until
        // a sort has led to rebuild.
        m_cards = m_cardSource();
    }
}

void CardStrip::onSorted(TDNode* menu)
{
    // The cells come first, so a listener that calls cellAt or markCell finds the new ones.
    rebuild();
    if (m_onSorted) {
        std::function<void()> onSorted = m_onSorted;
        onSorted();
    }
}

void CardStrip::onCardButton(tide::TDObject* sender)
{
    if (hasMoved()) {
        return;
    }
    auto* button = dynamic_cast<TDNode*>(sender);
    // A sender that is not a node becomes index -1 and fails the range check; with 5 cards, 0 to 4
    // pass.
    const int index = button != nullptr ? button->getTag() : -1;
    if (index < 0 || index >= static_cast<int>(m_cards.getSize())) {
        tide::logMessage("%s: a card button of index %d, with %u cards", kCardStripView, index, m_cards.getSize());
        return;
    }
    if (m_onTapped) {
        // The screen may close inside, taking the strip with it.
        std::function<void(int)> onTapped = m_onTapped;
        // The extra reference keeps the strip alive until the callback returns, and the local copy
        // keeps the function alive if the callback sets another one. The release may destroy the
        // strip, so no member may be used after it.
        retain();
        onTapped(index);
        release();
    }
}

tide::extension::SEL_MenuHandler CardStrip::resolveMenuItemSelector(tide::TDObject* target, const char* name)
{
    // Names meant for another owner are refused, and a null name must not reach strcmp.
    if (target != this || name == nullptr) {
        return nullptr;
    }
    if (std::strcmp(name, kCardButtonSelector) == 0) {
        return static_cast<tide::extension::SEL_MenuHandler>(&CardStrip::onCardButton);
    }
    if (std::strcmp(name, kSortButtonSelector) == 0) {
        return static_cast<tide::extension::SEL_MenuHandler>(&CardStrip::onSortButton);
    }
    return nullptr;
}

tide::extension::SEL_TDControlHandler CardStrip::resolveControlSelector(tide::TDObject* target, const char* name)
{
    return nullptr;
}
