/*
 * Lists the login rewards, one row for each entry of the reward table, and lets the player claim
 * the days that are ready. Rows are built step by step: makeRow() fills one, addRow() puts it into
 * the list and sets its state, and after the last one the list scrolls to the first ready day. A
 * row's tag is its day number, not its index, and claims, award views and state changes find the
 * row or its awards by it. States come from the record when a row is added; an accepted claim then
 * sets its row to taken directly.
 */
#include "screens/activities/OpenServerBaglayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/OperationsTables.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "screens/activities/AwardRoom.h"
#include "screens/activities/NodeAncestry.h"
#include "foundation/GameSound.h"
#include "foundation/TextLookup.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TouchPriority.h"
#include "shell/views/AwardCells.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

constexpr float kRowSpacing = 10.0f;

// A row's nodes under its body (the row's child 0): the claim group 0 (the button 0, the state
// pictures 1 to 5), the day 2, the award slots from 3 on (each holding its award cell 0 and the
// award's name 1).
constexpr std::initializer_list<int> kDayClaimGroup = {0, 0};
constexpr std::initializer_list<int> kDayLabel = {0, 2};
constexpr int kFirstAwardSlot = 3;
// From the claim button up to the row: claim group, body, row.
constexpr int kDayOfClaimButton = 3;
// From an award's button up to the row: menu, cell body, cell, slot, body, row.
constexpr int kDayOfAwardButton = 6;

// The claim group's pictures by state: the ready caption 1, the not-yet mark 2, the taken mark
// 3, the ready glow 4 and mark 5.
constexpr int kReadyCaption = 1;
constexpr int kNotYetMark = 2;
constexpr int kTakenMark = 3;
constexpr int kReadyGlow = 4;
constexpr int kReadyMark = 5;

constexpr char kClaimSound[] = "sound_017.mp3";

// The day's row of the reward table, found by its "day" wherever it stands; null when none.
RecordView dayRow(int day)
{
    const RecordView days(DaysRewardTable);
    for (unsigned i = 0; i < days.size(); ++i) {
        if (days.at(i)["day"].asInt() == day) {
            return days.at(i);
        }
    }
    return RecordView();
}

// The record keys the days by their number as text: day 3 is read from loginBag["3"]["status"].
// The value is compared with kNotYet, kReady and kTaken.
int dayState(int day)
{
    return RecordView(playerRecord().loginBag)[std::to_string(day)]["status"].asInt();
}

}  // namespace

void OpenServerBaglayer::bindings(Bindings<OpenServerBaglayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.path("DescriptionLabel", {0, 1, 0});
    b.member("CloseButton", &OpenServerBaglayer::m_closeButton);
    b.control("CloseBtn", &OpenServerBaglayer::onClose);
    b.cellControl("RewardBtn", &OpenServerBaglayer::onClaim);
    b.cellMenu("ViewItemBtn", &OpenServerBaglayer::onViewAward);
}

void OpenServerBaglayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    setNodeText(pathNode("DescriptionLabel"), lookUpText("@days_reward_1", {}));
    m_list = HGVList::create();
    if (m_list == nullptr) {
        // Without a list nothing is built, so the row callbacks and the scroll below can use
        // m_list unchecked.
        return;
    }
    m_list->setContentSize(tide::TDSize(570, 450));
    m_list->setPosition(tide::TDPoint(350, 60));
    m_list->setItemSpacing(kRowSpacing);
    m_list->setClipEnabled(true);
    m_list->setScrollBar(nullptr);
    addChild(m_list);

    IncrementalBuilder* rows = IncrementalBuilder::attach(
        this, [this](int index) { return makeRow(index); }, [this](TDNode* row, int index) { addRow(row, index); },
        BuildPace{1, 0.0f, true});
    if (rows != nullptr) {
        // Set before start(), so the callback is in place however soon the building ends. The
        // scroll has to wait for it, because a row's position counts only once all rows are in.
        rows->setOnFinished([this] { scrollToFirstReadyDay(); });
        rows->start(static_cast<int>(DaysRewardTable.getSize()));
    }
}

bool OpenServerBaglayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

// Makes the row of one table index, counted from 0. It sets neither tag nor state: those follow in
// addRow(), once the row can be found in the list.
TDNode* OpenServerBaglayer::makeRow(int index)
{
    TDNode* row =
        loadTdbiNode(kRowLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (row == nullptr) {
        return nullptr;
    }
    const RecordView day = RecordView(DaysRewardTable).at(static_cast<unsigned>(index));
    setNodeText(requiredNodeAtPath(kView, row, kDayLabel), day["day"].asText());
    const JsonCore::Array& awards = day["awardlist"].asArray();
    for (unsigned j = 0; j < awards.getSize(); ++j) {
        // Award j goes to child 3 + j of the row's body: the first award to child 3, the third to
        // child 5.
        TDNode* slot = requiredNodeAtPath(kView, row, {0, kFirstAwardSlot + static_cast<int>(j)});
        if (slot == nullptr) {
            continue;  // more awards than the row has places for
        }
        // Only slots that get an award are switched on; the others stay as the layout has them.
        slot->setVisible(true);
        TDNode* cell = nodeAtPath(slot, {0});
        fillAwardCell(kView, cell, awards[j], award_cell_styles::kOpenServerBag);
        // The button carries the award's index within its day. The day itself comes from the row's
        // tag, so the two together name one award.
        if (TDNode* button = nodeAtPath(cell, {0, 2, 0})) {
            button->setTag(static_cast<int>(j));
        }
    }
    return row;
}

void OpenServerBaglayer::addRow(TDNode* row, int index)
{
    const int day = RecordView(DaysRewardTable).at(static_cast<unsigned>(index))["day"].asInt();
    // The tag and the adding must both come before setRowState(), which looks the row up by day in
    // the list's container. The other way round it would find no row and set nothing.
    row->setTag(day);
    m_list->addItem(row);
    setRowState(day, dayState(day));
}

// Brings the claim group of one day's row to the given state: the button works only when ready,
// and each picture shows only in its own state.
void OpenServerBaglayer::setRowState(int day, int state)
{
    TDNode* row = m_list != nullptr ? m_list->getContainer()->getChildByTag(day) : nullptr;
    TDNode* group = requiredNodeAtPath(kView, row, kDayClaimGroup);
    // A row that is not in the list, or a state outside kNotYet to kTaken, changes nothing.
    if (group == nullptr || state < kNotYet || state > kTaken) {
        return;
    }
    if (auto* button = nodeAtPath<tide::extension::TDControlButton>(group, {0})) {
        button->setEnabled(state == kReady);
    }
    setVisibleAtPath(group, {kReadyCaption}, state == kReady);
    setVisibleAtPath(group, {kNotYetMark}, state == kNotYet);
    setVisibleAtPath(group, {kTakenMark}, state == kTaken);
    // A taken row loses its glow and ready mark for good. The constants serve here as tags,
    // elsewhere as child positions; 4 and 5 come last among those positions, so removing them does
    // not shift pictures 1 to 3. A row once taken cannot get them back through this method.
    if (state == kTaken) {
        group->removeChildByTag(kReadyGlow, true);
        group->removeChildByTag(kReadyMark, true);
        return;
    }
    setVisibleAtPath(group, {kReadyGlow}, state == kReady);
    setVisibleAtPath(group, {kReadyMark}, state == kReady);
}

// "First" goes by the table's order, not by the day numbers. With no ready day the list stays
// where it is.
void OpenServerBaglayer::scrollToFirstReadyDay()
{
    const RecordView days(DaysRewardTable);
    for (unsigned i = 0; i < days.size(); ++i) {
        const int day = days.at(i)["day"].asInt();
        if (dayState(day) != kReady) {
            continue;
        }
        // The ready day's row (with the gap above it) comes to the top of the view, unless the
        // list's end comes first.
        TDNode* container = m_list->getContainer();
        if (TDNode* row = container->getChildByTag(day)) {
            // In the 450 high view, a row whose top edge is at 800 gives 810 with the gap, so the
            // container moves to 450 - 810 = -360 and the row's top lands at 440. For a top edge
            // at 300 the sum is 140, which min() cuts to 0, the end of the list. trunc() keeps the
            // position whole.
            const float rowTop = row->boundingBox().getMaxY() + kRowSpacing;
            container->setPositionY(std::min(0.0f, std::trunc(m_list->getContentSize().height - rowTop)));
        }
        // Stands outside the inner test, so the search ends at the first ready day even if its row
        // could not be built.
        return;
    }
}

void OpenServerBaglayer::onClaim(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    TDNode* row = ancestorOf(dynamic_cast<TDNode*>(sender), kDayOfClaimButton);
    // The row is tested first: a claim button lies in a row of the list, so once a row is found
    // m_list is set. A tap on a list that has moved belongs to a scroll and claims nothing.
    if (row == nullptr || m_list->hasMoved()) {
        return;
    }
    const int day = row->getTag();
    // Checked before the sound and the request, so a claim that does not fit leaves no trace.
    if (!awardsFitBags(dayRow(day)["awardlist"].asArray(), this)) {
        return;
    }
    playSoundEffect(kClaimSound, false);
    JsonCore::Array params;
    // The day travels in the request, and onClaimResponse() reads it back from there.
    params.pushBack(JsonCore::Value(day));
    sendRequest("ract.login_reward", params, &OpenServerBaglayer::onClaimResponse);
}

void OpenServerBaglayer::onClaimResponse(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<OpenServerBaglayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    const JsonCore::Array& params = response->getRequest()->getParams();
    // Taken from the answered request, not from a member, so each of two claims under way marks
    // its own day. Without parameters the day is 0.
    const int day = params.isEmpty() ? 0 : RecordView(params).at(0).asInt();
    // Sets the row directly instead of reading loginBag again.
    setRowState(day, kTaken);
    showAwardsTip(dayRow(day)["awardlist"].asArray(), 0);
}

void OpenServerBaglayer::onViewAward(tide::TDObject* sender)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    // Six steps up from the button reach the row, whose tag gives the day. The layout's nesting
    // must keep that depth, or another node's tag would be read as the day.
    TDNode* row = ancestorOf(button, kDayOfAwardButton);
    if (row == nullptr || m_list->hasMoved()) {
        return;
    }
    // The whole award list of the day is handed over with the sender, whose tag is the award's
    // index in it.
    openAwardDetail(kView, this, sender, dayRow(row->getTag())["awardlist"].asArray());
}

void OpenServerBaglayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

REGISTER_SCREEN(OpenServerBaglayer, nullptr);
