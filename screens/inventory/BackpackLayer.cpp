/*
 * Shows the player's cards in a paged grid, lets the player sort and open them, and sells further
 * card slots. sortCards copies the cards from the player record into m_cards and hands their
 * address to the sort menu, whose callback, rebuildCells, redraws the grid. A tapped cell's tag is
 * an index into m_cards, so grid and array have to keep the same order. Buying a slot goes from
 * button to confirmation to request, and the accepted reply refreshes the count and price.
 */
#include "screens/inventory/BackpackLayer.h"

#include <string>

#include "base/TDLog.h"
#include "data/ItemTables.h"
#include "data/ItemUnlockTables.h"
#include "engine/layouts/HGVList.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "screens/inventory/CardAttributeLayer.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/PagedCardGrid.h"
#include "shell/views/SortCardsLayerModule.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

constexpr int kSortMenuZOrder = 10;
constexpr char kUnlockSound[] = "sound_017.mp3";

// The next card slot's price row, or null when the table has no step left.
RecordView nextSlotStep()
{
    // Rows are keyed by step number from 1. With 4 slots unlocked and 5 rows, row "5" is returned;
    // with 5 unlocked, the next step would be 6 and the result is null.
    const int next = playerRecord().unlockCardCount + 1;
    if (static_cast<int>(ItemUnlockCardTable.getSize()) < next) {
        return RecordView();
    }
    return RecordView(ItemUnlockCardTable)[std::to_string(next)];
}

}  // namespace

void BackpackLayer::bindings(Bindings<BackpackLayer>& b)
{
    b.member("CardNumLabel", &BackpackLayer::m_cardNum);
    b.member("UnlockBagResIcon", &BackpackLayer::m_unlockResIcon);
    b.member("UnlockBagResNum", &BackpackLayer::m_unlockResNum);
    b.menu("SortBtns", &BackpackLayer::toggleSortMenu);
    b.cellMenu("SortCardsBtnCallBack", &BackpackLayer::sortCards);
    b.cellMenu("ViewCardBtn", &BackpackLayer::onViewCard);
    b.control("UnlockBagBtn", &BackpackLayer::onUnlockBag);
}

void BackpackLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    m_grid = PagedCardGrid::attachTo(this, tide::TDPoint(115, 140), CardBlock::FromCorner, m_cards);
    m_sortMenu = SortCardsLayerModule::attachTo(this, this, callfuncN_selector(BackpackLayer::rebuildCells));
    if (m_sortMenu != nullptr) {
        // Raised above the grid, which would otherwise be able to cover the open menu.
        reorderChild(m_sortMenu, kSortMenuZOrder);
        sortCards(nullptr);
        m_sortMenu->setVisible(false);
    }
    // Comes after the first sort, because the count shown is the size of m_cards and sortCards
    // fills it.
    refreshBagInfo();
}

bool BackpackLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    // A touch that reaches the layer closes the sort menu.
    setNodeVisible(m_sortMenu, false);
    return true;
}


// The button's tag chooses the order; a null sender, as on loading and after a sale, sorts by 0. A
// tap that dragged the menu's list is ignored.
void BackpackLayer::sortCards(tide::TDObject* sender)
{
    if (m_sortMenu == nullptr) {
        return;
    }
    if (m_sortMenu->getList() != nullptr && m_sortMenu->getList()->hasMoved()) {
        return;
    }
    // Starts from the record each time, so sold cards drop out and new ones appear.
    m_cards = JsonCore::Array();
    const JsonCore::Object& cards = playerRecord().cards;
    for (auto it = cards.getBegin(); it != cards.getEnd(); ++it) {
        m_cards.pushBack(it->second);
    }
    m_sortMenu->setCards(&m_cards);
    auto* button = dynamic_cast<TDNode*>(sender);
    m_sortMenu->sortCards(button != nullptr ? button->getTag() : 0);
}

void BackpackLayer::rebuildCells(TDNode* sender)
{
    // A build under way starts over from the first card on an empty list.
    if (m_grid != nullptr) {
        m_grid->rebuild();
    }
}

void BackpackLayer::refreshBagInfo()
{
    const PlayerRecord& player = playerRecord();
    setNodeText(m_cardNum, std::to_string(m_cards.getSize()) + "/" + std::to_string(player.maxCardCount));
    const RecordView step = nextSlotStep();
    const std::string currency = step["type"].asText();
    if (classifyAwardType(currency) == kAwardKindResource) {
        showPictureOn(m_unlockResIcon, currencyIconPath(currency, CurrencyIcon::Large),
                      resolveResourcePath("nothing_small_card.jpg", "char/"));
    }
    setNodeText(m_unlockResNum, step["num"].asText());
}

void BackpackLayer::toggleSortMenu(tide::TDObject* sender)
{
    if (m_sortMenu != nullptr) {
        m_sortMenu->setVisible(!m_sortMenu->isVisible());
    }
}

void BackpackLayer::onViewCard(tide::TDObject* sender)
{
    // A drag of the grid opens no card, and the index is checked below before it is used on the
    // array.
    auto* button = dynamic_cast<TDNode*>(sender);
    if (button == nullptr || (m_grid != nullptr && m_grid->hasMoved())) {
        return;
    }
    const int index = button->getTag();
    if (index < 0 || index >= static_cast<int>(m_cards.getSize())) {
        tide::logMessage("%s: no card at index %d", kView, index);
        return;
    }
    openForResult<CardAttributeLayer>(
        this, CardAttributeLayer::Args{RecordView(m_cards[static_cast<unsigned>(index)])["id"].asInt(), m_cards},
        resultTo(this, &BackpackLayer::onCardChanged));
}

// A lock change only patches the copy in m_cards, leaving order and cells alone; the cells are
// rebuilt when the card page reports Closed. A sale sorts anew at once.
void BackpackLayer::onCardChanged(const BagCardChange& change)
{
    switch (change.what) {
        case BagCardChange::What::Locked:
        case BagCardChange::What::Unlocked:
            for (unsigned i = 0; i < m_cards.getSize(); ++i) {
                if (RecordView(m_cards[i])["id"].asInt() == change.cardId) {
                    m_cards[i]["lock"] = JsonCore::Value(change.what == BagCardChange::What::Locked ? 1 : 0);
                }
            }
            return;
        case BagCardChange::What::Sold: {
            sortCards(nullptr);
            const PlayerRecord& player = playerRecord();
            // Counted from the record and not from m_cards, since sortCards can return before it
            // refreshes the array.
            setNodeText(m_cardNum, std::to_string(player.cards.getSize()) + "/" + std::to_string(player.maxCardCount));
            return;
        }
        case BagCardChange::What::Closed:
            rebuildCells();
            return;
    }
}

void BackpackLayer::onUnlockBag(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (m_grid != nullptr && m_grid->hasMoved()) {
        return;
    }
    const RecordView step = nextSlotStep();
    // A null step means that every slot in the table is already unlocked, so a dialog says so and
    // nothing is asked.
    if (step.isNull()) {
        showDialog(lookUpText("@pop_wareroom_6"), this);
        return;
    }
    playSoundEffect(kUnlockSound, false);
    const std::string currency = step["type"].asText();
    // Only a resource has a name in this table; for another kind the confirmation is given an
    // empty name.
    const std::string currencyName = classifyAwardType(currency) == kAwardKindResource
                                         ? lookUpText(RecordView(ItemResourcesTable)[currency]["name"].asText())
                                         : std::string();
    showConfirm(lookUpText("@pop_bag_11", {step["num"].asText(), currencyName}), this,
                callfuncO_selector(BackpackLayer::onUnlockBagConfirmed));
}

void BackpackLayer::onUnlockBagConfirmed(tide::TDObject* dialog)
{
    playSoundEffect(kUnlockSound, false);
    // The step is read again instead of being carried over from the button press, so price and
    // currency match the record at the moment of confirming.
    const RecordView step = nextSlotStep();
    if (step.isNull()) {
        return;
    }
    // A shortfall is told here and ends the purchase before a request goes out.
    if (!checkBalance(step["type"].asText(), step["num"].asInt(), kCommonShortfalls, this)) {
        return;
    }
    sendRequest("rplayer.unlock_bag", JsonCore::Array(), &BackpackLayer::onUnlockBagReply);
}

void BackpackLayer::onUnlockBagReply(GameServiceResponse* response)
{
    // Two reply codes have a tip of their own. When the reply is not accepted, the labels stay as
    // they are.
    static const auto replies = ReplyTable<BackpackLayer>().tip(1, "@pop_bag_12").tip(3, "@pop_noresources");
    if (!replies.accept(response, this)) {
        return;
    }
    refreshBagInfo();
}

REGISTER_SCREEN(BackpackLayer, nullptr);
