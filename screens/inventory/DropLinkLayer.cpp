/*
 * Lists the places where one item can be had and takes the player to the one tapped. refreshLinks
 * reads the item's row in DroplinksTable, fills the visible rows and records in links, under each
 * mission row's tag, where it leads. A tap passes through onChapterLink, which keeps the row's tag
 * in selectedRow, to followSelectedLink, which looks that tag up again. Row 1 is the shop or the
 * first mission depending on shop_sale, so filling and following must apply the same test.
 */
#include "screens/inventory/DropLinkLayer.h"

#include <string>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/ChapterTables.h"
#include "data/ItemTables.h"
#include "data/StarPowerTables.h"
#include "engine/core/TDWeakRef.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "screens/inventory/ShoppeBGLayer.h"
#include "shell/kit/LinkDataManager.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/AwardCells.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"

using tide::TDNode;

namespace {

// The shop_sale value of an item the shop does not sell; other values are the player level from
// which the shop can be opened.
constexpr int kNoShopSale = -1;
constexpr int kLinkValue = 2;
const tide::tdColor3B kLocked{255, 0, 0};
const tide::tdColor3B kOpen{0, 0, 0};

// Under a link row: its text and lock mark (its button is tagged 1).
constexpr int kRowLabel = 2;
constexpr int kRowLock = 3;

}  // namespace

void DropLinkLayer::bindings(Bindings<DropLinkLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("LinkListNode", &DropLinkLayer::m_linkListNode);
    b.member("NoLinkNode", &DropLinkLayer::m_noLinkNode);
    b.member("ItemResNode", &DropLinkLayer::m_itemResNode);
    b.member("CloseBtn", &DropLinkLayer::m_closeButton);
    b.member("GotoShopBtn", &DropLinkLayer::m_gotoShopButton);
    b.control("CloseBtn", &DropLinkLayer::onClose);
    b.control("ChapterLinkBtn", &DropLinkLayer::onChapterLink);
    b.control("GotoShopBtn", &DropLinkLayer::onGotoShop);
    b.observe("player_chapter_mission_change", &DropLinkLayer::refreshLinks);
}

void DropLinkLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    itemKey = args().itemKey;
}

void DropLinkLayer::onEnterTransitionDidFinish()
{
    GameLayer::onEnterTransitionDidFinish();
    showItem();
    refreshLinks();
}

bool DropLinkLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    return true;
}

void DropLinkLayer::showItem()
{
    TDNode* cell = nodeAtPath(m_itemResNode, {1});
    if (cell == nullptr) {
        return;
    }
    // An item first; a key that is no item may be a card.
    JsonCore::Value award;
    // The item table wins when a key is in both tables, and a key found in neither is also treated
    // as an item; "card" needs a key that only CardTable knows.
    const bool isItem = ItemTable.find(itemKey) != ItemTable.getEnd();
    award["type"] = JsonCore::Value(isItem || CardTable.find(itemKey) == nullptr ? "item" : "card");
    award["key"] = JsonCore::Value(itemKey);
    const AwardLook look = awardLookOf(kView, award);
    showAwardLook(kView, nodeAtPath(cell, {0, 1}), look, AwardFallback::CardNothing);
    setVisibleAtPath(cell, {0, 0, 1}, false);
    // The item is missing: no count.
    setVisibleAtPath(cell, {0, 0, 0}, false);
    setNodeText(nodeAtPath(m_itemResNode, {2}), look.nameKey.empty() ? std::string() : lookUpText(look.nameKey));
}

// Without drops the other panel is shown, even when the shop sells the item; showNoLinks then
// offers the shop there. Otherwise the rows and links are built from scratch, so it can run again
// on each chapter or mission change.
void DropLinkLayer::refreshLinks(tide::TDObject* object)
{
    const RecordView row = RecordView(DroplinksTable)[itemKey];
    const RecordView drops = row["drop_list"];
    if (row.isNull() || drops.size() == 0) {
        setNodeVisible(m_noLinkNode, true);
        setNodeVisible(m_linkListNode, false);
        showNoLinks();
        return;
    }
    setNodeVisible(m_noLinkNode, false);
    setNodeVisible(m_linkListNode, true);
    // Hides every row first, so that a row not filled this time does not keep showing.
    for (int r = 1; r <= kRows; ++r) {
        setVisibleAtPath(m_linkListNode, {r}, false);
    }
    links.clear();

    const PlayerRecord& player = playerRecord();
    // The row the first drop goes to. With a shop row it becomes 2, leaving rows 2 to 5: of six
    // drops four are shown, against five without the shop.
    int first = 1;
    const int shopSale = row["shop_sale"].asInt();
    if (shopSale != kNoShopSale) {
        setVisibleAtPath(m_linkListNode, {1}, true);
        TDNode* label = nodeAtPath(m_linkListNode, {1, kRowLabel});
        setNodeText(label, lookUpText("@shop_go"));
        // Too low a level shows only in the text colour; the lock mark of the shop row stays
        // hidden either way.
        setNodeColor(label, player.level < shopSale ? kLocked : kOpen);
        setVisibleAtPath(m_linkListNode, {1, kRowLock}, false);
        first = 2;
    }
    // Rows past the fifth have no place: the drops beyond them are not shown.
    for (unsigned i = 0; i < drops.size() && first + static_cast<int>(i) <= kRows; ++i) {
        const int r = first + static_cast<int>(i);
        const RecordView drop = drops.at(i);
        const std::string chapter = drop["chapter"].asText();
        const std::string mission = drop["mission"].asText();
        // Chapter "3" gives "chapter_3", the key used in both the mission table and the player's
        // record.
        const std::string chapterKey = "chapter_" + chapter;
        // A chapter without a mission table shows its number alone.
        const std::string index = RecordView(ChapterMissionTable)[chapterKey][mission]["index"].asText();
        setVisibleAtPath(m_linkListNode, {r}, true);
        setNodeText(nodeAtPath(m_linkListNode, {r, kRowLabel}),
                    lookUpText("@chapter_index", {chapter}) + " " + lookUpText("@mission_index", {index}));
        // Asked of the record without adding to it: a mission not reached stays locked.
        const bool open = !RecordView(player.chapters)[chapterKey]["missions"][mission].isNull();
        setVisibleAtPath(m_linkListNode, {r, kRowLock}, !open);
        JsonCore::Value link;
        link["chapter_key"] = JsonCore::Value(chapterKey);
        link["mission_key"] = JsonCore::Value(mission);
        link["open_status"] = JsonCore::Value(open ? 1 : 0);
        // Keyed by row tag, not by drop number: with a shop row the first drop is stored under
        // "2", and "1" has no entry.
        links[std::to_string(r)] = link;
    }
}

// Starts with all three parts hidden and shows 0 and 2 again only if the shop sells the item; part
// 1 stays hidden in both cases.
void DropLinkLayer::showNoLinks()
{
    for (int tag : {1, 0, 2}) {
        setVisibleAtPath(m_noLinkNode, {1, tag}, false);
    }
    const RecordView row = RecordView(DroplinksTable)[itemKey];
    if (!row.isNull() && row["shop_sale"].asInt() != kNoShopSale) {
        setVisibleAtPath(m_noLinkNode, {1, 0}, true);
        setVisibleAtPath(m_noLinkNode, {1, 2}, true);
    }
}

void DropLinkLayer::onClose(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    closeNow();
}

void DropLinkLayer::onGotoShop(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    openShop();
}

// Serves both the shop button and the shop row. Below the required level it shows a tip naming
// that level, and the popup stays open.
void DropLinkLayer::openShop()
{
    const RecordView row = RecordView(DroplinksTable)[itemKey];
    if (row.isNull()) {
        return;
    }
    const int shopSale = row["shop_sale"].asInt();
    if (playerRecord().level < shopSale) {
        showTip(lookUpText("@shop_go_information", {std::to_string(shopSale)}));
        return;
    }
    // The shop is opened on this popup's parent, not on the popup, so that it does not go away
    // when closeNow removes the popup.
    TDNode* parent = getParent();
    if (parent == nullptr) {
        return;
    }
    openScreen<ShoppeBGLayer>(parent);
    closeNow();
}

void DropLinkLayer::onChapterLink(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    if (button == nullptr || button->getParent() == nullptr) {
        return;
    }
    // The tag sits on the row, the button's parent. It is stored because the link may be followed
    // only later, after a guide.
    selectedRow = button->getParent()->getTag();
    // The popup may be gone by the time the callback runs; the weak reference then gives null and
    // nothing happens.
    const tide::TDWeakRef self(this);
    runAfterGuide(GuideKind::kCombination, [self] {
        if (auto* popup = dynamic_cast<DropLinkLayer*>(self.get())) {
            popup->followSelectedLink();
        }
    });
}

// The shop test must come before the lookup, because a shop row has no entry in links. When the
// shop does not sell the item, row 1 is an ordinary mission row and goes on to the lookup.
void DropLinkLayer::followSelectedLink()
{
    const RecordView row = RecordView(DroplinksTable)[itemKey];
    if (!row.isNull() && row["shop_sale"].asInt() != kNoShopSale && selectedRow == 1) {
        openShop();
        return;
    }
    const RecordView link = RecordView(links)[std::to_string(selectedRow)];
    if (link.isNull()) {
        return;
    }
    if (link["open_status"].asInt() == 0) {
        showTip(lookUpText("@drop_link_info_1"));
        return;
    }
    LinkDataManager* manager = LinkDataManager::sharedLinkDataManager();
    // The scene changes only if the manager accepts the target, and getLinkKey is read after the
    // target has been set.
    if (manager->setLinkTarget(link["chapter_key"].asText(), link["mission_key"].asText(), kLinkValue)) {
        runSceneSwitch(kSceneKindChapter, 0, manager->getLinkKey());
    }
}

namespace {

// The sources of a sunken key, which the demo's shop sells and its missions drop.
TDNode* openDropLinkFixture(TDNode* parent)
{
    return openScreen<DropLinkLayer>(parent, DropLinkLayer::Args{"key_sunken"});
}

}  // namespace

REGISTER_SCREEN(DropLinkLayer, openDropLinkFixture);
