/*
 * Builds the sort menu and reorders the screen's card array when a kind is picked. attachTo loads
 * the module, and onNodeLoaded moves the layout's entries into a scrolling list. A press then goes
 * through handleSortButton, which hands the array to setCards and the button's tag to sortCards;
 * that sorts, calls back and hides the menu. The kind lives in the global cardSortKind, because
 * the comparison is a plain function that receives nothing but two rows.
 */
#include "shell/views/SortCardsLayerModule.h"

#include <algorithm>
#include <vector>

#include "base/TDLog.h"
#include "engine/layouts/HGVList.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/RecordReading.h"

using record_reading::intOf;
using record_reading::memberOf;
using tide::TDNode;

int cardSortKind = 0;

namespace {

// Must equal the number of entries in sortKeyOf's table, which is indexed after a check against
// this count.
constexpr int kSortKinds = 11;
constexpr int kEntryContainerTag = 0;
constexpr int kModuleZOrder = 100;

// A number 42 and a text "42" both give "42", so a card is recorded under the same text whichever
// way its id is written.
std::string idText(const JsonCore::Value& card)
{
    const JsonCore::Value& id = memberOf(card, "id");
    return id.isInteger() ? std::to_string(id.getInt()) : id.getString();
}

}  // namespace

void SortCardsLayerModule::bindings(Bindings<SortCardsLayerModule>& b)
{
    b.touch(TouchPriority::kSortMenu);
}

SortCardsLayerModule* SortCardsLayerModule::attachTo(TDNode* screen, tide::TDObject* owner,
                                                     tide::SEL_CallFuncN onSorted)
{
    if (screen == nullptr) {
        tide::logMessage("card sort menu: no screen to attach to");
        return nullptr;
    }
    tide::TDObject* answerer = owner != nullptr ? owner : screen;
    SortCardsLayerModule* module = loadScreen<SortCardsLayerModule>(answerer);
    if (module == nullptr) {
        return nullptr;
    }
    module->setSortCallback(answerer, onSorted);
    module->setVisible(false);
    return placeScreen(module, screen, OpenOptions().at(kModuleZOrder)) ? module : nullptr;
}

void SortCardsLayerModule::setSortCallback(tide::TDObject* target, tide::SEL_CallFuncN selector)
{
    m_callbackTarget = target;
    m_callback = selector;
}

void SortCardsLayerModule::setCards(JsonCore::Array* cards)
{
    m_cards = cards;
    if (cards == nullptr) {
        return;
    }
    // When two cards have the same id text, the later one replaces the earlier in this record; the
    // sort itself does not use it.
    for (auto it = cards->getBegin(); it != cards->getEnd(); ++it) {
        m_cardsById[idText(*it)] = *it;
    }
}

const char* SortCardsLayerModule::sortKeyOf(int kind)
{
    // The position in the table is the kind, so each key after "ind" stands twice: first for
    // lowest first, then for highest first.
    static const char* const kKeys[] = {"ind",   "quality",    "quality",    "level",  "level", "might",
                                        "might", "leadership", "leadership", "wisdom", "wisdom"};
    return kind >= 0 && kind < kSortKinds ? kKeys[kind] : "";
}

bool SortCardsLayerModule::compareCards(const JsonCore::Value& a, const JsonCore::Value& b)
{
    const int kind = cardSortKind;
    // With a kind out of range every pair ties, and the stable sort leaves the cards in the order
    // they had.
    if (kind < 0 || kind >= kSortKinds) {
        return false;
    }
    const char* key = sortKeyOf(kind);
    // Both comparisons are strict, as the sort requires: equal values put neither card first. Kind
    // 3 is odd and reads "level", so level 2 goes before level 10; kind 4 turns that round.
    if (kind == 0 || kind % 2 == 0) {
        return intOf(a, key) > intOf(b, key);
    }
    return intOf(a, key) < intOf(b, key);
}

void SortCardsLayerModule::sortCards(int kind)
{
    // Stored before the sort because sortKeyOf below and compareCards both work from cardSortKind.
    if (kind != -1) {
        cardSortKind = kind;
    }
    if (m_cards != nullptr) {
        // Each row keeps its card's place as well as its id, so that cards sharing an id (or
        // lacking one) all come back rather than as copies of one of them.
        m_sortRows.clear();
        const char* key = sortKeyOf(cardSortKind);
        for (unsigned i = 0; i < m_cards->getSize(); ++i) {
            JsonCore::Value row;
            row["id"] = memberOf((*m_cards)[i], "id");
            if (*key != '\0') {
                row[key] = memberOf((*m_cards)[i], key);
            }
            row["place"] = static_cast<int>(i);
            m_sortRows.pushBack(row);
        }
        // Stable, so that a second sort by another kind keeps the first order among its ties.
        std::stable_sort(m_sortRows.getBegin(), m_sortRows.getEnd(), &SortCardsLayerModule::compareCards);
        JsonCore::Array sorted;
        // "place" indexes the array as it was, so m_cards must stay untouched until this loop
        // ends. Levels 5, 2, 2 sorted by kind 3 give the places 1, 2, 0.
        for (auto it = m_sortRows.getBegin(); it != m_sortRows.getEnd(); ++it) {
            sorted.pushBack((*m_cards)[static_cast<unsigned>(intOf(*it, "place"))]);
        }
        // Swapping the contents keeps the array object itself in place, so pointers to it, such as
        // a PagedCardGrid's, remain valid.
        m_cards->swap(sorted);
    }
    // Runs after the swap, so the owner finds the new order, and also when no array has been set.
    if (m_callbackTarget != nullptr && m_callback != nullptr) {
        (m_callbackTarget->*m_callback)(this);
    }
    setVisible(false);
}

void SortCardsLayerModule::handleSortButton(tide::TDObject* sender, JsonCore::Array* cards)
{
    if (m_list != nullptr && m_list->hasMoved()) {
        return;
    }
    const auto* button = dynamic_cast<TDNode*>(sender);
    const int kind = button != nullptr ? button->getTag() : -1;
    setCards(cards);
    sortCards(kind);
}

void SortCardsLayerModule::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    m_list = HGVList::create();
    if (m_list == nullptr) {
        tide::logMessage("card sort menu: the list cannot be made");
        return;
    }
    m_list->setContentSize(tide::TDSize(490, 400));
    m_list->setPosition(tide::TDPoint(400, 120));
    m_list->setItemSpacing(5);
    m_list->setClipEnabled(true);
    m_list->setScrollBar(nullptr);
    m_list->setHandlerPriority(TouchPriority::kSortMenuList);
    addChild(m_list);
    setZOrder(kModuleZOrder);

    TDNode* container = getChildByTag(kEntryContainerTag);
    if (container == nullptr) {
        tide::logMessage("card sort menu: the layout has no entry container %d", kEntryContainerTag);
        return;
    }
    // The layout's entries become the rows of a one-column list, row k holding kind k.
    TDNode* first = container->getChildByTag(0);
    // Every row takes the size of entry 0; without that entry the size is empty.
    const GridShape shape{1, first != nullptr ? first->getContentSize() : tide::TDSize(), 0.0f};
    buildGrid(m_list, kSortKinds, shape, [container](int kind) -> TDNode* {
        TDNode* entry = container->getChildByTag(kind);
        if (entry == nullptr) {
            return nullptr;
        }
        // The buttons' layer inside an entry carries the same tag as the entry. It gets a touch
        // priority of its own, apart from the list's.
        if (auto* menu = dynamic_cast<tide::TDLayer*>(entry->getChildByTag(kind))) {
            menu->setTouchPriority(TouchPriority::kSortMenuButtons);
        }
        // Removing the entry drops the container's reference, which may be the last. The extra one
        // keeps the entry alive until the list has taken it, and autorelease gives it back later.
        entry->retain();
        container->removeChild(entry, false);
        entry->autorelease();
        return entry;
    });
}

void SortCardsLayerModule::setVisible(bool visible)
{
    GameLayer<SortCardsLayerModule>::setVisible(visible);
    // The list is null when onNodeLoaded could not make it, and attachTo still hides the module
    // then.
    if (m_list != nullptr) {
        m_list->setVisible(visible);
    }
}

bool SortCardsLayerModule::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    // Without this test a hidden menu would claim touches meant for the screen.
    if (!isVisible()) {
        return false;
    }
    setVisible(false);
    return true;
}

// The menu as a card list shows it once its sort button was tapped.
REGISTER_SCREEN(SortCardsLayerModule, nullptr);
