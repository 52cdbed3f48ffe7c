/*
 * Fills the player's card from the player record when its layout has loaded and offers the ways on
 * to the settings and the VIP screen. Most labels are written once, at loading; the summon slots
 * and the two compass times are handed to binders that live on the screen and keep them moving.
 * When a compass point falls due, its binder makes the screen send a request, and the reply leads
 * back to the compass label. The slots' texts and icons are set here, their free and waiting
 * groups by the binders.
 */
#include "screens/tasks/PlayerInfoLayer.h"

#include <string>

#include "data/ConfigTable.h"
#include "data/ItemTables.h"
#include "data/SummonTables.h"
#include "engine/render/TDLabelBMFont.h"
#include "engine/render/TDLabelTTF.h"
#include "net/LoginState.h"
#include "screens/tasks/PlayerCardBinders.h"
#include "screens/tasks/PlayerCardFacts.h"
#include "foundation/GameUtils.h"
#include "shell/common/ScreenCatalogue.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TimeBinders.h"
#include "shell/views/AwardCells.h"
#include "shell/views/CostCell.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

constexpr char kSettings[] = "SettingLayer";
constexpr char kVip[] = "VipLayer";
// The number of slot nodes in the layout; table rows beyond the third are not shown.
constexpr int kSummonSlots = 3;

// A summon slot: name 0, cost icon 1, count 2.
constexpr int kSlotName = 0;
constexpr int kSlotIcon = 1;
constexpr int kSlotCount = 2;

// Used both at loading and after a refresh, so the two write the same form, such as "5/20".
std::string compassText()
{
    const PlayerRecord& record = playerRecord();
    return std::to_string(record.compass) + "/" + std::to_string(record.maxCompass);
}

}  // namespace

// Ties the layout's names to the members and button handlers. The strings have to match the
// layout, so an odd spelling such as "Compasslabel" cannot be tidied here alone.
void PlayerInfoLayer::bindings(Bindings<PlayerInfoLayer>& b)
{
    b.member("HeadNode", &PlayerInfoLayer::m_headNode);
    b.member("CardsGroup01", &PlayerInfoLayer::m_cardsGroup1);
    b.member("CardsGroup02", &PlayerInfoLayer::m_cardsGroup2);
    b.member("CardsGroup03", &PlayerInfoLayer::m_cardsGroup3);
    b.member("NameLabel", &PlayerInfoLayer::m_nameLabel);
    b.member("LevelLabel", &PlayerInfoLayer::m_levelLabel);
    b.member("VipLevelLabel", &PlayerInfoLayer::m_vipLevelLabel);
    b.member("FightPowerLabel", &PlayerInfoLayer::m_fightPowerLabel);
    b.member("CopperLabel", &PlayerInfoLayer::m_copperLabel);
    b.member("RumLabel", &PlayerInfoLayer::m_rumLabel);
    b.member("CashLabel", &PlayerInfoLayer::m_cashLabel);
    b.member("ManaLabel", &PlayerInfoLayer::m_manaLabel);
    b.member("HPLabel", &PlayerInfoLayer::m_hpLabel);
    b.member("EnergyLabel", &PlayerInfoLayer::m_energyLabel);
    b.member("Compasslabel", &PlayerInfoLayer::m_compassLabel);
    b.member("CompassRecoverLabel", &PlayerInfoLayer::m_compassRecoverLabel);
    b.member("CompassFullLabel", &PlayerInfoLayer::m_compassFullLabel);
    b.member("WinRateLabel", &PlayerInfoLayer::m_winRateLabel);
    b.member("RankingLabel", &PlayerInfoLayer::m_rankingLabel);
    b.member("BattleNameLabel", &PlayerInfoLayer::m_battleNameLabel);
    b.member("FightValueLabel", &PlayerInfoLayer::m_fightValueLabel);
    b.member("LevelValueLabel", &PlayerInfoLayer::m_levelValueLabel);
    b.member("ExperienceLabel", &PlayerInfoLayer::m_experienceLabel);
    b.member("CardLevelCapLabel", &PlayerInfoLayer::m_cardLevelCapLabel);
    b.member("UserIdLabel", &PlayerInfoLayer::m_userIdLabel);
    b.member("SummonSlot1", &PlayerInfoLayer::m_summonSlot1);
    b.member("SummonSlot2", &PlayerInfoLayer::m_summonSlot2);
    b.member("SummonSlot3", &PlayerInfoLayer::m_summonSlot3);
    b.member("VipEntryNode", &PlayerInfoLayer::m_vipEntryNode);
    b.control("CloseBtn", &PlayerInfoLayer::onClose);
    b.control("SettingBtn", &PlayerInfoLayer::openSettings);
    b.control("ViewVipGiftsBtn", &PlayerInfoLayer::openVip);
}

// Runs once the members are bound and draws the whole card. The labels written here are not tied
// to the record: if copper changes while the card is open, its label keeps the old number.
void PlayerInfoLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    const PlayerRecord& record = playerRecord();
    showHead();
    setNodeText(m_nameLabel, record.name);
    setNodeText(m_levelLabel, std::to_string(record.level));
    setNodeText(m_vipLevelLabel, "VIP" + std::to_string(record.vip));
    setNodeText(m_fightPowerLabel, std::to_string(record.fight));
    setNodeText(m_copperLabel, std::to_string(record.copper));
    setNodeText(m_rumLabel, std::to_string(record.rum));
    setNodeText(m_cashLabel, std::to_string(record.cash));
    setNodeText(m_manaLabel, std::to_string(record.mana));
    // Hit points are not stored as a total; they are added up from the base line-up's cards.
    setNodeText(m_hpLabel, std::to_string(player_card::lineupHitPoints(record)));
    setNodeText(m_energyLabel, std::to_string(record.energy) + "/" + std::to_string(record.maxEnergy));
    setNodeText(m_compassLabel, compassText());

    showInfoLines();
    const RecordView match = RecordView(record.modules)["match"];
    setNodeText(m_winRateLabel, std::to_string(match["win_rate"].asInt()) + "%");
    setNodeText(m_rankingLabel, lookUpText("@info_3", {std::to_string(match["rank"].asInt())}));
    showSummonSlots();
    showCompass();

    // The switch is compared as text, so a value other than "1" hides the VIP parts. The level
    // label has already been given its text and is merely hidden.
    const bool vip = RecordView(ConfigTable)["vip_switch"].asText() == "1";
    setNodeVisible(m_vipLevelLabel, vip);
    // The entry's first two children are switched one by one, which leaves the node itself and its
    // other children as they are.
    setVisibleAtPath(m_vipEntryNode, {0}, vip);
    setVisibleAtPath(m_vipEntryNode, {1}, vip);
}

void PlayerInfoLayer::showHead()
{
    // A main card the record does not hold shows the fallback head without a frame.
    const RecordView mainCard = RecordView(playerRecord().cards)[std::to_string(playerRecord().mainCardId)];
    // The card is dressed up as an award of type "card", so the shared award drawing can find its
    // picture from the key.
    JsonCore::Object award;
    award["type"] = JsonCore::Value("card");
    award["key"] = JsonCore::Value(mainCard["key"].asText());
    // With no main card the look stays at its defaults, and no award is looked up with a key that
    // names nothing.
    AwardLook look = mainCard.isNull() ? AwardLook() : awardLookOf(kView, JsonCore::Value(award));
    // Quality comes from the player's own card and replaces what the award look held.
    look.quality = mainCard["quality"].asInt();
    showQualityFrame(m_headNode, 0);
    showAwardLook(kView, m_headNode, look, AwardFallback::CardNothing);
}

// Fills the detail lines. Fight power and level appear here a second time, in labels of their own,
// so a change to how they are written has to be made in both places.
void PlayerInfoLayer::showInfoLines()
{
    const PlayerRecord& record = playerRecord();
    setNodeText(m_fightValueLabel, std::to_string(record.fight));
    setNodeText(m_levelValueLabel, std::to_string(record.level));
    setNodeText(m_experienceLabel, player_card::experienceText(record.exp, record.level));
    setNodeText(m_cardLevelCapLabel, std::to_string(player_card::cardLevelCap(record.level, record.cardMaxLevel)));
    setNodeText(m_userIdLabel, loginState()->uid);
}

// Pairs the table's first rows, in the table's own order, with the slot nodes. With fewer than
// three rows, the remaining slots keep what the layout gave them.
void PlayerInfoLayer::showSummonSlots()
{
    TDNode* const slots[kSummonSlots] = {m_summonSlot1.get(), m_summonSlot2.get(), m_summonSlot3.get()};
    int k = 0;
    for (auto it = SummonTable.begin(); it != SummonTable.end() && k < kSummonSlots; ++it, ++k) {
        SummonRow* row = it->second.get();
        TDNode* slot = slots[k];
        // A missing node skips its row as well, because both counters still move on: without the
        // second slot, the third row still goes to the third slot.
        if (slot == nullptr) {
            continue;
        }
        setNodeText(nodeAtPath(slot, {kSlotName}), lookUpText(row->name));
        // The first cost entry alone decides the icon and the owned count; further entries are not
        // read.
        const std::string costKey = RecordView(row->choose_cost).at(0)["key"].asText();
        // The second path is the picture to fall back on when the item's own icon cannot be shown.
        showPictureOn(nodeAtPath(slot, {kSlotIcon}),
                      getFullPath(RecordView(ItemResourcesTable)[costKey]["iconx50"].asText(), "game_common/"),
                      getFullPath("item_nothing.jpg", "game_common/"));
        // Written once: the binder attached below does not touch the count, so a summon paid for
        // elsewhere does not change it.
        setNodeText(nodeAtPath(slot, {kSlotCount}), std::to_string(ownedItemCount(costKey)));
        SummonSlotBinder::attach(this, slot, row);
    }
}

// The end times are passed as functions rather than numbers, so when a reply moves them in the
// record the countdowns follow without being attached again. The callback may hold this because
// its binder is a child of the screen.
void PlayerInfoLayer::showCompass()
{
    CompassRefreshBinder::attach(
        this, m_compassRecoverLabel, [] { return playerRecord().nextCompassEndTime; },
        [this] { requestCompassRefresh(); });
    CountdownBinder::attach(this, m_compassFullLabel, [] { return playerRecord().finishCompassEndTime; });
}

// Called by the compass binder, not by a button. If the point is still due afterwards, the binder
// arms itself again, so a failed request is followed by another.
void PlayerInfoLayer::requestCompassRefresh()
{
    sendRequest("game.hello", JsonCore::Array(), &PlayerInfoLayer::onCompassRefreshResponse, false);
}

void PlayerInfoLayer::onCompassRefreshResponse(GameServiceResponse* response)
{
    // Built on the first reply and shared by later cards, which works because the screen is passed
    // to accept on each call.
    static const auto replies = ReplyTable<PlayerInfoLayer>().otherwise(nullptr);
    // A reply that is not accepted leaves the label with its last value.
    if (!replies.accept(response, this)) {
        return;
    }
    // The reply's base changes are merged already.
    setNodeText(m_compassLabel, compassText());
}

void PlayerInfoLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

// Settings opens before the card closes, and the card closes whether or not the opening gave a
// screen. openVip differs in making its closing depend on that result.
void PlayerInfoLayer::openSettings(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openNamed(kSettings, nullptr, ScreenArgs(), OpenOptions().on(ScreenPlace::OnSceneInterface));
    closeNow();
}

void PlayerInfoLayer::openVip(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Without the VIP screen the card stays.
    if (openNamed(kVip, nullptr, ScreenArgs(), OpenOptions().on(ScreenPlace::OnSceneInterface)) != nullptr) {
        closeNow();
    }
}

REGISTER_SCREEN(PlayerInfoLayer, nullptr);
