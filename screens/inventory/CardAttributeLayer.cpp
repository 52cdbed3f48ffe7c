/*
 * Shows one card out of a list, lets the player step to its neighbours, and sends lock, unlock and
 * sale requests for it. onNodeLoaded stores the list and the wanted id, onEnterTransitionDidFinish
 * turns the id into an index, and showCard draws the entry at that index. A request leaves the
 * screen as it is; the accepted reply updates it and hands a BagCardChange to the opener.
 * m_current and m_cardId must name the same card, since drawing goes by the index and requests go
 * by the id.
 */
#include "screens/inventory/CardAttributeLayer.h"

#include <string>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "foundation/GameSound.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/CardViews.h"
#include "shell/views/CostCell.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

// Under the screen body: the unlock button's group shows for a locked card, the lock
// button's for a free one.
constexpr int kLockedGroup = 9;
constexpr int kFreeGroup = 0;
constexpr int kLockMark = 2;
// Marks run from 0 to 4; stateMarkOf has to stay below this number, or return -1, for showCard to
// light the right one.
constexpr int kStateMarks = 5;
constexpr char kSaleSound[] = "sound_015.mp3";

}  // namespace

void CardAttributeLayer::bindings(Bindings<CardAttributeLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("CardNamelabel", &CardAttributeLayer::m_name);
    b.member("CardsCurLvLabel", &CardAttributeLayer::m_level);
    b.member("CardsMaxLvLabel", &CardAttributeLayer::m_maxLevel);
    b.member("CardCanEvoLabel", &CardAttributeLayer::m_canEvo);
    b.member("CardDesLabel", &CardAttributeLayer::m_desc);
    b.member("CardNode", &CardAttributeLayer::m_cardNode);
    b.member("CardStatusNode", &CardAttributeLayer::m_statusNode);
    b.member("UnlockCardButton", &CardAttributeLayer::m_unlockButton);
    b.member("LockCardButton", &CardAttributeLayer::m_lockButton);
    b.member("SellCardButton", &CardAttributeLayer::m_sellButton);
    b.member("PerviousCardButton", &CardAttributeLayer::m_previousButton);
    b.member("NextCardButton", &CardAttributeLayer::m_nextButton);
    b.member("CloseButton", &CardAttributeLayer::m_closeButton);
    b.control("PerviousCardBtn", &CardAttributeLayer::onPreviousCard);
    b.control("NextCardBtn", &CardAttributeLayer::onNextCard);
    b.control("LockCardBtn", &CardAttributeLayer::onLockCard);
    b.control("unLockCardBtn", &CardAttributeLayer::onUnlockCard);
    b.control("SellCardBtn", &CardAttributeLayer::onSellCard);
    b.control("CloseBtn", &CardAttributeLayer::onClose);
}

// The first test that fits decides, so a card with several reasons gets one text. The card's own
// lock comes last and stops a sale only: a locked superior card is refused a sale with the
// superior text, a plain locked one with "@pop_bag_2", and a lock on a locked card is not refused.
const char* CardAttributeLayer::refusalOf(const JsonCore::Value& value, Action action)
{
    const RecordView card(value);
    const int status = card["status"].asInt();
    const bool lock = action == kLock;
    if (status == 1) {
        return lock ? "@pop_bag_7" : "@pop_bag_5";
    }
    if (status == 2 || card["arena_status"].asInt() == 1) {
        return lock ? "@pop_bag_8" : "@pop_bag_6";
    }
    if (status == 5) {
        return "@pop_bag_Love";
    }
    if (status == 4) {
        return "@pop_bag_IslandHold";
    }
    if (card["is_superior"].asInt() == 1) {
        return lock ? "@pop_bag_superior_9" : "@pop_bag__superior_10";
    }
    if (card["lock"].asInt() == 1 && !lock) {
        return "@pop_bag_2";
    }
    return nullptr;
}

// Tests status and arena_status in the same order as refusalOf, so the mark and the refusal text
// agree on the state. The lock flag counts last: a locked card with status 1 gives 1, not
// kLockMark. A superior card has no mark of its own.
int CardAttributeLayer::stateMarkOf(const JsonCore::Value& value)
{
    const RecordView card(value);
    const int status = card["status"].asInt();
    if (status == 1) {
        return 1;
    }
    if (status == 2 || card["arena_status"].asInt() == 1) {
        return 0;
    }
    if (status == 5) {
        return 3;
    }
    if (status == 4) {
        return 4;
    }
    if (card["lock"].asInt() == 1) {
        return kLockMark;
    }
    return -1;
}

void CardAttributeLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    m_cardId = args().cardId;
    m_cards = args().cards;
}

// Finds the index of the wanted id; the first match wins. If none is found, m_current stays -1,
// currentCard gives null, and stepping, locking and selling do nothing. stepTo keeps m_cardId up
// to date, so a second run would land on the card last shown.
void CardAttributeLayer::onEnterTransitionDidFinish()
{
    GameLayer::onEnterTransitionDidFinish();
    if (m_cards.getSize() == 0) {
        tide::logMessage("%s: opened without the card bag's cards; nothing to show", kView);
        return;
    }
    for (unsigned i = 0; i < m_cards.getSize(); ++i) {
        if (RecordView(m_cards[i])["id"].asInt() == m_cardId) {
            m_current = static_cast<int>(i);
            showCard();
            return;
        }
    }
    tide::logMessage("%s: card %d is not in the bag", kView, m_cardId);
}

bool CardAttributeLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    return true;
}

// Null when no card was found. Otherwise the pointer leads into m_cards itself, so a lock flag
// written through it is what showCard, refusalOf and stateMarkOf read later.
JsonCore::Value* CardAttributeLayer::currentCard()
{
    if (m_current < 0 || m_current >= static_cast<int>(m_cards.getSize())) {
        return nullptr;
    }
    return &m_cards[static_cast<unsigned>(m_current)];
}

// The two button groups are reached from the name label's grandparent, so this depends on where
// the label sits in the layout.
void CardAttributeLayer::showLockState(bool locked)
{
    TDNode* labelParent = m_name != nullptr ? m_name->getParent() : nullptr;
    TDNode* body = labelParent != nullptr ? labelParent->getParent() : nullptr;
    setVisibleAtPath(body, {kLockedGroup}, locked);
    setVisibleAtPath(body, {kFreeGroup}, !locked);
}

void CardAttributeLayer::showCard()
{
    const JsonCore::Value* value = currentCard();
    if (value == nullptr) {
        return;
    }
    const RecordView card(*value);
    const CardRow& row = cardRowOrEmpty(kView, card["key"].asText());
    showLockState(card["lock"].asInt() == 1);

    const int mark = stateMarkOf(*value);
    // Sets all five marks, which puts out the one left by the card shown before; with -1 none
    // matches and all are hidden.
    for (int i = 0; i < kStateMarks; ++i) {
        setVisibleAtPath(m_statusNode, {i}, i == mark);
    }

    setNodeText(m_name, lookUpText(row.name));
    setNodeText(m_level, card["level"].asText());
    setNodeText(m_maxLevel, std::to_string(row.max_level));
    setNodeVisible(m_canEvo, row.can_evo == 0);
    setNodeText(m_desc, lookUpText(row.desc));

    std::string key;
    fillBigCardView(m_cardNode, card["id"].asInt(), key);
    showQualityFrame(nodeAtPath(m_cardNode, {0, 11}), card["quality"].asInt());
    setVisibleAtPath(m_cardNode, {0, 12, 8}, false);
}

// An index outside the list is ignored, so the ends do not wrap: with three cards, next on index 2
// asks for 3 and the screen stays as it is. The test of m_current is needed because next from -1
// would otherwise ask for index 0 and show a card nobody chose.
void CardAttributeLayer::stepTo(int index)
{
    if (m_current < 0 || index < 0 || index >= static_cast<int>(m_cards.getSize())) {
        return;
    }
    m_current = index;
    m_cardId = RecordView(m_cards[static_cast<unsigned>(index)])["id"].asInt();
    showCard();
}

void CardAttributeLayer::onPreviousCard(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    stepTo(m_current - 1);
}

void CardAttributeLayer::onNextCard(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    stepTo(m_current + 1);
}

// True means the action may go ahead. False comes with a tip when refusalOf gives a reason, and
// silently when there is no current card.
bool CardAttributeLayer::checkActionBlocked(Action action)
{
    const JsonCore::Value* card = currentCard();
    if (card == nullptr) {
        return false;
    }
    if (const char* refusal = refusalOf(*card, action)) {
        showTip(lookUpText(refusal));
        return false;
    }
    return true;
}

void CardAttributeLayer::onLockCard(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (!checkActionBlocked(kLock)) {
        return;
    }
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(m_cardId));
    sendRequest("rcard.lock", params, &CardAttributeLayer::onLockReply);
}

void CardAttributeLayer::onLockReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<CardAttributeLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // Without this write, stepping away and back would show the card as free again, since showCard
    // reads the flag from this entry.
    if (JsonCore::Value* card = currentCard()) {
        (*card)["lock"] = JsonCore::Value(1);
    }
    handResult(BagCardChange{BagCardChange::What::Locked, m_cardId});
    showLockState(true);
    // No other mark has to be cleared: refusalOf refuses a lock for each state that has its own
    // mark, so a card that gets here had none or this one.
    setVisibleAtPath(m_statusNode, {kLockMark}, true);
    showTip(lookUpText("@pop_bag_3"));
}

// Unlike a lock or a sale, an unlock is not put to refusalOf, so it is sent whatever the card's
// status.
void CardAttributeLayer::onUnlockCard(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (currentCard() == nullptr) {
        return;
    }
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(m_cardId));
    sendRequest("rcard.unlock", params, &CardAttributeLayer::onUnlockReply);
}

void CardAttributeLayer::onUnlockReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<CardAttributeLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    if (JsonCore::Value* card = currentCard()) {
        (*card)["lock"] = JsonCore::Value(0);
    }
    handResult(BagCardChange{BagCardChange::What::Unlocked, m_cardId});
    showLockState(false);
    // Only the lock mark goes out. A locked card with status 1 shows mark 1, and keeps it after
    // the unlock.
    setVisibleAtPath(m_statusNode, {kLockMark}, false);
    showTip(lookUpText("@pop_bag_4"));
}

void CardAttributeLayer::onSellCard(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (!checkActionBlocked(kSell)) {
        return;
    }
    std::string key;
    // The price, level and name in the question come from the player's record, looked up by id,
    // not from m_cards. A card the record does not hold ends the sale here without a dialog.
    const JsonCore::Value held = playerEntryOf(kView, playerRecord().cards, "card", m_cardId, key);
    if (held.isNull()) {
        return;
    }
    const RecordView card(held);
    showConfirm(lookUpText("@pop_bag_1", {card["sale_copper"].asText(), card["level"].asText(),
                                          lookUpText(cardRowOrEmpty(kView, key).name)}),
                this, callfuncO_selector(CardAttributeLayer::onSellConfirmed));
}

void CardAttributeLayer::onSellConfirmed(tide::TDObject* dialog)
{
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(m_cardId));
    params.pushBack(JsonCore::Value("sale"));
    sendRequest("rcard.deal", params, &CardAttributeLayer::onSellReply);
}

void CardAttributeLayer::onSellReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<CardAttributeLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // The entry supplies the level, name and price for the tip. Without one only the tip is left
    // out; the sound, the result and the closing still follow.
    if (const JsonCore::Value* value = currentCard()) {
        const RecordView card(*value);
        showTip(lookUpText("@pop_pack_sale_text",
                           {card["level"].asText(), lookUpText(cardRowOrEmpty(kView, card["key"].asText()).name),
                            card["sale_copper"].asText()}));
    }
    playSoundEffect(kSaleSound, false);
    handResult(BagCardChange{BagCardChange::What::Sold, m_cardId});
    closeNow();
}

void CardAttributeLayer::onClose(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    handResult(BagCardChange{BagCardChange::What::Closed, m_cardId});
    closeNow();
}

REGISTER_SCREEN(CardAttributeLayer, nullptr);
