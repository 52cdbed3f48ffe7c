/*
 * Shows the deck of one summon slot as a scrolling grid of cards. onNodeLoaded builds the list and
 * passes the slot key to showDeck, which sorts the deck by rate, makes one item per entry and
 * hands the items to the grid. Each item's button is tagged with its place in the sorted deck, and
 * m_cardKeys maps that number to the card key. onDeckItem follows the same number back to open the
 * card's information.
 */
#include "screens/cards/LotteryCardShowLayer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/SummonTables.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "screens/cards/LotteryCardInfoLayer.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/CostCell.h"

namespace {

constexpr float kListWidth = 760.0f;
// With rows 155 high, 415 shows two full rows and part of a third.
constexpr float kListHeight = 415.0f;
// The item stands 150 high: a shorter row cuts the first row's frames at the list's top.
constexpr float kRowHeight = 155.0f;
constexpr float kLotteryCardShowColumnGap = 50.0f;
const tide::tdColor3B kNameColor = {255, 255, 0};

}  // namespace

void LotteryCardShowLayer::bindings(Bindings<LotteryCardShowLayer>& b)
{
    b.control("CloseBtn", &LotteryCardShowLayer::onClose);
    b.cellMenu("ViewItemBtn", &LotteryCardShowLayer::onDeckItem);
}

void LotteryCardShowLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // The list must exist before showDeck is called, since showDeck returns at once without it.
    m_deckList = HGVList::create();
    m_deckList->setContentSize(tide::TDSize(kListWidth, kListHeight));
    m_deckList->setPosition(100, 68);
    m_deckList->setClipEnabled(true);
    m_deckList->setScrollBar(nullptr);
    addChild(m_deckList);
    if (!args().slotKey.empty()) {
        showDeck(0, args().slotKey);
    }
}

void LotteryCardShowLayer::showDeck(int mode, const std::string& slotKey)
{
    const SummonRow* slot = SummonTable.find(slotKey);
    // Only a missing slot is logged; another mode or a missing list returns silently.
    if (mode != 0 || slot == nullptr || m_deckList == nullptr) {
        if (slot == nullptr) {
            tide::logMessage("summon preview: no summon slot \"%s\"; nothing to show", slotKey.c_str());
        }
        return;
    }
    // Rarest first; a stable order keeps equal rates as the deck file lists them.
    std::vector<std::pair<std::string, int>> deck;
    const RecordView entries(slot->deck);
    for (unsigned i = 0; i < entries.size(); ++i) {
        deck.emplace_back(entries.at(i)["key"].asText(), entries.at(i)["rate"].asInt());
    }
    // Rates sort upwards: 50, 5, 50, 20 becomes 5, 20, 50, 50, with the two 50s in deck order.
    // Tags and m_cardKeys are numbered after this, so they follow the order on screen.
    std::stable_sort(deck.begin(), deck.end(), [](const auto& a, const auto& b) { return a.second < b.second; });

    // Every item is made first: the column step follows the item's own width.
    std::vector<tide::TDNode*> items(deck.size(), nullptr);
    float columnStep = 0.0f;
    for (unsigned index = 0; index < deck.size(); ++index) {
        tide::TDNode* item =
            loadTdbiNode(kItemLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
        if (item == nullptr) {
            continue;
        }
        const std::string& key = deck[index].first;
        fillDeckItem(item, cardRowOrEmpty(kView, key));
        if (tide::TDNode* button = nodeAtPath(item, {0, 2, 0})) {
            button->setTag(static_cast<int>(index));
        }
        m_cardKeys[static_cast<int>(index)] = key;
        // Zero means not yet set, so the first item that loads fixes the step for all. The cast
        // drops any fraction: a width of 100.6 plus the gap of 50 gives 150.
        if (columnStep == 0.0f) {
            columnStep = static_cast<float>(static_cast<int>(item->getContentSize().width + kLotteryCardShowColumnGap));
        }
        items[index] = item;
    }
    // The callback holds a reference to the local items, so it is valid only until showDeck
    // returns. It yields null for an item that failed to load.
    buildGrid(m_deckList, static_cast<int>(items.size()),
              GridShape{kCardsPerRow, tide::TDSize(kListWidth, kRowHeight), columnStep, 0.0f},
              [&items](int index) { return items[static_cast<unsigned>(index)]; });
}

// Works from the table row alone, with no player data. A small picture that cannot be shown gives
// way to the placeholder named as the second choice.
void LotteryCardShowLayer::fillDeckItem(tide::TDNode* item, const CardRow& row)
{
    tide::TDNode* body = nodeAtPath(item, {0});
    showPictureOn(nodeAtPath(body, {1, 0}), resolveResourcePath(row.pic_small, "char/"),
                  resolveResourcePath("item_nothing.jpg", "item/"));
    showQualityFrame(nodeAtPath(body, {1}), row.quality);
    tide::TDNode* name = nodeAtPath(body, {0, 1});
    setNodeText(name, lookUpText(row.name));
    setNodeColor(name, kNameColor);
    setVisibleAtPath(body, {0, 0}, false);
}

void LotteryCardShowLayer::onDeckItem(tide::TDObject* sender)
{
    // A press that ends a drag of the list opens nothing.
    if (m_deckList == nullptr || m_deckList->hasMoved()) {
        return;
    }
    auto* button = dynamic_cast<tide::TDNode*>(sender);
    // A sender that is not a node, or a tag without an entry, ends in the same not-found case and
    // opens nothing.
    const auto found = button != nullptr ? m_cardKeys.find(button->getTag()) : m_cardKeys.end();
    if (found == m_cardKeys.end()) {
        return;
    }
    // Level 0 makes the information screen leave out the level on the big card, since a deck entry
    // is not a card the player holds.
    openScreen<LotteryCardInfoLayer>(this, LotteryCardInfoLayer::Args{found->second, 0});
}

void LotteryCardShowLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

namespace {

tide::TDNode* openPreviewFixture(tide::TDNode* parent)
{
    // A fixed slot key; if the summon table lacks it, showDeck logs that and the list stays empty.
    return openScreen<LotteryCardShowLayer>(parent, LotteryCardShowLayer::Args{"slot_3"});
}

}  // namespace

REGISTER_SCREEN(LotteryCardShowLayer, openPreviewFixture);
