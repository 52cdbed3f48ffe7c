/*
 * Shows three reward tabs over the player record and sends the claims made from their rows.
 * Loading makes one list per tab and then the tab strip; choosing a tab lands in onTabShown, which
 * refills that tab's list from the record, and rows are then made on demand by index. That index,
 * set as a tag on buttons and level rows, is how a tap finds its entry in m_singleRowIds or
 * m_levels. A reply finds its row through the parameters of its own request, so those must keep
 * their order. The two accumulated tabs share one set of methods, told apart by a LevelTab.
 */
#include "screens/activities/RechargeActivityLayer.h"

#include "engine/layouts/HGHList.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDLabelTTF.h"
#include "foundation/TextLookup.h"
#include "screens/activities/AwardRoom.h"
#include "screens/activities/NodeAncestry.h"
#include "screens/activities/RechargeHeader.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/OnDemandList.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TabFrame.h"
#include "shell/kit/TouchPriority.h"
#include "shell/views/AwardCells.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"

using tide::TDNode;
using tide::extension::TDControlButton;

namespace {

// The tab-button layouts, by tab: the gray button 0/0 and the highlight button 0/1.
constexpr const char* kTabButtonLayouts[] = {"25_xinchongzhi_dbcz", "25_xinchongzhi_ljcz", "25_xinchongzhi_ljxf"};
// The record objects behind the tabs, in tab order.
constexpr JsonCore::Object PlayerRecord::*kTabActivities[] = {&PlayerRecord::deposit, &PlayerRecord::recharge,
                                                              &PlayerRecord::consume};
// The tabs' pages, their window labels and their lists' holders, by tab: named paths of the table.
constexpr const char* kPageNames[] = {"SinglePage", "RechargePage", "ConsumePage"};
constexpr const char* kWindowLabels[] = {"SingleWindowLabel", "RechargeWindowLabel", "ConsumeWindowLabel"};
constexpr const char* kListHolders[] = {"SingleListHolder", "RechargeListHolder", "ConsumeListHolder"};

constexpr char kSingleRowLayout[] = "25_xinchongzhi_01";
constexpr float kWindowFontSize = 14;
// The activity's window ends at the page's right edge and stays clear of its title's line.
constexpr float kRechargeWindowWidth = 360;

// A single-recharge row under its body: the amount 3/0, the rate 3/1, the claim group 4 with
// its button 0.
constexpr std::initializer_list<int> kSingleAmount = {0, 3, 0};
constexpr std::initializer_list<int> kSingleRate = {0, 3, 1};
constexpr std::initializer_list<int> kSingleClaimGroup = {0, 4};

// A level row under its body: the level 0, the progress 1, the award cells 2/1 to 2/3, the amount
// 4, the claim group 5 with its button 0, the claim caption 6/0 and claimed mark 6/1, the
// not-reached group 7 with its button 0.
constexpr std::initializer_list<int> kLevelKey = {0, 0};
constexpr std::initializer_list<int> kLevelProgress = {0, 1};
constexpr int kAwardGroup = 2;
constexpr int kLevelShownAwards = 3;
constexpr std::initializer_list<int> kLevelAmount = {0, 4};
constexpr std::initializer_list<int> kLevelClaimGroup = {0, 5};
// Good only on a freshly loaded row: makeLevelRow then gives the button the row's index as its
// tag, and from there on claimButtonOf has to look for it under that tag.
constexpr std::initializer_list<int> kLevelClaimButton = {0, 5, 0};
constexpr std::initializer_list<int> kLevelClaimCaption = {0, 6, 0};
constexpr std::initializer_list<int> kLevelClaimedMark = {0, 6, 1};
constexpr std::initializer_list<int> kNotReachedGroup = {0, 7};
constexpr std::initializer_list<int> kNotReachedButton = {0, 7, 0};
// From an award's button up to its row: menu, cell body, cell, award group, body, row.
constexpr int kLevelOfAwardButton = 6;

// Returns null without a holder, so callers must allow for a tab that has no list. The list is
// added to the holder, and the members keep only plain pointers to it.
HGHList* makeList(TDNode* holder, const tide::TDSize& size, const tide::TDPoint& position)
{
    HGHList* list = holder != nullptr ? HGHList::create() : nullptr;
    if (list == nullptr) {
        return nullptr;
    }
    list->setContentSize(size);
    list->setPosition(position);
    list->setClipEnabled(true);
    list->setItemSpacing(10);
    holder->addChild(list);
    return list;
}

// The tab must be 0 to 2, as it indexes the table unchecked. The object is read from the record on
// each call, so an answer is as fresh as the record.
const JsonCore::Object& activityOf(int tab)
{
    return playerRecord().*kTabActivities[tab];
}

void showWindow(TDNode* label, const JsonCore::Object& activity)
{
    // Text and font size are set before the width is fitted, since the width the text takes
    // depends on both. A label that is no TTF label keeps its own font size.
    setNodeText(label, activityWindowText(activity));
    if (auto* ttf = dynamic_cast<tide::TDLabelTTF*>(label)) {
        ttf->setFontSize(kWindowFontSize);
    }
    fitNodeWidth(label, kRechargeWindowWidth);
}

// The claim button of a level's row: it carries the row's index as its tag, as the row does.
TDControlButton* claimButtonOf(TDNode* row)
{
    // The last step is the row's tag because makeLevelRow tags the button with the index: in row 2
    // the button sits at {0, 5, 2}, no longer at {0, 5, 0}. A row not yet tagged would give the
    // wrong path.
    return row != nullptr ? nodeAtPath<TDControlButton>(row, {0, 5, row->getTag()}) : nullptr;
}

// The row may be null, when a reply arrives for a level whose row is not made at the moment. The
// claim group itself stays visible; just its button is disabled, and the caption gives way to the
// mark.
void showClaimedLook(TDNode* row)
{
    if (auto* button = claimButtonOf(row)) {
        button->setEnabled(false);
    }
    setVisibleAtPath(row, kLevelClaimCaption, false);
    setVisibleAtPath(row, kLevelClaimedMark, true);
}

}  // namespace

// The values follow the field order of LevelTab. Five of them are plain strings, so two swapped
// ones would still compile. The entry must live as long as the program, because fillLevelTab keeps
// its address for rows made later.
const RechargeActivityLayer::LevelTab RechargeActivityLayer::kRechargeLevels{
    kRechargeTab,           &PlayerRecord::recharge,     "25_xin_leijichongzhi", "@action_2_1_0_desc",
    "@action_2_1_0_0_desc", kWindowLabels[kRechargeTab], "roperator.recharge"};
// The request name also serves as a key: onLevelAlreadyClaimed compares it to tell which tab a
// refusal belongs to, so the two entries need different names.
const RechargeActivityLayer::LevelTab RechargeActivityLayer::kConsumeLevels{
    kConsumeTab,          &PlayerRecord::consume, "25_xin_leijixiaofei",
    "@action_8_1_0_desc", "@action_8_1_0_0_desc", kWindowLabels[kConsumeTab],
    "roperator.consume"};

void RechargeActivityLayer::bindings(Bindings<RechargeActivityLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    recharge_header::bindPaths(b);
    // The pages sit under the tags 7, 8 and 10, not in a run, and the window label is child 2 on
    // the first page but child 3 on the others, so none of these paths can be computed from the
    // tab number.
    b.path("TabStrip", {0, 6});
    b.path("SinglePage", {0, 7});
    b.path("SingleWindowLabel", {0, 7, 2});
    b.path("SingleListHolder", {0, 7, 4});
    b.path("RechargePage", {0, 8});
    b.path("RechargeWindowLabel", {0, 8, 3});
    b.path("RechargeListHolder", {0, 8, 4});
    b.path("ConsumePage", {0, 10});
    b.path("ConsumeWindowLabel", {0, 10, 3});
    b.path("ConsumeListHolder", {0, 10, 4});
    b.member("CloseButton", &RechargeActivityLayer::m_closeButton);
    b.member("ShowVipButton", &RechargeActivityLayer::m_showVipButton);
    // The gray and highlight buttons come from the tab-button layouts, which buildTabs loads with
    // this screen as their owner, and just for activities that hold something.
    b.member("GraySingleRechargeButton", &RechargeActivityLayer::m_graySingle);
    b.member("HighlightSingleRechargeButton", &RechargeActivityLayer::m_highlightSingle);
    b.member("GrayAccumulateRechargeButton", &RechargeActivityLayer::m_grayRecharge);
    b.member("HighlightAccumulateRechargeButton", &RechargeActivityLayer::m_highlightRecharge);
    b.member("GrayAccumulateConsumeButton", &RechargeActivityLayer::m_grayConsume);
    b.member("HighlightAccumulateConsumeButton", &RechargeActivityLayer::m_highlightConsume);
    b.control("ShowVipBtn", &RechargeActivityLayer::onShowVip);
    b.control("CloseBtn", &RechargeActivityLayer::onClose);
    // From here on the handlers serve buttons in the tab strip and in list rows, which are loaded
    // from layouts of their own. The same handler serves every row, so it has to tell the row by
    // the sender.
    b.cellControl("SingleRechargeBtn", &RechargeActivityLayer::onShowSingle);
    b.cellControl("AccumulateRechargeBtn", &RechargeActivityLayer::onShowRecharge);
    b.cellControl("AccumulateConsumeBtn", &RechargeActivityLayer::onShowConsume);
    b.cellControl("SingleRechargeAwardBtn", &RechargeActivityLayer::onClaimSingle);
    b.cellControl("AccumulateRechargeAwardBtn", &RechargeActivityLayer::onClaimRecharge);
    b.cellControl("AccumulateRechargeNoAwardBtn", &RechargeActivityLayer::onRechargeProgress);
    b.cellControl("AccumulateConsumeAwardBtn", &RechargeActivityLayer::onClaimConsume);
    b.cellControl("AccumulateConsumeNoAwardBtn", &RechargeActivityLayer::onConsumeProgress);
    b.cellMenu("ViewItemBtn", &RechargeActivityLayer::onViewAward);
}

void RechargeActivityLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // A starting value; onClaimSingle notes the cash again before each request.
    m_cashBeforeClaim = playerRecord().cash;
    recharge_header::refresh(this);
    // The lists must exist before buildTabs, which chooses the first tab: the fill methods return
    // at once when their list is null, and the tab would open empty.
    m_singleList = makeList(pathNode(kListHolders[kSingleTab]), tide::TDSize(650, 300), tide::TDPoint(-410, -170));
    m_rechargeList = makeList(pathNode(kListHolders[kRechargeTab]), tide::TDSize(586, 256), tide::TDPoint(-376, -128));
    m_consumeList = makeList(pathNode(kListHolders[kConsumeTab]), tide::TDSize(586, 256), tide::TDPoint(-376, -128));
    buildTabs();
    recharge_header::showVipBlockBySwitch(this);
}

bool RechargeActivityLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

// ---- tabs ----

void RechargeActivityLayer::buildTabs()
{
    m_tabStrip = makeList(pathNode("TabStrip"), tide::TDSize(270, 90), tide::TDPoint(-36, -48));
    m_tabs = TabFrame::attach(this);
    // Without the strip or the frame no tab is added or chosen, and the pages are left as the
    // layout has them.
    if (m_tabStrip == nullptr || m_tabs == nullptr) {
        return;
    }
    for (int tab = kSingleTab; tab <= kConsumeTab; ++tab) {
        TDNode* page = pathNode(kPageNames[tab]);
        // Each page starts hidden, so that only the chosen one shows.
        setNodeVisible(page, false);
        // An activity with no data gets its page but no button, so the player can't tap to it,
        // while choose still accepts its number.
        if (activityOf(tab).getSize() == 0) {
            m_tabs->addTab(tab, [page] { return page; });
            continue;
        }
        TDNode* buttons = loadTdbiNode(kTabButtonLayouts[tab], this,
                                       tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
        m_tabStrip->addItem(buttons);
        m_tabs->addTab(
            tab, [page] { return page; }, nodeAtPath(buttons, {0, 1}));
    }
    // Set before the first choose below, so that the opening tab is filled through the same path
    // as later ones.
    m_tabs->setOnShown([this](int tab, TDNode* /*page*/) { onTabShown(tab); });
    if (activityOf(kSingleTab).getSize() != 0) {
        m_tabs->choose(kSingleTab);
    } else {
        // Consumption is the last resort and is taken even when empty: with deposit and recharge
        // both empty, tab 2 opens whatever it holds.
        m_tabs->choose(activityOf(kRechargeTab).getSize() != 0 ? kRechargeTab : kConsumeTab);
    }
}

void RechargeActivityLayer::chooseTab(int tab)
{
    // A touch that scrolled the strip is not taken as a tap, and the open tab is not filled a
    // second time. To refill the open tab, call refreshCurrentTab.
    if (m_tabs == nullptr || m_tabStrip->hasMoved() || m_tabs->current() == tab) {
        return;
    }
    m_tabs->choose(tab);
}

void RechargeActivityLayer::onTabShown(int tab)
{
    // The chosen tab's button shows its highlight, the others their gray look.
    const std::pair<TDControlButton*, int> grays[] = {
        {m_graySingle.get(), kSingleTab}, {m_grayRecharge.get(), kRechargeTab}, {m_grayConsume.get(), kConsumeTab}};
    for (const auto& [gray, grayTab] : grays) {
        // A tab without a button has an empty member here, so null is passed on. The highlight is
        // not handled here: buildTabs gave it to the tab frame along with the page.
        setNodeVisible(gray, grayTab != tab);
    }
    if (tab == kSingleTab) {
        fillSingleTab();
    } else {
        fillLevelTab(tab == kRechargeTab ? kRechargeLevels : kConsumeLevels);
    }
}

void RechargeActivityLayer::refreshCurrentTab()
{
    recharge_header::refresh(this);
    if (m_tabs != nullptr && m_tabs->current() >= 0) {
        // Calls onTabShown directly, because chooseTab turns down the tab that is already open. A
        // current tab below 0 means none has been chosen.
        onTabShown(m_tabs->current());
    }
}

void RechargeActivityLayer::onShowSingle(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    chooseTab(kSingleTab);
}

void RechargeActivityLayer::onShowRecharge(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    chooseTab(kRechargeTab);
}

void RechargeActivityLayer::onShowConsume(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    chooseTab(kConsumeTab);
}

HGHList* RechargeActivityLayer::listOf(int tab) const
{
    switch (tab) {
        case kSingleTab:
            return m_singleList;
        case kRechargeTab:
            return m_rechargeList;
        case kConsumeTab:
            return m_consumeList;
        default:
            // Reached with -1 when onViewAward finds no tab frame, so null is a normal answer
            // here.
            return nullptr;
    }
}

// ---- single recharge ----

void RechargeActivityLayer::fillSingleTab()
{
    if (m_singleList == nullptr) {
        return;
    }
    // The rows are an object, not an array, so a row's index is its position in this walk. The row
    // maker is later asked by index alone, which is why the rows are laid out in m_singleRows.
    const JsonCore::Object& rows = RecordView(playerRecord().deposit)["item_list"].asObject();
    m_singleRows.clear();
    int index = 0;
    for (auto it = rows.getBegin(); it != rows.getEnd(); ++it, ++index) {
        m_singleRows.pushBack(it->second);
        // Only a row of an id the reply gave can be claimed: its claim sends the id.
        if (const RecordView id = RecordView(it->second)["id"]; !id.isNull()) {
            m_singleRowIds[index] = id.asInt();
        } else {
            // The map is not cleared between fills, so an id left at this index by an earlier fill
            // has to go, or the row would claim with another row's id.
            m_singleRowIds.erase(index);
        }
    }
    // Only the rows in view are made, however many tiers the record holds.
    if (OnDemandList* shown = OnDemandList::attachTo(m_singleList)) {
        shown->show(static_cast<int>(m_singleRows.getSize()), [this](int row) { return makeSingleRow(row); });
    }
    showWindow(pathNode(kWindowLabels[kSingleTab]), playerRecord().deposit);
}

TDNode* RechargeActivityLayer::makeSingleRow(int index)
{
    TDNode* row = loadTdbiNode(kSingleRowLayout, this,
                               tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (row == nullptr) {
        return nullptr;
    }
    // Amount and rate come from the rows listed at the last fill, while the claim count below is
    // read from the record at this moment.
    const RecordView item = RecordView(m_singleRows).at(static_cast<unsigned>(index));
    setNodeText(requiredNodeAtPath(kView, row, kSingleAmount), std::to_string(item["req_num"].asInt()));
    setNodeText(requiredNodeAtPath(kView, row, kSingleRate), std::to_string(item["rate"].asInt()) + "%");
    // Claimable as the record stands when the row comes into view.
    const auto id = m_singleRowIds.find(index);
    // A row without an id is never claimable, and the count is then not looked up. With id 7 the
    // count is read under the key "7", and 1 or more offers the claim.
    const bool claimable = id != m_singleRowIds.end() &&
                           RecordView(playerRecord().deposit)["gain_info"][std::to_string(id->second)].asInt() >= 1;
    setVisibleAtPath(row, kSingleClaimGroup, claimable);
    // The tag leads onClaimSingle back to the row's id. A row that can't be claimed hides the
    // group, so its button needs none.
    if (TDNode* button = nodeAtPath(row, {0, 4, 0}); claimable && button != nullptr) {
        button->setTag(index);
    }
    return row;
}

void RechargeActivityLayer::onClaimSingle(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    // The button sits in a row of this list, so the list exists by the time a tap arrives. A touch
    // that scrolled it claims nothing.
    if (button == nullptr || m_singleList->hasMoved()) {
        return;
    }
    const auto id = m_singleRowIds.find(button->getTag());
    if (id == m_singleRowIds.end()) {
        return;
    }
    // Noted right before sending, as the reply's tip shows the difference: 100 now and 160 at the
    // reply gives 60.
    m_cashBeforeClaim = playerRecord().cash;
    JsonCore::Array params;
    // The id comes first and the row's index second; onSingleClaimed reads both back from the
    // request by position. Row 2 with id 7 sends 7, 2.
    params.pushBack(JsonCore::Value(id->second));
    params.pushBack(JsonCore::Value(id->first));
    sendRequest("roperator.deposit", params, &RechargeActivityLayer::onSingleClaimed);
}

void RechargeActivityLayer::onSingleClaimed(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<RechargeActivityLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    recharge_header::refresh(this);
    showTip(lookUpText("@pop_lootcash", {std::to_string(playerRecord().cash - m_cashBeforeClaim)}));
    const RecordView params(response->getRequest()->getParams());
    // The tip needs nothing from the request, but finding the row takes both the id and the index.
    if (params.size() < 2) {
        return;
    }
    // A row the server still counts claims for stays claimable.
    const int left = RecordView(playerRecord().deposit)["gain_info"][params.at(0).asText()].asInt();
    if (left <= 0 && m_singleList != nullptr) {
        // Hides the claim group in place rather than refilling the list. The row is looked up by
        // its index as tag, and may not be there if it is out of view.
        setVisibleAtPath(m_singleList->getContainer()->getChildByTag(params.at(1).asInt()), kSingleClaimGroup, false);
    }
}

// ---- accumulated recharge and spending ----

void RechargeActivityLayer::fillLevelTab(const LevelTab& tab)
{
    HGHList* list = listOf(tab.tab);
    if (list == nullptr) {
        return;
    }
    const JsonCore::Object& activity = playerRecord().*tab.activity;
    std::vector<AccumulatedLevel>& levels = m_levels[tab.tab];
    // Replaces the levels as a whole, so states set by markLevelClaimed give way to what the
    // record now says, and pointers got from levelAt before this are no longer valid.
    levels = accumulatedLevelsOf(activity);
    // Only the rows in view are made, however many levels the record holds.
    if (OnDemandList* shown = OnDemandList::attachTo(list)) {
        // The row maker runs long after this call has returned, so it keeps the address of the tab
        // entry. That holds because the callers pass the two static entries; a local LevelTab
        // would be gone by then.
        const LevelTab* shownTab = &tab;
        shown->show(static_cast<int>(levels.size()), [this, shownTab](int index) {
            // Read again for each row, so a row scrolled into view later shows the progress of
            // that time, not of the fill.
            const JsonCore::Object& now = playerRecord().*shownTab->activity;
            return makeLevelRow(*shownTab, index,
                                accumulatedProgressText(now, shownTab->progressKey, shownTab->allReachedKey),
                                RecordView(now)["now_level"].asInt());
        });
    }
    showWindow(pathNode(tab.windowLabel), activity);
}

TDNode* RechargeActivityLayer::makeLevelRow(const LevelTab& tab, int index, const std::string& progress, int reached)
{
    TDNode* row =
        loadTdbiNode(tab.rowLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (row == nullptr) {
        return nullptr;
    }
    // The index needs no check, as the row count given to the list is the size of this same
    // vector. The level's key, not the index, finds its entry in the record.
    const AccumulatedLevel& level = m_levels[tab.tab][static_cast<std::size_t>(index)];
    const RecordView item = RecordView(playerRecord().*tab.activity)["item_list"][level.key];
    const JsonCore::Array& awards = item["award_list"].asArray();
    for (int k = 0; k < kLevelShownAwards; ++k) {
        // The cells are tagged from 1, the awards counted from 0. With two awards, k = 2 is past
        // the end, so cell 3 is hidden and skipped.
        TDNode* cell = requiredNodeAtPath(kView, row, {0, kAwardGroup, k + 1});
        const bool shown = static_cast<unsigned>(k) < awards.getSize();
        setNodeVisible(cell, shown);
        if (!shown || cell == nullptr) {
            continue;
        }
        fillAwardCell(kView, cell, awards[static_cast<unsigned>(k)], award_cell_styles::kRechargeActivity);
        setVisibleAtPath(cell, {0, 2}, true);
        if (TDNode* button = nodeAtPath(cell, {0, 2, 0})) {
            // The tag is the award's place in the list; the button is handed to openAwardDetail
            // together with the whole list, so it has to say which award was tapped.
            button->setTag(k);
        }
    }
    setNodeText(requiredNodeAtPath(kView, row, kLevelKey), level.key);
    // Below 0 there is no progress to tell, and the label keeps the layout's text; showProgress
    // stays silent in the same case.
    if (reached >= 0) {
        setNodeText(requiredNodeAtPath(kView, row, kLevelProgress), progress);
    }
    setNodeText(requiredNodeAtPath(kView, row, kLevelAmount), std::to_string(item["req_num"].asInt()));

    // A claimed level counts as reached, so it shows the claim group too, and the claimed look is
    // laid over it further down.
    const bool isReached = level.state != LevelState::NotReached;
    setVisibleAtPath(row, kLevelClaimGroup, isReached);
    setVisibleAtPath(row, kNotReachedGroup, !isReached);
    // Exactly one of the two buttons is shown and tagged. The lookup by the layout's tag 0 must
    // come before the retagging, after which that path fails for every row but the first.
    TDNode* button = requiredNodeAtPath(kView, row, isReached ? kLevelClaimButton : kNotReachedButton);
    if (button != nullptr) {
        button->setTag(index);
    }
    row->setTag(index);
    if (level.state == LevelState::Claimed) {
        // Must come after both tags are set, since showClaimedLook reaches the button through the
        // row's tag.
        showClaimedLook(row);
    }
    return row;
}

// Null for a tab not filled yet, for the single-recharge tab, which has no levels, and for an
// index out of range. The pointer leads into the vector and is good until the tab's next fill.
const AccumulatedLevel* RechargeActivityLayer::levelAt(int tab, int index) const
{
    const auto levels = m_levels.find(tab);
    if (levels == m_levels.end() || index < 0 || static_cast<std::size_t>(index) >= levels->second.size()) {
        return nullptr;
    }
    return &levels->second[static_cast<std::size_t>(index)];
}

void RechargeActivityLayer::onClaimRecharge(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    claimLevel(kRechargeLevels, sender);
}

void RechargeActivityLayer::onClaimConsume(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    claimLevel(kConsumeLevels, sender);
}

void RechargeActivityLayer::claimLevel(const LevelTab& tab, tide::TDObject* sender)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    const AccumulatedLevel* level = button != nullptr ? levelAt(tab.tab, button->getTag()) : nullptr;
    // A level that was found proves the list exists, because fillLevelTab lists levels only after
    // it has found the list. So the list needs no null check of its own.
    if (level == nullptr || listOf(tab.tab)->hasMoved()) {
        return;
    }
    const RecordView item = RecordView(playerRecord().*tab.activity)["item_list"][level->key];
    // When the awards don't fit, nothing is sent and the level stays claimable for a later try.
    if (!awardsFitBags(item["award_list"].asArray(), this)) {
        return;
    }
    JsonCore::Array params;
    // Sends the level's number rather than its row, and rowOfRequest turns it back into a row when
    // the answer comes.
    params.pushBack(JsonCore::Value(level->level));
    sendRequest(
        tab.claimRequest, params,
        tab.tab == kRechargeTab ? &RechargeActivityLayer::onRechargeClaimed : &RechargeActivityLayer::onConsumeClaimed);
}

void RechargeActivityLayer::onRechargeClaimed(GameServiceResponse* response)
{
    // An answer of 4 on this tab is silent.
    static const auto replies = ReplyTable<RechargeActivityLayer>()
                                    .handle(3, &RechargeActivityLayer::onLevelAlreadyClaimed)
                                    .tip(1, "@carnival_over")
                                    .handle(4, &RechargeActivityLayer::keepQuiet);
    if (replies.accept(response, this)) {
        showLevelAwards(kRechargeLevels, response);
    }
}

void RechargeActivityLayer::onConsumeClaimed(GameServiceResponse* response)
{
    // Differs from the recharge table in having no entry for 4.
    static const auto replies = ReplyTable<RechargeActivityLayer>()
                                    .handle(3, &RechargeActivityLayer::onLevelAlreadyClaimed)
                                    .tip(1, "@carnival_over");
    if (replies.accept(response, this)) {
        showLevelAwards(kConsumeLevels, response);
    }
}

void RechargeActivityLayer::showLevelAwards(const LevelTab& tab, GameServiceResponse* response)
{
    const AccumulatedLevel* level = levelAt(tab.tab, rowOfRequest(tab.tab, response));
    if (level == nullptr) {
        return;
    }
    // The awards shown are those the record lists for the level, all of them and not just the
    // three in the row.
    showAwardsTip(RecordView(playerRecord().*tab.activity)["item_list"][level->key]["award_list"].asArray(), 0);
    markLevelClaimed(tab, response);
    recharge_header::refresh(this);
}

void RechargeActivityLayer::onLevelAlreadyClaimed(const RefusedReply& reply)
{
    const std::string name = reply.response->getRequest()->getName();
    // Both tabs share this handler, and the refusal does not name its tab, so the request's name
    // decides: "roperator.recharge" picks the recharge tab, any other name the consumption tab.
    markLevelClaimed(name == kRechargeLevels.claimRequest ? kRechargeLevels : kConsumeLevels, reply.response);
}

void RechargeActivityLayer::keepQuiet(const RefusedReply& /*reply*/) {}

void RechargeActivityLayer::markLevelClaimed(const LevelTab& tab, GameServiceResponse* response)
{
    const int row = rowOfRequest(tab.tab, response);
    HGHList* list = listOf(tab.tab);
    // A level no longer listed, or a request without parameters, changes nothing. The check also
    // keeps -1 from being used as an index below.
    if (row < 0) {
        return;
    }
    // A row made again later (scrolled out of view and back) keeps the look.
    m_levels[tab.tab][static_cast<std::size_t>(row)].state = LevelState::Claimed;
    if (list != nullptr) {
        showClaimedLook(list->getContainer()->getChildByTag(row));
    }
}

// Searches by level number because the tab may have been refilled since the claim was sent. With
// levels 1, 2 and 5 listed, a request for 5 gives row 2; a number not listed gives -1.
int RechargeActivityLayer::rowOfRequest(int tab, GameServiceResponse* response) const
{
    const RecordView params(response->getRequest()->getParams());
    if (params.size() == 0) {
        return -1;
    }
    const int asked = params.at(0).asInt();
    const auto levels = m_levels.find(tab);
    if (levels != m_levels.end()) {
        for (std::size_t i = 0; i < levels->second.size(); ++i) {
            if (levels->second[i].level == asked) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

void RechargeActivityLayer::onRechargeProgress(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    showProgress(kRechargeLevels);
}

void RechargeActivityLayer::onConsumeProgress(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    showProgress(kConsumeLevels);
}

void RechargeActivityLayer::showProgress(const LevelTab& tab)
{
    const JsonCore::Object& activity = playerRecord().*tab.activity;
    // The tap comes from a row of this list, so the list is there.
    if (listOf(tab.tab)->hasMoved() || RecordView(activity)["now_level"].asInt() < 0) {
        return;
    }
    showTip(accumulatedProgressText(activity, tab.progressKey, tab.allReachedKey));
}

void RechargeActivityLayer::onViewAward(tide::TDObject* sender)
{
    const int tab = m_tabs != nullptr ? m_tabs->current() : -1;
    HGHList* list = listOf(tab);
    // The button's own tag is the award's place, so the level has to come from the row's tag, six
    // parents up. A sender that is no node leads to a null row and ends below.
    TDNode* row = ancestorOf(dynamic_cast<TDNode*>(sender), kLevelOfAwardButton);
    const AccumulatedLevel* level = row != nullptr ? levelAt(tab, row->getTag()) : nullptr;
    if (level == nullptr || list == nullptr || list->hasMoved()) {
        return;
    }
    // The single-recharge tab can't get here, since levelAt has already given null for it; what is
    // not recharge is therefore consumption.
    const LevelTab& levels = tab == kRechargeTab ? kRechargeLevels : kConsumeLevels;
    openAwardDetail(kView, this, sender,
                    RecordView(playerRecord().*levels.activity)["item_list"][level->key]["award_list"].asArray());
}

// ---- the header's buttons ----

void RechargeActivityLayer::onShowVip(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    recharge_header::openVipScreenOver(this);
}

void RechargeActivityLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

REGISTER_SCREEN(RechargeActivityLayer, nullptr);
