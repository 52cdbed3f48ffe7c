/*
 * Shows the summon panels with their prices, free draws and countdowns, and turns a tap into a
 * draw. The buttons choose a slot, kept in m_selectedSlot, and requestDraw checks card room, free
 * draws, the guide and the price in that order before sendDraw asks the server. An accepted reply
 * refreshes the counters and opens the animation, whose own requests for another draw return
 * through onDrawAsked to the same slot. m_busy gates the buttons for a moment after a tap, and for
 * as long as a cash shortage question is open. While the newbie guide is armed, draws are played
 * out without a request.
 */
#include "screens/cards/CardsGroupLayer.h"

#include "base/TDLog.h"
#include "data/GuideTables.h"
#include "data/SummonTables.h"
#include "foundation/Door.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "net/GameServiceRequest.h"
#include "screens/cards/LotteryCardShowLayer.h"
#include "screens/cards/LotteryCardsAnimationLayer.h"
#include "screens/cards/LotteryCardsTypeSelectLayer.h"
#include "screens/cards/SummonSlots.h"
#include "shell/kit/AlertDialog.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/StartupDoors.h"
#include "shell/kit/TimeBinders.h"
#include "state/player/PlayerRecord.h"

namespace {

constexpr int kOneCount = 1;
constexpr int kCardsGroupTenCount = 10;
// Seconds that the buttons ignore further taps after one is taken, so a quick double tap does not
// draw twice.
constexpr float kBusyReset = 0.05f;

// Panel nodes by tag.
constexpr int kFreeMarker = 4;
constexpr int kCoolingGroup = 6;
constexpr int kItemCost = 7;
constexpr int kCurrencyCost = 8;
constexpr int kFreeBadge = 12;
constexpr int kFirstDrawBadge = 13;

constexpr char kOneCardSound[] = "sound_002.mp3";
constexpr char kTenCardSound[] = "sound_032.mp3";

bool summonGuideUnfinished()
{
    return door<GuideDoor>()->isUnfinished(GuideKind::kNewMain);
}

// Armed implies unfinished here: a finished guide does not change how draws work, even if it is
// still armed.
bool summonGuideArmed()
{
    return summonGuideUnfinished() && door<GuideDoor>()->isArmed(GuideKind::kNewMain);
}

// Progress is stored in the player record under the guide's name; applyGuideSlotStates compares it
// with the guide table's step points.
int guideProgress()
{
    return RecordView(playerRecord().guideProgress)[door<GuideDoor>()->name(GuideKind::kNewMain)].asInt();
}

// The first price of a slot's row: {type, key, num}; null members when it has none.
RecordView firstCost(const SummonRow& row)
{
    return RecordView(row.choose_cost).at(0);
}

}  // namespace

void CardsGroupLayer::bindings(Bindings<CardsGroupLayer>& b)
{
    b.member("PanelsNode", &CardsGroupLayer::m_panels);
    b.member("CardCapacityLabel", &CardsGroupLayer::m_cardCapacity);
    b.member("TopCashNumLabel", &CardsGroupLayer::m_cash);
    b.member("TopMedalNumLabel", &CardsGroupLayer::m_medals);
    b.member("TodayFreeLotteryInfoLabel", &CardsGroupLayer::m_todayFree);
    b.menu("PreviewCardBtn", &CardsGroupLayer::onPreview);
    b.control("CloseBtn", &CardsGroupLayer::onClose);
    b.control("ChooseCardsGroupBtn", &CardsGroupLayer::onDrawButton);
}

// The order matters for the guide's marks. refreshCounters marks panels 1 and 2 free for any
// unfinished guide, while fillSlotCosts ends in refreshFreeSlots, which settles the panels by slot
// state and guide progress. Swapped, the coarser marks would win until the next refresh.
void CardsGroupLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    refreshCounters();
    fillSlotCosts();
    RefreshBinder::attach(this, [this] { refreshFreeSlots(0.0f); });
}

// Reads the map that fillSlotCosts fills, so it gives a slot only after that has run. The panel
// number, as text, is the key.
std::string CardsGroupLayer::panelSlotKey(int panel) const
{
    return RecordView(m_panelSlotKeys)[std::to_string(panel)].asText();
}

// ---- what the panels show ----

void CardsGroupLayer::refreshCounters()
{
    const PlayerRecord& record = playerRecord();
    setNodeText(m_cardCapacity, std::to_string(record.cards.getSize()) + "/" + std::to_string(record.maxCardCount));
    showCurrencyAmount(m_cash, "cash", std::to_string(record.cash));
    showCurrencyAmount(m_medals, summon_slots::kMedalKey, std::to_string(ownedItemCount(summon_slots::kMedalKey)));

    tide::TDNode* panels = m_panels;
    // Panel numbers are tied to slots by hand here, whereas fillSlotCosts and refreshFreeSlots
    // count the rows of SummonTable. The two orders have to agree, or a panel would show one
    // slot's badge beside another slot's price.
    static const char* const kBadgeSlots[] = {summon_slots::kItemSlot, "slot_3", summon_slots::kCountedSlot};
    for (int panel = 0; panel < 3; ++panel) {
        const std::string slot = kBadgeSlots[panel];
        const summon_slots::FreeState state = summon_slots::freeStateOf(slot);
        tide::TDNode* badge = nodeAtPath(panels, {panel, kFreeBadge});
        // A slot without a state leaves its badge, and for the item slot the daily text too, as
        // they were.
        if (!state.present || badge == nullptr) {
            continue;
        }
        const int shown = summon_slots::shownFreeDraws(state);
        setNodeVisible(badge, shown >= 1);
        if (shown >= 1) {
            // The item slot's badge reads "1" however many free draws remain; the real number goes
            // into the label below.
            setNodeText(nodeAtPath(badge, {1}), slot == summon_slots::kItemSlot ? "1" : std::to_string(shown));
        }
        if (slot == summon_slots::kItemSlot) {
            // With 5 free draws and 2 used, the label is given 3 and 5. The floor of 0 covers a
            // used count above the allowance.
            const int left = std::max(0, state.free - state.used);
            setNodeText(m_todayFree, lookUpText("@lotteryCard_01", {std::to_string(left), std::to_string(state.free)}));
        }
    }
    const int times = summon_slots::freeStateOf(summon_slots::kCountedSlot).times;
    // The badge on panel 2 stays until the counted slot has a draw on record.
    setVisibleAtPath(panels, {2, kFirstDrawBadge}, times <= 0);

    if (summonGuideUnfinished()) {
        for (int panel : {1, 2}) {
            setVisibleAtPath(panels, {panel, kFreeMarker}, true);
            setVisibleAtPath(panels, {panel, kCoolingGroup}, false);
        }
    }
}

// Numbers the panels by the order of the summon rows and remembers which slot each stands for; the
// buttons later look their slot up by that number.
void CardsGroupLayer::fillSlotCosts()
{
    tide::TDNode* panels = m_panels;
    int panel = 0;
    for (const auto& [key, row] : SummonTable) {
        const RecordView cost = firstCost(*row);
        m_panelSlotKeys[std::to_string(panel)] = JsonCore::Value(key);
        const std::string amount = "x" + std::to_string(cost["num"].asInt());
        // The item slot has its own cost node and takes its icon from the item's key; the other
        // slots take theirs from the price's type.
        if (key == summon_slots::kItemSlot) {
            setNodeText(nodeAtPath(panels, {panel, kItemCost, 1}), amount);
            summon_slots::showCostIcon(nodeAtPath(panels, {panel, kItemCost, 0}), cost["key"].asText(), false);
        } else {
            setNodeText(nodeAtPath(panels, {panel, kCurrencyCost, 1}), amount);
            summon_slots::showCostIcon(nodeAtPath(panels, {panel, kCurrencyCost, 0}), cost["type"].asText(), false);
            // The ten-draw panel has no row of its own, so its price comes from the counted slot:
            // a single price of 30 is shown there as "x300".
            if (key == summon_slots::kCountedSlot) {
                setNodeText(nodeAtPath(panels, {kTenCardTag, kCurrencyCost, 1}),
                            "x" + std::to_string(cost["num"].asInt() * kCardsGroupTenCount));
                summon_slots::showCostIcon(nodeAtPath(panels, {kTenCardTag, kCurrencyCost, 0}), cost["type"].asText(),
                                           false);
            }
        }
        ++panel;
    }
    // Needs the panels' final state at once rather than at the binder's next call.
    refreshFreeSlots(0.0f);
}

// Picks one of two looks for each panel: the free marker when a draw is left and no wait remains,
// else the cooling group with its countdown. A slot that grants no free draws keeps the look it
// has.
void CardsGroupLayer::refreshFreeSlots(float /*dt*/)
{
    tide::TDNode* panels = m_panels;
    int index = 0;
    for (const auto& [key, row] : SummonTable) {
        // The index moves on even when the panel is absent, so later rows still meet their own
        // panels.
        tide::TDNode* panel = nodeAtPath(panels, {index++});
        if (panel == nullptr) {
            continue;
        }
        const summon_slots::FreeState state = summon_slots::freeStateOf(key);
        const int free = summon_slots::freePerPeriod(*row, state);
        if (free - state.used >= 1 && state.secondsLeft <= 0) {
            setVisibleAtPath(panel, {kFreeMarker}, true);
            setVisibleAtPath(panel, {kCoolingGroup}, false);
        } else if (free != 0) {
            setVisibleAtPath(panel, {kFreeMarker}, false);
            setVisibleAtPath(panel, {kCoolingGroup}, true);
            setNodeText(nodeAtPath(panel, {kCoolingGroup, 0}), formatCountdown(std::max(0, state.secondsLeft)));
        }
        // Once the item slot's draws are used up, waiting brings none back within the period, so
        // neither look fits. With 5 of 5 used, the branch above has just shown the countdown, and
        // this hides it again.
        if (key == summon_slots::kItemSlot && (state.present ? state.free - state.used : 0) <= 0) {
            setVisibleAtPath(panel, {kFreeMarker}, false);
            setVisibleAtPath(panel, {kCoolingGroup}, false);
        }
    }
    // Comes last because it overrides what the loop has just set on the guided panels.
    applyGuideSlotStates();
}

// Keeps the panels the guide still needs looking free, whatever their real state. If the two step
// points were 3 and 6, progress 2 would mark panels 1 and 2, progress 5 panel 2 alone, and
// progress 7 none.
void CardsGroupLayer::applyGuideSlotStates()
{
    if (!summonGuideUnfinished()) {
        return;
    }
    const int progress = guideProgress();
    const int first = RecordView(GuideTable)["point_step_01"].asInt();
    const int second = RecordView(GuideTable)["point_step_02"].asInt();
    std::vector<int> guided;
    if (progress <= first) {
        guided = {1, 2};
    } else if (progress <= second) {
        guided = {2};
    }
    tide::TDNode* panels = m_panels;
    for (int panel : guided) {
        setVisibleAtPath(panels, {panel, kFreeMarker}, true);
        setVisibleAtPath(panels, {panel, kCoolingGroup}, false);
    }
}

// ---- the buttons ----

void CardsGroupLayer::startBusy()
{
    m_busy = true;
    scheduleOnce(schedule_selector(CardsGroupLayer::clearBusy), kBusyReset);
}

void CardsGroupLayer::clearBusy(float /*dt*/)
{
    m_busy = false;
    unschedule(schedule_selector(CardsGroupLayer::clearBusy));
}

// The button's tag says what was tapped: a single-draw panel, the panel that opens the choice
// screen, or the ten-draw button. Any other tag does nothing beyond the short busy spell.
void CardsGroupLayer::onDrawButton(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    if (m_busy) {
        return;
    }
    startBusy();
    // A sender that is not a node leaves m_lastTag alone, so the previous button's tag is used
    // again.
    if (auto* button = dynamic_cast<tide::TDNode*>(sender)) {
        m_lastTag = button->getTag();
    }
    const int tag = m_lastTag;
    if (tag >= 0 && tag <= kOneCardTagLast) {
        m_selectedSlot = panelSlotKey(tag);
        requestDraw(kOneCount);
    } else if (tag == kChoiceTag) {
        m_selectedSlot = panelSlotKey(kChoiceTag);
        if (openForResult<LotteryCardsTypeSelectLayer>(this, LotteryCardsTypeSelectLayer::Args{m_selectedSlot},
                                                       resultTo(this, &CardsGroupLayer::onDrawAsked),
                                                       OpenOptions().at(kChoiceZ, kChoiceNodeTag)) != nullptr) {
            // The guide moves on only once the choice screen is really open; a failed opening
            // leaves it at its step.
            continueGuideIfUnfinished(GuideKind::kNewMain);
        }
    } else if (tag == kTenCardTag) {
        // The ten-draw button draws from the choice panel's slot, as it has none of its own.
        m_selectedSlot = panelSlotKey(kChoiceTag);
        requestDraw(kCardsGroupTenCount);
    }
}

// Answers both the choice screen and the animation. Neither names a slot, so the draw uses
// m_selectedSlot as the last tap left it.
void CardsGroupLayer::onDrawAsked(const summon_slots::DrawAsked& asked)
{
    if (asked.ten) {
        drawTen();
    } else {
        drawOne();
    }
}

void CardsGroupLayer::drawOne()
{
    requestDraw(kOneCount);
}

void CardsGroupLayer::drawTen()
{
    // Ten at once exists for the counted slot alone; for another slot the request is dropped
    // without a message.
    if (m_selectedSlot == summon_slots::kCountedSlot) {
        requestDraw(kCardsGroupTenCount);
    }
}

// Decides whether a draw may go out. The slot is copied first, so the checks and the sending speak
// of the same one. A count other than 1 or 10 does nothing.
void CardsGroupLayer::requestDraw(int count)
{
    const std::string slot = m_selectedSlot;
    if (count == kOneCount) {
        if (!checkCardSpace(kOneCount)) {
            return;
        }
        // A free draw is tried before the price is looked at, so a player without cash or items
        // can still take it.
        if (summon_slots::isFreeDrawAvailable(slot)) {
            sendDraw(slot, true, kOneCount);
            return;
        }
        // An armed guide skips the price check, since sendDraw then charges nothing and sends
        // nothing.
        if (summonGuideArmed()) {
            sendDraw(slot, false, kOneCount);
            return;
        }
        const DrawCost cost = computeDrawCost(slot, false);
        const bool short_ =
            slot == summon_slots::kItemSlot ? cost.itemHave < cost.itemNeed : cost.cashHave < cost.cashNeed;
        if (short_) {
            showShortage(cost);
        } else {
            sendDraw(slot, false, kOneCount);
        }
    } else if (count == kCardsGroupTenCount) {
        if (!checkCardSpace(kCardsGroupTenCount)) {
            return;
        }
        const DrawCost cost = computeDrawCost(slot, true);
        if (cost.cashHave < cost.cashNeed) {
            showShortage(cost);
        } else {
            sendDraw(slot, false, kCardsGroupTenCount);
        }
    }
}

bool CardsGroupLayer::checkCardSpace(int count)
{
    return checkBagRoom(Bag::Cards, count, {RefusalShow::Dialog, "@pop_tower_1"}, this);
}

// Fills just the pair of fields that fits the price's type and leaves the other at its default.
// Only cash is multiplied for ten: a price of 30 becomes 300, while an item price stays that of a
// single draw.
CardsGroupLayer::DrawCost CardsGroupLayer::computeDrawCost(const std::string& slotKey, bool ten) const
{
    DrawCost cost;
    const SummonRow* row = SummonTable.find(slotKey);
    if (row == nullptr) {
        tide::logMessage("summon screen: no summon slot \"%s\"; the draw is left to the server", slotKey.c_str());
        return cost;
    }
    const RecordView price = firstCost(*row);
    const std::string type = price["type"].asText();
    if (type == "item") {
        cost.type = type;
        cost.itemNeed = price["num"].asInt();
        cost.itemHave = ownedItemCount(price["key"].asText());
    } else if (type == "cash") {
        cost.type = type;
        cost.cashNeed = price["num"].asInt() * (ten ? kCardsGroupTenCount : 1);
        cost.cashHave = playerRecord().cash;
    }
    return cost;
}

void CardsGroupLayer::showShortage(const DrawCost& cost)
{
    if (cost.type == "cash") {
        // The screen stays busy until the player answers.
        unschedule(schedule_selector(CardsGroupLayer::clearBusy));
        // Set again here because a draw asked for by the choice screen or the animation has not
        // passed through startBusy.
        m_busy = true;
        showConfirm(lookUpText("@no_resource_8"), this, callfuncO_selector(CardsGroupLayer::onShortageAnswered),
                    callfuncO_selector(CardsGroupLayer::onShortageAnswered));
    } else if (cost.type == "item") {
        showDialog(lookUpText("@no_resource_39"), this);
    }
}

// Both answers of the dialog end here, so either one frees the buttons again.
void CardsGroupLayer::onShortageAnswered(tide::TDObject* /*dialog*/)
{
    m_busy = false;
}

// The last step of each draw. With the guide armed it shows a single card whatever the free flag
// or count say, and moves the guide on only if the animation opened.
void CardsGroupLayer::sendDraw(const std::string& slotKey, bool free, int count)
{
    if (summonGuideArmed()) {
        // The guide's scripted draw: no request, the guide's card is shown.
        if (openDrawAnimation(kOneCount, tide::kNodeTagInvalid) != nullptr) {
            continueGuideIfUnfinished(GuideKind::kNewMain);
        }
        return;
    }
    // The order is slot, free flag as 1 or 0, count. onDrawReply reads the count back from index
    // 2, so a change here has to be made there too.
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(slotKey));
    params.pushBack(JsonCore::Value(free ? 1 : 0));
    params.pushBack(JsonCore::Value(count));
    sendRequest("rcard.draw", params, &CardsGroupLayer::onDrawReply);
}

void CardsGroupLayer::onDrawReply(GameServiceResponse* response)
{
    // A refused draw is told like any refusal: the player would see nothing happen at all.
    static const auto replies = ReplyTable<CardsGroupLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    refreshCounters();
    // The choice screen may still be open beneath the animation; it is found by the tag it was
    // opened with and brought up to date.
    if (auto* choice = dynamic_cast<LotteryCardsTypeSelectLayer*>(getChildByTag(kChoiceNodeTag))) {
        choice->refreshState();
    }
    const GameServiceRequest* request = response->getRequest();
    if (request == nullptr || request->getParams().getSize() < 3) {
        tide::logMessage("summon screen: a draw reply without its request's count; nothing is shown");
        return;
    }
    // The count comes from the request, not from a member, so it matches the draw being answered
    // even if another tap came in between.
    const int count = RecordView(request->getParams()).at(2).asInt();
    openDrawAnimation(count, kAnimationNodeTag);
}

// Loads the layout for one card or ten, connects the layer's result road and places it. Null tells
// the caller that nothing opened, be it for a bad count, a failed load or a failed placing.
tide::TDNode* CardsGroupLayer::openDrawAnimation(int count, int nodeTag)
{
    if (count != kOneCount && count != kCardsGroupTenCount) {
        return nullptr;
    }
    const bool one = count == kOneCount;
    // Of the layer's two layouts the openers read only its first: it is loaded here with the
    // one drawn and placed as openForResult places a screen.
    auto* layer = loadScreen<LotteryCardsAnimationLayer>(
        this, argsToJson(LotteryCardsAnimationLayer::Args{m_selectedSlot, !one}),
        one ? LotteryCardsAnimationLayer::kOneCardLayout : LotteryCardsAnimationLayer::kTenCardLayout);
    if (layer == nullptr) {
        return nullptr;
    }
    // Connected before the layer is placed, so a request for another draw has somewhere to go from
    // the moment it is on screen.
    layer->setResultRoad(resultTo(this, &CardsGroupLayer::onDrawAsked));
    if (!placeScreen(layer, this, OpenOptions().at(kAnimationZ, nodeTag))) {
        return nullptr;
    }
    // The sound starts only after the layer stands, and the layer is given its id so that it can
    // refer to the playing effect.
    layer->setSoundId(static_cast<int>(playSoundEffect(one ? kOneCardSound : kTenCardSound, false)));
    return layer;
}

void CardsGroupLayer::onPreview(tide::TDObject* sender)
{
    if (m_busy) {
        return;
    }
    startBusy();
    auto* button = dynamic_cast<tide::TDNode*>(sender);
    // A sender that is not a node previews panel 0. The slot is stored as the selected one too,
    // just as a draw button would.
    m_selectedSlot = panelSlotKey(button != nullptr ? button->getTag() : 0);
    openScreen<LotteryCardShowLayer>(this, LotteryCardShowLayer::Args{m_selectedSlot});
}

void CardsGroupLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (summonGuideArmed()) {
        continueGuideIfUnfinished(GuideKind::kNewMain);
    }
    // Holds the screen open while the shortage question waits for its answer, as that dialog
    // reports back to this layer.
    if (m_busy) {
        return;
    }
    // The city's summon mark follows what is left to draw once the city is uncovered.
    closeNow();
}

namespace {

// The opener registered for this screen; it takes no Args, since the slots come from the summon
// table and the player record.
tide::TDNode* openSummonFixture(tide::TDNode* parent)
{
    return openScreen<CardsGroupLayer>(parent);
}

}  // namespace

REGISTER_SCREEN(CardsGroupLayer, openSummonFixture);
