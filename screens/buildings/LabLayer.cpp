#include "screens/buildings/LabLayer.h"

#include <algorithm>
#include <string>

#include "data/BuildingTables.h"
#include "data/JobTables.h"
#include "engine/base/TDLog.h"
#include "shell/common/GameSound.h"
#include "shell/common/GameUtils.h"
#include "shell/common/GuideDoor.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/common/ScreenFacets.h"
#include "shell/common/TextLookup.h"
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
#include "state/player/PlayerRecord.h"

namespace {
constexpr char kItemLayout[] = "13_yanjiusuo_item";
constexpr char kEffectLayout[] = "88_yanjiusuo";
constexpr int kLabGuide = 22;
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
    for (tide::TDNode* button : {m_skillButton.get(), m_researchButton.get(), m_speedButton.get(), m_closeButton.get()}) {
        setNodeTouchPriority(button, kButtonPriority);
    }
    // The idle panel (the research button) or the cool-down panel with its countdown, and the
    // price, which falls as the cool-down runs.
    m_cooldown = CooldownGroupBinder::attach(
        this, CooldownNodes{m_researchNode.get(), m_researchSpeedUpNode.get(), nullptr, m_cooldownLabel.get()},
        [] { return playerRecord().labResearchEndTime; }, std::string());
    CountdownOptions price;
    price.format = [](int left) { return std::to_string(clearCooldownPrice(left)); };
    m_price = CountdownBinder::attach(this, m_speedUpCostLabel.get(), [] { return playerRecord().labResearchEndTime; },
                                      price);
    armAndShowGuideIfUnfinished(kLabGuide);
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
    tide::TDNode* item = loadTdbiNode(kItemLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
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
        continueGuideIfUnfinished(kLabGuide);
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
    setNodeColor(m_needLabLevelLabel.get(),
                 labLevel() < researchNeedLabLevel ? kShortColor : kMetColor);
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
        continueGuideIfUnfinished(kLabGuide);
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
        tide::TDNode* effect = item != nullptr ? loadTdbiNode(kEffectLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr) : nullptr;
        if (effect != nullptr) {
            const tide::TDPoint origin = convertToNodeSpace(item->convertToWorldSpace(tide::TDPoint(0, 0)));
            const tide::TDSize size = item->getContentSize();
            effect->setPosition(tide::TDPoint(origin.x + size.width / 2, origin.y + size.height / 2));
            addChild(effect);
        }
        playSoundEffect("sound_005.mp3", false);
        showResearchDetail(nullptr);
    }
    continueGuideIfUnfinished(kLabGuide);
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
        release();
    }
}

REGISTER_SCREEN(LabLayer, nullptr);
