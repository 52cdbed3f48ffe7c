/*
 * Sets up the lab's work screen: it binds the layout's nodes and buttons for both tabs, creates
 * the lists they fill and ties the cool-down display to the player's record. Loading only
 * prepares; the first tab is chosen when the opening transition has finished, and the TabFrame's
 * callback then runs the show method of the page that came up. The cool-down panels, the countdown
 * and the price all read labResearchEndTime, so they agree without passing values around. A list
 * pointer left null means that its holder was not found or the list could not be made, and code
 * that fills a list has to allow for that.
 */
#include "screens/buildings/LabLayer.h"

#include <string>

#include "base/TDLog.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "shell/common/ScreenFacets.h"
#include "shell/kit/CityBuildings.h"
#include "shell/kit/LinkDataManager.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TabFrame.h"
#include "shell/kit/TimeBinders.h"
#include "shell/kit/TouchPriority.h"
#include "state/player/PlayerRecord.h"

namespace {
// Three rows of kResearchRowSize's height, 130, with two gaps of 5 come to 3 * 130 + 2 * 5 = 400,
// the height given here. Changing the row height, the spacing or this size alone leaves a row cut
// at the edge.
const tide::TDSize kResearchListSize(550, 400);
constexpr float kResearchListSpacing = 5.0f;
const tide::TDSize kInitialListSize(780, 180);
const tide::TDSize kTreeListSize(550, 360);
}  // namespace

// The quoted names must match the layout letter for letter, odd spellings such as NextLevellabel
// and NeedScroolResNode included; tidying one here alone would lose its node.
void LabLayer::bindings(Bindings<LabLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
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
    // The sender is the menu item inside a list item; showResearchDetail reads the research's
    // index from its tag.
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
    // The troop cost is compared with cards or scrolls the player holds, so a change of items
    // while the screen is open has to redraw it.
    b.observe("items_value_change", &LabLayer::refreshTroopCost);
}

void LabLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // The lists come before the tabs: choosing a tab fills them, so their pointers must be settled
    // by then, null or not.
    makeLists();
    pendingTreeItems.set(tide::TDArray::create());
    // The tab marks start hidden, so they keep their order of arrival while their drawn siblings
    // lose theirs: the next child added (the research effect) would sort them over the tab
    // buttons. The buttons stand a step above.
    for (tide::TDNode* tab : {m_skillButton.get(), m_troopButton.get()}) {
        if (tab != nullptr && tab->getParent() != nullptr) {
            tab->getParent()->reorderChild(tab, 1);
        }
    }
    makeTabs();
    // The idle panel (the research button) or the cool-down panel with its countdown, and the
    // price, which falls as the cool-down runs.
    m_cooldown = CooldownGroupBinder::attach(
        this, CooldownNodes{m_researchNode.get(), m_researchSpeedUpNode.get(), nullptr, m_cooldownLabel.get()},
        [] { return playerRecord().labResearchEndTime; }, std::string());
    // The price label is a countdown with its own format: the seconds left go through the same
    // LabRules function that refreshResearchCooldown uses, so the label and the price asked in the
    // dialog follow one rule.
    CountdownOptions price;
    price.format = [](int left) { return std::to_string(LabRules::clearCooldownPrice(left)); };
    // The end time is read through a function instead of being copied, so a study started later
    // moves the price without attaching again.
    m_price = CountdownBinder::attach(
        this, m_speedUpCostLabel.get(), [] { return playerRecord().labResearchEndTime; }, price);
    armAndShowGuideIfUnfinished(GuideKind::kLab);
    LinkDataManager::sharedLinkDataManager()->beginLink(this);
}

// Gives the frame a page and a selection mark for each tab, and one callback for whichever page
// comes up. If no frame can be attached, m_tabs stays null and showResearchTab does nothing.
void LabLayer::makeTabs()
{
    m_tabs = TabFrame::attach(this);
    if (m_tabs == nullptr) {
        return;
    }
    m_tabs->addPage(kResearchTab, m_skillTabNode.get(), m_skillSelectSprite.get());
    m_tabs->addPage(kTroopTab, m_troopTabNode.get(), m_troopSelectSprite.get());
    // The callback holds a plain pointer to this layer, which fits because the frame is the
    // layer's child and is not meant to outlive it.
    m_tabs->setOnShown([this](int tab, tide::TDNode* /*page*/) {
        if (tab == kResearchTab) {
            showResearchPage();
        } else {
            // With two tabs, whatever is not the research tab is the troop tab; a third page would
            // need a branch of its own here.
            showTroopPage();
        }
    });
}

// Creates each list and adds it to its holder node, which keeps it alive from then on; the members
// only borrow it. The three are independent, so one missing holder does not stop the others.
void LabLayer::makeLists()
{
    researchList = HGVList::create();
    if (researchList != nullptr && m_skillListNode != nullptr) {
        researchList->setContentSize(kResearchListSize);
        researchList->setItemSpacing(kResearchListSpacing);
        researchList->setPosition(tide::TDPoint(50, 100));
        researchList->setClipEnabled(true);
        researchList->setScrollBar(nullptr);
        m_skillListNode->addChild(researchList);
    } else {
        tide::logMessage("%s: no holder for the research list; no research is shown", kView);
        // A list without a holder is added to nothing that would keep it, so the pointer is
        // cleared rather than left to dangle.
        researchList = nullptr;
    }
    initialTroopList = HGHList::create();
    if (initialTroopList != nullptr && m_initTroopListNode != nullptr) {
        initialTroopList->setPosition(tide::TDPoint(22, 0));
        initialTroopList->setContentSize(kInitialListSize);
        initialTroopList->setClipEnabled(true);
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
        m_troopTreeListNode->addChild(troopTreeList);
    } else {
        tide::logMessage("%s: no holder for the troop tree; no tree is shown", kView);
        troopTreeList = nullptr;
    }
}

// Chooses the research tab here and not in onNodeLoaded, so its list is built after the opening
// transition. It goes through the button's own handler with a null sender, and the frame's
// callback then runs showResearchPage.
void LabLayer::onEnterTransitionDidFinish()
{
    GameLayer::onEnterTransitionDidFinish();
    showResearchTab(nullptr, tide::extension::kTDControlEventTouchUpInside);
}

// Claims the touch wherever it lands, so the city underneath does not react to it.
bool LabLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

void LabLayer::onCloseClicked(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    LinkDataManager* links = LinkDataManager::sharedLinkDataManager();
    // The cast tests the source's type: with no source, or one that is another kind of screen, it
    // gives null and the link is left as it stands.
    if (dynamic_cast<LabLayer*>(links->getSourceNode()) != nullptr) {
        links->clearIfBackAtOrigin();
    }
    // The city's map refreshes its marks when uncovered; the lab's hint mark goes for good.
    if (CityMapView* city = findScreenFacet<CityMapView>()) {
        city->hideBuildingHintMark(kBuildingLab);
    }
    closeNow();
}

REGISTER_SCREEN(LabLayer, nullptr);
