/*
 * Shows one sea monster from the data its opener passes in and sends the player's attacks on it to
 * the server. Loading joins two sources: the passed monster gives level, hit points and time,
 * while the boss table, looked up by the monster's key, gives picture, card and drop award. Both
 * attack buttons end in one request and one reply handler, which either starts the battle or keeps
 * the screen open with a tip. The opener and owner saved at loading steer the later steps: whom to
 * attack, whose records to open, where the battle returns to and whether a result is handed back.
 */
#include "screens/social/CrusadeMonsterLayer.h"

#include <string>

#include "base/TDLog.h"
#include "battle/BattleHandOff.h"
#include "battle/BattleRecord.h"
#include "data/FriendTables.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "rules/CrusadeMonsterData.h"
#include "screens/social/CrusadeInfoLayer.h"
#include "screens/social/SeaEventNodes.h"
#include "screens/social/SeaEventRules.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TouchPriority.h"
#include "shell/views/AwardCells.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

// A bonus-card slot (child 0-2 of "AdditionHeroNode", showing the entry "1"-"3"): its small
// card view 0, percentage 1 and text 2.
constexpr int kBonusSlots = 3;
constexpr int kSlotCard = 0;
constexpr int kSlotPercent = 1;
constexpr int kSlotText = 2;
// The bonus text is shrunk to this width, as card names differ in length.
constexpr float kSlotTextWidth = 124;

// The function entries (children 0-4 of "FunctionMenusNode", the screen's child 20, each
// holding its button 0).
constexpr int kFunctionMenus = 20;
// These values serve twice: as steps of the button paths in bindings() and as the tags that
// onFunctionMenu() reads from a button's parent. A changed value must match the layout in both
// uses.
enum FunctionEntry { kShopEntry = 0, kHeroEntry = 1, kLineupEntry = 2, kRecordsEntry = 3 };

}  // namespace

void CrusadeMonsterLayer::bindings(Bindings<CrusadeMonsterLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("AdditionHeroNode", &CrusadeMonsterLayer::m_additionHeroNode);
    b.member("MonsterIcon", &CrusadeMonsterLayer::m_monsterIcon);
    b.member("MonsterOverLabel", &CrusadeMonsterLayer::m_monsterOverLabel);
    b.member("MonsterLvLabel", &CrusadeMonsterLayer::m_monsterLvLabel);
    b.member("MonsterNameLabel", &CrusadeMonsterLayer::m_monsterNameLabel);
    b.member("MonsterHpLabel", &CrusadeMonsterLayer::m_monsterHpLabel);
    b.member("PrcgressSprite", &CrusadeMonsterLayer::m_progressSprite);
    b.member("DropAwardNode", &CrusadeMonsterLayer::m_dropAwardNode);
    b.member("DropAwardNameLabel", &CrusadeMonsterLayer::m_dropAwardNameLabel);
    b.member("RaiseDropAwardLabel", &CrusadeMonsterLayer::m_raiseDropAwardLabel);
    b.member("CrusadeCostLabel", &CrusadeMonsterLayer::m_crusadeCostLabel);
    b.member("RemainderCrusadeCountLabel", &CrusadeMonsterLayer::m_remainderCrusadeCountLabel);
    b.member("FunctionMenusNode", &CrusadeMonsterLayer::m_functionMenusNode);
    b.member("CloseButton", &CrusadeMonsterLayer::m_closeButton);
    b.member("CrusadeMonsterButton", &CrusadeMonsterLayer::m_crusadeMonsterButton);
    b.member("ThriceCrusadeMonsterButton", &CrusadeMonsterLayer::m_thriceCrusadeMonsterButton);
    b.member("ViewItemButton", &CrusadeMonsterLayer::m_viewItemButton);
    b.path("ShopEntryBtn", {kFunctionMenus, kShopEntry, 0});
    b.path("HeroEntryBtn", {kFunctionMenus, kHeroEntry, 0});
    b.path("LineupEntryBtn", {kFunctionMenus, kLineupEntry, 0});
    b.path("RecordsEntryBtn", {kFunctionMenus, kRecordsEntry, 0});
    b.control("CloseBtn", &CrusadeMonsterLayer::onClose);
    b.control("CrusadeMonsterBtn", &CrusadeMonsterLayer::onAttack);
    b.control("ThriceCrusadeMonsterBtn", &CrusadeMonsterLayer::onTripleAttack);
    b.control("FunctionMenu", &CrusadeMonsterLayer::onFunctionMenu);
    b.menu("ViewItemBtn", &CrusadeMonsterLayer::onViewItem);
}

void CrusadeMonsterLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // Kept in members because the attack, its reply and the records entry need them long after
    // loading.
    openedFrom = args().opener;
    owner = args().owner;
    const RecordView monster(args().monster, kCrusadeMonsterSource);
    const RecordView base = monster["monster_base_info"];

    fillBonusCards(monster["monster_buff_cards"]);
    // A snapshot: the time does not count down while the screen is open.
    setNodeText(m_monsterOverLabel, formatBossCountdown(base["cd"].asInt()) + lookUpText("@friend_boss_8"));

    const std::string monsterKey = base["monster_key"].asText();
    // The key joins the passed monster to its table row. An unknown key is only logged: the screen
    // still opens, and the table's fields are read from the null view.
    const RecordView boss = RecordView(FriendBossTable)["boss_list"][monsterKey];
    if (boss.isNull()) {
        tide::logMessage("%s: no boss \"%s\" in the sea-monster table", kView, monsterKey.c_str());
    }
    const std::string picture = boss["show_bg"].asText();
    if (!picture.empty()) {
        // A picture that does not load leaves the layout's.
        showPictureOn(m_monsterIcon, resolveResourcePath(picture, "common/"), std::string());
    }
    const int level = base["level"].asInt();
    setNodeText(m_monsterLvLabel, std::to_string(level));
    setNodeText(m_monsterNameLabel, tableCardName(kView, boss["card_key"].asText()));

    // Shown as current over full, so 45000 of 60000 reads "45000/60000".
    const int hp = base["hp"].asInt();
    const int maxHp = base["max_hp"].asInt();
    showHitPointBar(m_progressSprite.get(), hp, maxHp);
    setNodeText(m_monsterHpLabel, std::to_string(hp) + "/" + std::to_string(maxHp));

    // Stored as well as shown, since onViewItem() opens the detail box from this member.
    dropAward = boss["show_award"].asObject();
    fillAwardLabel(kView, m_dropAwardNode.get(), m_dropAwardNameLabel.get(), JsonCore::Value(dropAward));
    // The raise grows with the monster's level: a rate_add of 2 at level 12 would show "24%".
    setNodeText(m_raiseDropAwardLabel, std::to_string(seaMonsterConfig("rate_add") * level) + "%");
    setNodeText(m_crusadeCostLabel, std::to_string(seaMonsterConfig("triple_cost")));
    setNodeText(m_remainderCrusadeCountLabel,
                lookUpText("@friend_boss_9", {std::to_string(monster["monster_role_info"]["fight_times"].asInt())}));
}

// Fills each slot of the bonus node from the entry with its number. The percentage is shown as
// sent, without scaling, so a buff of 15 reads "15%".
void CrusadeMonsterLayer::fillBonusCards(const RecordView& cards)
{
    for (int i = 0; i < kBonusSlots; ++i) {
        TDNode* slot = nodeAtPath(m_additionHeroNode.get(), {i});
        // Entries are keyed by text counted from 1 while slots count from 0, so slot 0 shows entry
        // "1" and slot 2 shows entry "3".
        const RecordView entry = cards[std::to_string(i + 1)];
        setNodeText(nodeAtPath(slot, {kSlotPercent}), std::to_string(entry["buff"].asInt()) + "%");
        const std::string cardKey = entry["card_key"].asText();
        // The card is drawn at level 1 whatever the monster's level is.
        showTableCard(nodeAtPath(slot, {kSlotCard}), cardKey, 1);
        TDNode* text = nodeAtPath(slot, {kSlotText});
        setNodeText(text, lookUpText("@friend_boss_1", {tableCardName(kView, cardKey)}));
        // Has to follow the text, because the fit depends on how long the text just set is.
        fitNodeWidth(text, kSlotTextWidth);
    }
}

bool CrusadeMonsterLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

void CrusadeMonsterLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

// The attacks left are not checked here: the server decides, and a refusal comes back through
// onAttackReply().
void CrusadeMonsterLayer::onAttack(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    sendAttack(0);
}

void CrusadeMonsterLayer::onTripleAttack(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The tip, not a dialog: the player may still attack once.
    if (playerRecord().cash < seaMonsterConfig("triple_cost")) {
        // Reached only when cash is below the price, so a player holding exactly the price goes on
        // to attack.
        showTip(lookUpText("@evolve_1"));
        return;
    }
    sendAttack(1);
}

// Sends the attack for both buttons, with triple as 0 for a single attack and 1 for the triple
// one. The server receives the owner first and this flag second, so the order of the pushes
// matters.
void CrusadeMonsterLayer::sendAttack(int triple)
{
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(owner));
    params.pushBack(JsonCore::Value(triple));
    sendRequest("monster.attack", params, &CrusadeMonsterLayer::onAttackReply);
}

void CrusadeMonsterLayer::onAttackReply(GameServiceResponse* response)
{
    // Result 2 runs onMonsterGone() with its text key, while result 1 only shows a tip. Either way
    // accept() returns false and no battle starts.
    static const auto replies = ReplyTable<CrusadeMonsterLayer>()
                                    .handle(2, &CrusadeMonsterLayer::onMonsterGone, "@friend_boss_5")
                                    .tip(1, "@friend_boss_4");
    if (!replies.accept(response, this)) {
        return;
    }
    const RecordView data(replyData(response));
    JsonCore::Object extras;
    // The key comes from the reply, not from the monster passed at opening. These extras travel to
    // the battle beside its own data.
    extras["monster_key"] = JsonCore::Value(data["monster_key"].asText());
    extras["first_encounter"] = JsonCore::Value(false);
    // The name of the layer to return to depends on who opened this screen. An empty name leaves
    // "parent_layer" out altogether, so the battle side has to cope with its absence.
    const std::string parent = sea_rules::parentLayerOf(openedFrom);
    if (!parent.empty()) {
        extras["parent_layer"] = JsonCore::Value(parent);
    }
    // No battle to play: the screen stays, and the player is told and may try again.
    if (!startFight(data["battle_data"], kBattleTypeSeaMonster, extras)) {
        showRequestErrorTip(response, kMalformedReply);
    }
}

// Handles the refusal for a monster that can no longer be fought. Only the chapter interface gets
// a result; for a friend's monster the tip is all that happens. The screen is not closed here, so
// the player leaves by the close button.
void CrusadeMonsterLayer::onMonsterGone(const RefusedReply& reply)
{
    // The chapter's own monster: its buttons follow the server's state again.
    if (openedFrom == sea_rules::kOpenedByChapter) {
        handResult(EncounterOutcome{false, false, true});
    }
    showTip(lookUpText(reply.key));
}

// Serves all function entries with one handler and tells them apart by the tag of the button's
// parent, not of the button. For example, a parent tagged 2 opens the line-up with mode 0.
void CrusadeMonsterLayer::onFunctionMenu(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    // A sender that is no node, or has no parent, becomes -1 and falls to the default case.
    const int entry = button != nullptr && button->getParent() != nullptr ? button->getParent()->getTag() : -1;
    JsonCore::Value args;
    switch (entry) {
        case kShopEntry:
            openNamed("ShoppeLayer", this, ScreenArgs());
            break;
        case kHeroEntry:
            args["startTab"] = JsonCore::Value(0);
            openNamed("HeroBGLayer", this, args);
            break;
        case kLineupEntry:
            args["mode"] = JsonCore::Value(0);
            openNamed("LineupLayer", this, args);
            break;
        case kRecordsEntry:
            // Passes on the monster's owner, so for a friend's monster the records asked for are
            // that friend's.
            openScreen<CrusadeInfoLayer>(this, CrusadeInfoLayer::Args{owner});
            break;
        default:
            // The fifth entry does nothing here.
            break;
    }
}

void CrusadeMonsterLayer::onViewItem(tide::TDObject* sender)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    if (button == nullptr) {
        return;
    }
    JsonCore::Array awards;
    // The detail box takes a list of awards, so the single drop award is wrapped in an array.
    awards.pushBack(JsonCore::Value(dropAward));
    openAwardDetail(kView, this, sender, awards, button->getTag());
}

namespace {
// The demo player's own sea monster, as the chapter interface hands it over.
TDNode* openCrusadeMonsterFixture(TDNode* parent)
{
    // Fills the members that onNodeLoaded() reads, apart from "monster_buff_cards": the bonus
    // slots are therefore drawn from missing entries here.
    JsonCore::Object monster;
    JsonCore::Value base;
    base["monster_key"] = JsonCore::Value("boss_kraken");
    base["level"] = JsonCore::Value(12);
    base["hp"] = JsonCore::Value(45000);
    base["max_hp"] = JsonCore::Value(60000);
    base["cd"] = JsonCore::Value(5025);
    monster["monster_base_info"] = base;
    JsonCore::Value role;
    role["fight_times"] = JsonCore::Value(3);
    monster["monster_role_info"] = role;
    // The player's own role id is the owner, so an attack from this fixture names the player, in
    // keeping with the chapter as opener.
    return openScreen<CrusadeMonsterLayer>(
        parent, CrusadeMonsterLayer::Args{sea_rules::kOpenedByChapter, playerRecord().roleId, monster});
}
}  // namespace

REGISTER_SCREEN(CrusadeMonsterLayer, openCrusadeMonsterFixture);
