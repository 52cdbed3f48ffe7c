#include "screens/social/AllySlotPage.h"

#include <string>

#include "base/TDLog.h"
#include "data/FriendTables.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "screens/social/AllyRules.h"
#include "screens/social/FriendRules.h"
#include "screens/social/SocialNodes.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

constexpr char kAllySlotView[] = "AllySlotPage";
constexpr char kAllySlotLayout[] = "27_mengyou_fudong";
constexpr char kAllyGiftLayout[] = "27_mengyou_liwu";

// The slot (its child 0, S): S/2/0 the button to invite, only on an open slot; under S/0, the
// occupied panel 0 (name 0, small card view 2), the open panel 1 and the locked panel 2 (the
// VIP level it needs 2).
namespace slot {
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
constexpr float kSlotGap = 90;

// The ally's gift box on his slot: the count of his awards still to take, and the button
// tagged with the slot.
void addAllyGift(tide::TDObject* owner, TDNode* slotNode, int slotIndex, const JsonCore::Value& ally,
                 JsonCore::Object& slotUids)
{
    const int gifts = ally_rules::countAllyGifts(ally, playerRecord().unionAwardInfo, AllyTable);
    TDNode* box = loadTdbiNode(kAllyGiftLayout, owner,
                               tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (box == nullptr) {
        return;
    }
    if (gifts < 1) {
        setVisibleAtPath(box, gift::kPicture, false);
        setVisibleAtPath(box, gift::kCount, false);
    } else {
        setNodeText(nodeAtPath(box, gift::kCount), std::to_string(gifts));
    }
    const std::string uid = friend_rules::uidOf(ally);
    slotUids[std::to_string(slotIndex)] = uid;
    if (TDNode* button = nodeAtPath(box, gift::kButton)) {
        button->setTag(slotIndex);
        // His packs are claimed by his uid: without one there is nothing to open.
        button->setVisible(!uid.empty());
    }
    box->setPositionX(gift::kLeft);
    slotNode->addChild(box);
}

void fillAllySlot(tide::TDObject* owner, TDNode* slotNode, const ally_rules::AllySlot& place,
                  const JsonCore::Value& ally, JsonCore::Object& slotUids)
{
    setVisibleAtPath(slotNode, slot::kOccupied, false);
    switch (place.state) {
        case ally_rules::AllySlotState::Locked:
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
    fillFriendHead(kAllySlotView, nodeAtPath(slotNode, slot::kHead), ally, {7});
    addAllyGift(owner, slotNode, place.index, ally, slotUids);
}

TDNode* makeAllySlot(tide::TDObject* owner, const ally_rules::AllySlot& place, JsonCore::Object& slotUids)
{
    TDNode* slotNode = loadTdbiNode(kAllySlotLayout, owner,
                                    tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (slotNode == nullptr) {
        return nullptr;
    }
    static const JsonCore::Value noAlly{};
    const JsonCore::Array& friends = playerRecord().friends;
    const JsonCore::Value& ally = place.allyIndex >= 0 && place.allyIndex < static_cast<int>(friends.getSize())
                                      ? friends[static_cast<unsigned>(place.allyIndex)]
                                      : noAlly;
    fillAllySlot(owner, slotNode, place, ally, slotUids);
    return slotNode;
}

}  // namespace

TDNode* buildAllySlotPage(tide::TDObject* owner, JsonCore::Object& slotUids)
{
    TDNode* slotPage = TDNode::create();
    slotPage->setContentSize(kSlotPageSize);
    slotPage->setTag(0);
    slotUids.clear();
    const PlayerRecord& player = playerRecord();
    const ally_rules::AllySlotPlan plan =
        ally_rules::planAllySlots(RecordView(AllyTable)["num_config"].asArray(), player.friends, player.vip);
    for (const ally_rules::AllySlot& place : plan.slots) {
        TDNode* slotNode = makeAllySlot(owner, place, slotUids);
        if (slotNode == nullptr) {
            continue;
        }
        const tide::TDSize size = slotNode->getContentSize();
        slotNode->setPosition(
            tide::TDPoint(100 + place.column * (size.width + kSlotGap), size.height * (1 - place.row)));
        slotNode->setTag(place.index);
        slotPage->addChild(slotNode);
    }
    return slotPage;
}
