/*
 * Shows one friend entry and carries out what its buttons ask: accept or refuse, remove, a compare
 * battle, help. setFriend picks the panels from the entry's status, and every request carries the
 * friend's uid. Once a reply is accepted, updateFriendEntry changes the player record and hands
 * over a result saying whether the card changed or went away. It redraws nothing here, so the
 * handlers that keep the pop-up open hide the used button's holder themselves. Accepting, refusing
 * and removing end by closing the pop-up.
 */
#include "screens/social/FriendInfoLayer.h"

#include <string>
#include <vector>

#include "base/TDLog.h"
#include "battle/BattleHandOff.h"
#include "battle/BattleRecord.h"
#include "data/CardTables.h"
#include "data/JobTables.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "screens/social/FriendRules.h"
#include "screens/social/SocialNodes.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/PlayerRecord.h"
#include "state/player/SocialRecordEdits.h"

using tide::TDNode;

namespace {

// Sent as the first parameter of rfriend.operate, and compared again when the reply comes to
// choose between keeping and removing the entry.
constexpr int kAccept = 1;
constexpr int kRefuse = 2;

// Help's price: copper is checked here, any other price by the server.
const std::vector<Shortfall> kHelpCost = {{"copper", {RefusalShow::Dialog, "@no_resource_25"}}};

TDNode* openFriendInfoFixture(TDNode* parent)
{
    JsonCore::Value entry;
    entry["uid"] = "20001";
    entry["name"] = "Brann Saltwick";
    entry["level"] = 14;
    entry["vip"] = 2;
    entry["card_key"] = "card_1001";
    // A friend who is no ally, with help and the compare battle both unused: the friend panel
    // shows with both holders, and removing leads to the confirmation and not to the ally tip.
    entry["status"] = static_cast<int>(kFriendStatusFriend);
    entry["ustatus"] = static_cast<int>(kAllyStatusNone);
    entry["is_help"] = 0;
    entry["is_try"] = 0;
    entry["base_lineup_key"] = "f1";
    entry["fight"] = 3120;
    entry["issue_score"] = 480;
    entry["win_rate"] = 62;
    entry["issue_rank"] = 37;
    return openScreen<FriendInfoLayer>(parent, FriendInfoLayer::Args{entry});
}

}  // namespace

void FriendInfoLayer::bindings(Bindings<FriendInfoLayer>& b)
{
    b.member("CloseButton", &FriendInfoLayer::m_closeButton);
    b.member("AppendFriendButton", &FriendInfoLayer::m_appendFriendButton);
    b.member("RefuseButton", &FriendInfoLayer::m_refuseButton);
    b.member("ClearButton", &FriendInfoLayer::m_clearButton);
    b.member("CompareButton", &FriendInfoLayer::m_compareButton);
    b.member("HelpButton", &FriendInfoLayer::m_helpButton);
    b.member("IconSprite", &FriendInfoLayer::m_iconSprite);
    b.member("LineupSprite", &FriendInfoLayer::m_lineupSprite);
    b.member("NameLabel", &FriendInfoLayer::m_nameLabel);
    b.member("LevLabel", &FriendInfoLayer::m_levLabel);
    b.member("WinNumLabel", &FriendInfoLayer::m_winNumLabel);
    b.member("ReputeLabel", &FriendInfoLayer::m_reputeLabel);
    b.member("TaxisLabel", &FriendInfoLayer::m_taxisLabel);
    b.member("FightLabel", &FriendInfoLayer::m_fightLabel);
    b.member("VIPGrayNode", &FriendInfoLayer::m_vipGrayNode);
    b.member("VIPBrightNode", &FriendInfoLayer::m_vipBrightNode);
    b.member("VIPValueFont", &FriendInfoLayer::m_vipValueFont);
    b.member("AnswerPanel", &FriendInfoLayer::m_answerPanel);
    b.member("FriendPanel", &FriendInfoLayer::m_friendPanel);
    b.member("CompareHolder", &FriendInfoLayer::m_compareHolder);
    b.member("HelpHolder", &FriendInfoLayer::m_helpHolder);
    b.control("CloseBtn", &FriendInfoLayer::close);
    b.control("AppendFriendBtn", &FriendInfoLayer::onAccept);
    b.control("RefuseBtn", &FriendInfoLayer::onRefuse);
    b.control("ClearBtn", &FriendInfoLayer::onRemove);
    b.control("CompareBtn", &FriendInfoLayer::onCompare);
    b.control("HelpBtn", &FriendInfoLayer::onHelp);
}

void FriendInfoLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    setFriend(args().entry);
}

// Sets both panels from the status on each call. An entry with any other status, or without a uid,
// shows its details with neither the answer panel nor the friend panel.
void FriendInfoLayer::setFriend(const JsonCore::Value& entry)
{
    friendEntry = entry;
    const RecordView shown(friendEntry);
    const int status = shown["status"].asInt();
    // Every button sends the friend's uid: without one none is offered.
    const bool known = !friend_rules::uidOf(friendEntry).empty();
    setNodeVisible(m_answerPanel, known && status == kFriendStatusAskedByOther);
    const bool friendPanel = known && (status == kFriendStatusFriend || status == kFriendStatusAskedByPlayer);
    setNodeVisible(m_friendPanel, friendPanel);
    // A request the player sent and the other has not answered keeps the friend panel, but without
    // the compare battle and help.
    if (status == kFriendStatusAskedByPlayer) {
        setNodeVisible(m_compareHolder, false);
        setNodeVisible(m_helpHolder, false);
    } else if (status == kFriendStatusFriend) {
        // 0 means not used yet. onHelpReply and onCompareReply write 1 to these same keys in the
        // record, so an entry read from it later opens without the holder.
        setNodeVisible(m_helpHolder, shown["is_help"].asInt() == 0);
        setNodeVisible(m_compareHolder, shown["is_try"].asInt() == 0);
    }

    showPortraitOf(kView, m_iconSprite, shown["card_key"].asText());
    const std::string formation = RecordView(FormationTable)[shown["base_lineup_key"].asText()]["icon"].asText();
    showPictureOn(m_lineupSprite, formation.empty() ? std::string() : resolveResourcePath(formation, "common/"),
                  resolveResourcePath("item_nothing.jpg", "item/"));

    setNodeText(m_nameLabel, shown["name"].asText());
    const int vip = shown["vip"].asInt();
    // Exactly one of the two VIP nodes shows. The number is written for a nonzero VIP alone, since
    // the gray node stands for 0.
    setNodeVisible(m_vipGrayNode, vip == 0);
    setNodeVisible(m_vipBrightNode, vip != 0);
    if (vip != 0) {
        setNodeText(m_vipValueFont, std::to_string(vip));
    }
    setNodeText(m_fightLabel, std::to_string(shown["fight"].asInt()));
    setNodeText(m_levLabel, std::to_string(shown["level"].asInt()));
    setNodeText(m_winNumLabel, std::to_string(shown["win_rate"].asInt()) + "%");
    setNodeText(m_reputeLabel, std::to_string(shown["issue_score"].asInt()));
    setNodeText(m_taxisLabel, std::to_string(shown["issue_rank"].asInt()));
}

// The parameter list of the remove, match and help requests: the uid as its single element.
// sendOperation takes that element and puts the operation in front of it.
JsonCore::Array FriendInfoLayer::uidParams() const
{
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(RecordView(friendEntry)["uid"].asText()));
    return params;
}

// Finds the friend by uid in the current list, because a position remembered from opening could
// point at someone else by now. With remove set, key and value are ignored, so callers pass
// "status" and 0 as fillers.
void FriendInfoLayer::updateFriendEntry(const char* key, int value, bool remove)
{
    // The lists may have been reloaded meanwhile: a friend no longer there changes nothing.
    const int index = friend_rules::indexOfUid(playerRecord().friends, RecordView(friendEntry)["uid"].asText());
    if (remove) {
        social_record::removeFriend(index);
    } else {
        social_record::setFriendValue(index, key, value);
    }
    // Handed over even when the uid was no longer found, so the receiver still refreshes its view.
    handResult(
        FriendListChanged{remove ? FriendListChanged::What::FriendCardGone : FriendListChanged::What::FriendCard});
}

void FriendInfoLayer::close(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

// ---- accept and refuse ----

void FriendInfoLayer::onAccept(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    sendOperation(kAccept);
}

void FriendInfoLayer::onRefuse(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    sendOperation(kRefuse);
}

void FriendInfoLayer::sendOperation(int operation)
{
    // Kept for onOperateReply, which decides by it what happens to the entry.
    pendingOperation = operation;
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(operation));
    params.pushBack(uidParams()[0]);
    sendRequest("rfriend.operate", params, &FriendInfoLayer::onOperateReply);
}

void FriendInfoLayer::onOperateReply(GameServiceResponse* response)
{
    // Codes 5 and 6 share one tip. A reply that is not accepted leaves the record alone and the
    // pop-up open, so the player can try again.
    static const auto replies = ReplyTable<FriendInfoLayer>().tip(5, "@pop_friend_1").tip(6, "@pop_friend_1");
    if (!replies.accept(response, this)) {
        return;
    }
    // Refusing drops the entry from the friend list; accepting keeps it and turns its status into
    // a friend's.
    if (pendingOperation == kRefuse) {
        updateFriendEntry("status", 0, true);
    } else {
        updateFriendEntry("status", kFriendStatusFriend, false);
    }
    closeNow();
}

// ---- remove ----

void FriendInfoLayer::onRemove(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    const RecordView shown(friendEntry);
    // An ally cannot be removed as a friend: the player gets a tip and no request goes out. Both
    // values must match, so an ally status on an entry that is no friend does not stop the
    // removal.
    if (shown["status"].asInt() == kFriendStatusFriend && shown["ustatus"].asInt() == kAllyStatusAlly) {
        showTip(lookUpText("@ally_1"));
        return;
    }
    // Nothing is sent before the player confirms; the dialog's callback makes the request.
    showConfirm(lookUpText("@pop_friend_2", {shown["name"].asText()}), this,
                callfuncO_selector(FriendInfoLayer::onRemoveConfirmed));
}

void FriendInfoLayer::onRemoveConfirmed(tide::TDObject* /*dialog*/)
{
    sendRequest("rfriend.remove", uidParams(), &FriendInfoLayer::onRemoveReply);
}

void FriendInfoLayer::onRemoveReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<FriendInfoLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // The record is changed and the result handed over before the pop-up closes.
    updateFriendEntry("status", 0, true);
    closeNow();
}

// ---- the compare battle ----

void FriendInfoLayer::onCompare(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    sendRequest("rfriend.match", uidParams(), &FriendInfoLayer::onCompareReply);
}

void FriendInfoLayer::onCompareReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<FriendInfoLayer>().tip(4, "@pop_noresources");
    if (!replies.accept(response, this)) {
        return;
    }
    // Marked as used as soon as the reply is accepted, before the fight is tried, so the mark
    // stands even when no battle starts.
    updateFriendEntry("is_try", 1, false);
    // The pop-up may stay open after this, and without the hiding the button would still be
    // offered.
    setNodeVisible(m_compareHolder, false);
    JsonCore::Object extras;
    extras["defendeName"] = RecordView(friendEntry)["name"].asText();
    // Without a battle nothing switches: the pop-up stays, and the player is told.
    if (!startFight(RecordView(replyData(response))["battle_data"], kBattleTypeFriendDuel, extras)) {
        showRequestErrorTip(response, kMalformedReply);
    }
}

// ---- help ----

void FriendInfoLayer::onHelp(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Currency and amount come from the help rule, not from fixed numbers here. When the balance
    // check fails, no request is sent.
    const RecordView cost(friend_rules::helpRule("cost"));
    if (!checkBalance(cost["type"].asText(), cost["num"].asInt(), kHelpCost, this)) {
        return;
    }
    sendRequest("rfriend.help", uidParams(), &FriendInfoLayer::onHelpReply);
}

void FriendInfoLayer::onHelpReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<FriendInfoLayer>().tip(4, "@pop_noresources");
    if (!replies.accept(response, this)) {
        return;
    }
    // The amount told is the help rule's award, not a figure from the reply.
    showTip(lookUpText("@pop_friend_3", {"1", RecordView(friend_rules::helpRule("award"))["num"].asText()}));
    updateFriendEntry("is_help", 1, false);
    // Help can be given once, so its holder goes now, matching the is_help value of 1 just written
    // to the record.
    setNodeVisible(m_helpHolder, false);
}

// Registers the screen together with the fixture above, which opens it on a made-up friend entry.
REGISTER_SCREEN(FriendInfoLayer, openFriendInfoFixture);
