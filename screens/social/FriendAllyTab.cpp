// The friends screen's ally tab: the slot page, its slots and gift boxes, and the alliance
// pop-ups it opens. The rules it shows are ally_rules'.
#include <string>

#include "data/FriendTables.h"
#include "engine/base/TDLog.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "screens/social/AllyAwardsLookLayer.h"
#include "screens/social/AllyRequestLayer.h"
#include "screens/social/AllyRules.h"
#include "screens/social/SocialNodes.h"
#include "screens/social/FriendLayer.h"
#include "screens/social/FriendRules.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

constexpr char kAllyTabView[] = "FriendLayer ally tab";

// Under the frame node: the ally page with its count label 0/3, the invitations' mark 1/0 and
// count 1/1; the ally tab's badge (its count label 1).
constexpr int kAllyPage = 21;
constexpr int kAllyTabBadge = 20;

// The slot (its child 0, S): S/2/0 the button to invite, only on an open slot; under S/0, the
// occupied panel 0 (name 0, small card view 2), the open panel 1 and the locked panel 2 (the
// VIP level it needs 2).
namespace slot {
// Each path is a chain of child positions from the slot node, its leading 0 being S. kName and
// kHead lie below kOccupied, and kLockedVip below kLocked, so hiding a panel hides its contents
// too.
constexpr std::initializer_list<int> kInviteButton = {0, 2, 0};
constexpr std::initializer_list<int> kOccupied = {0, 0, 0};
constexpr std::initializer_list<int> kOpen = {0, 0, 1};
constexpr std::initializer_list<int> kLocked = {0, 0, 2};
constexpr std::initializer_list<int> kLockedVip = {0, 0, 2, 2};
constexpr std::initializer_list<int> kName = {0, 0, 0, 0};
constexpr std::initializer_list<int> kHead = {0, 0, 0, 2, 0};
}  // namespace slot

// The gift box (its child 0, G): the picture 0, the count 1 and the button 2/0.
namespace gift {
constexpr std::initializer_list<int> kPicture = {0, 0};
constexpr std::initializer_list<int> kCount = {0, 1};
constexpr std::initializer_list<int> kButton = {0, 2, 0};
constexpr float kLeft = -50;
}  // namespace gift

const tide::TDSize kSlotPageSize(960, 440);
const tide::TDPoint kSlotPageAt(0, 100);
constexpr float kSlotGap = 90;

}  // namespace

// Rebuilds the whole tab from the player record: the counts and badge first, then one page holding
// a node for each planned slot. Nothing is updated in place, so it can be called after any change
// to the friends.
void FriendLayer::refreshAllyList()
{
    // Without the list nothing is refreshed, the count label and the badge included.
    if (pageList == nullptr) {
        return;
    }
    pageList->removeAllItems();
    pageList->setPosition(kSlotPageAt);
    const PlayerRecord& player = playerRecord();
    const friend_rules::FriendCounts counts = friend_rules::countFriends(player.friends);
    TDNode* page = nodeAtPath(frameNode(), {kAllyPage});
    // Allies against the player's limit: 2 allies with a limit of 5 read "2/5".
    setNodeText(nodeAtPath(page, {0, 3}), std::to_string(counts.allies) + "/" + std::to_string(player.maxUnionNum));
    const bool invited = counts.allyInvitations >= 1;
    setVisibleAtPath(page, {1, 0}, invited);
    setVisibleAtPath(page, {1, 1}, invited);
    TDNode* badge = nodeAtPath(frameNode(), {kAllyTabBadge});
    setNodeVisible(badge, invited);
    // The count texts are written just when their labels show; at zero invitations both are hidden
    // and keep their old text.
    if (invited) {
        const std::string count = std::to_string(counts.allyInvitations);
        setNodeText(nodeAtPath(page, {1, 1}), count);
        setNodeText(nodeAtPath(badge, {1}), count);
    }

    TDNode* slotPage = TDNode::create();
    slotPage->setContentSize(kSlotPageSize);
    slotPage->setTag(0);
    pageList->addItem(slotPage);
    // addAllyGift fills this again for the occupied slots. Without the clearing, a slot whose ally
    // has gone would keep that ally's uid.
    allySlotUids.clear();
    const ally_rules::AllySlotPlan plan =
        ally_rules::planAllySlots(RecordView(AllyTable)["num_config"].asArray(), player.friends, player.vip);
    for (const ally_rules::AllySlot& place : plan.slots) {
        TDNode* slotNode = makeAllySlot(place);
        if (slotNode == nullptr) {
            // A slot whose layout fails to load leaves a gap: the others take their places from
            // the plan, not from the number of nodes added.
            continue;
        }
        const tide::TDSize size = slotNode->getContentSize();
        // For a slot 200 wide and 180 high, column 1 gives x = 100 + 1 * (200 + 90) = 390; row 0
        // gives y = 180 and row 1 gives y = 0.
        slotNode->setPosition(
            tide::TDPoint(100 + place.column * (size.width + kSlotGap), size.height * (1 - place.row)));
        slotNode->setTag(place.index);
        slotPage->addChild(slotNode);
    }
}

TDNode* FriendLayer::makeAllySlot(const ally_rules::AllySlot& place)
{
    TDNode* slotNode = loadTdbiNode(kAllySlotLayout, this,
                                    tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (slotNode == nullptr) {
        return nullptr;
    }
    // A static null value gives the reference below something lasting to bind to when the slot has
    // no ally, and lets the choice yield a reference on both sides.
    static const JsonCore::Value noAlly;
    const JsonCore::Array& friends = playerRecord().friends;
    // The plan's index is checked against both ends of the friend list, so an index of -1 or one
    // past the end yields noAlly.
    const JsonCore::Value& ally = place.allyIndex >= 0 && place.allyIndex < static_cast<int>(friends.getSize())
                                      ? friends[static_cast<unsigned>(place.allyIndex)]
                                      : noAlly;
    fillAllySlot(slotNode, place, ally);
    return slotNode;
}

// Expects a freshly loaded slot. The open and locked panels are shown here but never hidden, so
// filling the same node again for another state could leave two panels up.
void FriendLayer::fillAllySlot(TDNode* slotNode, const ally_rules::AllySlot& place, const JsonCore::Value& ally)
{
    setVisibleAtPath(slotNode, slot::kOccupied, false);
    switch (place.state) {
        case ally_rules::AllySlotState::Locked:
            // Locked and occupied slots lose the invite button; an empty one returns without
            // touching it.
            setVisibleAtPath(slotNode, slot::kInviteButton, false);
            setVisibleAtPath(slotNode, slot::kLocked, true);
            setNodeText(nodeAtPath(slotNode, slot::kLockedVip), place.vipNeeded);
            return;
        case ally_rules::AllySlotState::Empty:
            setVisibleAtPath(slotNode, slot::kOpen, true);
            return;
        case ally_rules::AllySlotState::Occupied:
            break;
    }
    const RecordView member(ally);
    setVisibleAtPath(slotNode, slot::kInviteButton, false);
    setVisibleAtPath(slotNode, slot::kOccupied, true);
    setNodeText(nodeAtPath(slotNode, slot::kName), member["name"].asText());
    // A card the table lacks shows the layout's empty head, without level and VIP.
    fillFriendHead(kAllyTabView, nodeAtPath(slotNode, slot::kHead), ally, {7});
    // The slot's index ties the gift button to the ally's uid, so it has to be the same one
    // throughout this refresh.
    addAllyGift(slotNode, place.index, ally);
}

void FriendLayer::addAllyGift(TDNode* slotNode, int slotIndex, const JsonCore::Value& ally)
{
    const int gifts = ally_rules::countAllyGifts(ally, playerRecord().unionAwardInfo, AllyTable);
    TDNode* box = loadTdbiNode(kAllyGiftLayout, this,
                               tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (box == nullptr) {
        return;
    }
    // With no gifts the picture and count go, but the box and its button stay, so the ally's packs
    // can still be opened.
    if (gifts < 1) {
        setVisibleAtPath(box, gift::kPicture, false);
        setVisibleAtPath(box, gift::kCount, false);
    } else {
        setNodeText(nodeAtPath(box, gift::kCount), std::to_string(gifts));
    }
    // Keyed by the slot index as decimal text: the ally in slot 2 is stored under "2". The button
    // gets the same index as its tag, and openAllyGifts turns that tag back into the key.
    allySlotUids[std::to_string(slotIndex)] = RecordView(ally)["uid"].asText();
    if (TDNode* button = nodeAtPath(box, gift::kButton)) {
        button->setTag(slotIndex);
    }
    box->setPositionX(gift::kLeft);
    slotNode->addChild(box);
}

// ---- the alliance pop-ups ----

void FriendLayer::openAllyAwardTable(tide::TDObject* /*sender*/)
{
    openAllyAwards(kAllyAwardTable, std::string());
}

void FriendLayer::openAllyGifts(tide::TDObject* sender)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    // A button tagged 2 looks up "2"; a sender that is no node looks up "-1".
    const std::string slotKey = std::to_string(button != nullptr ? button->getTag() : -1);
    // A gift box without an ally opens the packs of nobody (an empty list).
    openAllyAwards(kAllyMemberPacks, RecordView(allySlotUids)[slotKey].asText());
}

void FriendLayer::openAllyInvitations(tide::TDObject* /*sender*/)
{
    openAllyRequests(ally_rules::kAllyRequestInvitations);
}

void FriendLayer::openAllyCandidates(tide::TDObject* /*sender*/)
{
    // A touch that dragged the page list and ended on an invite button is not taken as a tap on
    // it.
    if (pageList != nullptr && pageList->hasMoved()) {
        return;
    }
    openAllyRequests(ally_rules::kAllyRequestCandidates);
}

// The pop-up gets its arguments as one JSON value. The award table is opened with an empty uid, a
// gift box with the uid of its slot's ally.
void FriendLayer::openAllyAwards(int mode, const std::string& uid)
{
    JsonCore::Value args;
    args["mode"] = mode;
    args["uid"] = uid;
    openScreen<AllyAwardsLookLayer>(this, OpenOptions(), args);
}

void FriendLayer::openAllyRequests(int mode)
{
    JsonCore::Value args;
    args["mode"] = mode;
    openScreen<AllyRequestLayer>(this, OpenOptions(), args);
}
