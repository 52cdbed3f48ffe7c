/*
 * Shows the card of one opponent from the arena or ladder list and starts the challenge against
 * him. The screen is given a mode and a place in the list; the mode decides which list, cool-down,
 * price and requests are used. Loading fills the labels and attaches a binder that switches
 * between the challenge and its cool-down as time runs. A challenge goes from the button through
 * its checks to a request, and an accepted reply ends in handOverBattle. Paying to end the
 * cool-down takes a confirmation, a cash check and a reply, after which the binder is ticked at
 * once.
 */
#include "screens/pvp/OpponentInfoLayer.h"

#include <vector>

#include "base/TDLog.h"
#include "battle/BattleHandOff.h"
#include "battle/BattleRecord.h"
#include "data/JobTables.h"
#include "data/MatchTables.h"
#include "engine/core/TDWeakRef.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "screens/pvp/ArenaRules.h"
#include "screens/pvp/ArenaState.h"
#include "screens/pvp/LadderState.h"
#include "shell/kit/AlertDialog.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TimeBinders.h"
#include "shell/views/AwardCells.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"

namespace {

// Passed to checkBalance as the answers for a balance that is too low: a short tip for energy in
// the arena challenge, and one for cash when ending the cool-down.
const std::vector<Shortfall> kNoEnergy = {{"energy", {RefusalShow::Tip, "@no_resource_29"}}};
const std::vector<Shortfall> kClearCash = {{"cash", {RefusalShow::Tip, "@no_resource_32"}}};

// Tells the card's opener that the ranks have moved once the player has read it: the card has
// closed by then, so this keeps its result road. A child of the dialog, so it lives exactly as
// long as it.
class LadderRefreshOnClose : public tide::TDNode {
public:
    // Returns an autoreleased node, so the caller must add it to a parent before the pool is
    // drained if it is to last until the dialog closes.
    static LadderRefreshOnClose* create(ResultRoad<LadderRanksMoved> road)
    {
        auto* answer = new LadderRefreshOnClose(std::move(road));
        answer->init();
        answer->autorelease();
        return answer;
    }

    void onClosed(tide::TDObject* /*dialog*/)
    {
        // Delivery fails when the receiver is no longer there; that is logged and nothing else
        // happens.
        if (!m_road.deliver(LadderRanksMoved{})) {
            tide::logMessage("%s: no ladder hall to ask for opponents", OpponentInfoLayer::kView);
        }
    }

private:
    explicit LadderRefreshOnClose(ResultRoad<LadderRanksMoved> road) : m_road(std::move(road)) {}

    ResultRoad<LadderRanksMoved> m_road;
};

// The card of an arena opponent of the demo's kind, with a cool-down running.
tide::TDNode* openOpponentInfoFixture(tide::TDNode* parent)
{
    JsonCore::Value opponents;
    opponents.loadFromString(R"([{"uid": "20417", "name": "Orla Vane", "vip": 3, "fight": 3120, "level": 14,
                                  "rank": 388, "win_rate": 61, "lineup_key": "f2", "card_key": "card_1003"}])");
    // The opponent is put into the shared arena state because the arguments carry just a mode and
    // an index; place 0 then finds this entry.
    arenaState().opponents = opponents.getArray();
    return openScreen<OpponentInfoLayer>(parent, OpponentInfoLayer::Args{OpponentInfoLayer::kArenaMode, 0});
}

}  // namespace

void OpponentInfoLayer::bindings(Bindings<OpponentInfoLayer>& b)
{
    // Works together with tdTouchBegan, which claims the touches that reach it, so they do not go
    // on to the screens under the card.
    b.touch(TouchPriority::kTakesTouches);
    b.member("NameLabel", &OpponentInfoLayer::NameLabel);
    b.member("LevelLabel", &OpponentInfoLayer::LevelLabel);
    b.member("RankingLabel", &OpponentInfoLayer::RankingLabel);
    b.member("WinRateLabel", &OpponentInfoLayer::WinRateLabel);
    b.member("FormationSprite", &OpponentInfoLayer::FormationSprite);
    b.member("HeadNode", &OpponentInfoLayer::HeadNode);
    b.member("CanChallengeNode", &OpponentInfoLayer::CanChallengeNode);
    b.member("CannotChallengeNode", &OpponentInfoLayer::CannotChallengeNode);
    b.member("OppCDLabel", &OpponentInfoLayer::OppCDLabel);
    b.member("VIPGrayNode", &OpponentInfoLayer::VIPGrayNode);
    b.member("VIPBrightNode", &OpponentInfoLayer::VIPBrightNode);
    b.member("VIPValueFont", &OpponentInfoLayer::VIPValueFont);
    b.member("FightLabel", &OpponentInfoLayer::FightLabel);
    b.member("CloseButton", &OpponentInfoLayer::CloseButton);
    b.member("AppendFriendButton", &OpponentInfoLayer::AppendFriendButton);
    b.member("ChallengeButton", &OpponentInfoLayer::ChallengeButton);
    b.member("UnChallengeButton", &OpponentInfoLayer::UnChallengeButton);
    b.control("CloseBtn", &OpponentInfoLayer::onClose);
    b.control("AppendFriendBtn", &OpponentInfoLayer::onAppendFriend);
    b.control("ChallengeBtn", &OpponentInfoLayer::onChallenge);
    b.control("UnChallengeBtn", &OpponentInfoLayer::onClearCooldown);
}

int OpponentInfoLayer::mode() const
{
    return args().mode;
}

int OpponentInfoLayer::index() const
{
    return args().index;
}

// Looks the opponent up by place at each call. The card keeps the place and not the entry, so if
// the list is replaced while it is open, the same place may give another player. A place outside
// the list is logged and gives a null value.
JsonCore::Value OpponentInfoLayer::opponent() const
{
    const JsonCore::Array& list = mode() == kLadderMode ? ladderState().opponents : arenaState().opponents;
    const int at = index();
    if (at < 0 || at >= static_cast<int>(list.getSize())) {
        tide::logMessage("%s: no opponent %d in a list of %u", kView, at, list.getSize());
        return JsonCore::Value();
    }
    return list[static_cast<unsigned>(at)];
}

// The price shown in the question and the one checked after the answer both come from here, so
// they follow the same table.
int OpponentInfoLayer::clearCost() const
{
    return mode() == kLadderMode ? RecordView(MatchTable)["skip_cd_cost"]["num"].asInt()
                                 : arena_rules::arenaConfig()["clear_cd_cost"].asInt();
}

// The two modes keep this time in different parts of the player record. It is read at each call,
// which lets the binder notice an end that a reply has moved.
int OpponentInfoLayer::cooldownEnd() const
{
    if (mode() == kLadderMode) {
        return RecordView(playerRecord().modules)["match"]["end_cd"].asInt();
    }
    return RecordView(playerRecord().arena)["opp_cd_endtime"].asInt();
}

void OpponentInfoLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // Kept in a named local so that the value lives as long as the view made from it.
    const JsonCore::Value shown = opponent();
    const RecordView entry(shown);
    // A missing entry must not be taken for the player, so null is ruled out before the ids are
    // compared.
    isSelf = !entry.isNull() && entry["uid"].asText() == playerRecord().roleId;

    setNodeText(NameLabel.get(), entry["name"].asText());
    const int vip = entry["vip"].asInt();
    // One of the two badges shows: grey for 0, bright for other values. The number is written just
    // for the bright one, so a vip of 3 reads "3".
    setNodeVisible(VIPGrayNode.get(), vip == 0);
    setNodeVisible(VIPBrightNode.get(), vip != 0);
    if (vip != 0) {
        setNodeText(VIPValueFont.get(), std::to_string(vip));
    }
    setNodeText(FightLabel.get(), std::to_string(entry["fight"].asInt()));
    setNodeText(LevelLabel.get(), std::to_string(entry["level"].asInt()));
    setNodeText(RankingLabel.get(), std::to_string(entry["rank"].asInt()));
    setNodeText(WinRateLabel.get(), std::to_string(entry["win_rate"].asInt()) + "%");
    fillFormation(entry["lineup_key"].asText());
    fillCardHead(kView, HeadNode.get(), entry["card_key"].asText(), entry["level"].asInt());

    // Nobody challenges himself, nor on the ladder a player the reply gave no uid of (the attack
    // sends it): neither the challenge nor its cool-down shows.
    const bool noUid = entry["uid"].isNull();
    // In the arena a missing uid does not matter, since that request sends the place in the list.
    // Returning here leaves the binder unattached, which is why onClearCooldownReply tests it for
    // null.
    if (isSelf || (mode() == kLadderMode && noUid)) {
        setNodeVisible(CanChallengeNode.get(), false);
        setNodeVisible(CannotChallengeNode.get(), false);
        return;
    }
    // The binder gets a function and not a fixed time, so it can ask for the end again after the
    // cool-down has been cleared.
    cooldown = CooldownGroupBinder::attach(
        this, CooldownNodes{CanChallengeNode.get(), CannotChallengeNode.get(), nullptr, OppCDLabel.get()},
        [this] { return cooldownEnd(); }, std::string());
}

void OpponentInfoLayer::fillFormation(const std::string& lineupKey)
{
    const std::string fallback = resolveResourcePath("item_nothing.jpg", "item/");
    const RecordView row = RecordView(FormationTable)[lineupKey];
    // A lineup key without a row gives an empty path, and the item_nothing.jpg picture is passed
    // along as the fallback.
    const std::string icon = row.isNull() ? std::string() : resolveResourcePath(row["icon"].asText(), "common/");
    showPictureOn(FormationSprite.get(), icon, fallback);
}

bool OpponentInfoLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

void OpponentInfoLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

void OpponentInfoLayer::onAppendFriend(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/) {}

// The ladder has no guide step here and goes straight to its checks. The arena challenge waits for
// the guide, so it runs from a callback that may come after this method has returned.
void OpponentInfoLayer::onChallenge(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (mode() == kLadderMode) {
        challengeLadderOpponent();
        return;
    }
    // The arena guide's step is confirmed before the challenge; the card may be gone by then.
    const tide::TDWeakRef self(this);
    // The callback holds a weak reference, which reads null once the card is gone; then no request
    // is sent.
    runAfterGuide(GuideKind::kEddy, [self] {
        if (auto* card = static_cast<OpponentInfoLayer*>(self.get())) {
            card->challengeArenaOpponent();
        }
    });
}

// Needs at least 1 energy. The request names the opponent by his place in the list, counted from
// 0, so the first one is sent as 0.
void OpponentInfoLayer::challengeArenaOpponent()
{
    if (!checkBalance("energy", 1, kNoEnergy, this)) {
        return;
    }
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(index()));
    sendRequest("rarena.fight", params, &OpponentInfoLayer::onArenaFightReply);
}

// Unlike the arena, the ladder counts the fights left and names the opponent by uid. Both are
// checked before sending, so the player gets the tip without waiting for a reply.
void OpponentInfoLayer::challengeLadderOpponent()
{
    if (RecordView(playerRecord().modules)["match"]["fight_times"].asInt() < 1) {
        refuse({RefusalShow::Tip, "@match_no_times"});
        return;
    }
    // An empty uid covers two cases: an entry without one and a place that is no longer in the
    // list.
    const std::string uid = RecordView(opponent())["uid"].asText();
    if (uid.empty()) {
        tide::logMessage("%s: the opponent has no uid to attack", kView);
        return;
    }
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(uid));
    sendRequest("rmatch.attack", params, &OpponentInfoLayer::onLadderAttackReply);
}

void OpponentInfoLayer::onArenaFightReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<OpponentInfoLayer>();
    if (replies.accept(response, this)) {
        handOverBattle(response, kBattleTypeArena);
    }
}

void OpponentInfoLayer::onLadderAttackReply(GameServiceResponse* response)
{
    // Each refusal code has its answer here, with 2 and 3 sharing one tip. Code 4 needs more than
    // a tip, as the ranks on the card are out of date, so it goes to onRankChanged. The table is
    // static and is built once, at the first reply.
    static const auto replies = ReplyTable<OpponentInfoLayer>()
                                    .tip(1, "@arena_in_cd")
                                    .tip(2, "@match_no_times")
                                    .tip(3, "@match_no_times")
                                    .handle(4, &OpponentInfoLayer::onRankChanged, "@match_rank_different")
                                    .tip(9, "@pop_arena_1");
    if (replies.accept(response, this)) {
        handOverBattle(response, kBattleTypeLadder);
    }
}

// The common end of both challenges: the battle data goes to startFight with the type of battle
// and the opponent's name. The name is taken from the label, so it is the one the player saw on
// the card, and it is empty if the layout has no such label.
void OpponentInfoLayer::handOverBattle(GameServiceResponse* response, int battleType)
{
    JsonCore::Object extras;
    extras["defendeName"] = JsonCore::Value(NameLabel ? NameLabel->getString() : std::string());
    // No battle to play: the player is told and may try again.
    if (!startFight(RecordView(replyData(response))["battle_data"], battleType, extras)) {
        showRequestErrorTip(response, kMalformedReply);
    }
}

// Closes the card but leaves the message up. The result road has to be taken while the card still
// exists; the answer node then carries it and reports the moved ranks when the player closes the
// dialog.
void OpponentInfoLayer::onRankChanged(const RefusedReply& reply)
{
    LadderRefreshOnClose* answer = LadderRefreshOnClose::create(resultRoad());
    if (AlertDialog* dialog =
            showDialog(lookUpText(reply.key), answer, callfuncO_selector(LadderRefreshOnClose::onClosed))) {
        // The dialog becomes the owner of the answer node, which would otherwise go with the
        // autorelease pool before the player has closed the message.
        dialog->addChild(answer);
    }
    closeNow();
}

// Asks first, with the price in the question; nothing is checked or sent until the player agrees.
void OpponentInfoLayer::onClearCooldown(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    showConfirm(lookUpText("@match_clean_cd", {std::to_string(clearCost())}), this,
                callfuncO_selector(OpponentInfoLayer::onClearCooldownConfirmed));
}

void OpponentInfoLayer::onClearCooldownConfirmed(tide::TDObject* /*dialog*/)
{
    // The cash is checked after the player agrees, so the check uses the balance of that moment.
    // If it is too low, no request is sent and the card stays open.
    if (!checkBalance("cash", clearCost(), kClearCash, this)) {
        return;
    }
    const char* request = mode() == kLadderMode ? "rmatch.clear_cd" : "rarena.clear_cd";
    sendRequest(request, JsonCore::Array(), &OpponentInfoLayer::onClearCooldownReply);
}

void OpponentInfoLayer::onClearCooldownReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<OpponentInfoLayer>().tip(1, "@match_no_cd").tip(2, "@no_resource_32");
    // A refusal shows its tip and leaves the cool-down running. The null test covers a card that
    // never attached the binder.
    if (replies.accept(response, this) && cooldown != nullptr) {
        // The reply moved the end time: the challenge shows at once.
        cooldown->tickNow();
    }
}

REGISTER_SCREEN(OpponentInfoLayer, openOpponentInfoFixture);
