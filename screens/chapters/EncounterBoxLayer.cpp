#include "screens/chapters/EncounterBoxLayer.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/TDLog.h"
#include "data/EncounterTables.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenuItem.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TimeBinders.h"
#include "shell/kit/TouchPriority.h"
#include "shell/views/AwardCells.h"
#include "shell/views/CostCell.h"

namespace {

// Under a card: its back 0, its face 1 (icon group 1: picture 0, quality frames, name 10) and its
// menu 2.
constexpr int kBack = 0;
constexpr int kFace = 1;
constexpr int kCardMenu = 2;
constexpr int kEncounterBoxIconGroup = 1;
constexpr int kEncounterBoxNameLabel = 10;
// The margin a box's name keeps from either edge of its card.
constexpr float kNameMargin = 4;
constexpr char kShuffleTimeline[] = "donghua";

const std::vector<Shortfall> kTurnShortfalls = {{"copper", {RefusalShow::Dialog, "@no_resource_25"}},
                                                {"gold", {RefusalShow::Dialog, "@no_resource_28"}},
                                                {"rum", {RefusalShow::Dialog, "@no_resource_26"}},
                                                {"cash", {RefusalShow::Quiet}}};

// The price of a turn from the table; false when the table has no entry for it.
bool priceOfTurn(int turn, std::string& type, std::string& amount)
{
    const RecordView types = RecordView(EncounterBoxsTable)["cost_type"];
    const RecordView amounts = RecordView(EncounterBoxsTable)["cost_num"];
    if (turn < 0 || static_cast<unsigned>(turn) >= types.size() || static_cast<unsigned>(turn) >= amounts.size()) {
        return false;
    }
    type = types.at(static_cast<unsigned>(turn)).asText();
    amount = amounts.at(static_cast<unsigned>(turn)).asText();
    return true;
}

// The name stands in the icon group and is drawn at its scale: its room is the card's width in
// the label's own units. A name too long for one line takes two rather than shrinking out of
// reading.
void showBoxName(tide::TDLabelTTF* name, tide::TDNode* icons, const std::string& text)
{
    if (name == nullptr) {
        return;
    }
    const tide::TDNode* card = icons->getParent();
    const float groupScale = icons->getScaleX() > 0.0f ? icons->getScaleX() : 1.0f;
    const float room = card != nullptr ? (card->getContentSize().width - 2 * kNameMargin) / groupScale : 0.0f;
    name->setDimensions(tide::TDSize(0, 0));
    name->setString(text.c_str());
    if (room > 0.0f && name->getContentSize().width > room) {
        name->setHorizontalAlignment(tide::TDLabelTTF::kHAlignmentCenter);
        name->setDimensions(tide::TDSize(room, 0));
    }
    fitNodeWidth(name, room);
}

std::string itemKeyOfBox(const std::string& boxKey)
{
    return RecordView(EncounterBoxsTable)["encounter_boxs"][boxKey]["item_key"].asText();
}

// A list entry is an object of one member: box key -> 0 face down, else turned.
const JsonCore::Object* entryObject(const JsonCore::Value& entry)
{
    return entry.getType() == JsonCore::kObject && entry.getObject().getSize() == 1 ? &entry.getObject() : nullptr;
}

// The request whose reply the list is.
constexpr char kDetailReply[] = "rencounter.encounter_detail";

// The box of a list entry and whether it lies face down; false for an entry of another shape
// or whose state is no integer, whose card is then not offered, so that no turn is asked of a
// box the reply did not give.
bool readBox(const JsonCore::Value& entry, std::string& boxKey, bool& faceDown)
{
    const JsonCore::Object* box = entryObject(entry);
    if (box == nullptr || !box->getBegin()->second.isInteger()) {
        return false;
    }
    boxKey = box->getBegin()->first;
    faceDown = box->getBegin()->second.getInt() == 0;
    return true;
}

}  // namespace

void EncounterBoxLayer::bindings(Bindings<EncounterBoxLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("Cards", &EncounterBoxLayer::m_cards);
    b.member("ShuffleMenu", &EncounterBoxLayer::m_shuffleMenu);
    b.member("ShuffleButton", &EncounterBoxLayer::m_shuffleButton);
    b.member("BoxDisappearTimeLabel", &EncounterBoxLayer::m_boxDisappearTimeLabel);
    b.member("ConsumeNumberLabel", &EncounterBoxLayer::m_consumeNumberLabel);
    b.member("ConsumeLabel", &EncounterBoxLayer::m_consumeLabel);
    b.member("ConsumeIconSprite", &EncounterBoxLayer::m_consumeIconSprite);
    b.member("CloseButton", &EncounterBoxLayer::m_closeButton);
    b.menu("LotteryBtn", &EncounterBoxLayer::onTurnCard);
    b.menu("ShuffleBtn", &EncounterBoxLayer::onShuffle);
    b.control("CloseBtn", &EncounterBoxLayer::onClose);
}

void EncounterBoxLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    encounter = args().encounter;
    justFound = args().justFound;
    armAndShowGuideIfUnfinished(GuideKind::kGuide20);

    CountdownOptions options;
    options.threshold = 1;
    options.atEnd = CountdownEnd::Stop;
    options.onEnded = [this] { onCountdownEnded(); };
    countdown = CountdownBinder::attach(
        this, m_boxDisappearTimeLabel, [this] { return RecordView(encounter)["cd_end"].asInt(); }, options);
    if (countdown != nullptr) {
        remainingSeconds = countdown->remaining();
    }
}

void EncounterBoxLayer::onEnterTransitionDidFinish()
{
    GameLayer::onEnterTransitionDidFinish();
    if (previewed) {
        return;
    }
    previewed = true;
    // Preview: every box face up where it lies, the first price shown.
    turnCount = 0;
    if (countdown != nullptr) {
        countdown->tickNow();
        remainingSeconds = countdown->remaining();
    }
    for (int card = 1; card <= kCardCount; ++card) {
        setVisibleAtPath(m_cards.get(), {card, kFace}, true);
        showCardFace(card, boxKeyOf(card));
    }
    updateCostAndTurnedCard();
}

bool EncounterBoxLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

std::string EncounterBoxLayer::boxKeyOf(int card) const
{
    const JsonCore::Array& list = RecordView(encounter)["list"].asArray();
    if (card < 1 || card > kCardCount || static_cast<unsigned>(card) > list.getSize()) {
        return std::string();
    }
    const JsonCore::Object* entry = entryObject(list.getAt(static_cast<unsigned>(card - 1)));
    return entry != nullptr ? entry->getBegin()->first : std::string();
}

void EncounterBoxLayer::showCardFace(int card, const std::string& boxKey)
{
    tide::TDNode* icons = nodeAtPath(m_cards.get(), {card, kFace, kEncounterBoxIconGroup});
    if (icons == nullptr) {
        tide::logMessage("%s: card %d has no face", kView, card);
        return;
    }
    JsonCore::Value award;
    award["type"] = JsonCore::Value("item");
    award["key"] = JsonCore::Value(itemKeyOfBox(boxKey));
    if (!boxKey.empty() && award["key"].getString().empty()) {
        tide::logMessage("%s: no encounter box \"%s\" in the table", kView, boxKey.c_str());
    }
    // A card shown again (the won box in place of the previewed one) keeps no old frame.
    showQualityFrame(icons, 0);
    const AwardLook look = awardLookOf(kView, award);
    showAwardLook(kView, icons, look, AwardFallback::ItemNothing);
    showBoxName(nodeAtPath<tide::TDLabelTTF>(icons, {kEncounterBoxNameLabel}), icons,
                look.nameKey.empty() ? std::string() : lookUpText(look.nameKey));
}

void EncounterBoxLayer::updateCostAndTurnedCard()
{
    std::string type;
    std::string amount;
    const bool priced = turnCount < kCardCount && priceOfTurn(turnCount, type, amount);
    if (turnCount < kCardCount && !priced) {
        tide::logMessage("%s: the encounter box table has no price for turn %d", kView, turnCount + 1);
    }
    // With every card turned, or no price for the next turn, no price line is shown.
    setNodeVisible(m_consumeLabel, priced);
    setNodeVisible(m_consumeNumberLabel, priced);
    setNodeVisible(m_consumeIconSprite, priced);
    if (priced) {
        if (classifyAwardType(type) == kAwardKindResource) {
            showPictureOn(m_consumeIconSprite, currencyIconPath(type, CurrencyIcon::Small), std::string());
        }
        setNodeText(m_consumeNumberLabel, amount);
    }
    if (turnedCard != 0) {
        setVisibleAtPath(m_cards.get(), {turnedCard, kFace}, true);
        showCardFace(turnedCard, turnedBoxKey);
        cardTurned[turnedCard] = 1;
        turnedCard = 0;
        turnedBoxKey.clear();
    }
}

void EncounterBoxLayer::onShuffle(tide::TDObject* /*sender*/)
{
    if (shuffled) {
        return;
    }
    shuffled = true;
    scheduleOnce(schedule_selector(EncounterBoxLayer::playShuffle), 0.0f);
    if (m_shuffleButton != nullptr) {
        m_shuffleButton->setEnabled(false);
    }
}

void EncounterBoxLayer::playShuffle(float /*dt*/)
{
    if (getAnimationManager() == nullptr) {
        tide::logMessage("%s: no timelines, so the cards cannot be shuffled", kView);
        return;
    }
    for (int card = 1; card <= kCardCount; ++card) {
        setVisibleAtPath(m_cards.get(), {card, kFace}, false);
    }
    runTimeline(kShuffleTimeline, &EncounterBoxLayer::onShuffleDone);
}

void EncounterBoxLayer::onShuffleDone()
{
    if (tide::extension::TDBAnimationManager* manager = getAnimationManager()) {
        manager->setAnimationCompletedCallback(nullptr, nullptr);
    }
    ready = true;
    setNodeVisible(m_shuffleMenu.get(), false);
    // Reopened encounters count the boxes already turned.
    turnCount = 0;
    const JsonCore::Array& list = RecordView(encounter)["list"].asArray();
    if (list.getSize() > static_cast<unsigned>(kCardCount)) {
        tide::logMessage("%s: %u boxes listed, only the first %d are shown", kView, list.getSize(), kCardCount);
    }
    const unsigned shown = std::min(list.getSize(), static_cast<unsigned>(kCardCount));
    unsigned unsound = 0;
    for (unsigned i = 0; i < shown; ++i) {
        const int card = static_cast<int>(i) + 1;
        std::string boxKey;
        bool faceDown = false;
        if (!readBox(list.getAt(i), boxKey, faceDown)) {
            ++unsound;
            continue;
        }
        if (faceDown) {
            cardOffered[card] = true;
            setVisibleAtPath(m_cards.get(), {card, kBack}, true);
            if (auto* button = nodeAtPath<tide::TDMenuItem>(m_cards.get(), {card, kCardMenu, 0})) {
                button->setEnabled(true);
            }
        } else {
            setVisibleAtPath(m_cards.get(), {card, kFace}, true);
            showCardFace(card, boxKey);
            ++turnCount;
            cardTurned[card] = 1;
        }
    }
    if (unsound > 0) {
        // Read long after the reply came: named for it all the same.
        reportReplyFault(kDetailReply, "data \"list\"[]",
                         "has " + std::to_string(unsound) + " of " + std::to_string(shown) +
                             " boxes shown that are no single box with an integer state; their cards are not offered");
    }
    updateCostAndTurnedCard();
}

void EncounterBoxLayer::onTurnCard(tide::TDObject* sender)
{
    auto* button = dynamic_cast<tide::TDNode*>(sender);
    if (button == nullptr) {
        return;
    }
    tide::TDNode* menu = button->getParent();
    const int card = menu != nullptr && menu->getParent() != nullptr ? menu->getParent()->getTag() : 0;
    if (card < 1 || card > kCardCount) {
        tide::logMessage("%s: a card button outside cards 1-%d (%d)", kView, kCardCount, card);
        return;
    }
    if (!ready) {
        // Before the shuffle a card tells what it hides; while it runs, nothing.
        if (!shuffled) {
            showCardDetail(card, sender);
        }
        return;
    }
    if (cardTurned[card] == 1) {
        showCardDetail(card, sender);
        return;
    }
    if (!cardOffered[card]) {
        // No box the reply gave soundly lies there: nothing to turn.
        return;
    }
    if (!checkBagRoom(Bag::Items, 1, {RefusalShow::Tip, "@encounter_box_pop_1"}, this)) {
        return;
    }
    std::string type;
    std::string amount;
    if (!priceOfTurn(turnCount, type, amount)) {
        // Never a turn at a price nobody was shown.
        tide::logMessage("%s: turn %d refused: no price for it", kView, turnCount + 1);
        return;
    }
    if (!checkBalance(type, std::atoi(amount.c_str()), kTurnShortfalls, this)) {
        return;
    }
    turnedCard = card;
    JsonCore::Array params;
    const auto eventId = encounter.find("event_id");
    params.pushBack(eventId != encounter.getEnd() ? eventId->second : JsonCore::Value(std::string()));
    params.pushBack(JsonCore::Value(std::to_string(card)));
    sendRequest("rencounter.box_turn_card", params, &EncounterBoxLayer::onTurnCardReply);
}

void EncounterBoxLayer::showCardDetail(int card, tide::TDObject* sender)
{
    const std::string boxKey = boxKeyOf(card);
    auto* button = dynamic_cast<tide::TDNode*>(sender);
    if (boxKey.empty() || button == nullptr) {
        tide::logMessage("%s: card %d hides no box to show", kView, card);
        return;
    }
    JsonCore::Value award;
    award["key"] = JsonCore::Value(itemKeyOfBox(boxKey));
    award["type"] = JsonCore::Value("item");
    JsonCore::Array awards;
    awards.pushBack(award);
    openAwardDetail(kView, this, sender, awards, button->getTag());
}

void EncounterBoxLayer::onTurnCardReply(GameServiceResponse* response)
{
    // A refused turn leaves the card face down; the next turn sets the card again.
    static const auto replies = ReplyTable<EncounterBoxLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    const std::string wonKey = RecordView(replyData(response))["turn_key"].asTextOnly();
    ++turnCount;
    turnedBoxKey = wonKey;
    JsonCore::Value& list = encounter["list"];
    if (turnedCard >= 1 && list.getType() == JsonCore::kArray &&
        static_cast<unsigned>(turnedCard) <= list.getArray().getSize()) {
        JsonCore::Value won;
        won[wonKey] = JsonCore::Value(1);
        list[static_cast<unsigned>(turnedCard - 1)] = won;
    }
    JsonCore::Value award;
    award["type"] = JsonCore::Value("item");
    award["key"] = JsonCore::Value(itemKeyOfBox(wonKey));
    award["num"] = JsonCore::Value(1);
    showAwardsTip(award, 2);
    updateCostAndTurnedCard();
}

void EncounterBoxLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    handResult(EncounterOutcome{justFound || turnCount == kCardCount, true, false});
    closeNow();
}

void EncounterBoxLayer::onCountdownEnded()
{
    if (countdown != nullptr) {
        remainingSeconds = countdown->remaining();
    }
    handResult(EncounterOutcome{true, false, false});
    closeNow();
}

namespace {
// The demo's card box, one box already turned, as the chapter interface opens it.
tide::TDNode* openEncounterBoxFixture(tide::TDNode* parent)
{
    EncounterBoxLayer::Args args;
    args.encounter["event_id"] = JsonCore::Value("9001");
    args.encounter["cd_end"] = JsonCore::Value(getCurrentSeconds() + 5400);
    JsonCore::Array list;
    for (const char* key : {"1", "2", "3", "1", "2"}) {
        JsonCore::Value entry;
        entry[key] = JsonCore::Value(std::string(key) == "3" ? 1 : 0);
        list.pushBack(entry);
    }
    args.encounter["list"] = JsonCore::Value(list);
    args.justFound = false;
    return openScreen<EncounterBoxLayer>(parent, args);
}
}  // namespace

REGISTER_SCREEN(EncounterBoxLayer, openEncounterBoxFixture);
