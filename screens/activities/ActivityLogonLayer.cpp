#include "screens/activities/ActivityLogonLayer.h"

#include <algorithm>
#include <string>

#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDLabelTTF.h"
#include "foundation/GameSound.h"
#include "foundation/TextLookup.h"
#include "shell/kit/Checks.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TouchPriority.h"
#include "shell/views/AwardCells.h"
#include "shell/views/LongPressPopLayer.h"
#include "state/player/ActivityRecordEdits.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"

using tide::TDNode;

namespace {

constexpr char kPlay[] = "play";
constexpr int kLastDay = 3;
// The cards stand at their places under the body, which the layout centres.
constexpr float kBodyX = 480;
constexpr float kBodyY = 320;

// A card's marks under its body (the card's child 0).
constexpr int kWonMark = 10;
constexpr int kTurnedMark = 11;
constexpr int kFaceDownMarks[] = {12, 13};

// The body's named paths: the day markers (child 0's children 1 to 3) and the cards' places
// (children 1 to 9).
constexpr const char* kDayMarkers[kLastDay] = {"Day1Marker", "Day2Marker", "Day3Marker"};
constexpr const char* kCardPlaces[ActivityLogonLayer::kCardCount] = {"CardPlace1", "CardPlace2", "CardPlace3",
                                                                     "CardPlace4", "CardPlace5", "CardPlace6",
                                                                     "CardPlace7", "CardPlace8", "CardPlace9"};

RecordView turnCardState()
{
    return RecordView(playerRecord().turnCard);
}

void showMarks(TDNode* card, bool won, bool turned)
{
    setVisibleAtPath(card, {0, kWonMark}, won);
    setVisibleAtPath(card, {0, kTurnedMark}, turned);
    for (int mark : kFaceDownMarks) {
        setVisibleAtPath(card, {0, mark}, false);
    }
}

}  // namespace

void ActivityLogonLayer::bindings(Bindings<ActivityLogonLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    for (int day = 1; day <= kLastDay; ++day) {
        b.path(kDayMarkers[day - 1], {0, 0, day});
    }
    for (int number = 1; number <= kCardCount; ++number) {
        b.path(kCardPlaces[number - 1], {0, number});
    }
    b.member("ActivityMessLabel", &ActivityLogonLayer::m_messageLabel);
    b.member("ActivityCountLabel", &ActivityLogonLayer::m_countLabel);
    b.control("CloseBtn", &ActivityLogonLayer::onClose);
    b.cellMenu("ActivityLogonItemBtn", &ActivityLogonLayer::onCardSelected);
}

void ActivityLogonLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    const int today = std::clamp(turnCardState()["login_day_count"].asInt(), 1, kLastDay);
    for (int day = 1; day <= kLastDay; ++day) {
        TDNode* marker = pathNode(kDayMarkers[day - 1]);
        setNodeVisible(marker, true);
        if (day != today) {
            setVisibleAtPath(marker, {1}, false);
            setVisibleAtPath(marker, {2}, false);
        }
    }
    showTurnsLeft(turnCardState()["award_count"].asInt());
    setNodeText(m_messageLabel, lookUpText("@action_3_desc"));
    m_pendingCard = 0;
}

void ActivityLogonLayer::onEnter()
{
    GameLayer::onEnter();
    // Not while the screen's own layout is read: its reader takes the timelines from every
    // node under the screen when it finishes.
    if (!m_cardsBuilt) {
        m_cardsBuilt = true;
        buildCards();
    }
}

void ActivityLogonLayer::showTurnsLeft(int turns)
{
    setNodeText(m_countLabel, lookUpText("@activity_logon_1", {std::to_string(turns)}));
}

ActivityLogonLayer::Card* ActivityLogonLayer::cardAt(int number)
{
    return number >= 1 && number <= kCardCount ? &m_cards[static_cast<std::size_t>(number - 1)] : nullptr;
}

const ActivityLogonLayer::Card* ActivityLogonLayer::cardAt(int number) const
{
    return number >= 1 && number <= kCardCount ? &m_cards[static_cast<std::size_t>(number - 1)] : nullptr;
}

TDNode* ActivityLogonLayer::cardNode(int number) const
{
    const Card* card = cardAt(number);
    return card != nullptr ? card->node : nullptr;
}

bool ActivityLogonLayer::isFaceUp(int number) const
{
    const Card* card = cardAt(number);
    return card != nullptr && card->faceUp;
}

bool ActivityLogonLayer::isWon(int number) const
{
    const Card* card = cardAt(number);
    return card != nullptr && card->won;
}

void ActivityLogonLayer::buildCards()
{
    const JsonCore::Object& earlier = turnCardState()["already_get_award"].asObject();
    for (int number = 1; number <= kCardCount; ++number) {
        TDNode* place = pathNode(kCardPlaces[number - 1]);
        setNodeVisible(place, false);
        TDNode* node =
            loadTdbiNode(kCardLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
        if (node == nullptr) {
            continue;  // left out: the other cards keep their numbers
        }
        // The card's own timelines, which the card holds.
        tide::extension::TDBAnimationManager* timelines = layoutTimelines(node);
        Card& card = *cardAt(number);
        card.node = node;
        card.timelines = timelines;
        for (auto it = earlier.getBegin(); it != earlier.getEnd(); ++it) {
            if (record_reading::decimalOf(it->first) == number) {
                revealCard(number, record_reading::memberOf(it->second, "0"));
                card.faceUp = true;
                card.won = true;
                if (timelines != nullptr) {
                    timelines->runAnimationsForSequenceNamed(kPlay);
                }
                break;
            }
        }
        // The button carries the number too, so that a script can name the card.
        if (TDNode* button = nodeAtPath(node, {1, 0})) {
            button->setTag(number);
        }
        const tide::TDPoint at = place != nullptr ? place->getPosition() : tide::TDPoint(0, 0);
        node->setPosition(tide::TDPoint(at.x + kBodyX, at.y + kBodyY));
        addChild(node, number, number);
    }
}

void ActivityLogonLayer::revealCard(int number, const RecordView& award)
{
    Card* card = cardAt(number);
    if (card == nullptr || card->node == nullptr) {
        return;
    }
    fillAwardCell(kView, card->node, award, award_cell_styles::kLogon);
    card->award = JsonCore::Value(award.asObject());
}

void ActivityLogonLayer::onEnterTransitionDidFinish()
{
    GameLayer::onEnterTransitionDidFinish();
    if (!m_firstMarkingPending) {
        return;
    }
    m_firstMarkingPending = false;
    for (const Card& card : m_cards) {
        if (card.node != nullptr && card.won) {
            showMarks(card.node, false, true);
        }
    }
}

bool ActivityLogonLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

void ActivityLogonLayer::onCardSelected(tide::TDObject* sender)
{
    // The button's menu stands in the card, whose tag is its number.
    auto* button = dynamic_cast<TDNode*>(sender);
    TDNode* menu = button != nullptr ? button->getParent() : nullptr;
    TDNode* node = menu != nullptr ? menu->getParent() : nullptr;
    Card* card = node != nullptr ? cardAt(node->getTag()) : nullptr;
    if (card == nullptr || card->node != node) {
        return;
    }
    if (card->faceUp) {
        if (LongPressPopLayer* popup = LongPressPopLayer::show(this)) {
            popup->placeBeside(button, 0);
            popup->showAwardDetail(card->award);
        }
        return;
    }
    if (turnCardState()["award_count"].asInt() < 1) {
        return;
    }
    // The item store first: a full store refuses whatever the card bag holds.
    if (!checkBagRoom(Bag::Items, 1, {RefusalShow::Tip, "@action_3_pop_1"}) ||
        !checkBagRoom(Bag::Cards, 1, {RefusalShow::Tip, "@action_3_pop_2"})) {
        return;
    }
    m_pendingCard = node->getTag();
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(m_pendingCard));
    sendRequest("ract.turn_card", params, &ActivityLogonLayer::onTurnCardResponse);
}

void ActivityLogonLayer::onTurnCardResponse(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<ActivityLogonLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    playSoundEffect("sound_057.mp3", false);
    // The turn and its card are always sent, but required here: a fallback the declaration gave
    // them would be merged into the record's turns. What they hold is declared.
    const RecordView turn = RecordView(response->getNotice()).required("act").required("turn_card");
    // Shown as it came: below one, no card turns.
    const int turnsLeft = turn["award_count"].asInt();
    const RecordView wonAward = turn.required("already_get_award")["0"];
    const JsonCore::Value award(wonAward.asObject());

    // The record keeps the won card by its number, so that it shows face up next time.
    activity_record::keepTurnCardWin(m_pendingCard, turnsLeft, award);
    showTurnsLeft(turnsLeft);

    revealCard(m_pendingCard, wonAward);
    if (Card* card = cardAt(m_pendingCard)) {
        card->won = true;
    }
    flipCard(m_pendingCard);
    showAwardsTip(wonAward, 2);

    const RecordView remain = turn["remain"];
    if (remain.isNull()) {
        return;
    }
    for (auto it = remain.asObject().getBegin(); it != remain.asObject().getEnd(); ++it) {
        // A card the player has won keeps what it showed.
        const int number = record_reading::decimalOf(it->first);
        if (!isWon(number)) {
            revealCard(number, remain[it->first]["0"]);
        }
    }
    scheduleOnce(schedule_selector(ActivityLogonLayer::flipAllCards), 1.0f);
}

void ActivityLogonLayer::flipCard(int number)
{
    Card* card = cardAt(number);
    if (card == nullptr || card->timelines == nullptr) {
        return;
    }
    card->timelines->setAnimationCompletedCallbackWithArgs(
        this, static_cast<tide::extension::SEL_CallFuncOO>(&ActivityLogonLayer::onCardFlipped), card->node, nullptr);
    card->timelines->runAnimationsForSequenceNamed(kPlay);
    card->faceUp = true;
}

void ActivityLogonLayer::onCardFlipped(tide::TDObject* cardNode, tide::TDObject* /*unused*/)
{
    auto* node = dynamic_cast<TDNode*>(cardNode);
    Card* card = node != nullptr ? cardAt(node->getTag()) : nullptr;
    if (card == nullptr || card->node != node) {
        return;
    }
    card->timelines->setAnimationCompletedCallback(nullptr, nullptr);
    showMarks(node, false, true);
}

void ActivityLogonLayer::flipAllCards(float /*dt*/)
{
    for (Card& card : m_cards) {
        if (card.timelines == nullptr) {
            continue;
        }
        // A card still on its own flip is marked with the rest.
        card.timelines->setAnimationCompletedCallback(nullptr, nullptr);
        card.timelines->runAnimationsForSequenceNamed(kPlay);
        card.faceUp = true;
    }
    scheduleOnce(schedule_selector(ActivityLogonLayer::markCards), 0.5f);
}

void ActivityLogonLayer::markCards(float /*dt*/)
{
    for (const Card& card : m_cards) {
        if (card.node != nullptr) {
            showMarks(card.node, card.won, !card.won);
        }
    }
}

void ActivityLogonLayer::cleanup()
{
    // A card's timeline would otherwise hold the screen until a flip that never ends.
    for (Card& card : m_cards) {
        if (card.timelines != nullptr) {
            card.timelines->setAnimationCompletedCallback(nullptr, nullptr);
        }
    }
    GameLayer::cleanup();
}

void ActivityLogonLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

REGISTER_SCREEN(ActivityLogonLayer, nullptr);
