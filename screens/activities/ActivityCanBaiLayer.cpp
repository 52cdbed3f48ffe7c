/*
 * Fills the worship pop-up from the player record and the operations table, sends the worship
 * request and shows what came of it. One popup slot, m_result, steers the screen: whether it is
 * open or closing decides if a press sends, closes or is dropped. A worship runs from onWorship
 * through sendRequest to onWorshipResponse, which takes the new day count from the record and
 * shows either the worshipped face or the paid award. The handlers do nothing until onNodeLoaded
 * has attached the slot.
 */
#include "screens/activities/ActivityCanBaiLayer.h"

#include <string>

#include "data/ItemTables.h"
#include "data/OperationsTables.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDLabelTTF.h"
#include "foundation/GameSound.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/PopupSlot.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TouchPriority.h"
#include "shell/views/AwardCells.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

constexpr int kShownAwards = 3;
// Items 0, 1 and 2 of the table go to the panel's children 4, 5 and 6.
constexpr int kFirstAwardCell = 4;
// Compared with the status in the worship record and also used as a reply code, so both ways lead
// to the same face.
constexpr int kAlreadyWorshipped = 1;

// The result pop-up's faces, under its body (child 1).
constexpr std::initializer_list<int> kWorshippedFace = {1, 0};
constexpr std::initializer_list<int> kAlreadyFace = {1, 1};

// The reward pop-up's parts.
constexpr std::initializer_list<int> kRewardInfo = {0, 0};
constexpr std::initializer_list<int> kRewardIcons = {0, 2};

const JsonCore::Array& worshipItems()
{
    return RecordView(OperationsAction5Table)["items"].asArray();
}

// What an equipment award adds: its main attribute, each extra, and its first skill.
std::string equipmentLine(const RecordView& row)
{
    // The main attribute and the extras each end in a space so that the next piece can follow
    // directly: a provalue of 120 gives the attribute's name and "+120 ".
    std::string line =
        lookUpText("@" + row["property"].asText()) + " +" + std::to_string(row["provalue"].asInt()) + " ";
    const RecordView extras = row["extra"];
    // The two lists run in parallel: entry i of "extra" names the attribute, entry i of
    // "extra_num" holds its amount.
    for (unsigned i = 0; i < extras.size(); ++i) {
        line += lookUpText("@" + extras.at(i).asText()) + " +" + row["extra_num"].at(i).asText() + " ";
    }
    if (row["skilldesc"].size() != 0) {
        line += lookUpText(row["skilldesc"].at(0).asText());
    }
    return line;
}

}  // namespace

void ActivityCanBaiLayer::bindings(Bindings<ActivityCanBaiLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.path("AwardPanel", {0, 10});
    b.member("DetialLabel", &ActivityCanBaiLayer::m_detailLabel);
    b.member("GoldNumLabel", &ActivityCanBaiLayer::m_goldLabel);
    b.member("DiamondNumLabel", &ActivityCanBaiLayer::m_cashLabel);
    b.member("CanBaiNumLabel", &ActivityCanBaiLayer::m_dayCountLabel);
    b.control("CloseBtn", &ActivityCanBaiLayer::onClose);
    b.control("CanBaiBtn", &ActivityCanBaiLayer::onWorship);
    b.menu("ViewItemBtn", &ActivityCanBaiLayer::onItemSelected);
}

void ActivityCanBaiLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    showDayCount();
    showCurrencyAmount(m_goldLabel, "gold", std::to_string(playerRecord().gold));
    showCurrencyAmount(m_cashLabel, "cash", std::to_string(playerRecord().cash));
    const RecordView action(OperationsAction5Table);
    setNodeText(m_detailLabel,
                lookUpText(action["action_desc"].asText(), {std::to_string(action["visittimes"].asInt())}));

    // Three awards or none: the cells show the first three of the table's list.
    const JsonCore::Array& items = worshipItems();
    if (items.getSize() >= static_cast<unsigned>(kShownAwards)) {
        for (int i = 0; i < kShownAwards; ++i) {
            TDNode* cell = requiredNodeAtPath(kView, pathNode("AwardPanel"), {kFirstAwardCell + i});
            fillAwardCell(kView, cell, items[static_cast<unsigned>(i)], award_cell_styles::kWorship);
            // The tag is the award's index in worshipItems(), the list onItemSelected passes on
            // with the button.
            if (TDNode* button = nodeAtPath(cell, {0, 2, 0})) {
                button->setTag(i);
            }
        }
    }
    // Last step of loading; m_result stays null until here, and the handlers test for that.
    m_result = PopupSlot::attach(this);
}

void ActivityCanBaiLayer::showDayCount()
{
    // Read from the record and not from a reply, so the same call serves on opening and after a
    // worship.
    setNodeText(m_dayCountLabel, lookUpText("@action_5_1_num",
                                            {std::to_string(RecordView(playerRecord().worship)["day_count"].asInt())}));
}

bool ActivityCanBaiLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    // Claims the touch, since tdTouchEnded acts only on a touch taken here.
    return true;
}

void ActivityCanBaiLayer::tdTouchEnded(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    if (m_result == nullptr || m_result->isClosing()) {
        return;
    }
    // The reward stands on this screen, not in the slot, so closing the result would not take it
    // away.
    removeChildByTag(kRewardTag, true);
    m_result->close();
}

void ActivityCanBaiLayer::onItemSelected(tide::TDObject* sender)
{
    // The awards answer only when the three cells were filled, and not under a result.
    if (m_result == nullptr || m_result->isOpen() || worshipItems().getSize() < static_cast<unsigned>(kShownAwards)) {
        return;
    }
    // Must be the list the cells were filled from, as the button's tag is an index into it.
    openAwardDetail(kView, this, sender, worshipItems());
}

void ActivityCanBaiLayer::onWorship(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (m_result == nullptr || m_result->isClosing()) {
        return;
    }
    // With a result up, the press only closes it; a further press is needed to worship.
    if (m_result->isOpen()) {
        m_result->close();
        return;
    }
    // The record already tells that today's worship is done, so the face shows without a request.
    if (RecordView(playerRecord().worship)["status"].asInt() == kAlreadyWorshipped) {
        openResult(false);
        return;
    }
    sendRequest("ract.worship", JsonCore::Array(), &ActivityCanBaiLayer::onWorshipResponse);
}

TDNode* ActivityCanBaiLayer::openResult(bool worshipped)
{
    TDNode* popup = m_result->open(kResultLayout);
    // Both faces are set each time, so what shows does not depend on the layout's own visibility.
    setVisibleAtPath(popup, kWorshippedFace, worshipped);
    setVisibleAtPath(popup, kAlreadyFace, !worshipped);
    return popup;
}

void ActivityCanBaiLayer::onAlreadyWorshipped(const RefusedReply& /*reply*/)
{
    openResult(false);
}

void ActivityCanBaiLayer::onWorshipResponse(GameServiceResponse* response)
{
    // Static, so the table is built at the first reply and then shared by later ones. Code 1 goes
    // to onAlreadyWorshipped, the same face onWorship shows from the record.
    static const auto replies =
        ReplyTable<ActivityCanBaiLayer>().handle(kAlreadyWorshipped, &ActivityCanBaiLayer::onAlreadyWorshipped);
    if (!replies.accept(response, this)) {
        return;
    }
    playSoundEffect("sound_008.mp3", false);
    showDayCount();
    TDNode* popup = openResult(true);
    // A count of 4 keeps the result up with the first part of its face shown, the second hidden
    // and the "in" timeline run. A count of 0 skips this and goes on to the reward.
    if (RecordView(playerRecord().worship)["day_count"].asInt() != 0) {
        setVisibleAtPath(popup, {1, 0, 0}, true);
        setVisibleAtPath(popup, {1, 0, 1}, false);
        if (tide::extension::TDBAnimationManager* timelines = m_result->timelines()) {
            timelines->runAnimationsForSequenceNamed("in");
        }
        return;
    }
    // The count turned over: the awards are paid, and they show in place of the result. The reply
    // holds them only then, so they are required here, not by its declaration.
    setNodeVisible(popup, false);
    // The result is hidden but not closed: the slot still counts as open, which keeps the award
    // cells from answering until a tap closes it.
    showReward(RecordView(response->getNotice()).required("awards"));
}

void ActivityCanBaiLayer::showReward(const RecordView& paid)
{
    const JsonCore::Object& awards = paid.asObject();
    TDNode* popup =
        loadTdbiNode(kRewardLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (popup == nullptr) {
        return;
    }
    // With no award in the reply the pop-up still goes up, with its parts as the layout has them.
    if (awards.getSize() != 0) {
        // The awards are an object, not a list, so the first is found through its first member's
        // key.
        const RecordView award = paid[awards.getBegin()->first];
        const AwardLook look = awardLookOf(kView, award, UnknownAward::AsItem);
        showAwardLook(kView, nodeAtPath(popup, kRewardIcons), look, AwardFallback::ItemNothing);
        TDNode* info = nodeAtPath(popup, kRewardInfo);
        setNodeVisible(info, true);
        setNodeText(nodeAtPath(info, {0}), lookUpText(look.nameKey));
        setNodeText(nodeAtPath(info, {1}), std::to_string(award["num"].asInt()));
        setNodeText(nodeAtPath(info, {3}), lookUpText(look.descKey));
        const RecordView row = RecordView(ItemTable)[award["key"].asText()];
        // Both tests are needed: the row is looked up by key alone, so an award of another kind
        // could share its key with an item.
        const bool equipment = look.kind == kAwardKindItem && row["item_type"].asInt() == 1;
        setVisibleAtPath(info, {2}, equipment);
        if (equipment) {
            setNodeText(nodeAtPath(info, {2}), equipmentLine(row));
        }
    }
    // tdTouchEnded finds the reward by this tag to remove it.
    addChild(popup, kRewardTag, kRewardTag);
}

void ActivityCanBaiLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (m_result == nullptr || m_result->isClosing()) {
        return;
    }
    // The first press takes the result down; the screen itself leaves only when no result is open.
    if (m_result->isOpen()) {
        m_result->close();
        return;
    }
    leaveWithTimeline("out");
}

REGISTER_SCREEN(ActivityCanBaiLayer, nullptr);
