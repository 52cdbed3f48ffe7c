/*
 * Describes one tapped island and carries out what the player decides about it. Everything shown
 * comes from the arguments: the room is picked from the list by island number, and the island
 * rules turn it, the offer and the seconds left into a text and a set of allowed buttons. Holding
 * goes on to the fight screen, whose result closes this one; leaving sends a request, and its
 * reply announces that the rooms changed before the pop-up closes.
 */
#include "screens/pvp/ContestIslandPopInfoLayer.h"

#include "base/TDLog.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "screens/pvp/ContestIslandFightLayer.h"
#include "screens/pvp/IslandNotices.h"
#include "screens/pvp/IslandRules.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"

namespace {

constexpr int kNormalIsland = 1;

// Another captain's island of the demo's first grade, in the copper offer.
tide::TDNode* openIslandInfoFixture(tide::TDNode* parent)
{
    // The arguments below pick island 1, the only room of this list, and pass -1 for a player who
    // holds no island.
    JsonCore::Value rooms;
    rooms.loadFromString(R"([{"room_id": "1", "status": 2, "capture_name": "Orla Vane", "capture_second": 1500,
                              "user_num": 4, "fight_num": 2}])");
    return openScreen<ContestIslandPopInfoLayer>(parent,
                                                 ContestIslandPopInfoLayer::Args{rooms.getArray(), 1, "copper", -1});
}

// A button group shows by its parent; the fill never hides one.
void showGroupOf(tide::TDNode* button, bool shown)
{
    if (shown && button != nullptr && button->getParent() != nullptr) {
        button->getParent()->setVisible(true);
    }
}

}  // namespace

void ContestIslandPopInfoLayer::bindings(Bindings<ContestIslandPopInfoLayer>& b)
{
    b.member("CloseButton", &ContestIslandPopInfoLayer::m_closeButton);
    b.member("HoldButton", &ContestIslandPopInfoLayer::m_holdButton);
    b.member("MidLeaveButton", &ContestIslandPopInfoLayer::m_midLeaveButton);
    b.member("RightLeaveButton", &ContestIslandPopInfoLayer::m_rightLeaveButton);
    b.member("NormalIslandSprite", &ContestIslandPopInfoLayer::m_normalIsland);
    b.member("BestIslandSprite", &ContestIslandPopInfoLayer::m_bestIsland);
    b.member("DescLabel", &ContestIslandPopInfoLayer::m_description);
    b.control("CloseBtn", &ContestIslandPopInfoLayer::onClose);
    b.control("OnHoldIslandBtn", &ContestIslandPopInfoLayer::openFightScreen);
    b.control("OnMiddleLeaveBtn", &ContestIslandPopInfoLayer::onLeave);
    b.control("OnRightLeaveBtn", &ContestIslandPopInfoLayer::onRightLeave);
}

JsonCore::Value ContestIslandPopInfoLayer::room() const
{
    // Islands count from 1 and the array from 0, so island 3 is entry 2. The lookup comes first
    // because the subtraction is only made for an island that has a room; number 0 would otherwise
    // turn into a huge unsigned index.
    const RecordView found = island_rules::roomOfIsland(args().rooms, args().islandNumber);
    return found.isNull() ? JsonCore::Value() : args().rooms.getAt(static_cast<unsigned>(args().islandNumber - 1));
}

void ContestIslandPopInfoLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    const JsonCore::Value shown = room();
    // Without a room nothing is filled in, and the layout stays as it was loaded.
    if (shown.isNull()) {
        tide::logMessage("%s: island %d has no room in the list", kView, args().islandNumber);
        return;
    }
    // The value -1 means no holding and must not reach secondsUntil as if it were a time; it
    // counts as zero seconds left.
    const int left = args().captureEndTime < 0 ? 0 : secondsUntil(args().captureEndTime);
    const island_rules::IslandInfo info = island_rules::describeIsland(shown, args().offer, left);
    if (!info.key.empty()) {
        setNodeText(m_description.get(), lookUpText(info.key, info.values));
    }
    // The three flags are independent of each other here; which of them go together is decided by
    // describeIsland.
    showGroupOf(m_holdButton.get(), info.hold);
    showGroupOf(m_midLeaveButton.get(), info.middleLeave);
    showGroupOf(m_rightLeaveButton.get(), info.rightLeave);

    // The picture follows the type in the offer's row for this room: type 1 is the normal island,
    // and every other value shows the best one.
    const bool normal = island_rules::offerRow(args().offer, shown)["type"].asInt() == kNormalIsland;
    setNodeVisible(m_normalIsland.get(), normal);
    setNodeVisible(m_bestIsland.get(), !normal);
}

void ContestIslandPopInfoLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

void ContestIslandPopInfoLayer::onRightLeave(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

void ContestIslandPopInfoLayer::openFightScreen(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The fight screen reports back through onIslandDecided, so this pop-up stays open beneath it
    // until a decision arrives.
    openForResult<ContestIslandFightLayer>(this, ContestIslandFightLayer::Args{room(), args().offer, args().grade},
                                           resultTo(this, &ContestIslandPopInfoLayer::onIslandDecided));
}

void ContestIslandPopInfoLayer::onIslandDecided(const IslandDecided& /*decided*/)
{
    closeNow();
}

void ContestIslandPopInfoLayer::onLeave(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    const JsonCore::Value left = room();
    // The request names the room by its id, so without a room there is nothing to send.
    if (left.isNull()) {
        return;
    }
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(RecordView(left)["room_id"].asText()));
    params.pushBack(JsonCore::Value(args().offer));
    sendRequest("island.leave", params, &ContestIslandPopInfoLayer::onLeaveReply);
}

void ContestIslandPopInfoLayer::onLeaveReply(GameServiceResponse* response)
{
    // No reply code has a text of its own here; the table is built once and shared by later
    // pop-ups.
    static const auto replies = ReplyTable<ContestIslandPopInfoLayer>();
    if (replies.accept(response, this)) {
        showTip(island_rules::leaveGainText(replyData(response)));
    }
    // Left or not, the map shows what the server holds now.
    island_notices::roomsChanged();
    // Closing comes last, after the tip and the notice, so nothing in this handler uses the pop-up
    // afterwards.
    closeNow();
}

REGISTER_SCREEN(ContestIslandPopInfoLayer, openIslandInfoFixture);
