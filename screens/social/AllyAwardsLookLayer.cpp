/*
 * Shows the awards for allies on a level tab and a VIP tab, either as a plain table or as one
 * ally's gift packs with claim buttons. Loading stores the mode and uid, builds the list and opens
 * the level tab; each tab switch then empties the list and refills it for that mode. The tab
 * filled last is kept, because pack progress and the claim request both read it. A claim remembers
 * its award index until the reply, which marks the row of that tag, and closing tells the opener
 * about the change only if a claim was accepted.
 */
#include "screens/social/AllyAwardsLookLayer.h"

#include <algorithm>
#include <string>

#include "base/TDLog.h"
#include "data/FriendTables.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDSprite.h"
#include "foundation/TextLookup.h"
#include "screens/social/AllyRules.h"
#include "screens/social/FriendRules.h"
#include "screens/social/SocialNodes.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/AwardCells.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"

using tide::TDNode;

namespace {

// These strings are more than tab names: they also pick the ally's claimed list out of the
// player's record and go out as the first parameter of the claim request, so changing one changes
// both lookups.
constexpr char kLevelTab[] = "level";
constexpr char kVipTab[] = "vip";

// Under the heading panel: its level heading 3, VIP heading 4 and node 1, which the award table
// hides.
constexpr int kHeadingLevel = 3;
constexpr int kHeadingVip = 4;
constexpr int kHeadingPackColumn = 1;

// A row of the award table: the VIP variant 0/0 (its unlock level 2), the level variant 0/1
// (its unlock level 1) and the count 0/2/0.
namespace table_row {
constexpr std::initializer_list<int> kVipVariant = {0, 0};
constexpr std::initializer_list<int> kVipUnlock = {0, 0, 2};
constexpr std::initializer_list<int> kLevelVariant = {0, 1};
constexpr std::initializer_list<int> kLevelUnlock = {0, 1, 1};
constexpr std::initializer_list<int> kCount = {0, 2, 0};
}  // namespace table_row

// A row of the gift packs: the portrait 0/0/0, VIP 0/0/1 and its badge 0/0/2, the name 0/1, the
// bar 0/2/1, the claim button 0/3/0 with the node 0/3/1 it hides and the claimed mark 0/3/2,
// the current value 0/4, "current/needed" 0/5 and the count 0/6/2. The claim button's row is
// its third ancestor.
namespace pack_row {
constexpr std::initializer_list<int> kPortrait = {0, 0, 0};
constexpr std::initializer_list<int> kVip = {0, 0, 1};
constexpr std::initializer_list<int> kVipBadge = {0, 0, 2};
constexpr std::initializer_list<int> kName = {0, 1};
constexpr std::initializer_list<int> kBar = {0, 2, 1};
constexpr std::initializer_list<int> kClaimButton = {0, 3, 0};
constexpr std::initializer_list<int> kClaimCaption = {0, 3, 1};
constexpr std::initializer_list<int> kClaimedMark = {0, 3, 2};
constexpr std::initializer_list<int> kCurrent = {0, 4};
constexpr std::initializer_list<int> kProgress = {0, 5};
constexpr std::initializer_list<int> kCount = {0, 6, 2};
// From the button at 0/3/0 the steps up are 0/3, then 0, then the row itself, whose tag is the
// award index. If the layout nests the button differently, this depth has to follow.
constexpr int kButtonDepth = 3;
}  // namespace pack_row

// Any tab other than "vip" reads the level awards.
const JsonCore::Array& awardRows(const std::string& shownTab)
{
    return RecordView(AllyTable)[shownTab == kVipTab ? "vip_awards" : "lv_awards"].asArray();
}

// Serves both a row built for a pack already claimed and a row on screen whose claim has just been
// accepted.
void showClaimed(TDNode* made)
{
    setVisibleAtPath(made, pack_row::kClaimButton, false);
    setVisibleAtPath(made, pack_row::kClaimCaption, false);
    setVisibleAtPath(made, pack_row::kClaimedMark, true);
}

// Opens the screen in its award table mode, which reads no ally, so the registered fixture works
// without a friend list entry.
TDNode* openAwardTableFixture(TDNode* parent)
{
    return openScreen<AllyAwardsLookLayer>(parent, AllyAwardsLookLayer::Args{kAllyAwardTable, ""});
}

}  // namespace

void AllyAwardsLookLayer::bindings(Bindings<AllyAwardsLookLayer>& b)
{
    b.member("CloseButton", &AllyAwardsLookLayer::m_closeButton);
    b.member("LvAwardsButton", &AllyAwardsLookLayer::m_lvAwardsButton);
    b.member("VipAwardsButton", &AllyAwardsLookLayer::m_vipAwardsButton);
    b.member("HeadingPanel", &AllyAwardsLookLayer::m_headingPanel);
    b.member("PackShiftedNode", &AllyAwardsLookLayer::m_packShiftedNode);
    b.menu("LvAwardsBtn", &AllyAwardsLookLayer::showLevelAwards);
    b.menu("VipAwardsBtn", &AllyAwardsLookLayer::showVipAwards);
    b.control("CloseBtn", &AllyAwardsLookLayer::close);
    b.cellControl("RewardBtn", &AllyAwardsLookLayer::claimAward);
}

void AllyAwardsLookLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // Cleared before anything can be claimed, so that closing an untouched screen reports no
    // change.
    claimedFlag = false;
    setupList(args().mode, args().uid);
}

void AllyAwardsLookLayer::setupList(int listMode, const std::string& uid)
{
    // Mode and uid have to be stored before the first tab is shown at the end of this method, as
    // the tab switch chooses its fill by the mode and passes the uid on.
    mode = listMode;
    memberUid = uid;
    list = HGVList::create();
    // Without a list no tab is opened here. The tab buttons can still call the fills later, which
    // is why both of them check the list again.
    if (list == nullptr) {
        return;
    }
    list->setPosition(tide::TDPoint(125, 75));
    list->setItemSpacing(10);
    list->setClipEnabled(true);
    list->setScrollBar(nullptr);
    addChild(list);
    if (mode == kAllyMemberPacks) {
        list->setContentSize(tide::TDSize(720, 350));
        // The gift packs take the width from the left edge.
        if (m_packShiftedNode != nullptr) {
            m_packShiftedNode->setPositionX(0);
        }
    } else {
        // The table is narrower than the packs, 375 against 720, and does without the heading's
        // pack column.
        list->setContentSize(tide::TDSize(375, 350));
        setVisibleAtPath(m_headingPanel, {kHeadingPackColumn}, false);
    }
    // The level tab comes first; the handler ignores its sender, so null will do.
    showLevelAwards(nullptr);
}

void AllyAwardsLookLayer::showLevelAwards(tide::TDObject* /*sender*/)
{
    showTab(kLevelTab);
}

void AllyAwardsLookLayer::showVipAwards(tide::TDObject* /*sender*/)
{
    showTab(kVipTab);
}

void AllyAwardsLookLayer::showTab(const std::string& shownTab)
{
    const bool level = shownTab == kLevelTab;
    for (tide::TDMenuItemImage* button : {m_lvAwardsButton.get(), m_vipAwardsButton.get()}) {
        if (button == nullptr) {
            continue;
        }
        // True for exactly the button of the shown tab. On the VIP tab level is false: the level
        // button gives true == false and is unselected, the VIP button gives false == false and is
        // selected.
        if ((button == m_lvAwardsButton.get()) == level) {
            button->selected();
        } else {
            button->unselected();
        }
    }
    // The tab buttons are set before this choice, so they follow the tab even when the mode
    // matches neither fill.
    if (mode == kAllyMemberPacks) {
        fillMemberPacks(shownTab, memberUid);
    } else if (mode == kAllyAwardTable) {
        fillAwardTable(shownTab);
    }
}

void AllyAwardsLookLayer::fillAwardTable(const std::string& shownTab)
{
    tab = shownTab;
    if (list == nullptr) {
        return;
    }
    list->removeAllItems();
    const bool vip = shownTab == kVipTab;
    // One heading shows at a time, matching the variant that each row below switches on.
    setVisibleAtPath(m_headingPanel, {kHeadingLevel}, !vip);
    setVisibleAtPath(m_headingPanel, {kHeadingVip}, vip);
    const RecordView rows(awardRows(shownTab));
    for (unsigned i = 0; i < rows.size(); ++i) {
        TDNode* made = loadTdbiNode(kTableRowLayout, this,
                                    tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
        // A row that fails to load is left out and the remaining awards still show.
        if (made == nullptr) {
            continue;
        }
        const RecordView row = rows.at(i);
        setVisibleAtPath(made, table_row::kVipVariant, vip);
        setVisibleAtPath(made, table_row::kLevelVariant, !vip);
        setNodeText(nodeAtPath(made, vip ? table_row::kVipUnlock : table_row::kLevelUnlock), row["unlocklv"].asText());
        setNodeText(nodeAtPath(made, table_row::kCount), row["award"]["num"].asText());
        // Takes the raw award of the same index i as the row view above, so the text and the mark
        // describe one award.
        markAwardAmount(kView, nodeAtPath(made, table_row::kCount),
                        record_reading::memberOf(awardRows(shownTab)[i], "award"));
        list->addItem(made);
    }
}

// Rebuilds the packs from the player's record each time, so an accepted claim shows as claimed
// after a tab switch only once that record holds it.
void AllyAwardsLookLayer::fillMemberPacks(const std::string& shownTab, const std::string& uid)
{
    tab = shownTab;
    if (list == nullptr) {
        return;
    }
    // Emptied before the ally is looked up, so a missing ally leaves an empty list and not the
    // previous tab's packs.
    list->removeAllItems();
    const JsonCore::Array& friends = playerRecord().friends;
    const int index = friend_rules::indexOfUid(friends, uid);
    if (index < 0) {
        // A gift box of nobody, or an ally gone from the list: no packs to show.
        tide::logMessage("%s: no ally of uid '%s' in the friend list; no packs shown", kView, uid.c_str());
        return;
    }
    const JsonCore::Value& member = friends[static_cast<unsigned>(index)];
    // What this ally's packs on this tab have already given; each row checks itself against it.
    const JsonCore::Array& claimed = RecordView(playerRecord().unionAwardInfo)[uid][shownTab].asArray();
    const JsonCore::Array& rows = awardRows(shownTab);
    for (unsigned i = 0; i < rows.getSize(); ++i) {
        if (TDNode* made = makePackRow(member, rows[i], claimed)) {
            list->addItem(made);
        }
    }
}

// Builds one pack row without adding it to the list, and returns null when the layout does not
// load. The caller must have set the tab first, since the progress is worked out for the stored
// tab and not for a parameter.
TDNode* AllyAwardsLookLayer::makePackRow(const JsonCore::Value& member, const JsonCore::Value& awardRow,
                                         const JsonCore::Array& claimed)
{
    TDNode* made =
        loadTdbiNode(kPackRowLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (made == nullptr) {
        return nullptr;
    }
    const RecordView ally(member);
    showPortraitOf(kView, nodeAtPath(made, pack_row::kPortrait), ally["card_key"].asText());
    const int vip = ally["vip"].asInt();
    // VIP 0 means no VIP: badge and label are both hidden rather than showing "VIP0".
    if (vip == 0) {
        setVisibleAtPath(made, pack_row::kVipBadge, false);
        setVisibleAtPath(made, pack_row::kVip, false);
    } else {
        setNodeText(nodeAtPath(made, pack_row::kVip), "VIP" + std::to_string(vip));
    }
    setNodeText(nodeAtPath(made, pack_row::kName), ally["name"].asText());

    const ally_rules::AwardProgress progress = ally_rules::awardProgress(member, awardRow, tab, claimed);
    if (auto* bar = nodeAtPath<tide::TDSprite>(made, pack_row::kBar)) {
        const tide::TDSize size = bar->getContentSize();
        // The bar is cut from the right, not scaled: at a share of 0.25 a bar 200 wide shows its
        // left 50. The full width is taken from the sprite itself, which works because every row
        // is freshly loaded and not yet cut.
        bar->setTextureRect(tide::TDRect(0, 0, size.width * progress.barShare, size.height));
    }
    setNodeText(nodeAtPath(made, pack_row::kProgress),
                std::to_string(progress.current) + "/" + std::to_string(progress.needed));
    setNodeText(nodeAtPath(made, pack_row::kCurrent), std::to_string(progress.current));
    setNodeText(nodeAtPath(made, pack_row::kCount), RecordView(awardRow)["award"]["num"].asText());
    markAwardAmount(kView, nodeAtPath(made, pack_row::kCount), record_reading::memberOf(awardRow, "award"));
    auto* claim = nodeAtPath<tide::extension::TDControlButton>(made, pack_row::kClaimButton);
    const int awardIndex = RecordView(awardRow)["index"].asInt();
    // The tag ties the row to its award: the claim handler reads it from the button's ancestor and
    // the reply finds the row by it. Indexes therefore have to be non-negative and differ within a
    // tab.
    made->setTag(awardIndex);
    if (progress.claimed) {
        showClaimed(made);
    }
    // A locked pack keeps its button in view but disabled, unlike a claimed one, whose button is
    // hidden.
    if (progress.locked && claim != nullptr) {
        claim->setEnabled(false);
    }
    return made;
}

void AllyAwardsLookLayer::claimAward(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    // The cast gives null for a sender that is not a node. A negative tag is taken as no award
    // row, and nothing is sent.
    const int index = ancestorTag(dynamic_cast<TDNode*>(sender), pack_row::kButtonDepth);
    if (index < 0) {
        tide::logMessage("%s: a claim button outside an award row; nothing claimed", kView);
        return;
    }
    // Kept for the reply handler, which uses it to find the row to mark.
    pendingIndex = index;
    // The parameters go by position: tab, ally uid, award index.
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(tab));
    params.pushBack(JsonCore::Value(memberUid));
    params.pushBack(JsonCore::Value(pendingIndex));
    sendRequest("rfriend.gain_union_award", params, &AllyAwardsLookLayer::onClaimAward);
}

void AllyAwardsLookLayer::onClaimAward(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<AllyAwardsLookLayer>();
    // Nothing is marked before this point, so a reply that is not accepted leaves the row and its
    // claim button as they were.
    if (!replies.accept(response, this)) {
        return;
    }
    claimedFlag = true;
    // Searches the list's container because the rows were added as list items, not as children of
    // this layer.
    showClaimed(list != nullptr ? list->getContainer()->getChildByTag(pendingIndex) : nullptr);
    showTip(lookUpText("@pop_achievemen"));
}

void AllyAwardsLookLayer::close(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The result is handed over before the layer closes, and only after at least one accepted
    // claim; otherwise the opener hears nothing and need not refresh its ally list.
    if (claimedFlag) {
        handResult(FriendListChanged{FriendListChanged::What::AllyList});
    }
    closeNow();
}

REGISTER_SCREEN(AllyAwardsLookLayer, openAwardTableFixture);
