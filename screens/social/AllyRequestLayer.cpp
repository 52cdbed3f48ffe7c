/*
 * Lists either the friends a player may invite as allies or those who have invited the player, and
 * sends the answers. Setting a mode copies the matching friends into rows, and the row builder
 * makes a node for each, tagged with its place there. A pressed button leads back through that tag
 * to its entry, which is noted, and the request and its reply both work from the noted row. An
 * accepted reply writes the new status to rows and to the player record before anything is
 * redrawn.
 */
#include "screens/social/AllyRequestLayer.h"

#include <string>

#include "base/TDLog.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "screens/social/AllyRules.h"
#include "screens/social/FriendRules.h"
#include "screens/social/SocialFixtures.h"
#include "screens/social/SocialNodes.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/PlayerRecord.h"
#include "state/player/SocialRecordEdits.h"

using tide::TDNode;

namespace {


// The heading 0/0 (its node 0 shown for the invitations, node 1 for the candidates), the
// allies label 0/1 and the friends label 0/2.

// The request row: under its child 0, the portrait 0/0 and VIP 0/1, the name 1, the level 3,
// the last login 4, the invited mark 5, the accept and refuse groups 6 and 7 (their button 0)
// and the invite group 8 (its button 0, its state nodes 1 invite, 2 ally, 3 withdraw). A
// button's row is its third ancestor.
namespace request_row {
constexpr std::initializer_list<int> kPortrait = {0, 0, 0};
constexpr std::initializer_list<int> kVip = {0, 0, 1};
constexpr std::initializer_list<int> kName = {0, 1};
constexpr std::initializer_list<int> kLevel = {0, 3};
constexpr std::initializer_list<int> kLastLogin = {0, 4};
constexpr std::initializer_list<int> kInvitedMark = {0, 5};
constexpr std::initializer_list<int> kAcceptGroup = {0, 6};
constexpr std::initializer_list<int> kRefuseGroup = {0, 7};
constexpr std::initializer_list<int> kInviteGroup = {0, 8};
// Counted upwards from a button at child 0 of its group: first the group, then the row's child 0,
// then the row's root, which carries the tag. A button moved in the layout changes this depth as
// well as its path.
constexpr int kButtonDepth = 3;
}  // namespace request_row

// A status no look has: the row shows no button.
constexpr int kNoAllyButtons = -1;

constexpr int kAnswerAccept = 1;
constexpr int kAnswerRefuse = 2;

// The buttons and marks of a row for its friend's alliance status.
void showRequestState(TDNode* made, int allyStatus)
{
    // Each node is set to shown or hidden, so the same code serves a freshly loaded row and one
    // already on screen. For a friend the player has invited, the mark, the group, its button and
    // node 3 show; for kNoAllyButtons the mark and all three groups are hidden.
    const ally_rules::RequestRowLook look = ally_rules::requestRowLook(allyStatus);
    setVisibleAtPath(made, request_row::kInvitedMark, look.invitedMark);
    setVisibleAtPath(made, request_row::kAcceptGroup, look.answerButtons);
    setVisibleAtPath(made, request_row::kRefuseGroup, look.answerButtons);
    TDNode* invite = nodeAtPath(made, request_row::kInviteGroup);
    setNodeVisible(invite, look.inviteGroup);
    setVisibleAtPath(invite, {0}, look.inviteButton);
    setVisibleAtPath(invite, {1}, look.inviteNode1);
    setVisibleAtPath(invite, {2}, look.allyMark);
    setVisibleAtPath(invite, {3}, look.withdrawNode3);
}

TDNode* openAllyCandidatesFixture(TDNode* parent)
{
    addFixtureFriends();
    return openScreen<AllyRequestLayer>(parent, AllyRequestLayer::Args{ally_rules::kAllyRequestCandidates});
}

}  // namespace

void AllyRequestLayer::bindings(Bindings<AllyRequestLayer>& b)
{
    b.member("CloseButton", &AllyRequestLayer::m_closeButton);
    b.member("HeadingNode", &AllyRequestLayer::m_headingNode);
    b.member("AlliesCountLabel", &AllyRequestLayer::m_alliesCountLabel);
    b.member("FriendsCountLabel", &AllyRequestLayer::m_friendsCountLabel);
    b.control("CloseBtn", &AllyRequestLayer::close);
    b.cellControl("TongyiBtn", &AllyRequestLayer::confirmAccept);
    b.cellControl("JujueBtn", &AllyRequestLayer::refuse);
    b.cellControl("YaoqingBtn", &AllyRequestLayer::inviteOrCancel);
}

void AllyRequestLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    list = HGVList::create();
    if (list != nullptr) {
        list->setContentSize(tide::TDSize(710, 360));
        list->setPosition(tide::TDPoint(130, 75));
        list->setItemSpacing(10);
        list->setClipEnabled(true);
        list->setScrollBar(nullptr);
        addChild(list);
    }
    m_rowBuilder = IncrementalBuilder::attach(
        this, [this](int index) { return makeRow(index); },
        [this](TDNode* made, int /*index*/) {
            if (list != nullptr) {
                list->addItem(made);
            }
        },
        BuildPace{1, 0.0f, false});
    refreshCounts();
    // Comes last because setMode empties the list and starts the row builder, and skips whichever
    // of them is null.
    setMode(args().mode);
}

void AllyRequestLayer::refreshCounts()
{
    const PlayerRecord& player = playerRecord();
    const friend_rules::FriendCounts counts = friend_rules::countFriends(player.friends);
    // Two allies against a limit of 5 read "2/5". The count comes from the player record, so a
    // changed status has to be written there before this runs.
    setNodeText(m_alliesCountLabel,
                std::to_string(counts.allies) + "/" + std::to_string(player.maxUnionNum));
    setNodeText(m_friendsCountLabel,
                std::to_string(counts.friends) + "/" + std::to_string(player.maxFriendNum));
}

void AllyRequestLayer::setMode(int mode)
{
    setVisibleAtPath(m_headingNode, {0}, mode == ally_rules::kAllyRequestInvitations);
    setVisibleAtPath(m_headingNode, {1}, mode == ally_rules::kAllyRequestCandidates);
    // The rows are replaced before the builder starts, because makeRow reads them by index. A mode
    // other than the two, such as the default 0 of Args, hides both headings and lists nobody.
    rows = ally_rules::requestRows(playerRecord().friends, mode);
    if (list != nullptr) {
        list->removeAllItems();
    }
    if (m_rowBuilder != nullptr) {
        m_rowBuilder->start(static_cast<int>(rows.getSize()));
    }
}

TDNode* AllyRequestLayer::makeRow(int index)
{
    if (index < 0 || index >= static_cast<int>(rows.getSize())) {
        return nullptr;
    }
    TDNode* made =
        loadTdbiNode(kRowLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (made == nullptr) {
        return nullptr;
    }
    // The tag ties the node to its entry in rows: refreshRow finds the node by it, selectRow the
    // entry. It stays right when another row's layout fails to load, which a position in the list
    // would not.
    made->setTag(index);
    const RecordView entry(rows[static_cast<unsigned>(index)]);
    showPortraitOf(kView, nodeAtPath(made, request_row::kPortrait), entry["card_key"].asText());
    const int vip = entry["vip"].asInt();
    setNodeText(nodeAtPath(made, request_row::kVip), vip >= 1 ? "VIP" + std::to_string(vip) : std::string());
    setNodeText(nodeAtPath(made, request_row::kName), entry["name"].asText());
    setNodeText(nodeAtPath(made, request_row::kLevel), std::to_string(entry["level"].asInt()));
    setNodeText(nodeAtPath(made, request_row::kLastLogin),
                friend_rules::lastLoginText(entry["last_login_time"].asInt()));
    showRequestState(made, rowAllyStatus(index));
    return made;
}

int AllyRequestLayer::rowAllyStatus(int index) const
{
    const JsonCore::Value& entry = rows[static_cast<unsigned>(index)];
    // Every button sends the friend's uid: a friend the reply gave none of gets no button.
    return friend_rules::uidOf(entry).empty() ? kNoAllyButtons : RecordView(entry)["ustatus"].asInt();
}

void AllyRequestLayer::refreshRow(int index)
{
    // Finding no node may also mean that the builder has not reached the row yet; makeRow will
    // then read the current status from rows itself.
    TDNode* shown = list != nullptr ? list->getContainer()->getChildByTag(index) : nullptr;
    // A row whose layout did not load has nothing to refresh.
    if (shown == nullptr || index < 0 || index >= static_cast<int>(rows.getSize())) {
        return;
    }
    showRequestState(shown, rowAllyStatus(index));
}

int AllyRequestLayer::selectRow(tide::TDObject* sender)
{
    // The selection has to outlast the press, since the dialog and the reply come later. A press
    // that leads to no row returns -1, at which the callers stop, and leaves the former selection
    // in place.
    const int index = ancestorTag(dynamic_cast<TDNode*>(sender), request_row::kButtonDepth);
    if (index < 0 || index >= static_cast<int>(rows.getSize())) {
        tide::logMessage("%s: no row %d of %u", kView, index, rows.getSize());
        return -1;
    }
    selectedRow = index;
    return index;
}

std::string AllyRequestLayer::selectedUid() const
{
    return selectedRow >= 0 && selectedRow < static_cast<int>(rows.getSize())
               ? RecordView(rows[static_cast<unsigned>(selectedRow)])["uid"].asText()
               : std::string();
}

// ---- the buttons ----

void AllyRequestLayer::confirmAccept(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    if (selectRow(sender) < 0) {
        return;
    }
    // Noted before the question, because onAnswer serves both answers and reads the choice from
    // here. The request itself goes out only when the dialog calls sendAccept.
    acceptChosen = true;
    const std::string name = RecordView(rows[static_cast<unsigned>(selectedRow)])["name"].asText();
    showConfirm(lookUpText("@ally_2", {name}), this, callfuncO_selector(AllyRequestLayer::sendAccept));
}

void AllyRequestLayer::sendAccept(tide::TDObject* /*dialog*/)
{
    sendAnswer(kAnswerAccept);
}

void AllyRequestLayer::refuse(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    if (selectRow(sender) < 0) {
        return;
    }
    acceptChosen = false;
    sendAnswer(kAnswerRefuse);
}

void AllyRequestLayer::sendAnswer(int answer)
{
    // The parameters go by position: 1 and the uid to accept, 2 and the uid to refuse.
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(answer));
    params.pushBack(JsonCore::Value(selectedUid()));
    sendRequest("rfriend.operate_union", params, &AllyRequestLayer::onAnswer);
}

void AllyRequestLayer::inviteOrCancel(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    if (selectRow(sender) < 0) {
        return;
    }
    const RecordView entry(rows[static_cast<unsigned>(selectedRow)]);
    // One button does two things, chosen by the status at the time of the press: a pending
    // invitation is taken back without a question, and a friend with no tie yet is invited after
    // one. An ally's status or kNoAllyButtons sends nothing.
    const int allyStatus = rowAllyStatus(selectedRow);
    if (allyStatus == kAllyStatusInvitedByPlayer) {
        JsonCore::Array params;
        params.pushBack(JsonCore::Value(selectedUid()));
        sendRequest("rfriend.remove_union_invite", params, &AllyRequestLayer::onCancelInvite);
    } else if (allyStatus == kAllyStatusNone) {
        showConfirm(lookUpText("@ally_2", {entry["name"].asText()}), this,
                    callfuncO_selector(AllyRequestLayer::sendInvite));
    }
}

void AllyRequestLayer::sendInvite(tide::TDObject* /*dialog*/)
{
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(selectedUid()));
    sendRequest("rfriend.invite_union", params, &AllyRequestLayer::onInvite);
}

void AllyRequestLayer::close(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

// ---- the replies ----

void AllyRequestLayer::setAllyStatus(int value)
{
    // Rows holds copies, so the status is written twice: there for the buttons, and in the player
    // record for the counts and the next listing. The record is searched by uid because the places
    // differ: if only the friend at place 4 has invited the player, that friend is row 0 here.
    const std::string uid = selectedUid();
    ally_rules::setAllyStatus(rows, uid, value);
    social_record::setFriendValue(friend_rules::indexOfUid(playerRecord().friends, uid), "ustatus", value);
}

void AllyRequestLayer::onInvite(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<AllyRequestLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // Set before refreshRow, which reads the status back from rows. The friend stays among the
    // candidates, so a single row is updated and the list is not rebuilt.
    setAllyStatus(kAllyStatusInvitedByPlayer);
    refreshRow(selectedRow);
    showTip(lookUpText("@ally_4"));
}

void AllyRequestLayer::onCancelInvite(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<AllyRequestLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    setAllyStatus(kAllyStatusNone);
    refreshRow(selectedRow);
}

void AllyRequestLayer::onAnswer(GameServiceResponse* response)
{
    // Codes 5 and 6 share one text. A reply that is not accepted ends here, with the statuses, the
    // counts and the list unchanged.
    static const auto replies = ReplyTable<AllyRequestLayer>().tip(5, "@ally_5").tip(6, "@ally_5");
    if (!replies.accept(response, this)) {
        return;
    }
    // The status is written before refreshCounts, which counts from the player record, and both
    // branches run before setMode, which replaces rows: selectedRow could then stand for another
    // friend or for none.
    if (acceptChosen) {
        setAllyStatus(kAllyStatusAlly);
        refreshCounts();
        showTip(lookUpText("@ally_3"));
    } else {
        setAllyStatus(kAllyStatusNone);
    }
    // The answered friend leaves the invitations.
    setMode(ally_rules::kAllyRequestInvitations);
    // Handed over once the record holds the new status, after a refusal as well as an acceptance.
    handResult(FriendListChanged{FriendListChanged::What::AllyList});
}

REGISTER_SCREEN(AllyRequestLayer, openAllyCandidatesFixture);
