/*
 * Lets the player choose a card and turns that choice into a fight request for an island. A tap in
 * the strip ends in chooseCard, which keeps the card's id; fight() sends that id with the room,
 * the offer and a status saying whether the island is thought free or held. The reply passes
 * through a table of refusals, two of which can lead back into fight() with the other status. An
 * accepted reply either closes the screen with a result or goes on to the battle.
 */
#include "screens/pvp/ContestIslandFightLayer.h"

#include <vector>

#include "base/TDLog.h"
#include "battle/BattleHandOff.h"
#include "battle/BattleRecord.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "screens/pvp/IslandNotices.h"
#include "screens/pvp/IslandRules.h"
#include "shell/kit/Checks.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/CardStrip.h"
#include "shell/views/CardViews.h"
#include "state/player/PlayerRecord.h"

namespace {

// The screen's two faces: the cards to choose from, or the word that none fits.
constexpr int kCardsGroup = 0;
constexpr int kNoCardsGroup = 1;
// The sort menu over the strip.
constexpr int kSortMenuZOrder = 10;
constexpr int kWon = 1;

// The same text answers refusal 7, so the player reads one message whether the shortage is found
// here or by the server.
const std::vector<Shortfall> kFightCopper = {{"copper", {RefusalShow::Tip, "@fightexp_001"}}};

// The fight for a free island of the demo's first grade.
tide::TDNode* openIslandFightFixture(tide::TDNode* parent)
{
    JsonCore::Value room;
    room.loadFromString(R"({"room_id": "4", "status": 0})");
    return openScreen<ContestIslandFightLayer>(
        parent, ContestIslandFightLayer::Args{room, "copper", island_rules::kLowestGrade});
}

}  // namespace

void ContestIslandFightLayer::bindings(Bindings<ContestIslandFightLayer>& b)
{
    b.member("BigCardNode", &ContestIslandFightLayer::m_bigCard);
    b.member("CloseButton", &ContestIslandFightLayer::m_closeButton);
    b.member("FightButton", &ContestIslandFightLayer::m_fightButton);
    b.member("OpenSortMenuButton", &ContestIslandFightLayer::m_sortButton);
    b.member("IslandShowCountdownLabel", &ContestIslandFightLayer::m_trainCountdown);
    b.path("CardsGroup", {kCardsGroup});
    b.path("NoCardsGroup", {kNoCardsGroup});
    b.control("CloseBtn", &ContestIslandFightLayer::onClose);
    b.control("FightBtn", &ContestIslandFightLayer::onFight);
    b.control("OpenSortMenuBtn", &ContestIslandFightLayer::onToggleSortMenu);
}

void ContestIslandFightLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    const JsonCore::Array cards = island_rules::cardsForGrade(playerRecord().cards, args().grade);
    // Exactly one of the two groups shows. With no fitting card the method stops here, leaving the
    // strip null and the chosen id 0, which the other methods check for.
    setNodeVisible(pathNode("CardsGroup"), !cards.isEmpty());
    setNodeVisible(pathNode("NoCardsGroup"), cards.isEmpty());
    if (cards.isEmpty()) {
        return;
    }
    m_strip = CardStrip::attachTo(this, CardStripLook{{160, 0}, {800, 120}, 5.0f});
    if (m_strip != nullptr) {
        m_strip->setOnCardTapped([this](int index) { chooseCard(index); });
        // The chosen card keeps its mark wherever a sort puts it.
        m_strip->setOnSorted([this] { m_strip->markCardId(m_selectedCardId); });
        m_strip->setCards(cards);
        if (m_strip->attachSortMenu(kSortMenuZOrder) != nullptr) {
            m_strip->sortCards(-1);
        }
        // Chosen after the sort, so that the big card is the one standing first in the order
        // shown; chosen before it, cell 0 could be a card the sort then moves away.
        chooseCard(0);
    }
    const int trainSeconds = RecordView(playerRecord().modules)["island"]["train_cd"].asInt();
    setNodeText(m_trainCountdown.get(), formatCountdown(trainSeconds));
}

void ContestIslandFightLayer::chooseCard(int index)
{
    // An index without a cell leaves the earlier choice, its mark and the big card as they were.
    if (m_strip == nullptr || m_strip->cellAt(index) == nullptr) {
        return;
    }
    m_strip->markCell(index);
    // The id is kept, not the index, because a sort gives the same card another index.
    m_selectedCardId = m_strip->cardIdAt(index);
    std::string key;
    fillBigCardView(m_bigCard.get(), m_selectedCardId, key);
}

void ContestIslandFightLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

void ContestIslandFightLayer::onToggleSortMenu(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (m_strip != nullptr) {
        m_strip->toggleSortMenu();
    }
}

void ContestIslandFightLayer::onFight(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    fight(RecordView(args().room)["status"].asInt(), true);
}

void ContestIslandFightLayer::onAttackConfirmed(tide::TDObject* /*dialog*/)
{
    // The copper is checked again, since the balance may have changed while the question stood
    // open.
    fight(island_rules::kRoomHeld, true);
}

void ContestIslandFightLayer::fight(int status, bool checkCopper)
{
    // Only onFreedMeanwhile passes false: it answers a request whose chain began with a fight that
    // had already passed this check.
    if (checkCopper && !checkBalance("copper", island_rules::kFightCopper, kFightCopper, this)) {
        return;
    }
    if (m_selectedCardId == 0 || RecordView(args().room).isNull()) {
        tide::logMessage("%s: no card chosen or no room to fight for; nothing sent", kView);
        return;
    }
    // The parameters go by position: status, card id, room id, offer. The status is the caller's
    // and may differ from the one in the room record.
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(status));
    params.pushBack(JsonCore::Value(m_selectedCardId));
    params.pushBack(JsonCore::Value(RecordView(args().room)["room_id"].asText()));
    params.pushBack(JsonCore::Value(args().offer));
    sendRequest("island.do_fight", params, &ContestIslandFightLayer::onFightReply);
}

void ContestIslandFightLayer::onFightReply(GameServiceResponse* response)
{
    // Built once, on the first reply, and shared by every instance of the screen, so it holds
    // member pointers and the instance is given to accept.
    static const auto replies = ReplyTable<ContestIslandFightLayer>()
                                    .tip(4, "@fightexp_005")
                                    .tip(5, "@fightexp_003")
                                    .tip(6, "@fightexp_002")
                                    .tip(10, "@fightexp_002")
                                    .tip(7, "@fightexp_001")
                                    .handle(11, &ContestIslandFightLayer::onTakenMeanwhile)
                                    .handle(12, &ContestIslandFightLayer::onFreedMeanwhile);
    // A false result ends the work here: the refusal has been dealt with, and its handler may
    // already have sent another fight.
    if (!replies.accept(response, this)) {
        return;
    }
    // Decided without a battle: the map shows the outcome; the pop-up goes with this screen.
    if (RecordView(replyData(response))["battle_data"].isNull()) {
        island_notices::roomsChanged();
        // False means that no opener took the result, so the screen closes itself. After true the
        // opener closes and takes this screen along, so nothing further is done with it.
        if (!handResult(IslandDecided{})) {
            closeNow();
        }
        return;
    }
    handOverBattle(response);
}

void ContestIslandFightLayer::handOverBattle(GameServiceResponse* response)
{
    const RecordView data(replyData(response));
    // Comes before startFight, so that the map's view is saved while the map is still there to
    // return to.
    island_notices::leaving();
    JsonCore::Object extras;
    // The name comes from the room as it was handed to this screen, not from the reply.
    extras["defendeName"] = JsonCore::Value(RecordView(args().room)["capture_name"].asText());
    // What was gained comes with a fight won, so it is required here, not by the declaration.
    if (data["battle_data"]["base"]["result"]["result"].asInt() == kWon) {
        extras["add_type"] = JsonCore::Value(data.required("add_type").asText());
        extras["add_num"] = JsonCore::Value(data.required("add_num").asInt());
    }
    // When the battle cannot start, the screen stays open and the reply is reported as malformed.
    if (!startFight(data["battle_data"], kBattleTypeIsland, extras)) {
        showRequestErrorTip(response, kMalformedReply);
    }
}

void ContestIslandFightLayer::onTakenMeanwhile(const RefusedReply& reply)
{
    // Tests the status the screen was opened with, which no fight changes. A room opened as free
    // (0) and taken meanwhile leads to the question and then to a fight with status 2; if that one
    // is refused with 12, onFreedMeanwhile still sees 0 and shows the error instead of sending
    // again.
    if (RecordView(args().room)["status"].asInt() != island_rules::kRoomFree) {
        showRequestErrorTip(reply.response, reply.error);
        return;
    }
    showConfirm(lookUpText("@fightexp_006"), this, callfuncO_selector(ContestIslandFightLayer::onAttackConfirmed));
}

void ContestIslandFightLayer::onFreedMeanwhile(const RefusedReply& reply)
{
    // The mirror case: a room opened as held (2) is fought again with status 0, and a refusal 11
    // to that shows the error, because onTakenMeanwhile still sees 2. The two handlers therefore
    // cannot keep sending each other's request in turn.
    if (RecordView(args().room)["status"].asInt() != island_rules::kRoomHeld) {
        showRequestErrorTip(reply.response, reply.error);
        return;
    }
    showTip(lookUpText("@fightexp_007"));
    fight(island_rules::kRoomFree, false);
}

REGISTER_SCREEN(ContestIslandFightLayer, openIslandFightFixture);
