/*
 * Runs the troop tab as a chain: the initial list picks a family, showTroopTree loads its layout,
 * update collects the tagged nodes after a short delay, and fillNextTreeItem fills them one by one
 * from pendingTreeItems. The first node collected becomes the selection, so the detail panel has a
 * troop before the player taps. From then on selectedTreeItem is the shared state: the values, the
 * cost and the level-up request all derive the troop's key from its tag. An accepted level-up
 * redraws from the player record and updates the tree in place.
 */
#include "screens/buildings/LabLayer.h"

#include <string>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "data/JobTables.h"
#include "data/TroopTables.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDString.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDHierarchiesAnimate.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "engine/render/TDMenuItem.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "screens/buildings/LabTroopCostCell.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/TabFrame.h"

// The lab's troop tab: the initial troops, the chosen family's tree filled a troop a frame, the
// chosen troop's values now and next, and its level-up with the cost cell.

namespace {
constexpr char kInitialTroopLayout[] = "13_yanjiusuo_bingzhong";
constexpr char kTreeLayoutPrefix[] = "08_shuzhuangtu_";
constexpr char kSourceScreen[] = "DropLinkLayer";
// Initial-troop item: the container, and in it the highlight, the figure's placeholder, the menu.
constexpr int kInitialHighlightTag = 0;
constexpr int kInitialPlaceholderTag = 1;
constexpr int kInitialMenuTag = 2;
// Tree item's container: the selection frame, the lock, the level and the picture holder.
constexpr int kTreeFrameTag = 1;
constexpr int kTreeLockTag = 2;
constexpr int kTreeLevelTag = 3;
constexpr int kTreePictureTag = 4;
// Tree items are the nodes tagged with their troop's key, all above this.
constexpr int kTroopTagFloor = 10000;
constexpr float kTreeScale = 0.9f;
constexpr float kTreeDelay = 0.1f;
const tide::TDPoint kFigureOffset(50, 10);
const tide::tdColor3B kTreeWhite{255, 255, 255};

// The container of a tree or list item: its menu's parent.
tide::TDNode* itemContainer(tide::TDNode* menuItem)
{
    // The menu item sits in a menu and the menu in the container, so two steps up are needed; a
    // missing item or parent gives null.
    tide::TDNode* menu = menuItem != nullptr ? menuItem->getParent() : nullptr;
    return menu != nullptr ? menu->getParent() : nullptr;
}

void flipSprite(tide::TDNode* node)
{
    if (auto* sprite = dynamic_cast<tide::TDSprite*>(node)) {
        // The flip is set, not toggled, so showing another picture on the same sprite keeps it
        // facing the same way.
        sprite->setFlipX(true);
    }
}
}  // namespace

void LabLayer::showTroopTab(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (m_tabs != nullptr) {
        m_tabs->choose(kTroopTab);
    }
}

void LabLayer::showTroopPage()
{
    // Built on the first visit; later visits find the lists and the selection as they were left.
    if (selectedInitialTroopItem != nullptr) {
        return;
    }
    fillInitialTroopList();
    if (initialTroopList == nullptr || !initialTroopList->hasMoved()) {
        showTroopTree();
    }
}

void LabLayer::fillInitialTroopList()
{
    if (initialTroopList == nullptr) {
        return;
    }
    initialTroopList->removeAllItems();
    tide::extension::TDNodeLoaderLibrary* library = tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
    const JsonCore::Array& keys = TroopInitialTable;
    for (unsigned i = 0; i < keys.getSize(); ++i) {
        const std::string key = RecordView(keys[i]).asText();
        tide::TDNode* item = loadTdbiNode(kInitialTroopLayout, this, library, nullptr);
        if (item == nullptr) {
            tide::logMessage("%s: initial troop %s has no item: %s did not load", kView, key.c_str(),
                             kInitialTroopLayout);
            continue;
        }
        tide::TDNode* container = item->getChildByTag(0);
        tide::TDNode* menuItem = nodeAtPath(container, {kInitialMenuTag, 0});
        // Each item is tagged with its place in the list, so a tap shows its own family even
        // when a troop before it has no row.
        if (menuItem != nullptr) {
            menuItem->setTag(static_cast<int>(i));
        }
        const TroopRow* row = TroopTable.find(key);
        if (row == nullptr) {
            tide::logMessage("%s: initial troop %s is not in the troop table", kView, key.c_str());
        } else {
            tide::TDNode* placeholder = nodeAtPath(container, {kInitialPlaceholderTag});
            // The new figure holds one reference of its own. It is handed to the autorelease pool
            // when the files load and released at once otherwise, so both branches give it up
            // exactly once.
            auto* figure = new tide::extension::TDHierarchiesSprite();
            const std::string sheet = resolveResourcePath(row->sprites, "troop_anim/");
            const std::string animation = resolveResourcePath(row->hanims, "troop_anim/");
            if (placeholder != nullptr &&
                figure->initWithFiles(sheet.c_str(), animation.c_str(), nullptr, "download/troop_anim/")) {
                figure->autorelease();
                if (auto* idle = tide::extension::TDHierarchiesAnimate::create("idle", figure->getAnimation())) {
                    figure->runAction(tide::TDRepeatForever::create(idle));
                }
                figure->setFlipX(true);
                // This cancels the director's content scale: at a factor of 2 the figure is drawn
                // at 0.5.
                figure->setScale(1.0f / tide::TDDirector::sharedDirector()->getContentScaleFactor());
                const tide::TDPoint at = placeholder->getPosition();
                // The position is read in the container's space while the figure is added to the
                // item, so the two match only as long as the container sits unscaled at the item's
                // origin.
                figure->setPosition(tide::TDPoint(at.x + kFigureOffset.x, at.y + kFigureOffset.y));
                placeholder->setVisible(false);
                placeholder->setZOrder(5);
                item->addChild(figure, 6);
            } else {
                figure->release();
                tide::logMessage("%s: troop %s has no figure (%s, %s); its placeholder stays", kView, key.c_str(),
                                 row->sprites.c_str(), row->hanims.c_str());
            }
            // The first troop that has a row and a menu item becomes the selection and keeps the
            // highlight as the layout has it; the troops after it have theirs switched off.
            if (selectedInitialTroopItem == nullptr) {
                highlightedInitialTroopItem = menuItem;
                selectedInitialTroopItem = menuItem;
            } else {
                setVisibleAtPath(container, {kInitialHighlightTag}, false);
            }
        }
        if (row == nullptr) {
            // A troop without a row is never the starting selection, so it must not look like one.
            setVisibleAtPath(container, {kInitialHighlightTag}, false);
        }
        initialTroopList->addItem(item);
    }
}

void LabLayer::onInitialTroopClicked(tide::TDObject* sender)
{
    // A touch that scrolled the list is not taken as a choice.
    if (initialTroopList != nullptr && initialTroopList->hasMoved()) {
        return;
    }
    auto* tapped = dynamic_cast<tide::TDNode*>(sender);
    if (tapped == nullptr) {
        return;
    }
    selectedInitialTroopItem = tapped;
    // Only the highlight depends on the item being a new one; tapping the highlighted troop again
    // still rebuilds its tree.
    if (tapped != highlightedInitialTroopItem) {
        setVisibleAtPath(itemContainer(highlightedInitialTroopItem), {kInitialHighlightTag}, false);
        setVisibleAtPath(itemContainer(tapped), {kInitialHighlightTag}, true);
        highlightedInitialTroopItem = tapped;
    }
    showTroopTree();
}

void LabLayer::showTroopTree()
{
    // The selection's nodes go with the tree.
    previousTreeItem = nullptr;
    selectedTreeItem = nullptr;
    if (troopTreeList == nullptr) {
        return;
    }
    troopTreeList->removeAllItems();
    if (selectedInitialTroopItem == nullptr) {
        return;
    }
    // The tag is the place in TroopInitialTable that fillInitialTroopList stored, not a troop key
    // as on the tree's items.
    const int index = selectedInitialTroopItem->getTag();
    if (index < 0 || static_cast<unsigned>(index) >= TroopInitialTable.getSize()) {
        tide::logMessage("%s: no initial troop at %d; no tree is shown", kView, index);
        return;
    }
    const std::string key = RecordView(TroopInitialTable[static_cast<unsigned>(index)]).asText();
    // The first two characters of the key name the family's layout: a key starting with "12" loads
    // "08_shuzhuangtu_12".
    const std::string layout = kTreeLayoutPrefix + key.substr(0, 2);
    tide::TDNode* tree =
        loadTdbiNode(layout.c_str(), this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (tree == nullptr) {
        tide::logMessage("%s: the tree %s of troop %s did not load", kView, layout.c_str(), key.c_str());
    } else {
        tree->setScale(kTreeScale);
        troopTreeList->addItem(tree);
    }
    // The collecting is left to update, which runs once after the delay. It is scheduled even when
    // no tree loaded; it then finds no items and the queue stays empty.
    scheduleOnce(schedule_selector(LabLayer::update), kTreeDelay);
}

void LabLayer::update(float /*dt*/)
{
    previousTreeItem = nullptr;
    selectedTreeItem = nullptr;
    // The queue has to be empty before collecting, because registerTreeItem recognises the first
    // item of a tree by a count of 1.
    pendingTreeItems->removeAllObjects();
    if (troopTreeList != nullptr) {
        collectTreeItems(troopTreeList);
    }
    // An interval of 0 calls the filler on each frame, which spreads the loading of the pictures
    // instead of stalling one frame with the whole tree.
    schedule(schedule_selector(LabLayer::fillNextTreeItem), 0.0f);
}

void LabLayer::collectTreeItems(tide::TDNode* node)
{
    // Children are visited before their parent, so deeper items enter the queue first.
    if (tide::TDArray* children = node->getChildren()) {
        for (unsigned i = 0; i < children->count(); ++i) {
            if (auto* child = dynamic_cast<tide::TDNode*>(children->objectAtIndex(i))) {
                collectTreeItems(child);
            }
        }
    }
    // The floor itself is excluded: tag 10000 is passed over and 10001 is taken as a troop. Layout
    // parts with small tags, such as the frame or the lock, are left out this way.
    if (node->getTag() <= kTroopTagFloor) {
        return;
    }
    registerTreeItem(std::to_string(node->getTag()), node);
    // A tagged node that is not a menu item is still filled, but gets no tap handler here.
    if (auto* item = dynamic_cast<tide::TDMenuItem*>(node)) {
        item->setTarget(this, menu_selector(LabLayer::onTreeTroopClicked));
    }
}

void LabLayer::registerTreeItem(const std::string& key, tide::TDNode* item)
{
    // The list's scroll position decides the filling order. Items collected as A, B, C are filled
    // in that order when the content is offset, and as C, B, A when it rests at 0, since each then
    // goes to the front.
    if (troopTreeList->getContainer()->getPositionY() != 0.0f) {
        pendingTreeItems->addObject(item);
    } else {
        pendingTreeItems->insertObject(item, 0);
    }
    // Collecting finishes before any filling starts, so the count is 1 just once per tree, for the
    // first item collected. The null sender tells onTreeTroopClicked to show the selection made
    // here instead of reading a tap.
    if (pendingTreeItems->count() == 1) {
        previousTreeItem = item;
        selectedTreeItem = item;
        onTreeTroopClicked(nullptr);
    }
    // The queue and the key string are read later by fillNextTreeItem; the click above works from
    // the tag and does not need the string yet.
    item->setUserObject(tide::TDString::create(key));
}

void LabLayer::fillNextTreeItem(float /*dt*/)
{
    if (pendingTreeItems->count() == 0) {
        // The filler stops itself once the queue is empty; update starts it again for the next
        // tree.
        unschedule(schedule_selector(LabLayer::fillNextTreeItem));
        return;
    }
    auto* item = dynamic_cast<tide::TDNode*>(pendingTreeItems->objectAtIndex(0));
    tide::TDNode* container = itemContainer(item);
    if (container == nullptr) {
        return;
    }
    // Both sources give the same key, since registerTreeItem was passed the tag as text; the tag
    // serves when no string is attached.
    auto* keyObject = dynamic_cast<tide::TDString*>(item->getUserObject());
    const std::string key = keyObject != nullptr ? keyObject->getString() : std::to_string(item->getTag());
    const TroopRow& row = LabRules::troopRowOf(key);
    setNodeText(nodeAtPath(container, {kTreeLevelTag}), std::to_string(LabRules::troopLevel(key)));
    tide::TDNode* picture = nodeAtPath(container, {kTreePictureTag, 0});
    if (!row.pic.empty() && showPictureOn(picture, resolveResourcePath(row.pic, "char/"), "")) {
        // The lock is set only together with the picture. showTroopRequirement later reads this
        // mark, so the level-up panel follows what is set here.
        setVisibleAtPath(container, {kTreeLockTag}, LabRules::troopLocked(row));
        setNodeVisible(picture, true);
        flipSprite(picture);
    }
    // The item leaves the queue after it is filled, so the next frame finds its successor at index
    // 0.
    pendingTreeItems->removeObjectAtIndex(0);
}

void LabLayer::onTreeTroopClicked(tide::TDObject* sender)
{
    // A null sender comes from registerTreeItem and skips the scroll test, keeping the selection
    // already set; a real tap replaces it.
    auto* tapped = dynamic_cast<tide::TDNode*>(sender);
    if (tapped != nullptr && troopTreeList != nullptr && troopTreeList->hasMoved()) {
        return;
    }
    // The old frame goes off before the new one goes on, so tapping the selected item again ends
    // with its frame still shown.
    if (selectedTreeItem != nullptr && previousTreeItem != nullptr) {
        setVisibleAtPath(itemContainer(previousTreeItem), {kTreeFrameTag}, false);
    }
    if (tapped != nullptr) {
        selectedTreeItem = tapped;
    }
    if (selectedTreeItem == nullptr) {
        return;
    }
    setVisibleAtPath(itemContainer(selectedTreeItem), {kTreeFrameTag}, true);
    previousTreeItem = selectedTreeItem;
    showTroopDetail(std::to_string(selectedTreeItem->getTag()));
}

std::string LabLayer::selectedTroopKey() const
{
    return selectedTreeItem != nullptr ? std::to_string(selectedTreeItem->getTag()) : std::string();
}

void LabLayer::showTroopDetail(const std::string& key)
{
    // An unknown key yields the empty row, so the lines below need no null test; the lookup after
    // it serves the log alone.
    const TroopRow& row = LabRules::troopRowOf(key);
    if (TroopTable.find(key) == nullptr) {
        tide::logMessage("%s: troop %s is not in the troop table", kView, key.c_str());
    }
    setNodeText(m_troopNameLabel.get(), lookUpText(row.name));
    if (!row.pic.empty() && showPictureOn(m_troopPicSprite.get(), resolveResourcePath(row.pic, "char/"), "")) {
        flipSprite(m_troopPicSprite.get());
    }
    setNodeText(m_troopSkillLabel.get(), lookUpText(RecordView(SkillTable)[row.troop_skill]["desc"].asText()));
    setNodeText(m_troopDescLabel.get(), lookUpText(row.desc));
    setNodeText(m_troopCurrLvLabel.get(), "Lv." + std::to_string(LabRules::troopLevel(key)));
    // This and the cost below take the troop from selectedTreeItem, not from the key passed in, so
    // the key must be the selected item's or the panel would mix two troops.
    showTroopStats();
    refreshTroopCost(nullptr);
}

void LabLayer::showTroopStats()
{
    const std::string key = selectedTroopKey();
    const TroopRow& row = LabRules::troopRowOf(key);
    const int lv = LabRules::troopLevel(key);
    const TroopValues now = troopValuesAt(row.key, lv);
    setNodeText(m_troopAtkLabel.get(), std::to_string(now.attack));
    setNodeText(m_troopDefLabel.get(), std::to_string(now.defence));
    setNodeText(m_troopSpdLabel.get(), std::to_string(now.speed));
    // The next level exists strictly below the maximum: with "maxlv" at 20, level 19 shows the
    // values of 20, while level 20 shows the maximum label.
    const bool below = lv < LabRules::troopLevelRow(row.key)["maxlv"].asInt();
    setNodeVisible(m_maxLvHideNode.get(), below);
    setNodeVisible(m_maxLvLabel.get(), !below);
    if (!below) {
        return;
    }
    const TroopValues next = troopValuesAt(row.key, lv + 1);
    setNodeText(m_troopNextLvLabel.get(), "Lv." + std::to_string(lv + 1));
    setNodeText(m_troopNextAtkLabel.get(), std::to_string(next.attack));
    setNodeText(m_troopNextDefLabel.get(), std::to_string(next.defence));
    setNodeText(m_troopNextSpdLabel.get(), std::to_string(next.speed));
}

void LabLayer::refreshAfterTroopLevelUp()
{
    // The level is read from the player record, so the record must hold the new one before this
    // runs. The key is empty if the tree was replaced while the request was under way, and there
    // is nothing to redraw then.
    const std::string key = selectedTroopKey();
    if (key.empty()) {
        return;
    }
    showTroopDetail(key);
    // The tree is not filled again after a level-up, so the item's own level label is updated by
    // hand.
    setNodeText(nodeAtPath(itemContainer(selectedTreeItem), {kTreeLevelTag}), std::to_string(LabRules::troopLevel(key)));
    if (troopTreeList != nullptr) {
        // A level-up can open the troops that follow, and their nodes may be anywhere in the tree,
        // hence the walk through the whole list.
        refreshNextTroopLocks(troopTreeList);
    }
}

void LabLayer::refreshNextTroopLocks(tide::TDNode* node)
{
    if (tide::TDArray* children = node->getChildren()) {
        for (unsigned i = 0; i < children->count(); ++i) {
            if (auto* child = dynamic_cast<tide::TDNode*>(children->objectAtIndex(i))) {
                refreshNextTroopLocks(child);
            }
        }
    }
    const TroopRow& troop = LabRules::troopRowOf(selectedTroopKey());
    // Nodes are matched by their tag against the selected troop's next keys, so layout nodes and
    // unrelated troops are left as they are.
    if (!LabRules::opensNext(troop, std::to_string(node->getTag()))) {
        return;
    }
    tide::TDNode* container = itemContainer(node);
    // This is the rule of LabRules::troopLocked seen from the earlier troop's side: with
    // "op_next_lv" at 10, level 9 leaves the next troops locked and level 10 opens them.
    if (LabRules::troopLevel(troop.key) < LabRules::troopLevelRow(troop.key)["op_next_lv"].asInt()) {
        setVisibleAtPath(container, {kTreeLockTag}, true);
    } else {
        setVisibleAtPath(container, {kTreeLockTag}, false);
        // White removes any tint, so the opened troop's picture shows in its own colours.
        setNodeColor(nodeAtPath(container, {kTreePictureTag, 0}), kTreeWhite);
    }
}

void LabLayer::refreshTroopCost(tide::TDObject* /*object*/)
{
    if (selectedTreeItem == nullptr) {
        return;
    }
    const TroopRow& row = LabRules::troopRowOf(selectedTroopKey());
    // The panel starts out enabled each time, because the steps below only ever switch it to
    // disabled; without this, a locked troop's state would carry over to the next one.
    setNodeVisible(m_levelUpEnableNode.get(), true);
    setNodeVisible(m_levelUpDisableNode.get(), false);
    showTroopRequirement(row);
    const LabRules::TroopCost cost = LabRules::troopCost(row.key);
    // This comes after the requirement so that the maximum wins: the cost holders and the level-up
    // go, and the requirement text, child 0 of the disabled node, is hidden too.
    if (cost.maxed) {
        for (tide::TDNode* node :
             {m_needScrollNode.get(), m_needCardNode.get(), m_baseResNode.get(), m_levelUpEnableNode.get()}) {
            setNodeVisible(node, false);
        }
        setNodeVisible(m_levelUpDisableNode.get(), true);
        setNodeVisible(nodeAtPath(m_levelUpDisableNode.get(), {0}), false);
        return;
    }
    if (cost.extra != LabRules::ExtraNeed::None) {
        // Kept for openItemSource, which is called later by a button and is not given the key.
        // Without an extra need the old key stays, but the holders with the source buttons are
        // hidden then.
        requiredItemKey = cost.extraKey;
    }
    LabTroopCostCell::show(LabTroopCostNodes{m_baseResNode.get(), m_needCardNode.get(), m_needScrollNode.get()}, cost,
                           this, menu_selector(LabLayer::openItemSource));
}

void LabLayer::showTroopRequirement(const TroopRow& row)
{
    // A locked troop: the level-up gives way to what opens it.
    tide::TDNode* lock = nodeAtPath(itemContainer(selectedTreeItem), {kTreeLockTag});
    // The mark drawn on the tree decides, not LabRules::troopLocked, so it has to be brought up to
    // date before this is asked.
    if (lock == nullptr || !lock->isVisible()) {
        return;
    }
    tide::TDNode* requirement = nodeAtPath(m_levelUpDisableNode.get(), {0});
    setNodeVisible(m_levelUpEnableNode.get(), false);
    setNodeVisible(m_levelUpDisableNode.get(), true);
    // With no earlier troop there is no condition to name, so the panel is disabled without a
    // text.
    if (row.beforeid_client.empty()) {
        setNodeVisible(requirement, false);
        return;
    }
    const TroopRow& before = LabRules::troopRowOf(row.beforeid_client);
    // The text names the earlier troop and the level it must reach, the same "op_next_lv" the lock
    // rule compares with.
    setNodeText(requirement,
                lookUpText("@lab_troop_1", {lookUpText(before.name),
                                            std::to_string(LabRules::troopLevelRow(before.key)["op_next_lv"].asInt())}));
    setNodeVisible(requirement, true);
}

void LabLayer::requestTroopLevelUp(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (selectedTreeItem == nullptr) {
        return;
    }
    const std::string key = LabRules::troopRowOf(selectedTroopKey()).key;
    // The cost is worked out again at the tap, so cards or resources gained or spent since the
    // panel was drawn are counted.
    const LabRules::TroopCost cost = LabRules::troopCost(key);
    // The resource is checked before the extra need, so a player short of both hears of the
    // resource first.
    if (!checkBalance(cost.kind, cost.amount, LabRules::troopCostShortfalls(), this)) {
        return;
    }
    if (cost.extra == LabRules::ExtraNeed::None || cost.extraSufficient()) {
        JsonCore::Array params;
        // Only the troop's key is sent; neither the price nor the level goes with it.
        params.pushBack(JsonCore::Value(key));
        sendRequest("rtroop.upgrade_level", params, &LabLayer::onTroopLevelUpResponse);
        return;
    }
    const std::string missing = cost.extra == LabRules::ExtraNeed::Cards
                                    ? lookUpText(cardRowOrEmpty(kView, cost.extraKey).name)
                                    : lookUpText(RecordView(ItemTable)[cost.extraKey]["name"].asText());
    // Confirming leads to openItemSource, which opens the item in requiredItemKey as
    // refreshTroopCost last stored it; the cost worked out here supplies just the name in the
    // text.
    refuse({RefusalShow::Confirm, "@train_troop_pop_5"}, {missing}, this, callfuncO_selector(LabLayer::openItemSource));
}

void LabLayer::onTroopLevelUpResponse(GameServiceResponse* response)
{
    // The table is built at the first reply and reused. A reply that is not accepted ends here, so
    // the sound, the tip and the redraw belong to success alone.
    static const auto replies = ReplyTable<LabLayer>().tip(3, "@train_troop_pop_1").tip(4, "@pop_noresources");
    if (!replies.accept(response, this)) {
        return;
    }
    playSoundEffect("sound_008.mp3", false);
    showTip(lookUpText("@train_troop_pop_4"));
    refreshAfterTroopLevelUp();
}

void LabLayer::openItemSource(tide::TDObject* /*sender*/)
{
    // The source screen gets the wanted item under "item_key", the card's or the scroll's key
    // alike.
    JsonCore::Value where{JsonCore::Object()};
    where["item_key"] = requiredItemKey;
    openNamed(kSourceScreen, this, where);
}
