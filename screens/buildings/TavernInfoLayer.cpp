/*
 * Shows the tavern's state and starts free enlisting. Loading fills the labels from the player
 * record and the tavern tables, then ties two countdowns to their labels: one for the building's
 * upgrade, one for the next free enlisting. The free button checks that second countdown and the
 * room for soldiers before it sends anything, and the reply reports the gain against the number
 * noted at sending. Paid enlisting and summoning are separate screens opened from here.
 */
#include "screens/buildings/TavernInfoLayer.h"

#include <cstdlib>
#include <string>

#include "data/BuildingTables.h"
#include "json/JsonValue.h"
#include "foundation/GameSound.h"
#include "screens/buildings/TavernEnlistLayer.h"
#include "foundation/TextLookup.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"

namespace {
constexpr char kTavernInfoEnlistSound[] = "sound_016.mp3";
}  // namespace

void TavernInfoLayer::bindings(Bindings<TavernInfoLayer>& b)
{
    b.member("TavernLvLabel", &TavernInfoLayer::m_levelLabel);
    b.member("TavernCollectNumLabel", &TavernInfoLayer::m_collectLabel);
    b.member("TavernCollectCDLabel", &TavernInfoLayer::m_collectCoolDownLabel);
    b.member("TavernUpLvCostLabel", &TavernInfoLayer::m_costLabel);
    b.member("TavernUpLvCDLabel", &TavernInfoLayer::m_coolDownLabel);
    b.member("TavernDesLabel", &TavernInfoLayer::m_descLabel);
    // The host table must hold a row named "TavernInfoLayer": the result is dereferenced directly,
    // here and in hostRow().
    bindUpgradeButtons(b, *findBuildingHost("TavernInfoLayer"));
    b.control("TavernCollectBtn", &TavernInfoLayer::onFreeEnlist);
    b.control("TavernEnlistBtn", &TavernInfoLayer::openPaidEnlist);
    b.control("ConjureInfoBtn", &TavernInfoLayer::openSummoning);
    b.control("CloseBtn", &TavernInfoLayer::onClose);
}

const BuildingHostRow& TavernInfoLayer::hostRow() const
{
    // Looked up on the first call and kept as a reference, so the table's row has to stay where it
    // is afterwards.
    static const BuildingHostRow& row = *findBuildingHost("TavernInfoLayer");
    return row;
}

int TavernInfoLayer::collectWithBonus(int collect, const std::string& percentage)
{
    const char* text = percentage.c_str();
    char* end = nullptr;
    // Reads the leading whole number only, so "12.5" counts as 12. A collect of 50 with "25" gives
    // 50 * 1.25 = 62.5, returned as 62.
    const long quot = std::strtol(text, &end, 10);
    const double bonus = end == text ? 0.0 : static_cast<double>(quot);
    return static_cast<int>(collect * (bonus * 0.01 + 1.0));
}

void TavernInfoLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    loadUpgradeInfo();
    const int level = RecordView(playerRecord->tavern)["lv"].asInt();
    const TavernLevelRow* row = BuildingTavernTable.find(std::to_string(level));
    // A level without a row in the table shows 0 soldiers instead of failing.
    const int collect = row != nullptr ? row->collect : 0;
    setNodeText(m_levelLabel.get(), std::to_string(level));
    setNodeText(m_descLabel.get(), lookUpText(RecordView(BuildingTavernConfigTable)["desc"].asText(), {}));
    const std::string quot = RecordView(playerRecord->castle)["postions"]["bt"]["quot"].asText();
    setNodeText(m_collectLabel.get(), std::to_string(collectWithBonus(collect, quot)));
    // No groups on this page: the cost stays and the countdown label follows the cool-down.
    attachUpgradeCooldown(CooldownNodes{nullptr, nullptr, m_costLabel.get(), m_coolDownLabel.get()});
    const PlayerRecord* record = playerRecord;
    // The function holds the record's address, not a copied end time, so each call reads the
    // present enlist_cd_endtime, including one a reply has just changed. The record must outlive
    // the binder.
    m_freeEnlist = CountdownBinder::attach(this, m_collectCoolDownLabel.get(), [record] {
        return RecordView(record->tavern)["enlist_cd_endtime"].asInt();
    });
}

void TavernInfoLayer::onFreeEnlist(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The seconds the label shows; without a countdown free enlisting counts as ready.
    const int remaining = m_freeEnlist != nullptr ? m_freeEnlist->remaining() : 0;
    // The wait is checked before the room for soldiers, so a player with both obstacles hears only
    // about the wait. At 0 seconds enlisting is allowed.
    if (remaining >= 1) {
        showDialog(lookUpText("@pop_tavern_1", {}), this);
        return;
    }
    if (playerRecord->hp >= playerRecord->maxHp) {
        showDialog(lookUpText("@pop_tavern_2", {}), this);
        return;
    }
    // Has to be noted before sending, since the record already holds the new number when the reply
    // handler runs: 800 here and 850 then give a tip of 50.
    m_soldiersBeforeEnlist = playerRecord->hp;
    sendRequest("rtavern.free_enlist", JsonCore::Array(), &TavernInfoLayer::onFreeEnlistReply);
    playSoundEffect(kTavernInfoEnlistSound, false);
}

void TavernInfoLayer::onFreeEnlistReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<TavernInfoLayer>();
    // A refused reply shows no gain. An accepted one leaves the page open, unlike paid enlisting.
    if (!replies.accept(response, this)) {
        return;
    }
    // The reply's soldiers are merged into the record by now.
    showTip(lookUpText("@pop_loothp", {std::to_string(playerRecord->hp - m_soldiersBeforeEnlist)}));
}

void TavernInfoLayer::openPaidEnlist(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openScreen<TavernEnlistLayer>(nullptr, OpenOptions().on(ScreenPlace::ReplacingCaller, this));
}

void TavernInfoLayer::openSummoning(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Opened by its registered name, so this page needs no header of that screen.
    openNamed("CardsGroupLayer", this);
}

void TavernInfoLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

REGISTER_SCREEN(TavernInfoLayer, nullptr);
