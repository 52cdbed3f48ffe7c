/*
 * Lists the player's cards that fit the mode the picker was opened with, and turns a tap into a
 * pick or a sale. Loading attaches the grid, filters the player's record into m_cards, then
 * attaches the sort menu and runs the first sort. The grid, the sort menu and the tap handler all
 * work from that one array, and a button's tag is an index into it, so a change of its content or
 * order has to be followed by a rebuild of the grid. A sale goes through a confirmation and a
 * server request, and its accepted reply runs the filter, the sort and the rebuild again.
 */
#include "screens/cards/ChooseCardLayer.h"

#include <string>
#include <vector>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "engine/layouts/HGVList.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "foundation/TextLookup.h"
#include "screens/cards/DevelopPages.h"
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

constexpr int kChooseCardHeroType = 1;
constexpr int kChooseCardSortMenuZOrder = 10;

enum Mode { kComposeTarget = 0, kEvolveCard = 1, kTransferTarget = 2, kAffectionCard = 3, kSellCard = 4 };

// Whether the card fits the mode's list.
bool fitsMode(int mode, const RecordView& card)
{
    // This test comes before the mode is looked at, so no mode can list a card of another type.
    if (card["type"].asInt() != kChooseCardHeroType) {
        return false;
    }
    const int status = card["status"].asInt();
    switch (mode) {
        case kComposeTarget:
        case kTransferTarget: {
            // The cap itself is excluded: with a cap of 60, a level 59 card fits and a level 60
            // card does not.
            return card["level"].asInt() < cardLevelCap() && status != 4;
        }
        case kEvolveCard: {
            // The level needed comes from the card's own table row, so it differs by key. Status
            // is not tested here, which is why pairSameKeyCards can meet cards of status 2.
            const CardRow& row = cardRowOrEmpty(ChooseCardLayer::kView, card["key"].asText());
            return card["level"].asInt() >= row.can_evo_lv && row.can_evo == 1;
        }
        case kAffectionCard:
            return status == 0 && card["is_superior"].asInt() == 0;
        case kSellCard:
            return status == 0 && card["lock"].asInt() == 0 && card["is_superior"].asInt() == 0;
        default:
            return false;
    }
}

}  // namespace

void ChooseCardLayer::bindings(Bindings<ChooseCardLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("ZeroCardNode", &ChooseCardLayer::m_zeroCardNode);
    b.member("OpenSortMenuButton", &ChooseCardLayer::m_sortButton);
    b.member("CloseButton", &ChooseCardLayer::m_closeButton);
    b.cellMenu("ViewCardBtn", &ChooseCardLayer::onCardTapped);
    b.menu("SortCardsBtnCallBack", &ChooseCardLayer::applySort);
    b.control("CloseBtn", &ChooseCardLayer::close);
    b.control("OpenSortMenuBtn", &ChooseCardLayer::toggleSortMenu);
}

void ChooseCardLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    // The grid is attached while m_cards is still empty and is later told to rebuild without being
    // handed cards again. If it fails, nothing else is set up and the other methods return on
    // their null checks.
    m_grid = PagedCardGrid::attachTo(this, tide::TDPoint(115, 110), CardBlock::Centred, m_cards);
    if (m_grid == nullptr) {
        return;
    }

    filterCards();
    const int mode = args().mode;
    // The empty notice has two variants under m_zeroCardNode: child 0 for mode 0, child 1 for
    // modes 1 and 2. Modes 3 and 4 show an empty grid without a notice.
    if (m_cards.getSize() == 0 && (mode == kComposeTarget || mode == kEvolveCard || mode == kTransferTarget)) {
        setNodeVisible(requiredNodeAtPath(kView, m_zeroCardNode, {mode == kComposeTarget ? 0 : 1}), true);
    }

    m_sortMenu = SortCardsLayerModule::attachTo(this, this, callfuncN_selector(ChooseCardLayer::rebuildCardList));
    if (m_sortMenu == nullptr) {
        return;
    }
    reorderChild(m_sortMenu, kChooseCardSortMenuZOrder);
    // A null sender asks for the mode's default order instead of a sort button's.
    applySort(nullptr);
    m_sortMenu->setVisible(false);
}


void ChooseCardLayer::filterCards()
{
    // Starting from a new array lets the sale's reply call this again without listing cards twice.
    m_cards = JsonCore::Array();
    const int mode = args().mode;
    const JsonCore::Object& cards = playerRecord().cards;
    for (auto it = cards.getBegin(); it != cards.getEnd(); ++it) {
        if (fitsMode(mode, RecordView(it->second))) {
            m_cards.pushBack(it->second);
        }
    }
}

void ChooseCardLayer::applySort(tide::TDObject* sender)
{
    if (m_sortMenu == nullptr) {
        return;
    }
    if (sender != nullptr) {
        m_sortMenu->handleSortButton(sender, &m_cards);
        return;
    }
    // This guards the default order only; a press on a sort button has already returned above.
    if (m_sortMenu->getList() != nullptr && m_sortMenu->getList()->hasMoved()) {
        return;
    }
    const int mode = args().mode;
    m_sortMenu->setCards(&m_cards);
    m_sortMenu->sortCards(mode == kComposeTarget || mode == kEvolveCard ? 4 : -1);
    if (mode == kEvolveCard) {
        // Evolution sorts twice, by 4 and then by 2, so swapping the two passes could change the
        // final order.
        m_sortMenu->setCards(&m_cards);
        m_sortMenu->sortCards(2);
        // Pairing has to follow the sorts, because a later sort could pull the twins apart again.
        if (door<GuideDoor>()->isUnfinished(develop_guides::kEvolution)) {
            pairSameKeyCards();
        }
    }
}

// Takes the front card, looks for the next one with the same key, and moves both to the pairs; a
// card without a twin waits in a second list that is appended last. Keys A, B, A, C, B become A,
// A, B, B, C. Of three cards with one key, the first two pair up and the third goes to the end.
void ChooseCardLayer::pairSameKeyCards()
{
    std::vector<JsonCore::Value> work(m_cards.getBegin(), m_cards.getEnd());
    JsonCore::Array paired;
    JsonCore::Array alone;
    while (!work.empty()) {
        // A copy, since erasing the front element would leave a reference dangling.
        const JsonCore::Value first = work.front();
        const std::string key = RecordView(first)["key"].asText();
        work.erase(work.begin());
        auto twin = work.begin();
        while (twin != work.end() && RecordView(*twin)["key"].asText() != key) {
            ++twin;
        }
        if (twin == work.end()) {
            alone.pushBack(first);
            continue;
        }
        // Within a pair a twin of status 2 goes first; otherwise the two keep their sorted order.
        if (RecordView(*twin)["status"].asInt() == 2) {
            paired.pushBack(*twin);
            paired.pushBack(first);
        } else {
            paired.pushBack(first);
            paired.pushBack(*twin);
        }
        work.erase(twin);
    }
    for (auto it = alone.getBegin(); it != alone.getEnd(); ++it) {
        paired.pushBack(*it);
    }
    // Swapping the content keeps m_cards the same object, the one the sort menu was given by
    // address.
    m_cards.swap(paired);
}

void ChooseCardLayer::rebuildCardList(TDNode* sortMenu)
{
    if (m_grid == nullptr) {
        return;
    }
    m_grid->rebuild();
}

void ChooseCardLayer::onCardTapped(tide::TDObject* sender)
{
    // A drag that ends on a card must not count as a pick.
    if (m_grid == nullptr || m_grid->hasMoved()) {
        return;
    }
    auto* button = dynamic_cast<TDNode*>(sender);
    const int index = button != nullptr ? button->getTag() : -1;
    // A sender that is no node gives -1 and is refused here, as is a tag past the end: with 3
    // cards listed, 0 to 2 pass.
    if (index < 0 || index >= static_cast<int>(m_cards.getSize())) {
        tide::logMessage("%s: a card of index %d, with %u cards listed", kView, index, m_cards.getSize());
        return;
    }
    const RecordView card(m_cards[static_cast<unsigned>(index)]);
    const int cardId = card["id"].asInt();
    const int mode = args().mode;
    if (mode == kSellCard) {
        // The id is kept, not the index, because the answer comes later and an index holds only
        // for the current order.
        m_saleCardId = cardId;
        showConfirm(lookUpText("@magic_2_desc", {std::to_string(card["sale_mana"].asInt())}), this,
                    callfuncO_selector(ChooseCardLayer::onSellConfirmed));
        return;
    }
    handToOpener(mode, cardId);
}

void ChooseCardLayer::handToOpener(int mode, int cardId)
{
    // The range test relies on the order of the Mode values: 0 to 3 hand a card over, while
    // selling and unknown modes stop here.
    if (mode < kComposeTarget || mode > kAffectionCard) {
        return;
    }
    // The opener may take this picker with it (modes 0 and 1): the road keeps it to the frame's end.
    if (!handResult(CardPicked{mode, cardId})) {
        tide::logMessage("%s: mode %d opened for no opener that takes the card; nothing done", kView, mode);
        return;
    }
    if (mode == kComposeTarget || mode == kEvolveCard) {
        continueGuideIfUnfinished(mode == kComposeTarget ? develop_guides::kComposition : develop_guides::kEvolution);
        return;
    }
    closeNow();
}

void ChooseCardLayer::close(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    closeNow();
}

void ChooseCardLayer::toggleSortMenu(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (m_sortMenu != nullptr) {
        m_sortMenu->setVisible(!m_sortMenu->isVisible());
    }
}

void ChooseCardLayer::onSellConfirmed(tide::TDObject* dialog)
{
    if (args().mode != kSellCard) {
        return;
    }
    const PlayerRecord& player = playerRecord();
    // Noted before the request, so that the reply can work out what the sale brought.
    m_manaBeforeSale = player.mana;
    // Full mana refuses the sale before anything is sent: 100 of 100 stops here, 99 of 100 goes
    // on.
    if (player.mana >= player.maxMana) {
        showTip(lookUpText("@magic_4_desc"));
        return;
    }
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(m_saleCardId));
    params.pushBack(JsonCore::Value("mana"));
    sendRequest("rcard.deal", params, &ChooseCardLayer::onSellReply);
}

void ChooseCardLayer::onSellReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<ChooseCardLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // The filter reads the player's record again, so the sold card leaves the list only if the
    // record no longer holds it as a fitting card.
    filterCards();
    applySort(nullptr);
    // Cells already built show the cards before the sale: the build starts over.
    if (m_grid != nullptr) {
        m_grid->rebuild();
    }
    // The amount is the difference in the record, not the card's sale_mana: 120 before and 150 now
    // shows 30.
    showTip(lookUpText("@magic_3_desc", {std::to_string(playerRecord().mana - m_manaBeforeSale)}));
}

namespace {

// The composition's target list over the demo player's heroes.
TDNode* openChooseCardFixture(TDNode* parent)
{
    return openScreen<ChooseCardLayer>(parent, ChooseCardLayer::Args{kComposeTarget});
}

}  // namespace

REGISTER_SCREEN(ChooseCardLayer, openChooseCardFixture);
