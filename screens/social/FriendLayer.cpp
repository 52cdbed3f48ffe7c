#include "screens/social/FriendLayer.h"

#include <string>
#include <utility>
#include <vector>

#include "base/TDLog.h"
#include "data/VipFunctionLevel.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDMenuItem.h"
#include "foundation/TextLookup.h"
#include "screens/social/AllyAwardsLookLayer.h"
#include "screens/social/AllyRequestLayer.h"
#include "screens/social/AllyRules.h"
#include "screens/social/AllySlotPage.h"
#include "screens/social/FriendInfoLayer.h"
#include "screens/social/FriendRules.h"
#include "screens/social/FriendSousuoLayer.h"
#include "screens/social/SeaEventRules.h"
#include "screens/social/SocialFixtures.h"
#include "screens/social/SocialNodes.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/Checks.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/OnDemandList.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TabFrame.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"
#include "state/player/SocialRecordEdits.h"
#include "state/scene/FinishedBattle.h"

using tide::TDNode;

namespace {

// The frame node's children by tag: tab holders 1 to 3 (their menu item at 0/0, their
// highlight 2) and each tab's page at tab x 10 + 1. A badge's count label is its child 1; the
// ally page holds its count label at 0/3 and the invitations' mark and count at 1/0 and 1/1.
constexpr int kTabCount = 3;
constexpr int kTabHighlight = 2;

// The friend card: under its child 0, the small card view 0 (its head 0), the name 1 and the
// marks 3/1 to 3/4 (requested, asked, helped, compared).
namespace card {
constexpr std::initializer_list<int> kHead = {0, 0, 0};
constexpr std::initializer_list<int> kName = {0, 1};
constexpr int kMarks = 3;
constexpr int kRequestMark = 1;
constexpr int kAskedMark = 2;
constexpr int kHelpedMark = 3;
constexpr int kComparedMark = 4;
// The menu item "ViewOpponentBtn": the card is its third ancestor.
constexpr std::initializer_list<int> kButton = {0, 5, 0};
}  // namespace card

// Where the lists stand.
const tide::TDSize kPageSize(960, 440);
const tide::TDPoint kFriendPagesAt(0, 140);
const tide::TDPoint kSlotPageAt(0, 100);
constexpr float kPageGap = 20;
constexpr float kCardGap = 30;

// Too little copper for one help.
const Refusal kCopperShort{RefusalShow::Dialog, "@no_resource_25"};

void showMarks(TDNode* cardNode, const JsonCore::Value& entry)
{
    const RecordView friendEntry(entry);
    TDNode* marks = nodeAtPath(cardNode, {0, card::kMarks});
    const int status = friendEntry["status"].asInt();
    if (status == kFriendStatusFriend) {
        setVisibleAtPath(marks, {card::kRequestMark}, false);
        setVisibleAtPath(marks, {card::kAskedMark}, false);
    }
    if (status == kFriendStatusAskedByOther) {
        setVisibleAtPath(marks, {card::kRequestMark}, true);
    }
    if (status == kFriendStatusAskedByPlayer) {
        setVisibleAtPath(marks, {card::kAskedMark}, true);
    }
    if (friendEntry["is_help"].asInt() != 0) {
        setVisibleAtPath(marks, {card::kHelpedMark}, true);
    }
    if (friendEntry["is_try"].asInt() != 0) {
        setVisibleAtPath(marks, {card::kComparedMark}, true);
    }
}

// The frame's "friends / most friends", shown over every tab.
void showFriendCount(TDNode* label)
{
    const friend_rules::FriendCounts counts = friend_rules::countFriends(playerRecord().friends);
    setNodeText(label, std::to_string(counts.friends) + "/" + std::to_string(playerRecord().maxFriendNum));
}

void showBadge(TDNode* badge, int count)
{
    setNodeVisible(badge, count > 0);
    if (count > 0) {
        setNodeText(nodeAtPath(badge, {1}), std::to_string(count));
    }
}

TDNode* openFriendsFixture(TDNode* parent)
{
    addFixtureFriends();
    return openScreen<FriendLayer>(parent);
}

}  // namespace

void FriendLayer::bindings(Bindings<FriendLayer>& b)
{
    b.member("FriendCountLabel", &FriendLayer::friendCountLabel);
    b.member("FrameNode", &FriendLayer::m_frameNode);
    b.member("FriendsBadge", &FriendLayer::m_friendsBadge);
    b.member("FriendsPage", &FriendLayer::m_friendsPage);
    b.member("EmptyFriendsHint", &FriendLayer::m_emptyFriendsHint);
    b.member("AllyBadge", &FriendLayer::m_allyBadge);
    b.member("AllyPage", &FriendLayer::m_allyPage);
    b.member("SeaMonsterBadge", &FriendLayer::m_seaMonsterBadge);
    b.member("EmptyMonstersHint", &FriendLayer::m_emptyMonstersHint);
    b.menu("CompositeBtn", &FriendLayer::switchTab);
    b.menu("GiftShowBtn", &FriendLayer::openAllyAwardTable);
    b.menu("AllySendBtn", &FriendLayer::openAllyInvitations);
    b.cellMenu("ViewOpponentBtn", &FriendLayer::openFriendInfo);
    b.cellMenu("ViewAllyItemBtn", &FriendLayer::openAllyCandidates);
    b.cellMenu("ViewAwardtemBtn", &FriendLayer::openAllyGifts);
    b.control("CloseBtn", &FriendLayer::close);
    b.control("RefurbishOpponentBtn", &FriendLayer::onBatchHelp);
    b.control("AddFriendBtn", &FriendLayer::openPlayerSearch);
    b.cellControl("GoToBattleBtn", &FriendLayer::onMonsterRowButton);
}

// ---- opening and tabs ----

void FriendLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // An opener may ask for a tab (the sea-monster tab of a task's link); a battle's way back
    // still decides over it.
    currentTab = args().tab;

    pageList = HGHList::create();
    if (pageList != nullptr) {
        pageList->setContentSize(kPageSize);
        pageList->setPosition(kFriendPagesAt);
        pageList->setClipEnabled(true);
        pageList->setItemSpacing(kPageGap);
        addChild(pageList);
    }
    monsterList = HGVList::create();
    if (monsterList != nullptr) {
        monsterList->setContentSize(tide::TDSize(960, 456));
        monsterList->setPosition(tide::TDPoint(70, 45));
        monsterList->setClipEnabled(true);
        monsterList->setItemSpacing(3);
        addChild(monsterList);
    }
    makeTabs();
    // Only the pages in view are made, however long the list.
    m_friendPages = pageList != nullptr ? OnDemandList::attachTo(pageList) : nullptr;

    sendRequest("rfriend.get_list", JsonCore::Array(), &FriendLayer::onFriendListReply);
}

void FriendLayer::onEnterTransitionDidFinish()
{
    GameLayer::onEnterTransitionDidFinish();
    showCityAgain();
}

void FriendLayer::showCityAgain()
{
    // After a friend duel or a sea-monster fight the city opens this screen on its hidden main
    // interface, with its map and background hidden too.
    showRunningSceneLayers();
}

void FriendLayer::onFriendListReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<FriendLayer>();
    // A failed list shows its error; the stored one stays and the opening goes on.
    if (replies.accept(response, this)) {
        // A list left out leaves the stored one; one given is taken out of the reply rather than
        // copied, as it passed its declaration: it may hold thousands.
        if (!RecordView(replyData(response))["friend_list"].isNull()) {
            social_record::replaceFriends(response->getData()["friend_list"].takeArray());
        }
    }
    sendRequest("rfriend.get_monster_list", JsonCore::Array(), &FriendLayer::onMonsterListReply);
}

void FriendLayer::onMonsterListReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<FriendLayer>();
    if (!replies.accept(response, this)) {
        // No tab is built; the close button still works.
        return;
    }
    // The rows are made later, from the record, of the list as its request declares it.
    social_record::replaceSeaMonsters(RecordView(replyData(response))["monster_list"].asArray());
    currentTab = friend_rules::openingTab(currentTab, finished_battle::record());
    // The way back is taken: a later opening from the menu starts on the friends tab.
    finished_battle::forget();
    switchTab(nullptr);
    refreshMonsterBadge();
}

void FriendLayer::makeTabs()
{
    m_tabs = TabFrame::attach(this);
    if (m_tabs == nullptr) {
        return;
    }
    TDNode* frame = m_frameNode.get();
    for (int i = 1; i <= kTabCount; ++i) {
        m_tabs->addPage(i, nodeAtPath(frame, {i * 10 + 1}), nodeAtPath(frame, {i, kTabHighlight}));
    }
}

void FriendLayer::switchTab(tide::TDObject* sender)
{
    int tab = currentTab;
    if (auto* item = dynamic_cast<TDNode*>(sender)) {
        tab = ancestorTag(item, 2);
        currentTab = tab;
    }
    if (tab == kFriendTabAlly && !checkUnlocked(menuUnlockLevel("ally"), "@castle_unlock13")) {
        return;
    }
    if (m_tabs != nullptr) {
        m_tabs->choose(tab);
    }
    // The chosen tab's button stays pressed.
    for (int i = 1; i <= kTabCount; ++i) {
        if (auto* item = nodeAtPath<tide::TDMenuItem>(m_frameNode.get(), {i, 0, 0})) {
            if (i == tab) {
                item->selected();
            } else {
                item->unselected();
            }
        }
    }
    if (m_monsterRows != nullptr) {
        m_monsterRows->stop();
    }
    if (pageList != nullptr) {
        pageList->removeAllItems();
    }
    if (monsterList != nullptr) {
        monsterList->removeAllItems();
    }
    setNodeVisible(m_emptyFriendsHint, false);
    setNodeVisible(m_emptyMonstersHint, false);
    // The frame's count shows over every tab, the first one shown too.
    showFriendCount(friendCountLabel.get());
    switch (tab) {
        case kFriendTabSeaMonster:
            showMonsterTab();
            break;
        case kFriendTabAlly:
            refreshAllyList();
            break;
        case kFriendTabFriends:
            showFriendTab();
            break;
        default:
            tide::logMessage("%s: no tab %d to show", kView, tab);
            break;
    }
}

// ---- the friends tab ----

void FriendLayer::onFriendListChanged(const FriendListChanged& changed)
{
    switch (changed.what) {
        case FriendListChanged::What::FriendCard:
            refreshFriendCard(false);
            return;
        case FriendListChanged::What::FriendCardGone:
            refreshFriendCard(true);
            return;
        case FriendListChanged::What::FriendTab:
            showFriendTab();
            return;
        case FriendListChanged::What::AllyList:
            refreshAllyList();
            return;
    }
}

void FriendLayer::showFriendTab()
{
    refreshFriendCount();
    if (pageList == nullptr || m_friendPages == nullptr) {
        return;
    }
    pageList->setPosition(kFriendPagesAt);
    friendCardsAdded = 0;
    cardsPerPage = kCardsPerPage;
    const int friends = static_cast<int>(playerRecord().friends.getSize());
    m_friendPages->show((friends + cardsPerPage - 1) / cardsPerPage, [this](int page) { return addFriendPage(page); },
                        kPageSize.width);
}

TDNode* FriendLayer::addFriendPage(int page)
{
    const JsonCore::Array& friends = playerRecord().friends;
    TDNode* pageNode = TDNode::create();
    pageNode->setContentSize(kPageSize);
    // Two rows of three, row by row, while friends remain.
    const int rows = cardsPerPage / 3;
    const int columns = cardsPerPage / 2;
    friendCardsAdded = page * cardsPerPage;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns && friendCardsAdded < static_cast<int>(friends.getSize()); ++c) {
            const int index = friendCardsAdded++;
            TDNode* cardNode = createFriendCard(index);
            if (cardNode == nullptr) {
                continue;
            }
            const tide::TDSize size = cardNode->getContentSize();
            cardNode->setPosition(tide::TDPoint(100 + c * (size.width + kCardGap), size.height * (1 - r)));
            cardNode->setTag(index);
            pageNode->addChild(cardNode);
        }
    }
    return pageNode;
}

TDNode* FriendLayer::createFriendCard(int index)
{
    TDNode* cardNode =
        loadTdbiNode(kCardLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (cardNode == nullptr) {
        return nullptr;
    }
    const JsonCore::Value& entry = playerRecord().friends[static_cast<unsigned>(index)];
    const RecordView friendEntry(entry);
    showMarks(cardNode, entry);
    setNodeText(nodeAtPath(cardNode, card::kName), friendEntry["name"].asText());
    // The button carries the index too, so that a card can be named by it.
    if (TDNode* button = nodeAtPath(cardNode, card::kButton)) {
        button->setTag(index);
    }
    // A card the table lacks leaves the portrait, level and VIP parts as the layout has them.
    fillFriendHead(kView, nodeAtPath(cardNode, card::kHead), entry, {7, 8});
    return cardNode;
}

void FriendLayer::refreshFriendCount()
{
    const JsonCore::Array& friends = playerRecord().friends;
    showFriendCount(friendCountLabel.get());
    setNodeVisible(m_friendsPage, !friends.isEmpty());
    setNodeVisible(m_emptyFriendsHint, friends.isEmpty());
    refreshRequestBadges();
}

void FriendLayer::refreshRequestBadges()
{
    const friend_rules::FriendCounts counts = friend_rules::countFriends(playerRecord().friends);
    showBadge(m_friendsBadge, counts.requests);
    showBadge(m_allyBadge, counts.allyInvitations);
}

void FriendLayer::refreshFriendCard(bool rebuild)
{
    if (rebuild) {
        showFriendTab();
        return;
    }
    const JsonCore::Array& friends = playerRecord().friends;
    TDNode* page = pageList != nullptr && cardsPerPage > 0
                       ? pageList->getContainer()->getChildByTag(selectedFriendIndex / cardsPerPage)
                       : nullptr;
    TDNode* cardNode = page != nullptr ? page->getChildByTag(selectedFriendIndex) : nullptr;
    if (cardNode != nullptr && selectedFriendIndex >= 0 && selectedFriendIndex < static_cast<int>(friends.getSize())) {
        showMarks(cardNode, friends[static_cast<unsigned>(selectedFriendIndex)]);
    }
    refreshFriendCount();
}

void FriendLayer::openFriendInfo(tide::TDObject* sender)
{
    if (pageList != nullptr && pageList->hasMoved()) {
        return;
    }
    const int index = ancestorTag(dynamic_cast<TDNode*>(sender), 3);
    const JsonCore::Array& friends = playerRecord().friends;
    if (index < 0 || index >= static_cast<int>(friends.getSize())) {
        tide::logMessage("%s: no friend %d of %u to show", kView, index, friends.getSize());
        return;
    }
    selectedFriendIndex = index;
    openForResult<FriendInfoLayer>(this, FriendInfoLayer::Args{friends[static_cast<unsigned>(index)]},
                                   resultTo(this, &FriendLayer::onFriendListChanged));
}

void FriendLayer::openPlayerSearch(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openForResult<FriendSousuoLayer>(this, resultTo(this, &FriendLayer::onFriendListChanged));
}

void FriendLayer::onBatchHelp(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    const int vipNeeded = getVipLevelForFunction("vip_at_aid");
    const PlayerRecord& player = playerRecord();
    switch (friend_rules::checkBatchHelp(player.vip, vipNeeded, player.friends, friend_rules::helpRule("cost"),
                                         player.copper)) {
        case friend_rules::BatchHelpRefusal::VipTooLow:
            showTip(lookUpText("@pop_pay_5", {std::to_string(vipNeeded)}));
            return;
        case friend_rules::BatchHelpRefusal::NoFriend:
            showTip(lookUpText("@ally_6"));
            return;
        case friend_rules::BatchHelpRefusal::CopperShort:
            refuse(kCopperShort, {}, this);
            return;
        case friend_rules::BatchHelpRefusal::None:
            break;
    }
    sendRequest("rfriend.batch_help", JsonCore::Array(), &FriendLayer::onBatchHelpReply);
}

void FriendLayer::onBatchHelpReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<FriendLayer>().tip(2, "@pop_friend_4").tip(4, "@pop_noresources");
    if (!replies.accept(response, this)) {
        return;
    }
    const JsonCore::Array& helpIds = RecordView(replyData(response))["help_ids"].asArray();
    for (int index : friend_rules::friendsToMarkHelped(playerRecord().friends, helpIds)) {
        social_record::setFriendValue(index, "is_help", 1);
        selectedFriendIndex = index;
        refreshFriendCard(false);
    }
    if (helpIds.isEmpty()) {
        return;
    }
    const int k = static_cast<int>(helpIds.getSize());
    const int award = RecordView(friend_rules::helpRule("award"))["num"].asInt();
    showTip(lookUpText("@pop_friend_3", {std::to_string(k), std::to_string(k * award)}));
}

void FriendLayer::close(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

// ---- the ally tab ----

void FriendLayer::refreshAllyList()
{
    if (pageList == nullptr) {
        return;
    }
    pageList->removeAllItems();
    pageList->setPosition(kSlotPageAt);
    const PlayerRecord& player = playerRecord();
    const friend_rules::FriendCounts counts = friend_rules::countFriends(player.friends);
    TDNode* page = m_allyPage.get();
    setNodeText(nodeAtPath(page, {0, 3}), std::to_string(counts.allies) + "/" + std::to_string(player.maxUnionNum));
    // The invitations waiting for an answer: the page's mark and count, and the tab's badge.
    const bool invited = counts.allyInvitations >= 1;
    setVisibleAtPath(page, {1, 0}, invited);
    setVisibleAtPath(page, {1, 1}, invited);
    setNodeText(nodeAtPath(page, {1, 1}), std::to_string(counts.allyInvitations));
    showBadge(m_allyBadge, counts.allyInvitations);

    pageList->addItem(buildAllySlotPage(this, allySlotUids));
}

// ---- the alliance pop-ups ----

void FriendLayer::openAllyAwardTable(tide::TDObject* /*sender*/)
{
    openAllyAwards(kAllyAwardTable, std::string());
}

void FriendLayer::openAllyGifts(tide::TDObject* sender)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    const std::string slotKey = std::to_string(button != nullptr ? button->getTag() : -1);
    // A gift box without an ally opens the packs of nobody (an empty list).
    openAllyAwards(kAllyMemberPacks, RecordView(allySlotUids)[slotKey].asText());
}

void FriendLayer::openAllyInvitations(tide::TDObject* /*sender*/)
{
    openAllyRequests(ally_rules::kAllyRequestInvitations);
}

void FriendLayer::openAllyCandidates(tide::TDObject* /*sender*/)
{
    if (pageList != nullptr && pageList->hasMoved()) {
        return;
    }
    openAllyRequests(ally_rules::kAllyRequestCandidates);
}

void FriendLayer::openAllyAwards(int mode, const std::string& uid)
{
    openForResult<AllyAwardsLookLayer>(this, AllyAwardsLookLayer::Args{mode, uid},
                                       resultTo(this, &FriendLayer::onFriendListChanged));
}

void FriendLayer::openAllyRequests(int mode)
{
    openForResult<AllyRequestLayer>(this, AllyRequestLayer::Args{mode},
                                    resultTo(this, &FriendLayer::onFriendListChanged));
}

REGISTER_SCREEN(FriendLayer, openFriendsFixture);
