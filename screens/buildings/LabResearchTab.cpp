/*
 * Builds the research list, shows the picked research and sends the two requests, for a study and
 * for clearing the cool-down. The selection lives in members that must move together:
 * selectedResearchIndex decides what the detail shows and what is requested, while the two item
 * pointers serve the selection frame. Those pointers refer to nodes of the list, so they are reset
 * whenever it is refilled. cooldownSeconds and speedUpCost are copies of a moving value, which
 * refreshResearchCooldown renews before they are used. A successful study redraws the detail and
 * leaves the list as it is.
 */
#include "screens/buildings/LabLayer.h"

#include <string>

#include "base/TDLog.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/TabFrame.h"
#include "shell/kit/TimeBinders.h"
#include "shell/views/CostCell.h"
#include "state/player/PlayerRecord.h"

// The lab's research tab: the researches in rows of four, the chosen one's detail, the study
// request and the cool-down's cash speed-up.

namespace {
constexpr char kResearchItemLayout[] = "13_yanjiusuo_item";
constexpr char kResearchEffectLayout[] = "88_yanjiusuo";
// Research item: the container, and in it the menu, the selection frame, the name and the lock.
constexpr int kResearchContainerTag = 0;
// The same tag as the container's, but one level further down, so each step of a path still finds
// its own node.
constexpr int kResearchMenuTag = 0;
constexpr int kResearchFrameTag = 1;
constexpr int kResearchNameTag = 2;
constexpr int kResearchLockTag = 3;
// onResearchResponse divides by this as well to find an item again, so the grid and that lookup
// must share it.
constexpr int kResearchPerRow = 4;
// The fourth item ends at 20 + 4 * 128 = 532, within the list's width of 550.
constexpr float kResearchItemLeft = 20.0f;
// The item layout's width: items stand side by side.
constexpr float kResearchItemWidth = 128.0f;
const tide::TDSize kResearchRowSize(960, 130);

std::string researchLevelText(int level)
{
    return "LV." + std::to_string(level);
}
}  // namespace

// Only chooses the tab; the page is filled by the callback set in makeTabs.
void LabLayer::showResearchTab(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (m_tabs != nullptr) {
        m_tabs->choose(kResearchTab);
    }
}

void LabLayer::showResearchPage()
{
    refreshResearchCooldown();
    fillResearchList();
}

void LabLayer::fillResearchList()
{
    // Cleared before the items are removed: showResearchDetail would otherwise try to hide the
    // frame of an item that is gone.
    selectedResearchItem = nullptr;
    previousResearchItem = nullptr;
    if (researchList == nullptr) {
        return;
    }
    researchList->removeAllItems();
    buildGrid(researchList, LabRules::researchCount(),
              GridShape{kResearchPerRow, kResearchRowSize, kResearchItemWidth, kResearchItemLeft},
              [this](int i) { return makeResearchItem(i); });
    selectedResearchIndex = 0;
    // A null sender keeps the selection, which makeResearchItem has already put on the first item,
    // so this draws its frame and detail.
    showResearchDetail(nullptr);
}

tide::TDNode* LabLayer::makeResearchItem(int i)
{
    // A research's rows are keyed by the level as text: at level 3 this reads row "3".
    const RecordView cur = LabRules::researchRows(i)[std::to_string(LabRules::researchLevelAt(i))];
    tide::TDNode* item = loadTdbiNode(kResearchItemLayout, this,
                                      tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (item == nullptr) {
        // Logged as i + 1, the number under which requestResearch sends this research.
        tide::logMessage("%s: research %d has no item: %s did not load", kView, i + 1, kResearchItemLayout);
        return nullptr;
    }
    tide::TDNode* container = item->getChildByTag(kResearchContainerTag);
    setNodeText(nodeAtPath(container, {kResearchNameTag}), lookUpText(cur["Name"].asText(), {}));
    tide::TDNode* menuItem = nodeAtPath(container, {kResearchMenuTag, 0});
    showPictureOn(menuItem, resolveResourcePath(cur["image"].asText(), "common/"),
                  resolveResourcePath("item_nothing.jpg", "common/"));
    if (menuItem != nullptr) {
        // The tag now carries the research's index for showResearchDetail. It is set after the
        // lookup above, whose path ends in 0 and would no longer fit the other items.
        menuItem->setTag(i);
    }
    // The screen never unlocks an item: a research studied since shows on the next visit.
    if (LabRules::researchLocked(i)) {
        setVisibleAtPath(container, {kResearchLockTag}, true);
        setNodeText(nodeAtPath(container, {kResearchLockTag, 0}),
                    std::to_string(LabRules::researchNeedLevel(i)) + lookUpText("@op_formation_desc", {}));
    }
    // The first item starts as the selected one; both pointers get it, so the first redraw hides
    // and shows the frame of the same item.
    if (i == 0) {
        selectedResearchItem = item;
        previousResearchItem = item;
    }
    return item;
}

// Moves the selection frame, then fills the detail from the rows of the current and the next
// level. A tapped node changes the selection; with null it stays and is only redrawn, as after a
// refill or a successful study.
void LabLayer::showResearchDetail(tide::TDObject* sender)
{
    // Letting go of a dragged list over an item must not count as choosing it.
    if (researchList != nullptr && researchList->hasMoved()) {
        return;
    }
    // Hide first, show afterwards: when both pointers are the same item, the other order would
    // leave it without a frame.
    setVisibleAtPath(previousResearchItem, {kResearchContainerTag, kResearchFrameTag}, false);
    if (auto* tapped = dynamic_cast<tide::TDNode*>(sender)) {
        continueGuideIfUnfinished(GuideKind::kLab);
        selectedResearchIndex = tapped->getTag();
        previousResearchItem = selectedResearchItem;
        // Climbs from the tapped menu item to the menu, the container and then the list item, the
        // node from which the frame's path starts.
        tide::TDNode* menu = tapped->getParent();
        tide::TDNode* container = menu != nullptr ? menu->getParent() : nullptr;
        selectedResearchItem = container != nullptr ? container->getParent() : nullptr;
    }
    setVisibleAtPath(selectedResearchItem, {kResearchContainerTag, kResearchFrameTag}, true);
    previousResearchItem = selectedResearchItem;

    const RecordView rows = LabRules::researchRows(selectedResearchIndex);
    const int lv = LabRules::researchLevelAt(selectedResearchIndex);
    const RecordView cur = rows[std::to_string(lv)];
    setNodeText(m_nameLabel.get(), lookUpText(cur["Name"].asText(), {}));
    setNodeText(m_curLevelLabel.get(), researchLevelText(lv));
    setNodeText(m_desLabel.get(), lookUpText(cur["Title"].asText(), {}));
    setNodeText(m_curLvDesLabel.get(), lookUpText(cur["Desc"].asText(), {}));

    // Cost, time and the second description come from the next level's row, since that level is
    // what a study buys.
    const int next = LabRules::nextLevelOf(rows, lv);
    setNodeText(m_nextLevelLabel.get(), researchLevelText(next));
    const RecordView nxt = rows[std::to_string(next)];
    setNodeText(m_copperCostLabel.get(), nxt["CostCopper"].asText());
    setNodeText(m_costTimeLabel.get(), formatCountdown(nxt["ResearchTime"].asInt()));
    setNodeText(m_nextLvLabel.get(), lookUpText(nxt["Desc"].asText(), {}));
    const int need = LabRules::researchNeedLevel(selectedResearchIndex);
    setNodeText(m_needLabLevelLabel.get(), researchLevelText(need));
    // The level is coloured like a price: the lab's own level is what the player has, the needed
    // one what is asked.
    colourCost(m_needLabLevelLabel.get(), costCovered(LabRules::labLevel(), need), cost_colours::kWhite);
}

// Makes both binders show the present moment without waiting for their next tick, then takes the
// seconds left and the price from the same end time. Either binder may be null and is then
// skipped.
void LabLayer::refreshResearchCooldown()
{
    // The casts to the common base give the braces a single element type.
    for (TimeBinder* binder : {static_cast<TimeBinder*>(m_cooldown), static_cast<TimeBinder*>(m_price)}) {
        if (binder != nullptr) {
            binder->tickNow();
        }
    }
    cooldownSeconds = secondsUntil(playerRecord().labResearchEndTime);
    speedUpCost = LabRules::clearCooldownPrice(cooldownSeconds);
}

void LabLayer::requestResearch(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // An empty string means the study may go; otherwise it is the key of the text that tells why
    // not.
    const std::string refusal = LabRules::researchRefusal(selectedResearchIndex);
    if (!refusal.empty()) {
        // The guide moves on here too, as it does after a reply, so a refusal does not hold it up.
        continueGuideIfUnfinished(GuideKind::kLab);
        showDialog(lookUpText(refusal, {}), this);
        return;
    }
    JsonCore::Array params;
    // The request counts researches from 1: index 0 is sent as 1.
    params.pushBack(JsonCore::Value(selectedResearchIndex + 1));
    sendRequest("rlab.up_tech", params, &LabLayer::onResearchResponse);
}

void LabLayer::onResearchResponse(GameServiceResponse* response)
{
    // The reply has set the new cool-down: show it before anything else.
    refreshResearchCooldown();
    static const auto replies = ReplyTable<LabLayer>();
    if (replies.accept(response, this)) {
        // Rows are found by tag in the list's container and items by tag in their row: index 6
        // lies in row 6 / 4 = 1 at place 6 % 4 = 2. If either is missing, only the effect is left
        // out.
        tide::TDNode* row = researchList != nullptr
                                ? researchList->getContainer()->getChildByTag(selectedResearchIndex / kResearchPerRow)
                                : nullptr;
        tide::TDNode* item = row != nullptr ? row->getChildByTag(selectedResearchIndex % kResearchPerRow) : nullptr;
        tide::TDNode* effect =
            item != nullptr ? loadTdbiNode(kResearchEffectLayout, this,
                                           tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr)
                            : nullptr;
        if (effect != nullptr) {
            // The effect becomes a child of this layer, outside the list's clipping, so the item's
            // corner goes through world space into the layer's own. With the corner at (100, 200)
            // and an item of 128 by 130, the effect is placed at (164, 265).
            const tide::TDPoint origin = convertToNodeSpace(item->convertToWorldSpace(tide::TDPoint(0, 0)));
            const tide::TDSize size = item->getContentSize();
            effect->setPosition(tide::TDPoint(origin.x + size.width / 2, origin.y + size.height / 2));
            addChild(effect);
        }
        playSoundEffect("sound_005.mp3", false);
        // Redraws the same research, now with the level the record holds after the reply.
        showResearchDetail(nullptr);
    }
    continueGuideIfUnfinished(GuideKind::kLab);
}

void LabLayer::confirmClearCooldown(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The price falls as time passes, so it is renewed just before it is quoted in the question.
    refreshResearchCooldown();
    showConfirm(lookUpText("@pop_lab_1", {std::to_string(speedUpCost)}), this,
                callfuncO_selector(LabLayer::requestClearCooldown));
}

void LabLayer::requestClearCooldown(tide::TDObject* /*dialog*/)
{
    // The price may have fallen since the dialog opened: the one charged is today's.
    refreshResearchCooldown();
    // Cash equal to the price is enough: 30 against 30 goes through.
    if (playerRecord().cash < speedUpCost) {
        showDialog(lookUpText("@no_resource_24", {}), this);
        return;
    }
    // The price is not sent along; speedUpCost serves only the question and the check above.
    sendRequest("rlab.clear_cd", JsonCore::Array(), &LabLayer::onClearCooldownResponse);
}

void LabLayer::onClearCooldownResponse(GameServiceResponse* response)
{
    refreshResearchCooldown();
    static const auto replies = ReplyTable<LabLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // On success the panels are swapped directly, so the study button is back whatever the tick
    // above showed.
    setNodeVisible(m_researchSpeedUpNode.get(), false);
    setNodeVisible(m_researchNode.get(), true);
}
