/*
 * Finds other players, by typed text or from a random list, and invites them as friends. Both
 * searches end in the same reply handler, which stores the entries in the player record, puts them
 * in order and starts the builder that makes the rows. The stored list is the shared state: a
 * row's index in it leads from the invite button to the uid, and from the invitation's reply back
 * to the entry and its row. Closing after an invitation was sent asks the opener to rebuild its
 * friends tab.
 */
#include "screens/social/FriendSousuoLayer.h"

#include <string>
#include <utility>

#include "base/TDLog.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/GameUtils.h"
#include "screens/social/FriendRules.h"
#include "screens/social/PlayerSearchRules.h"
#include "screens/social/SocialNodes.h"
#include "shell/kit/ChapterSession.h"
#include "shell/kit/GameEditBox.h"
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

// The result row (its child 0, R; R's child 0, M): the invite group M/0 with its button 1, the
// pending mark M/1 and the friend mark M/2; the portrait R/1/0, the name R/2, the level R/3 and
// the last login R/4. The row is the invite button's fourth ancestor.
namespace row {
constexpr std::initializer_list<int> kInviteGroup = {0, 0, 0};
constexpr std::initializer_list<int> kInviteButton = {0, 0, 0, 1};
constexpr std::initializer_list<int> kPendingMark = {0, 0, 1};
constexpr std::initializer_list<int> kFriendMark = {0, 0, 2};
constexpr std::initializer_list<int> kPortrait = {0, 1, 0};
constexpr std::initializer_list<int> kName = {0, 2};
constexpr std::initializer_list<int> kLevel = {0, 3};
constexpr std::initializer_list<int> kLastLogin = {0, 4};
// Matches the four steps of the button's path above; if the layout moves the button, both have to
// change.
constexpr int kButtonDepth = 4;
// The name ends before the last login, which starts at x 420.
constexpr float kNameWidth = 300;
}  // namespace row

constexpr float kRowPace = 0.1f;

// Refers to the list inside the player record and is no copy, so after keepSearchResults it shows
// the new entries.
const JsonCore::Array& storedResults()
{
    return playerRecord().friendSearchResults;
}

}  // namespace

void FriendSousuoLayer::bindings(Bindings<FriendSousuoLayer>& b)
{
    b.member("CloseButton", &FriendSousuoLayer::m_closeButton);
    b.member("SearchButton", &FriendSousuoLayer::m_searchButton);
    b.member("RandSearchButton", &FriendSousuoLayer::m_randSearchButton);
    b.menu("SearchBtn", &FriendSousuoLayer::onSearch);
    b.menu("RandSearchBtn", &FriendSousuoLayer::requestRandomList);
    b.control("CloseBtn", &FriendSousuoLayer::close);
    b.cellControl("AddFriendBtn", &FriendSousuoLayer::onInvite);
}

// Builds the search box, the result list and the row builder in code, then asks for a random list
// so that the screen does not open empty. The list and the builder come before the request because
// its reply fills them.
void FriendSousuoLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    searchBox = GameEditBox::create(tide::TDSize(370, 40), tide::TDPoint(60, 580));
    if (searchBox != nullptr) {
        searchBox->setDelegate(this);
        addChild(searchBox);
    }
    resultList = HGVList::create();
    if (resultList != nullptr) {
        resultList->setContentSize(tide::TDSize(960, 500));
        resultList->setItemSpacing(10);
        resultList->setPosition(tide::TDPoint(50, 38));
        resultList->setClipEnabled(true);
        resultList->setScrollBar(nullptr);
        addChild(resultList);
    }
    m_rows = IncrementalBuilder::attach(
        this, [this](int index) { return makeResultRow(index); },
        [this](TDNode* made, int /*index*/) {
            if (resultList != nullptr) {
                resultList->addItem(made);
            }
        },
        BuildPace{1, kRowPace, false});

    // Drops what an earlier visit left in the record, so that old entries are not taken for
    // results of this one.
    social_record::keepSearchResults(JsonCore::Array());
    requestRandomList(nullptr);
    // -1 means that no invitation has been sent yet; close tests for it.
    invitedIndex = -1;
}

// Serves the button and the opening alike; the sender is not used, which is why onNodeLoaded can
// pass null.
void FriendSousuoLayer::requestRandomList(tide::TDObject* /*sender*/)
{
    sendRequest("rfriend.rand_list", JsonCore::Array(), &FriendSousuoLayer::onSearchReply);
}

void FriendSousuoLayer::onSearch(tide::TDObject* /*sender*/)
{
    const std::string text = searchBox != nullptr ? searchBox->getInputText() : std::string();
    // Runs before the empty check, so an empty search also sets the debug mode, though it sends no
    // request.
    checkTestPhrase(text);
    if (text.empty()) {
        return;
    }
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(text));
    sendRequest("rfriend.search", params, &FriendSousuoLayer::onSearchReply);
}

// Every search sets the mode anew from its text: a text that yields 0 sets it to 0 without a tip,
// any other value is set and announced.
void FriendSousuoLayer::checkTestPhrase(const std::string& text)
{
    const int mode = player_search::debugModeForSearch(text);
    chapter_session::setDebugMode(mode);
    if (mode != 0) {
        showTip(player_search::kTestPhraseTip);
    }
}

// Takes the replies of both the text search and the random list; they differ only in the request
// sent.
void FriendSousuoLayer::onSearchReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<FriendSousuoLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // A reply without its list changes nothing.
    const RecordView found = RecordView(replyData(response))["friend_list"];
    if (found.isNull()) {
        return;
    }
    social_record::keepSearchResults(found.asArray());
    showResults();
}

void FriendSousuoLayer::showResults()
{
    // The new order is written back to the record before any row is made, so a row's index and its
    // entry's index in the stored list are the same. onInvite and onInviteReply depend on that.
    social_record::keepSearchResults(player_search::reorderResults(storedResults()));
    if (resultList != nullptr) {
        // The builder adds rows to the end of the list, so the old ones have to go first.
        resultList->removeAllItems();
    }
    if (m_rows != nullptr) {
        m_rows->start(static_cast<int>(storedResults().getSize()));
    }
}

TDNode* FriendSousuoLayer::makeResultRow(int index)
{
    const JsonCore::Array& results = storedResults();
    // An entry that gets no row still keeps its place in the stored list. If index 1 is passed
    // over, the next row is built for index 2 and still finds its own entry.
    if (index < 0 || index >= static_cast<int>(results.getSize()) ||
        !player_search::hasRow(results[static_cast<unsigned>(index)])) {
        return nullptr;
    }
    TDNode* made =
        loadTdbiNode(kRowLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (made == nullptr) {
        return nullptr;
    }
    const JsonCore::Value& entry = results[static_cast<unsigned>(index)];
    const RecordView result(entry);
    // At most one of the three marks is switched on, and none is switched off, so the layout has
    // to start with all of them hidden.
    switch (player_search::rowMark(entry, playerRecord().roleId)) {
        case player_search::RowMark::Friend:
            setVisibleAtPath(made, row::kFriendMark, true);
            break;
        case player_search::RowMark::Pending:
            setVisibleAtPath(made, row::kPendingMark, true);
            break;
        case player_search::RowMark::Invite:
            setVisibleAtPath(made, row::kInviteGroup, true);
            break;
        case player_search::RowMark::None:
            break;
    }
    showPortraitOf(kView, nodeAtPath(made, row::kPortrait), result["card_key"].asText());
    TDNode* name = nodeAtPath(made, row::kName);
    setNodeText(name, result["name"].asText());
    // Comes after the text is set, since the width to fit is that of the name just written.
    fitNodeWidth(name, row::kNameWidth);
    setNodeText(nodeAtPath(made, row::kLevel), std::to_string(result["level"].asInt()));
    setNodeText(nodeAtPath(made, row::kLastLogin), friend_rules::lastLoginText(result["last_login_time"].asInt()));
    return made;
}

// The button carries no index of its own; it is read from the tag of the row four levels up. The
// uid then comes from the stored entry, and an entry without one is logged and not sent.
void FriendSousuoLayer::onInvite(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    const int index = ancestorTag(dynamic_cast<TDNode*>(sender), row::kButtonDepth);
    const JsonCore::Array& results = storedResults();
    if (index < 0 || index >= static_cast<int>(results.getSize())) {
        tide::logMessage("%s: no result %d of %u to invite", kView, index, results.getSize());
        return;
    }
    const std::string uid = friend_rules::uidOf(results[static_cast<unsigned>(index)]);
    if (uid.empty()) {
        tide::logMessage("%s: result %d has no uid to invite", kView, index);
        return;
    }
    // Remembered for the reply, which uses it to find the entry and the row, and for close. It is
    // set only when a request really goes out.
    invitedIndex = index;
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(uid));
    sendRequest("rfriend.invite", params, &FriendSousuoLayer::onInviteReply);
}

void FriendSousuoLayer::onInviteReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<FriendSousuoLayer>().tip(6, "@pop_friend_1").tip(7, "@pop_friend_1");
    if (!replies.accept(response, this)) {
        return;
    }
    // Works on a copy, because the record's own list is read-only here. When applyInvitation
    // reports true, the changed entry also joins the friend list; that has to happen before the
    // copy is moved into the record, after which its content can no longer be relied on.
    JsonCore::Array results = storedResults();
    if (player_search::applyInvitation(results, invitedIndex, playerRecord().friends)) {
        social_record::addFriend(results[static_cast<unsigned>(invitedIndex)]);
    }
    social_record::keepSearchResults(std::move(results));
    markInvited(invitedIndex);
}

// Swaps the invite button for the pending mark on the existing row, found by its tag, so the
// results need not be built again.
void FriendSousuoLayer::markInvited(int index)
{
    TDNode* made = resultList != nullptr ? resultList->getContainer()->getChildByTag(index) : nullptr;
    setVisibleAtPath(made, row::kInviteGroup, false);
    setVisibleAtPath(made, row::kPendingMark, true);
}

void FriendSousuoLayer::close(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // An invitation was tried: the friends tab shows its new card.
    if (invitedIndex >= 0) {
        handResult(FriendListChanged{FriendListChanged::What::FriendTab});
    }
    closeNow();
}

REGISTER_SCREEN(FriendSousuoLayer, nullptr);
