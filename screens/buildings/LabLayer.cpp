#include "screens/buildings/LabLayer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/BuildingTables.h"
#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "data/JobTables.h"
#include "data/TroopTables.h"
#include "engine/base/TDLog.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDString.h"
#include "engine/render/TDHierarchiesAnimate.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "engine/render/TDMenuItem.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/common/ScreenFacets.h"
#include "foundation/TextLookup.h"
#include "shell/kit/Checks.h"
#include "shell/kit/CityBuildings.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/LinkDataManager.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TimeBinders.h"
#include "shell/kit/TouchPriority.h"
#include "shell/views/CardViews.h"
#include "state/player/PlayerRecord.h"

namespace {
constexpr char kItemLayout[] = "13_yanjiusuo_item";
constexpr char kLabEffectLayout[] = "88_yanjiusuo";
// Research item: the container, and in it the menu, the selection frame, the name and the lock.
constexpr int kItemContainerTag = 0;
constexpr int kItemMenuTag = 0;
constexpr int kItemFrameTag = 1;
constexpr int kItemNameTag = 2;
constexpr int kItemLockTag = 3;
constexpr int kPerRow = 4;
constexpr float kItemLeft = 20.0f;
// The item layout's width: items stand side by side.
constexpr float kItemWidth = 128.0f;
// The list and the buttons are served before the screen's own swallowing handler.
constexpr int kListPriority = -66;
constexpr int kButtonPriority = -65;
constexpr float kListSpacing = 5.0f;
const tide::TDSize kListSize(550, 400);
const tide::TDSize kRowSize(960, 130);
const tide::tdColor3B kShortColor{255, 0, 0};
const tide::tdColor3B kMetColor{255, 255, 255};

int labLevel()
{
    return RecordView(playerRecord().lab)["lv"].asInt();
}

// The level of research index (0-based), 0 outside the player's list.
int researchLevelAt(int index)
{
    const JsonCore::Array& levels = playerRecord().labResearchLevels;
    if (index < 0 || static_cast<unsigned>(index) >= levels.getSize()) {
        tide::logMessage("LabLayer: no research level at index %d (%u known)", index, levels.getSize());
        return 0;
    }
    return RecordView(levels[static_cast<unsigned>(index)]).asInt();
}

// The level rows of research index; never inserts.
RecordView researchRows(int index)
{
    return RecordView(ResearchSkillsTable)[std::to_string(index + 1)];
}

// The next level shown: one past lv, held at the research's last row.
int nextLevelOf(const RecordView& rows, int lv)
{
    return std::min(lv + 1, static_cast<int>(rows.size()));
}

// The cash that buys off the seconds left: one unit per "jumpcdcost" seconds, at least 1. A rate
// of 0 or less counts as 1, so a bad table never divides by zero.
int clearCooldownPrice(int seconds)
{
    const int rate = std::max(1, RecordView(BuildingLabConfigTable)["jumpcdcost"].asInt());
    return std::max(1, seconds / rate);
}

std::string levelText(int level)
{
    return "LV." + std::to_string(level);
}

// ---- troop tab ----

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
constexpr int kInitialListPriority = -68;
constexpr int kItemMenuPriority = -67;
constexpr float kTreeScale = 0.9f;
constexpr float kTreeDelay = 0.1f;
const tide::TDPoint kFigureOffset(50, 10);
const tide::TDSize kInitialListSize(780, 180);
const tide::TDSize kTreeListSize(550, 360);
const tide::tdColor3B kEnoughColor{255, 255, 0};
const tide::tdColor3B kWhite{255, 255, 255};

// The base cost's kinds: the icon under the resources folder and the tip when the player is short.
struct TroopCostKind {
    const char* kind;
    const char* icon;
    const char* shortTip;
};
const TroopCostKind kTroopCostKinds[] = {
    {"rum", "resource_rumx30.png", "@no_resource_26"},         {"copper", "resource_copperx30.png", "@no_resource_25"},
    {"gold", "resource_goldx30.png", "@no_resource_28"},       {"cash", "zuanshi.png", "@no_resource_27"},
    {"compass", "resource_compassx30.png", "@no_resource_33"}, {"mana", "resource_manax30.png", "@no_resource_34"},
};
constexpr char kResourceIconFolder[] = "tdb/tdbResources/resources/";

const std::vector<Shortfall>& troopCostShortfalls()
{
    static const std::vector<Shortfall> shortfalls = [] {
        std::vector<Shortfall> list;
        for (const TroopCostKind& kind : kTroopCostKinds) {
            list.push_back(Shortfall{kind.kind, {RefusalShow::Tip, kind.shortTip}});
        }
        return list;
    }();
    return shortfalls;
}

// The troop row of the key, or an empty row (no texts, zero values) when the table has none.
const TroopRow& troopRowOf(const std::string& key)
{
    static const TroopRow empty;
    const TroopRow* row = TroopTable.find(key);
    return row != nullptr ? *row : empty;
}

RecordView troopLevelRow(const std::string& key)
{
    return RecordView(TroopLvupTable)[key];
}

int troopLevel(const std::string& key)
{
    return RecordView(playerRecord().troops)[key].asInt();
}

// The need of a per-level list at level lv; a level past the list's end needs none.
int needAtLevel(const RecordView& list, int lv)
{
    if (lv < 0 || static_cast<unsigned>(lv) >= list.size()) {
        return 0;
    }
    return list.at(static_cast<unsigned>(lv)).asInt();
}

// The player's cards of the key that may be spent: level 1 and not in use.
int spareCardCount(const std::string& cardKey)
{
    int count = 0;
    const JsonCore::Object& cards = playerRecord().cards;
    for (auto it = cards.getBegin(); it != cards.getEnd(); ++it) {
        const RecordView card(it->second);
        if (card["key"].asText() == cardKey && card["level"].asInt() == 1 && card["status"].asInt() == 0) {
            ++count;
        }
    }
    return count;
}

// The container of a tree or list item: its menu's parent.
tide::TDNode* itemContainer(tide::TDNode* menuItem)
{
    tide::TDNode* menu = menuItem != nullptr ? menuItem->getParent() : nullptr;
    return menu != nullptr ? menu->getParent() : nullptr;
}

// The lock rule: a troop opens once the troop before it has reached that troop's "op_next_lv".
bool troopLocked(const TroopRow& troop)
{
    if (troop.beforeid_client.empty()) {
        return false;
    }
    const TroopRow& before = troopRowOf(troop.beforeid_client);
    return troopLevel(before.key) < troopLevelRow(before.key)["op_next_lv"].asInt();
}

void flipSprite(tide::TDNode* node)
{
    if (auto* sprite = dynamic_cast<tide::TDSprite*>(node)) {
        sprite->setFlipX(true);
    }
}
}  // namespace

void LabLayer::bindings(Bindings<LabLayer>& b)
{
    b.touch(TouchPriority::kLabPage);
    b.member("ResearchNode", &LabLayer::m_researchNode);
    b.member("ResearchSpeedUpNode", &LabLayer::m_researchSpeedUpNode);
    b.member("NameLabel", &LabLayer::m_nameLabel);
    b.member("DesLabel", &LabLayer::m_desLabel);
    b.member("CurLvDesLabel", &LabLayer::m_curLvDesLabel);
    b.member("NextLvLabel", &LabLayer::m_nextLvLabel);
    b.member("CurLevelLabel", &LabLayer::m_curLevelLabel);
    b.member("NextLevellabel", &LabLayer::m_nextLevelLabel);
    b.member("NeedLabLevelLabel", &LabLayer::m_needLabLevelLabel);
    b.member("CopperCostLabel", &LabLayer::m_copperCostLabel);
    b.member("CostTimeLabel", &LabLayer::m_costTimeLabel);
    b.member("TATimeLabel", &LabLayer::m_cooldownLabel);
    b.member("SpeedUpCostLabel", &LabLayer::m_speedUpCostLabel);
    b.member("SkillResearchSelectSprite", &LabLayer::m_skillSelectSprite);
    b.member("ResearchSkillTabNode", &LabLayer::m_skillTabNode);
    b.member("ResearchSkillListNode", &LabLayer::m_skillListNode);
    b.member("ResearchSkillBtn", &LabLayer::m_skillButton);
    b.member("ResearchUpLvBtn", &LabLayer::m_researchButton);
    b.member("SpeedBtn", &LabLayer::m_speedButton);
    b.member("CloseBtn", &LabLayer::m_closeButton);
    b.cellMenu("ChooseResearchItemBtn", &LabLayer::showResearchDetail);
    b.control("CloseBtn", &LabLayer::onCloseClicked);
    b.control("ResearchBtn", &LabLayer::requestResearch);
    b.control("ResearchSpeedUpBtn", &LabLayer::confirmClearCooldown);
    b.control("ResearchSkillBtn", &LabLayer::showResearchTab);
    b.member("TroopResearchSelectSprite", &LabLayer::m_troopSelectSprite);
    b.member("ResearchTroopTabNode", &LabLayer::m_troopTabNode);
    b.member("InitTroopListNode", &LabLayer::m_initTroopListNode);
    b.member("TroopTreeListNode", &LabLayer::m_troopTreeListNode);
    b.member("ResearchTroopBtn", &LabLayer::m_troopButton);
    b.member("TroopUpLvBtn", &LabLayer::m_troopUpLvButton);
    b.member("TroopNameLabel", &LabLayer::m_troopNameLabel);
    b.member("TroopPicSprite", &LabLayer::m_troopPicSprite);
    b.member("TroopSkillLabel", &LabLayer::m_troopSkillLabel);
    b.member("TroopDescLabel", &LabLayer::m_troopDescLabel);
    b.member("TroopCurrLvLabel", &LabLayer::m_troopCurrLvLabel);
    b.member("TroopNextLvLabel", &LabLayer::m_troopNextLvLabel);
    b.member("TroopAtkValLabel", &LabLayer::m_troopAtkLabel);
    b.member("TroopNextAtkValLabel", &LabLayer::m_troopNextAtkLabel);
    b.member("TroopDefValLabel", &LabLayer::m_troopDefLabel);
    b.member("TroopNextDefValLabel", &LabLayer::m_troopNextDefLabel);
    b.member("TroopSpdValLabel", &LabLayer::m_troopSpdLabel);
    b.member("TroopNextSpdValLabel", &LabLayer::m_troopNextSpdLabel);
    b.member("MaxLvHideNode", &LabLayer::m_maxLvHideNode);
    b.member("MaxLvLabel", &LabLayer::m_maxLvLabel);
    b.member("NeedScroolResNode", &LabLayer::m_needScrollNode);
    b.member("NeedCardResNode", &LabLayer::m_needCardNode);
    b.member("BaseResNode", &LabLayer::m_baseResNode);
    b.member("ShengjiEnableNode", &LabLayer::m_levelUpEnableNode);
    b.member("ShengjiDisableNode", &LabLayer::m_levelUpDisableNode);
    b.cellMenu("ClickInitTroopItem", &LabLayer::onInitialTroopClicked);
    // The panel's card and scroll views bring their own buttons: both open where it is found.
    b.cellMenu("ViewHeroBtn", &LabLayer::openItemSource);
    b.cellMenu("ViewItemBtn", &LabLayer::openItemSource);
    b.control("UpTroopLvBtn", &LabLayer::requestTroopLevelUp);
    b.control("ResearchTroopBtn", &LabLayer::showTroopTab);
    b.observe("items_value_change", &LabLayer::refreshTroopCost);
}

void LabLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    researchList = HGVList::create();
    if (researchList != nullptr && m_skillListNode != nullptr) {
        researchList->setContentSize(kListSize);
        researchList->setItemSpacing(kListSpacing);
        researchList->setPosition(tide::TDPoint(50, 100));
        researchList->setClipEnabled(true);
        researchList->setScrollBar(nullptr);
        researchList->setHandlerPriority(kListPriority);
        m_skillListNode->addChild(researchList);
    } else {
        tide::logMessage("%s: no holder for the research list; no research is shown", kView);
        researchList = nullptr;
    }
    initialTroopList = HGHList::create();
    if (initialTroopList != nullptr && m_initTroopListNode != nullptr) {
        initialTroopList->setPosition(tide::TDPoint(22, 0));
        initialTroopList->setContentSize(kInitialListSize);
        initialTroopList->setClipEnabled(true);
        initialTroopList->setHandlerPriority(kInitialListPriority);
        m_initTroopListNode->addChild(initialTroopList);
    } else {
        tide::logMessage("%s: no holder for the initial troops; the troop tab stays empty", kView);
        initialTroopList = nullptr;
    }
    troopTreeList = HGVList::create();
    if (troopTreeList != nullptr && m_troopTreeListNode != nullptr) {
        troopTreeList->setContentSize(kTreeListSize);
        troopTreeList->setPosition(tide::TDPoint(45, 30));
        troopTreeList->setClipEnabled(true);
        troopTreeList->setSnapToItems(false);
        troopTreeList->setScrollBar(nullptr);
        troopTreeList->setHandlerPriority(kListPriority);
        m_troopTreeListNode->addChild(troopTreeList);
    } else {
        tide::logMessage("%s: no holder for the troop tree; no tree is shown", kView);
        troopTreeList = nullptr;
    }
    pendingTreeItems.set(tide::TDArray::create());
    for (tide::TDNode* button : {m_skillButton.get(), m_troopButton.get(), m_researchButton.get(), m_speedButton.get(),
                                 m_troopUpLvButton.get(), m_closeButton.get()}) {
        setNodeTouchPriority(button, kButtonPriority);
    }
    // The tab marks start hidden, so they keep their order of arrival while their drawn siblings
    // lose theirs: the next child added (the research effect) would sort them over the tab
    // buttons. The buttons stand a step above.
    for (tide::TDNode* tab : {m_skillButton.get(), m_troopButton.get()}) {
        if (tab != nullptr && tab->getParent() != nullptr) {
            tab->getParent()->reorderChild(tab, 1);
        }
    }
    // The idle panel (the research button) or the cool-down panel with its countdown, and the
    // price, which falls as the cool-down runs.
    m_cooldown = CooldownGroupBinder::attach(
        this, CooldownNodes{m_researchNode.get(), m_researchSpeedUpNode.get(), nullptr, m_cooldownLabel.get()},
        [] { return playerRecord().labResearchEndTime; }, std::string());
    CountdownOptions price;
    price.format = [](int left) { return std::to_string(clearCooldownPrice(left)); };
    m_price = CountdownBinder::attach(
        this, m_speedUpCostLabel.get(), [] { return playerRecord().labResearchEndTime; }, price);
    armAndShowGuideIfUnfinished(GuideKind::kLab);
    LinkDataManager::sharedLinkDataManager()->beginLink(this);
}

void LabLayer::onEnterTransitionDidFinish()
{
    GameLayer::onEnterTransitionDidFinish();
    showResearchTab(nullptr, tide::extension::kTDControlEventTouchUpInside);
}

bool LabLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

void LabLayer::showResearchTab(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (m_skillSelectSprite != nullptr && m_skillSelectSprite->isVisible()) {
        return;
    }
    setNodeVisible(m_troopSelectSprite.get(), false);
    setNodeVisible(m_troopTabNode.get(), false);
    setNodeVisible(m_skillSelectSprite.get(), true);
    setNodeVisible(m_skillTabNode.get(), true);
    refreshResearchCooldown();
    fillResearchList();
}

void LabLayer::fillResearchList()
{
    selectedResearchItem = nullptr;
    previousResearchItem = nullptr;
    if (researchList == nullptr) {
        return;
    }
    researchList->removeAllItems();
    const int count = static_cast<int>(playerRecord().labResearchLevels.getSize());
    buildGrid(researchList, count, GridShape{kPerRow, kRowSize, kItemWidth, kItemLeft},
              [this](int i) { return makeResearchItem(i); });
    selectedResearchIndex = 0;
    showResearchDetail(nullptr);
}

tide::TDNode* LabLayer::makeResearchItem(int i)
{
    const RecordView rows = researchRows(i);
    const int lv = researchLevelAt(i);
    const RecordView cur = rows[std::to_string(lv)];
    const int need = rows[std::to_string(nextLevelOf(rows, lv))]["ResearchNeedSmithyLevel"].asInt();
    tide::TDNode* item =
        loadTdbiNode(kItemLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (item == nullptr) {
        tide::logMessage("%s: research %d has no item: %s did not load", kView, i + 1, kItemLayout);
        return nullptr;
    }
    tide::TDNode* container = item->getChildByTag(kItemContainerTag);
    setNodeText(nodeAtPath(container, {kItemNameTag}), lookUpText(cur["Name"].asText(), {}));
    tide::TDNode* menu = nodeAtPath(container, {kItemMenuTag});
    setNodeTouchPriority(menu, kButtonPriority);
    tide::TDNode* menuItem = nodeAtPath(menu, {0});
    showPictureOn(menuItem, resolveResourcePath(cur["image"].asText(), "common/"),
                  resolveResourcePath("item_nothing.jpg", "common/"));
    if (menuItem != nullptr) {
        menuItem->setTag(i);
    }
    // Only a research never studied is locked; the screen never unlocks it.
    if (labLevel() < need && lv <= 0) {
        setVisibleAtPath(container, {kItemLockTag}, true);
        setNodeText(nodeAtPath(container, {kItemLockTag, 0}),
                    std::to_string(need) + lookUpText("@op_formation_desc", {}));
    }
    if (i == 0) {
        selectedResearchItem = item;
        previousResearchItem = item;
    }
    return item;
}

void LabLayer::showResearchDetail(tide::TDObject* sender)
{
    if (researchList != nullptr && researchList->hasMoved()) {
        return;
    }
    setVisibleAtPath(previousResearchItem, {kItemContainerTag, kItemFrameTag}, false);
    if (auto* tapped = dynamic_cast<tide::TDNode*>(sender)) {
        continueGuideIfUnfinished(GuideKind::kLab);
        selectedResearchIndex = tapped->getTag();
        previousResearchItem = selectedResearchItem;
        tide::TDNode* menu = tapped->getParent();
        tide::TDNode* container = menu != nullptr ? menu->getParent() : nullptr;
        selectedResearchItem = container != nullptr ? container->getParent() : nullptr;
    }
    setVisibleAtPath(selectedResearchItem, {kItemContainerTag, kItemFrameTag}, true);
    previousResearchItem = selectedResearchItem;

    const RecordView rows = researchRows(selectedResearchIndex);
    const int lv = researchLevelAt(selectedResearchIndex);
    const RecordView cur = rows[std::to_string(lv)];
    setNodeText(m_nameLabel.get(), lookUpText(cur["Name"].asText(), {}));
    setNodeText(m_curLevelLabel.get(), levelText(lv));
    setNodeText(m_desLabel.get(), lookUpText(cur["Title"].asText(), {}));
    setNodeText(m_curLvDesLabel.get(), lookUpText(cur["Desc"].asText(), {}));

    const int next = nextLevelOf(rows, lv);
    setNodeText(m_nextLevelLabel.get(), levelText(next));
    const RecordView nxt = rows[std::to_string(next)];
    researchCopperCost = nxt["CostCopper"].asInt();
    setNodeText(m_copperCostLabel.get(), nxt["CostCopper"].asText());
    setNodeText(m_costTimeLabel.get(), formatCountdown(nxt["ResearchTime"].asInt()));
    setNodeText(m_nextLvLabel.get(), lookUpText(nxt["Desc"].asText(), {}));
    researchNeedLabLevel = nxt["ResearchNeedSmithyLevel"].asInt();
    setNodeText(m_needLabLevelLabel.get(), levelText(researchNeedLabLevel));
    setNodeColor(m_needLabLevelLabel.get(), labLevel() < researchNeedLabLevel ? kShortColor : kMetColor);
}

void LabLayer::refreshResearchCooldown()
{
    for (TimeBinder* binder : {static_cast<TimeBinder*>(m_cooldown), static_cast<TimeBinder*>(m_price)}) {
        if (binder != nullptr) {
            binder->tickNow();
        }
    }
    cooldownSeconds = secondsUntil(playerRecord().labResearchEndTime);
    speedUpCost = clearCooldownPrice(cooldownSeconds);
}

void LabLayer::requestResearch(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    const char* refusal = nullptr;
    if (labLevel() < researchNeedLabLevel) {
        refusal = "@pop_lab_2";
    } else if (playerRecord().copper < researchCopperCost) {
        refusal = "@no_resource_6";
    }
    if (refusal != nullptr) {
        continueGuideIfUnfinished(GuideKind::kLab);
        showDialog(lookUpText(refusal, {}), this);
        return;
    }
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(selectedResearchIndex + 1));
    sendRequest("rlab.up_tech", params, &LabLayer::onResearchResponse);
}

void LabLayer::onResearchResponse(GameServiceResponse* response)
{
    // The reply has set the new cool-down: show it before anything else.
    refreshResearchCooldown();
    static const auto replies = ReplyTable<LabLayer>();
    if (replies.accept(response, this)) {
        tide::TDNode* row = researchList != nullptr
                                ? researchList->getContainer()->getChildByTag(selectedResearchIndex / kPerRow)
                                : nullptr;
        tide::TDNode* item = row != nullptr ? row->getChildByTag(selectedResearchIndex % kPerRow) : nullptr;
        tide::TDNode* effect =
            item != nullptr ? loadTdbiNode(kLabEffectLayout, this,
                                           tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr)
                            : nullptr;
        if (effect != nullptr) {
            const tide::TDPoint origin = convertToNodeSpace(item->convertToWorldSpace(tide::TDPoint(0, 0)));
            const tide::TDSize size = item->getContentSize();
            effect->setPosition(tide::TDPoint(origin.x + size.width / 2, origin.y + size.height / 2));
            addChild(effect);
        }
        playSoundEffect("sound_005.mp3", false);
        showResearchDetail(nullptr);
    }
    continueGuideIfUnfinished(GuideKind::kLab);
}

void LabLayer::confirmClearCooldown(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    refreshResearchCooldown();
    showConfirm(lookUpText("@pop_lab_1", {std::to_string(speedUpCost)}), this,
                callfuncO_selector(LabLayer::requestClearCooldown));
}

void LabLayer::requestClearCooldown(tide::TDObject* /*dialog*/)
{
    // The price may have fallen since the dialog opened: the one charged is today's.
    refreshResearchCooldown();
    if (playerRecord().cash < speedUpCost) {
        showDialog(lookUpText("@no_resource_24", {}), this);
        return;
    }
    sendRequest("rlab.clear_cd", JsonCore::Array(), &LabLayer::onClearCooldownResponse);
}

void LabLayer::onClearCooldownResponse(GameServiceResponse* response)
{
    refreshResearchCooldown();
    static const auto replies = ReplyTable<LabLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    setNodeVisible(m_researchSpeedUpNode.get(), false);
    setNodeVisible(m_researchNode.get(), true);
}

void LabLayer::onCloseClicked(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    LinkDataManager* links = LinkDataManager::sharedLinkDataManager();
    if (dynamic_cast<LabLayer*>(links->getSourceNode()) != nullptr) {
        links->clearIfBackAtOrigin();
    }
    // Found before closing: the city's map is reached only while the city runs.
    CityMapView* city = findScreenFacet<CityMapView>();
    if (city != nullptr) {
        retain();
    }
    closeNow();
    if (city != nullptr) {
        city->refreshBuildingStates();
        city->hideBuildingHintMark(kBuildingLab);
        release();
    }
}

// ---- troop tab ----

void LabLayer::showTroopTab(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (m_troopSelectSprite != nullptr && m_troopSelectSprite->isVisible()) {
        return;
    }
    setNodeVisible(m_skillSelectSprite.get(), false);
    setNodeVisible(m_skillTabNode.get(), false);
    setNodeVisible(m_troopSelectSprite.get(), true);
    setNodeVisible(m_troopTabNode.get(), true);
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
        tide::TDNode* menu = nodeAtPath(container, {kInitialMenuTag});
        tide::TDNode* menuItem = nodeAtPath(menu, {0});
        setNodeTouchPriority(menu, kItemMenuPriority);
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
                figure->setScale(1.0f / tide::TDDirector::sharedDirector()->getContentScaleFactor());
                const tide::TDPoint at = placeholder->getPosition();
                figure->setPosition(tide::TDPoint(at.x + kFigureOffset.x, at.y + kFigureOffset.y));
                placeholder->setVisible(false);
                placeholder->setZOrder(5);
                item->addChild(figure, 6);
            } else {
                figure->release();
                tide::logMessage("%s: troop %s has no figure (%s, %s); its placeholder stays", kView, key.c_str(),
                                 row->sprites.c_str(), row->hanims.c_str());
            }
            if (selectedInitialTroopItem == nullptr) {
                highlightedInitialTroopItem = menuItem;
                selectedInitialTroopItem = menuItem;
            } else {
                setVisibleAtPath(container, {kInitialHighlightTag}, false);
            }
        }
        if (row == nullptr) {
            setVisibleAtPath(container, {kInitialHighlightTag}, false);
        }
        initialTroopList->addItem(item);
    }
}

void LabLayer::onInitialTroopClicked(tide::TDObject* sender)
{
    if (initialTroopList != nullptr && initialTroopList->hasMoved()) {
        return;
    }
    auto* tapped = dynamic_cast<tide::TDNode*>(sender);
    if (tapped == nullptr) {
        return;
    }
    selectedInitialTroopItem = tapped;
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
    const int index = selectedInitialTroopItem->getTag();
    if (index < 0 || static_cast<unsigned>(index) >= TroopInitialTable.getSize()) {
        tide::logMessage("%s: no initial troop at %d; no tree is shown", kView, index);
        return;
    }
    const std::string key = RecordView(TroopInitialTable[static_cast<unsigned>(index)]).asText();
    const std::string layout = kTreeLayoutPrefix + key.substr(0, 2);
    tide::TDNode* tree =
        loadTdbiNode(layout.c_str(), this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (tree == nullptr) {
        tide::logMessage("%s: the tree %s of troop %s did not load", kView, layout.c_str(), key.c_str());
    } else {
        tree->setScale(kTreeScale);
        troopTreeList->addItem(tree);
    }
    scheduleOnce(schedule_selector(LabLayer::update), kTreeDelay);
}

void LabLayer::update(float /*dt*/)
{
    previousTreeItem = nullptr;
    selectedTreeItem = nullptr;
    pendingTreeItems->removeAllObjects();
    if (troopTreeList != nullptr) {
        collectTreeItems(troopTreeList);
    }
    schedule(schedule_selector(LabLayer::fillNextTreeItem), 0.0f);
}

void LabLayer::collectTreeItems(tide::TDNode* node)
{
    if (tide::TDArray* children = node->getChildren()) {
        for (unsigned i = 0; i < children->count(); ++i) {
            if (auto* child = dynamic_cast<tide::TDNode*>(children->objectAtIndex(i))) {
                collectTreeItems(child);
            }
        }
    }
    if (node->getTag() <= kTroopTagFloor) {
        return;
    }
    registerTreeItem(std::to_string(node->getTag()), node);
    setNodeTouchPriority(node->getParent(), kButtonPriority);
    if (auto* item = dynamic_cast<tide::TDMenuItem*>(node)) {
        item->setTarget(this, menu_selector(LabLayer::onTreeTroopClicked));
    }
}

void LabLayer::registerTreeItem(const std::string& key, tide::TDNode* item)
{
    if (troopTreeList->getContainer()->getPositionY() != 0.0f) {
        pendingTreeItems->addObject(item);
    } else {
        pendingTreeItems->insertObject(item, 0);
    }
    if (pendingTreeItems->count() == 1) {
        previousTreeItem = item;
        selectedTreeItem = item;
        onTreeTroopClicked(nullptr);
    }
    item->setUserObject(tide::TDString::create(key));
}

void LabLayer::fillNextTreeItem(float /*dt*/)
{
    if (pendingTreeItems->count() == 0) {
        unschedule(schedule_selector(LabLayer::fillNextTreeItem));
        return;
    }
    auto* item = dynamic_cast<tide::TDNode*>(pendingTreeItems->objectAtIndex(0));
    tide::TDNode* container = itemContainer(item);
    if (container == nullptr) {
        return;
    }
    auto* keyObject = dynamic_cast<tide::TDString*>(item->getUserObject());
    const std::string key = keyObject != nullptr ? keyObject->getString() : std::to_string(item->getTag());
    const TroopRow& row = troopRowOf(key);
    setNodeText(nodeAtPath(container, {kTreeLevelTag}), std::to_string(troopLevel(key)));
    tide::TDNode* picture = nodeAtPath(container, {kTreePictureTag, 0});
    if (!row.pic.empty() && showPictureOn(picture, resolveResourcePath(row.pic, "char/"), "")) {
        setVisibleAtPath(container, {kTreeLockTag}, troopLocked(row));
        setNodeVisible(picture, true);
        flipSprite(picture);
    }
    pendingTreeItems->removeObjectAtIndex(0);
}

void LabLayer::onTreeTroopClicked(tide::TDObject* sender)
{
    auto* tapped = dynamic_cast<tide::TDNode*>(sender);
    if (tapped != nullptr && troopTreeList != nullptr && troopTreeList->hasMoved()) {
        return;
    }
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
    const TroopRow& row = troopRowOf(key);
    if (TroopTable.find(key) == nullptr) {
        tide::logMessage("%s: troop %s is not in the troop table", kView, key.c_str());
    }
    setNodeText(m_troopNameLabel.get(), lookUpText(row.name));
    if (!row.pic.empty() && showPictureOn(m_troopPicSprite.get(), resolveResourcePath(row.pic, "char/"), "")) {
        flipSprite(m_troopPicSprite.get());
    }
    setNodeText(m_troopSkillLabel.get(), lookUpText(RecordView(SkillTable)[row.troop_skill]["desc"].asText()));
    setNodeText(m_troopDescLabel.get(), lookUpText(row.desc));
    setNodeText(m_troopCurrLvLabel.get(), "Lv." + std::to_string(troopLevel(key)));
    showTroopStats();
    refreshTroopCost(nullptr);
}

void LabLayer::showTroopStats()
{
    const std::string key = selectedTroopKey();
    const TroopRow& row = troopRowOf(key);
    const int lv = troopLevel(key);
    const TroopValues now = troopValuesAt(row.key, lv);
    setNodeText(m_troopAtkLabel.get(), std::to_string(now.attack));
    setNodeText(m_troopDefLabel.get(), std::to_string(now.defence));
    setNodeText(m_troopSpdLabel.get(), std::to_string(now.speed));
    const bool below = lv < troopLevelRow(row.key)["maxlv"].asInt();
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
    const std::string key = selectedTroopKey();
    if (key.empty()) {
        return;
    }
    showTroopDetail(key);
    setNodeText(nodeAtPath(itemContainer(selectedTreeItem), {kTreeLevelTag}), std::to_string(troopLevel(key)));
    if (troopTreeList != nullptr) {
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
    const TroopRow& troop = troopRowOf(selectedTroopKey());
    const std::string tag = std::to_string(node->getTag());
    bool isNext = false;
    for (const std::string* next : {&troop.nextid1_client, &troop.nextid2_client, &troop.nextid3_client}) {
        isNext = isNext || (!next->empty() && *next == tag);
    }
    if (!isNext) {
        return;
    }
    tide::TDNode* container = itemContainer(node);
    if (troopLevel(troop.key) < troopLevelRow(troop.key)["op_next_lv"].asInt()) {
        setVisibleAtPath(container, {kTreeLockTag}, true);
    } else {
        setVisibleAtPath(container, {kTreeLockTag}, false);
        setNodeColor(nodeAtPath(container, {kTreePictureTag, 0}), kWhite);
    }
}

void LabLayer::refreshTroopCost(tide::TDObject* /*object*/)
{
    if (selectedTreeItem == nullptr) {
        return;
    }
    const TroopRow& row = troopRowOf(selectedTroopKey());
    const RecordView up = troopLevelRow(row.key);
    setNodeVisible(m_levelUpEnableNode.get(), true);
    setNodeVisible(m_levelUpDisableNode.get(), false);
    tide::TDNode* requirement = nodeAtPath(m_levelUpDisableNode.get(), {0});
    tide::TDNode* lock = nodeAtPath(itemContainer(selectedTreeItem), {kTreeLockTag});
    if (lock != nullptr && lock->isVisible()) {
        setNodeVisible(m_levelUpEnableNode.get(), false);
        setNodeVisible(m_levelUpDisableNode.get(), true);
        if (!row.beforeid_client.empty()) {
            const TroopRow& before = troopRowOf(row.beforeid_client);
            setNodeText(requirement,
                        lookUpText("@lab_troop_1", {lookUpText(before.name),
                                                    std::to_string(troopLevelRow(before.key)["op_next_lv"].asInt())}));
            setNodeVisible(requirement, true);
        } else {
            setNodeVisible(requirement, false);
        }
    }
    const int lv = troopLevel(row.key);
    if (lv >= up["maxlv"].asInt()) {
        for (tide::TDNode* node :
             {m_needScrollNode.get(), m_needCardNode.get(), m_baseResNode.get(), m_levelUpEnableNode.get()}) {
            setNodeVisible(node, false);
        }
        setNodeVisible(m_levelUpDisableNode.get(), true);
        setNodeVisible(requirement, false);
        return;
    }
    setNodeVisible(m_baseResNode.get(), true);
    setNodeVisible(m_needScrollNode.get(), false);
    setNodeVisible(m_needCardNode.get(), false);
    setNodeText(nodeAtPath(m_baseResNode.get(), {0}), std::to_string(up["upgradenum"].asInt() * (lv + 1)));
    const std::string kind = up["upgradecardnumtype"].asText();
    for (const TroopCostKind& cost : kTroopCostKinds) {
        if (kind == cost.kind) {
            std::string icon;
            getResFullPath(icon, cost.icon, kResourceIconFolder);
            showPictureOn(nodeAtPath(m_baseResNode.get(), {1}), icon, "");
        }
    }
    cardsSufficient = false;
    scrollsSufficient = false;

    // At most one extra need shows: spare cards before scrolls.
    const int cardsNeeded = needAtLevel(up["upgradecardnum"], lv);
    const std::string card = up["upgradecard"].asText();
    if (cardsNeeded != 0 && !card.empty()) {
        setNodeVisible(m_needCardNode.get(), true);
        const int have = spareCardCount(card);
        requiredItemKey = card;
        std::string shownKey = card;
        fillSmallCardView(nodeAtPath(m_needCardNode.get(), {0}), 0, shownKey);
        tide::TDNode* count = nodeAtPath(m_needCardNode.get(), {0, 0, 1, 1});
        setNodeText(count, std::to_string(have) + "/" + std::to_string(cardsNeeded));
        cardsSufficient = have >= cardsNeeded;
        setNodeColor(count, cardsSufficient ? kEnoughColor : kShortColor);
        setNodeText(nodeAtPath(m_needCardNode.get(), {1}), lookUpText(cardRowOrEmpty(kView, card).name));
        tide::TDNode* source = nodeAtPath(m_needCardNode.get(), {0, 0, 2});
        setNodeTouchPriority(source, kItemMenuPriority);
        if (auto* button = nodeAtPath<tide::TDMenuItem>(source, {0})) {
            button->setTarget(this, menu_selector(LabLayer::openItemSource));
        }
        return;
    }
    const int scrollsNeeded = needAtLevel(up["upgradescrollnum"], lv);
    const std::string scroll = up["upgradescroll"].asText();
    if (scrollsNeeded == 0 || scroll.empty()) {
        return;
    }
    setNodeVisible(m_needScrollNode.get(), true);
    const int have = firstStackCount(scroll);
    requiredItemKey = scroll;
    tide::TDNode* cell = nodeAtPath(m_needScrollNode.get(), {0, 0});
    tide::TDNode* count = nodeAtPath(cell, {0, 0});
    setNodeText(count, std::to_string(have) + "/" + std::to_string(scrollsNeeded));
    scrollsSufficient = have >= scrollsNeeded;
    setNodeColor(count, scrollsSufficient ? kEnoughColor : kShortColor);
    const RecordView item = RecordView(ItemTable)[scroll];
    setNodeText(nodeAtPath(cell, {0, 1}), lookUpText(item["name"].asText()));
    showPictureOn(nodeAtPath(cell, {1, 0}), resolveResourcePath(item["icon"].asText(), "item/"), "");
    // Only qualities 1 to 6 have a frame.
    const int quality = item["quality"].asInt();
    for (int tag = 1; tag <= 6; ++tag) {
        setVisibleAtPath(cell, {1, tag}, tag == quality);
    }
    tide::TDNode* source = nodeAtPath(cell, {2});
    setNodeTouchPriority(source, kItemMenuPriority);
    if (auto* button = nodeAtPath<tide::TDMenuItem>(source, {0})) {
        button->setTarget(this, menu_selector(LabLayer::openItemSource));
    }
}

void LabLayer::requestTroopLevelUp(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (selectedTreeItem == nullptr) {
        return;
    }
    const TroopRow& row = troopRowOf(selectedTroopKey());
    const RecordView up = troopLevelRow(row.key);
    const int cost = up["upgradenum"].asInt() * (troopLevel(row.key) + 1);
    if (!checkBalance(up["upgradecardnumtype"].asText(), cost, troopCostShortfalls(), this)) {
        return;
    }
    std::string missing;
    if (m_needCardNode != nullptr && m_needCardNode->isVisible() && !cardsSufficient) {
        missing = lookUpText(cardRowOrEmpty(kView, up["upgradecard"].asText()).name);
    } else if (m_needScrollNode != nullptr && m_needScrollNode->isVisible() && !scrollsSufficient) {
        missing = lookUpText(RecordView(ItemTable)[up["upgradescroll"].asText()]["name"].asText());
    } else {
        JsonCore::Array params;
        params.pushBack(JsonCore::Value(row.key));
        sendRequest("rtroop.upgrade_level", params, &LabLayer::onTroopLevelUpResponse);
        return;
    }
    refuse({RefusalShow::Confirm, "@train_troop_pop_5"}, {missing}, this, callfuncO_selector(LabLayer::openItemSource));
}

void LabLayer::onTroopLevelUpResponse(GameServiceResponse* response)
{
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
    JsonCore::Value args{JsonCore::Object()};
    args["item_key"] = requiredItemKey;
    openNamed(kSourceScreen, this, args);
}

REGISTER_SCREEN(LabLayer, nullptr);
