/*
 * Fills the screen once at load from the encounter in its arguments, then switches from the
 * waiting display to the ready one when the countdown ends. fillTeaching keeps the table row of
 * the card's level in levelRow; the heavy thanks' price check and the experience told at the end
 * both read it later. A thanks goes out through sendThanks, which notes its kind in pendingThanks
 * for the reply. An accepted reply disables the thank buttons and opens a dialog, and confirming
 * that dialog hands over the outcome and closes the screen; the close button does so with other
 * flags.
 */
#include "screens/social/EncounterSuperiorLayer.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "base/TDLog.h"
#include "data/EncounterTables.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "screens/social/SeaEventNodes.h"
#include "screens/social/SeaEventRules.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TimeBinders.h"
#include "shell/kit/TouchPriority.h"
#include "shell/views/CardViews.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

// The taught card's panel (the screen's child 1): the small card view 0 (its marks 0/1/3
// hidden), a second name label 1, the waiting texts 2 and 3 and the ready text 4.
constexpr int kCardView = 0;
constexpr int kCardName = 1;

// The heavy thanks is checked against cash whatever currency its price shows.
std::vector<Shortfall> heavyThanksShortfall()
{
    return {{"cash", {RefusalShow::Dialog, "@evolve_1"}}};
}

}  // namespace

void EncounterSuperiorLayer::bindings(Bindings<EncounterSuperiorLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("PlayerCardNameLabel", &EncounterSuperiorLayer::m_playerCardNameLabel);
    b.member("MinuteNumberLabel", &EncounterSuperiorLayer::m_minuteNumberLabel);
    b.member("MinuteLabel", &EncounterSuperiorLayer::m_minuteLabel);
    b.member("SuperiorCDTimeLabel", &EncounterSuperiorLayer::m_superiorCDTimeLabel);
    b.member("ExperienceNumberLabel", &EncounterSuperiorLayer::m_experienceNumberLabel);
    b.member("ConsumeIconSprite", &EncounterSuperiorLayer::m_consumeIconSprite);
    b.member("ConsumeNumberLabel", &EncounterSuperiorLayer::m_consumeNumberLabel);
    b.member("ThanksNode", &EncounterSuperiorLayer::m_thanksNode);
    b.member("CannotThanksNode", &EncounterSuperiorLayer::m_cannotThanksNode);
    b.member("HeavyThanksNode", &EncounterSuperiorLayer::m_heavyThanksNode);
    b.member("ConnotHeavyThanksNode", &EncounterSuperiorLayer::m_cannotHeavyThanksNode);
    b.member("CloseButton", &EncounterSuperiorLayer::m_closeButton);
    // pathNode looks these three up by name in fillTeaching and showWaiting, so a name changed
    // here must change there too.
    b.path("WaitingPanel", {0});
    b.path("TeachingPanel", {1});
    b.path("ReadyPanel", {2});
    b.control("ThanksBtn", &EncounterSuperiorLayer::onThanks);
    b.control("HeavyThanksBtn", &EncounterSuperiorLayer::onHeavyThanks);
    b.control("ConnotThanksBtn", &EncounterSuperiorLayer::onCannotThanks);
    b.control("ConnotHeavyThanksBtn", &EncounterSuperiorLayer::onCannotHeavyThanks);
    b.control("CloseBtn", &EncounterSuperiorLayer::onClose);
}

void EncounterSuperiorLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // The countdown reads cd_end and sendThanks reads event_id from this member, so it is set
    // before anything else runs.
    encounter = args().encounter;
    justMet = args().justFound;
    armAndShowGuideIfUnfinished(GuideKind::kGuide18);
    fillTeaching();

    CountdownOptions options;
    options.threshold = 1;
    options.atEnd = CountdownEnd::Stop;
    options.onEnded = [this] { onTimeUp(); };
    countdown = CountdownBinder::attach(
        this, m_superiorCDTimeLabel, [this] { return RecordView(encounter)["cd_end"].asInt(); }, options);
    // Ready at once when no countdown was attached or less than 1 remains. With cd_end 600 seconds
    // ahead, as in the fixture, the waiting display comes first and onEnded brings the ready one
    // later.
    const bool waiting = countdown != nullptr && countdown->remaining() >= 1;
    if (waiting) {
        showWaiting(true);
    } else {
        onTimeUp();
    }
}

bool EncounterSuperiorLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

// Works down from the encounter to a card number, the player's card and the table row of its
// level. Each early return leaves the labels it did not reach as the layout has them, and levelRow
// null.
void EncounterSuperiorLayer::fillTeaching()
{
    const RecordView first = RecordView(encounter)["list"].at(0);
    const std::string cardId = sea_rules::entryKeyOf(JsonCore::Value(first.asObject()));
    if (cardId.empty()) {
        return;
    }
    // The list's keys are goods, boxes or cards by the encounter's kind: here a card's id, which
    // the reply's declaration cannot tell from a goods key.
    const int cardNumber = std::atoi(cardId.c_str());
    // atoi stops at the first character that is no digit, so the number is turned back into text
    // and compared: "12a" gives 12 and then "12", a mismatch, and "007" fails the same way. "0"
    // and "-3" survive the round trip and are caught by the lower bound.
    if (std::to_string(cardNumber) != cardId || cardNumber < 1) {
        reportReplyFault("rencounter.encounter_detail", "data \"list\"[]",
                         "is under the key \"" + cardId + "\", which is no card id; no card is taught");
        return;
    }
    // The player's own card, read without adding one to the record.
    std::string cardKey;
    // The call also fills cardKey, which the name lookup below needs; the picture goes by
    // cardNumber.
    const JsonCore::Value card = playerEntryOf(kView, playerRecord().cards, "card", cardNumber, cardKey);
    TDNode* panel = pathNode("TeachingPanel");
    if (TDNode* view = nodeAtPath(panel, {kCardView})) {
        std::string key;
        fillSmallCardView(view, cardNumber, key);
        // Done after the fill, so the three marks end up hidden whatever the fill did with them.
        setVisibleAtPath(view, {0, 1, 3}, false);
    }
    const std::string name = tableCardName(kView, cardKey);
    setNodeText(m_playerCardNameLabel, name);
    setNodeText(nodeAtPath(panel, {kCardName}), name);

    const JsonCore::Object& row =
        RecordView(EncounterSuperiorTable)[std::to_string(RecordView(card)["level"].asInt())].asObject();
    // The card's picture and name are already up and stay; the minutes, experience and price are
    // not written.
    if (row.getSize() == 0) {
        tide::logMessage("%s: no superior row for card level %d", kView, RecordView(card)["level"].asInt());
        return;
    }
    levelRow = JsonCore::Value(row);
    const RecordView level(levelRow);
    setNodeText(m_minuteNumberLabel, std::to_string(level["minute"].asInt()));
    setNodeText(m_experienceNumberLabel, std::to_string(level["exp_1"].asInt()));
    const std::string costType = level["cost"]["type"].asText();
    // A price type that is no resource leaves the icon as the layout has it; the amount below is
    // written either way.
    if (classifyAwardType(costType) == kAwardKindResource) {
        showPictureOn(m_consumeIconSprite, currencyIconPath(costType, CurrencyIcon::Small), std::string());
    }
    setNodeText(m_consumeNumberLabel, std::to_string(level["cost"]["num"].asInt()));
}

// Sets both sides on each call, one group to the flag and the other to its opposite, so the result
// does not depend on what was shown before.
void EncounterSuperiorLayer::showWaiting(bool waiting)
{
    setNodeVisible(m_thanksNode, !waiting);
    setNodeVisible(m_heavyThanksNode, !waiting);
    setNodeVisible(m_cannotThanksNode, waiting);
    setNodeVisible(m_cannotHeavyThanksNode, waiting);
    setNodeVisible(pathNode("WaitingPanel"), waiting);
    setNodeVisible(pathNode("ReadyPanel"), !waiting);
    TDNode* panel = pathNode("TeachingPanel");
    setVisibleAtPath(panel, {2}, waiting);
    setVisibleAtPath(panel, {3}, waiting);
    setVisibleAtPath(panel, {4}, !waiting);
}

// Reached from the countdown's end, or straight from onNodeLoaded when nothing is left to wait
// for. Once a thanks was accepted the display is left alone.
void EncounterSuperiorLayer::onTimeUp()
{
    // He stays: now he can be thanked.
    if (!taught) {
        showWaiting(false);
    }
}

void EncounterSuperiorLayer::onCannotThanks(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    showTip(lookUpText("@encounter_superior_3"));
}

void EncounterSuperiorLayer::onCannotHeavyThanks(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    onCannotThanks(sender, event);
}

void EncounterSuperiorLayer::onThanks(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    pendingThanks = 0;
    sendThanks(1);
}

void EncounterSuperiorLayer::onHeavyThanks(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Cleared before the check, so a refusal for lack of cash leaves 0 here and not the kind of an
    // earlier try.
    pendingThanks = 0;
    if (!checkBalance("cash", RecordView(levelRow)["cost"]["num"].asInt(), heavyThanksShortfall(), this)) {
        return;
    }
    sendThanks(2);
}

void EncounterSuperiorLayer::sendThanks(int thanks)
{
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(RecordView(encounter)["event_id"].asText()));
    params.pushBack(JsonCore::Value(thanks));
    sendRequest("rencounter.teach_card", params, &EncounterSuperiorLayer::onTeachReply);
    // onTeachReply passes this to thanksExperience, so the experience told matches the thanks that
    // was sent.
    pendingThanks = thanks;
}

void EncounterSuperiorLayer::onTeachReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<EncounterSuperiorLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    taught = true;
    // In each of the four holders the button is child 0. Disabling them keeps a second thanks from
    // being sent while the dialog is up.
    for (TDNode* node :
         {m_thanksNode.get(), m_cannotThanksNode.get(), m_heavyThanksNode.get(), m_cannotHeavyThanksNode.get()}) {
        if (auto* button = nodeAtPath<tide::extension::TDControl>(node, {0})) {
            button->setEnabled(false);
        }
    }
    // Worked out here from the stored level row and the kind of thanks; the reply's data is not
    // read for it.
    const int experience = sea_rules::thanksExperience(levelRow, pendingThanks);
    showDialog(lookUpText("@encounter_superior_1", {std::to_string(experience)}), this,
               callfuncO_selector(EncounterSuperiorLayer::onTeachingDoneConfirmed));
}

void EncounterSuperiorLayer::onTeachingDoneConfirmed(tide::TDObject* /*dialog*/)
{
    // After a teaching the first flag is true whatever justMet holds. The outcome is handed over
    // before the screen closes.
    handResult(EncounterOutcome{true, false, false});
    closeNow();
}

void EncounterSuperiorLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Leaving without a confirmed teaching passes justMet on and sets the second flag, which the
    // other way out leaves false.
    handResult(EncounterOutcome{justMet, true, false});
    closeNow();
}

namespace {
// The demo player's first card taught, his time running, met from the encounter list.
TDNode* openEncounterSuperiorFixture(TDNode* parent)
{
    EncounterSuperiorLayer::Args args;
    args.encounter["event_id"] = JsonCore::Value("9201");
    args.encounter["cd_end"] = JsonCore::Value(getCurrentSeconds() + 600);
    JsonCore::Value taught;
    // A list entry is an object keyed by the card id, so fillTeaching takes "1" from this one and
    // teaches card 1.
    taught["1"] = JsonCore::Value(0);
    JsonCore::Array list;
    list.pushBack(taught);
    args.encounter["list"] = JsonCore::Value(list);
    args.justFound = false;
    return openScreen<EncounterSuperiorLayer>(parent, args);
}
}  // namespace

REGISTER_SCREEN(EncounterSuperiorLayer, openEncounterSuperiorFixture);
