/*
 * Fills the VIP screen's header from the player record and the VIP table, then builds a horizontal
 * strip of pages whose index is the VIP level. Buttons inside the pages share one handler per
 * kind, so a handler finds its level and award through node tags. Buying sends the level to the
 * server and keeps it in m_buyLevel, which the reply handler uses to redraw that page. The player
 * record is the shared state: cash, level and bought packs are read from it afresh at each use.
 */
#include "screens/inventory/VipLayer.h"

#include <cstdlib>
#include <string>

#include "base/TDLog.h"
#include "data/ConfigTable.h"
#include "data/VipTables.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/platform/device/DeviceModule.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "foundation/TextLookup.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/AwardCells.h"
#include "shell/views/LongPressPopLayer.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

// Serves as the step between pages as well as a width: the strip's starting offset is this times
// the level, so it has to match the real width of a page.
constexpr float kPageWidth = 960;
// The value in the player's vipBag that marks a level's pack as bought; any other value leaves the
// pack on offer.
constexpr int kBoughtState = 4;
constexpr char kPrivilegeMark[] = "res/tdb/tdbResources/25_vip/25_viptubiao.png";
// The header nodes under the screen's panel that the VIP switch shows or hides: named paths of
// the table.
constexpr const char* kSwitchedHeaderNodes[] = {"VipCaption",        "HeaderBack",      "ToNextLevelGroup",
                                                "RechargedCaption",  "ToNextLevelNote", "VipLevelGroup",
                                                "NextVipLevelGroup", "ProgressGroup",   "RechargedGroup"};

// Paths under the page.
namespace page {
constexpr std::initializer_list<int> kExp = {0, 1, 0};
constexpr std::initializer_list<int> kShowCost = {0, 1, 1};
constexpr std::initializer_list<int> kPrice = {0, 1, 2};
constexpr std::initializer_list<int> kVipLevel = {0, 2, 0};
constexpr std::initializer_list<int> kLevelAgain = {0, 3, 0};
constexpr std::initializer_list<int> kVipBuyButton = {0, 4, 0};
constexpr std::initializer_list<int> kBuyMark = {0, 4, 2};
}  // namespace page

int levelCount()
{
    return static_cast<int>(VipTable.getSize());
}

RecordView levelRow(int level)
{
    // A negative level, such as the -1 of ancestorTag, becomes the table's size, one past the last
    // row, instead of wrapping to a huge index. Callers tell a missing row by testing it for null.
    return RecordView(VipTable).at(static_cast<unsigned>(level < 0 ? VipTable.getSize() : level));
}

bool packBought(int level)
{
    return RecordView(playerRecord().vipBag)[std::to_string(level)].asInt() == kBoughtState;
}

// The tag of the node's n-th ancestor, or -1.
int ancestorTag(TDNode* node, int generations)
{
    // Stops early when the parents run out, so a node with too few ancestors gives -1. Both
    // handlers climb 3: from a buy button at {0, 4, 0} that reaches the page, from an award button
    // at {0, 2, 0} its cell.
    for (int i = 0; i < generations && node != nullptr; ++i) {
        node = node->getParent();
    }
    return node != nullptr ? node->getTag() : -1;
}

}  // namespace

void VipLayer::bindings(Bindings<VipLayer>& b)
{
    b.member("CloseButton", &VipLayer::m_closeButton);
    // The header under the panel 0: the VIP switch shows or hides all but the cash 21.
    b.path("HeaderBack", {0, 0});
    b.path("VipCaption", {0, 20});
    b.path("VipLevelGroup", {0, 4});
    b.path("ToNextLevelGroup", {0, 2});
    b.path("ToNextLevelNote", {0, 23});
    b.path("NextVipLevelGroup", {0, 5});
    b.path("ProgressGroup", {0, 3});
    b.path("RechargedGroup", {0, 6});
    b.path("RechargedCaption", {0, 22});
    b.path("CashGroup", {0, 21});
    b.path("ToNextLevelLabel", {0, 2, 1});
    b.path("ProgressBack", {0, 3, 0});
    b.path("ProgressBar", {0, 3, 1});
    b.path("VipLevelLabel", {0, 4, 0});
    b.path("NextVipLevelLabel", {0, 5, 0});
    b.path("RechargedLabel", {0, 6, 0});
    b.path("NextLevelTotalLabel", {0, 6, 2});
    b.path("CashLabel", {0, 21, 0});
    b.control("CloseBtn", &VipLayer::onClose);
    // These two buttons sit in the pages, not in the screen's own layout, so each has one copy per
    // page or cell and its handler must work out the level from the sender.
    b.cellControl("BuyCashBtn", &VipLayer::onBuyGiftPack);
    b.cellMenu("ViewItemBtn", &VipLayer::onViewAward);
}

void VipLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    const PlayerRecord& player = playerRecord();
    const int vip = player.vip;
    const int total = player.rechargeCash;
    // Levels run from 0 to levelCount() - 1. At the last one there is no next row to read, so next
    // stays 0 and the labels below show 0 to go and the player's own level again.
    const bool hasNext = vip + 1 < levelCount();
    const int next = hasNext ? std::atoi(levelRow(vip + 1)["exp"].asText().c_str()) : 0;
    setNodeText(pathNode("ToNextLevelLabel"), std::to_string(hasNext ? next - total : 0));

    TDNode* barBack = pathNode("ProgressBack");
    auto* bar = pathNode<tide::TDSprite>("ProgressBar");
    if (barBack != nullptr && bar != nullptr) {
        const tide::TDSize size = barBack->getContentSize();
        // The bar is cropped, not scaled, so its picture keeps its proportions: 300 of 1000 on a
        // back 500 wide shows 150. The test on next also avoids dividing by zero at the last
        // level, where the bar is full.
        const float width = next >= 1 ? size.width * static_cast<float>(total) / static_cast<float>(next) : size.width;
        bar->setTextureRect(tide::TDRect(0, 0, width, size.height));
    }
    setNodeText(pathNode("RechargedLabel"), std::to_string(total));
    setNodeText(pathNode("NextLevelTotalLabel"), std::to_string(next));
    setNodeText(pathNode("VipLevelLabel"), std::to_string(vip));
    setNodeText(pathNode("NextVipLevelLabel"), std::to_string(hasNext ? vip + 1 : vip));

    buildPageList();
    updateCashLabel();
    // Any value but "1" hides the header. Its texts are filled in either case.
    const bool headerShown = RecordView(ConfigTable)["vip_switch"].asText() == "1";
    for (const char* node : kSwitchedHeaderNodes) {
        setNodeVisible(pathNode(node), headerShown);
    }
}

void VipLayer::updateCashLabel()
{
    setNodeText(pathNode("CashLabel"), std::to_string(playerRecord().cash));
}

// Counts by the builder's next index, so it grows while the pages are still being made and is 0
// before the builder exists.
int VipLayer::pagesBuilt() const
{
    return m_pages != nullptr ? m_pages->nextIndex() : 0;
}

TDNode* VipLayer::pageOf(int level) const
{
    return m_pageList != nullptr ? m_pageList->getContainer()->getChildByTag(level) : nullptr;
}

// The strip is moved before it has any page: at level 3 its container goes to x = -2880. That
// lands on the right page because pages are added in level order with no spacing between them. If
// the list cannot be made, the builder is not started and m_pages stays null.
void VipLayer::buildPageList()
{
    m_pageList = HGHList::create();
    if (m_pageList == nullptr) {
        tide::logMessage("%s: the page list cannot be made", kView);
        return;
    }
    // One point short of the pages: the next level's page begins at the list's right edge, and
    // a strip counts an item there as inside, shown and tappable off screen.
    m_pageList->setContentSize(tide::TDSize(kPageWidth - 1, 480));
    m_pageList->setPosition(tide::TDPoint(0, 0));
    m_pageList->setAnchorPoint(tide::TDPoint(0, 0));
    m_pageList->setClipEnabled(true);
    m_pageList->setItemSpacing(0);
    addChild(m_pageList);
    // The page of the player's own level comes into view first.
    m_pageList->getContainer()->setPosition(tide::TDPoint(-kPageWidth * playerRecord().vip, 150));

    // The first function makes the page and the second puts it in the strip. Both use this layer's
    // members, so m_pageList has to be set before the builder starts.
    m_pages = IncrementalBuilder::attach(
        this, [this](int level) { return buildPage(level); },
        [this](TDNode* page, int level) { m_pageList->addItem(page); }, BuildPace{1, 0.0f, true});
    if (m_pages != nullptr) {
        m_pages->start(levelCount());
    }
}

TDNode* VipLayer::buildPage(int level)
{
    TDNode* built =
        loadTdbiNode(kPageLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (built == nullptr) {
        return nullptr;
    }
    const RecordView row = levelRow(level);
    setNodeText(nodeAtPath(built, page::kExp), row["exp"].asText());
    setNodeText(nodeAtPath(built, page::kShowCost), row["show_cost"].asText());
    TDNode* price = nodeAtPath(built, page::kPrice);
    setNodeText(price, row["cost"]["num"].asText());
    markCurrency(price, row["cost"]["type"].asText());
    // Going through a number normalizes the text: "05" shows as "5", and text that doesn't start
    // with a number shows as "0".
    const std::string number = std::to_string(std::atoi(row["lvnumber"].asText().c_str()));
    setNodeText(nodeAtPath(built, page::kVipLevel), number);
    setNodeText(nodeAtPath(built, page::kLevelAgain), number);
    buildPrivilegeList(built, row["fun_key"].asArray());

    // Covers packs bought before the screen was opened; refreshBoughtPage does the same for one
    // bought while it is open.
    if (packBought(level)) {
        showPackBought(built);
    }

    const AwardCellStyle style = award_cell_styles::kFirstRecharge;
    // The cells start hidden and the loop below shows the ones it fills, so a level with two
    // awards leaves cells 3 and 4 out of sight.
    for (int k = 1; k <= kAwardCells; ++k) {
        setVisibleAtPath(built, {k}, false);
    }
    const RecordView awards = row["awards"];
    // Four cells: the awards past them have no place.
    for (unsigned k = 1; k <= awards.size() && k <= static_cast<unsigned>(kAwardCells); ++k) {
        TDNode* cell = nodeAtPath(built, {static_cast<int>(k)});
        if (cell == nullptr) {
            continue;
        }
        cell->setVisible(true);
        // Cells count from 1 and the awards array from 0, hence k - 1.
        fillAwardCell(kView, cell, row["awards"].asArray()[k - 1], style);
        if (TDNode* button = nodeAtPath(cell, {0, 2, 0})) {
            // The button carries the level and its cell the award number; onViewAward needs both
            // to find the award again.
            button->setTag(level);
        }
    }
    return built;
}

// Adds one row per privilege key: the key picks a VipFunTable row, and that row's "desc" is the
// text id to look up. A row still gets its text when the mark's picture cannot be made, and the
// page simply goes without the list if the list cannot be made.
void VipLayer::buildPrivilegeList(TDNode* page, const JsonCore::Array& keys)
{
    HGVList* list = HGVList::create();
    if (list == nullptr) {
        return;
    }
    list->setContentSize(tide::TDSize(kPageWidth, 300));
    list->setItemSpacing(10);
    list->setPosition(tide::TDPoint(122, 100));
    list->setClipEnabled(true);
    list->setScrollBar(nullptr);
    page->addChild(list);
    for (unsigned i = 0; i < keys.getSize(); ++i) {
        TDNode* row = TDNode::create();
        row->setPosition(tide::TDPoint(0, 0));
        row->setAnchorPoint(tide::TDPoint(0, 0));
        row->setContentSize(tide::TDSize(400, 40));
        if (tide::TDSprite* mark = tide::TDSprite::createWithFile(kPrivilegeMark)) {
            mark->setAnchorPoint(tide::TDPoint(0, 0.5f));
            mark->setPosition(tide::TDPoint(0, 22));
            row->addChild(mark);
        }
        const std::string text = lookUpText(RecordView(VipFunTable)[RecordView(keys[i]).asText()]["desc"].asText());
        if (TDNode* label =
                tide::TDLabelTTF::createWithDimensions(text.c_str(), "DejaVu Sans", 22, tide::TDSize(400, 0), 0, 1)) {
            label->setAnchorPoint(tide::TDPoint(0, 0.5f));
            label->setPosition(tide::TDPoint(30, 22));
            row->addChild(label);
        }
        list->addItem(row);
    }
}

// Works one way: nothing in this class enables the button or shows the mark again, so call it just
// for a level whose pack is bought.
void VipLayer::showPackBought(TDNode* built)
{
    if (auto* button = nodeAtPath<tide::extension::TDControlButton>(built, page::kVipBuyButton)) {
        button->setEnabled(false);
    }
    setVisibleAtPath(built, page::kBuyMark, false);
}

void VipLayer::onViewAward(tide::TDObject* sender)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    // A press that ends a drag of the strip is ignored, so swiping between pages doesn't open
    // award details.
    if (button == nullptr || (m_pageList != nullptr && m_pageList->hasMoved())) {
        return;
    }
    const int level = button->getTag();
    const int k = ancestorTag(button, 3);
    const RecordView award = levelRow(level)["awards"].at(static_cast<unsigned>(k - 1));
    // A valid k is 1 or more and maps to award k - 1. A cell that was not found gives -1 and ends
    // here too.
    if (k < 1 || award.isNull()) {
        tide::logMessage("%s: no award %d at level %d", kView, k, level);
        return;
    }
    LongPressPopLayer* popup = LongPressPopLayer::show(this);
    if (popup == nullptr) {
        return;
    }
    popup->placeBeside(button, 0);
    popup->showAwardDetail(levelRow(level)["awards"].asArray()[static_cast<unsigned>(k - 1)]);
}

void VipLayer::onBuyGiftPack(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    if (button == nullptr) {
        return;
    }
    // Kept in a member because the reply handler takes the level from here, not from the response.
    // A button without enough ancestors gives -1, for which levelRow has no row.
    m_buyLevel = ancestorTag(button, 3);
    const RecordView row = levelRow(m_buyLevel);
    // These checks end the tap without a message. The player's level must be at least the pack's:
    // at level 3 the packs of levels 0 to 3 pass.
    if (row.isNull() || playerRecord().vip < m_buyLevel) {
        return;
    }
    const int price = std::atoi(row["cost"]["num"].asText().c_str());
    if (playerRecord().cash < price) {
        return;
    }
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(m_buyLevel));
    sendRequest("ract.buy_vip_bag", params, &VipLayer::onBuyGiftPackReply);
}

// Codes 1 and 4 have tips of their own. A reply that is not accepted leaves the cash label and the
// page as they were. The refresh reads the player record, so the record must already hold the
// purchase when this runs.
void VipLayer::onBuyGiftPackReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<VipLayer>().tip(1, "@arena_no_lv").tip(4, "@no_resource_17");
    if (!replies.accept(response, this)) {
        return;
    }
    showTip(lookUpText("@action_5_pop_award_desc"));
    updateCashLabel();
    refreshBoughtPage();
}

void VipLayer::refreshBoughtPage()
{
    TDNode* built = pageOf(m_buyLevel);
    // The page is marked from the player record, not from the fact that a reply came. The purchase
    // is reported below even when there is no page to mark.
    if (built != nullptr && packBought(m_buyLevel)) {
        showPackBought(built);
    }
    const RecordView cost = levelRow(m_buyLevel)["cost"];
    // For level 3 the item is reported as "vip_bag_3", one piece, with the table's price and
    // currency.
    DeviceModule::sharedDeviceModule()->trackItemPurchase("vip_bag_" + std::to_string(m_buyLevel), "bag", 1,
                                                          std::atoi(cost["num"].asText().c_str()),
                                                          cost["type"].asText());
}

void VipLayer::onClose(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    // A screen under it (a recharge activity) refreshes when it is uncovered.
    closeNow();
}

REGISTER_SCREEN(VipLayer, nullptr);
