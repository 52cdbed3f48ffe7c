/*
 * Draws the troop of one hero and sends the two requests that change it: one for the next level,
 * one for the next troop of its line. refreshTroop is the centre: it reads the player's card
 * afresh and leaves the keys, costs and enough flags in members that the button handlers read
 * later. Which troop is drawn, the current one or the preview, is kept in the visibility of the
 * two marker sprites. m_refreshAllowed holds showCurrentTroop back from a level-up's request until
 * it is refused or its timeline has ended.
 */
#include "screens/heroes/HeroTroopLayer.h"

#include <string>
#include <vector>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDNodeRGBA.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "screens/heroes/HeroScreens.h"
#include "screens/heroes/SoldiersEvolutionLayer.h"
#include "screens/heroes/TroopRules.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/CostCell.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

constexpr int kReadyMarkTag = 1;
// The same number as the ready mark, but looked up under another parent, so the two do not clash.
constexpr int kBlinkTag = 1;
constexpr int kBlinkActionTag = 0x7b1;
constexpr char kLevelUpTimeline[] = "shengji";
constexpr char kResourceIconFolder[] = "tdb/tdbResources/resources/";

// The cards are keyed by the id as text, so card 12 stands under "12". The pointer leads into the
// player's record itself and holds only while the record keeps that card; callers use it at once
// and do not store it.
const JsonCore::Value* troopHeroCard(int cardId)
{
    const JsonCore::Object& cards = playerRecord().cards;
    const auto found = cards.find(std::to_string(cardId));
    return found != cards.getEnd() ? &found->second : nullptr;
}

// An unknown key yields a shared empty row instead of null, so callers read its fields without a
// test. The row is static because a reference to it is returned.
const TroopRow& troopRow(const std::string& key)
{
    static const TroopRow kNoTroop{};
    if (const TroopRow* row = TroopTable.find(key)) {
        return *row;
    }
    tide::logMessage("%s: no troop row for key '%s'", HeroTroopLayer::kView, key.c_str());
    return kNoTroop;
}

RecordView levelRowOf(const std::string& troopKey)
{
    const RecordView row = RecordView(TroopLvupTable)[troopKey];
    if (row.isNull()) {
        tide::logMessage("%s: no troop level row for key '%s'", HeroTroopLayer::kView, troopKey.c_str());
    }
    return row;
}

// The name key of a cost: a card's name, a currency's, else an item's.
std::string costNameKey(AwardKind kind, const RecordView& cost)
{
    if (kind == kAwardKindCard) {
        const CardRow* row = CardTable.find(cost["key"].asText());
        return row != nullptr ? row->name : std::string();
    }
    // A currency is named by its type, while cards and items are named by their key.
    if (kind == kAwardKindResource) {
        return RecordView(ItemResourcesTable)[cost["type"].asText()]["name"].asText();
    }
    return RecordView(ItemTable)[cost["key"].asText()]["name"].asText();
}

void showTroopPicture(tide::TDSprite* sprite, const std::string& picture)
{
    if (sprite == nullptr) {
        return;
    }
    // A picture that does not load keeps the last one.
    showPictureOn(sprite, resolveResourcePath(picture, "char/"), "");
    sprite->setFlipX(true);
}

std::string levelText(int level)
{
    return "Lv." + std::to_string(level);
}

}  // namespace

// The quoted names tie the layout's nodes and handlers to the members beside them; a rename has to
// be made in both places.
void HeroTroopLayer::bindings(Bindings<HeroTroopLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("TroopNameLabel", &HeroTroopLayer::m_troopNameLabel);
    b.member("TroopSkillLabel", &HeroTroopLayer::m_troopSkillLabel);
    b.member("TroopDescLabel", &HeroTroopLayer::m_troopDescLabel);
    b.member("TroopCurrLvLabel", &HeroTroopLayer::m_currLvLabel);
    b.member("TroopNextLvLabel", &HeroTroopLayer::m_nextLvLabel);
    b.member("TroopAtkValLabel", &HeroTroopLayer::m_atkLabel);
    b.member("TroopNextAtkValLabel", &HeroTroopLayer::m_nextAtkLabel);
    b.member("TroopDefValLabel", &HeroTroopLayer::m_defLabel);
    b.member("TroopNextDefValLabel", &HeroTroopLayer::m_nextDefLabel);
    b.member("TroopSpdValLabel", &HeroTroopLayer::m_spdLabel);
    b.member("TroopNextSpdValLabel", &HeroTroopLayer::m_nextSpdLabel);
    b.member("MaxLvLabel", &HeroTroopLayer::m_maxLvLabel);
    b.member("MaxLvHideNode", &HeroTroopLayer::m_maxLvHideNode);
    b.member("NoUpTroopHideNode", &HeroTroopLayer::m_noUpTroopHideNode);
    b.member("TroopPicSprite", &HeroTroopLayer::m_troopPic);
    b.member("TroopUpPicSprite", &HeroTroopLayer::m_troopUpPic);
    b.member("EvoluteTroopButton", &HeroTroopLayer::m_evoluteButton);
    b.member("TroopUpLvBtn", &HeroTroopLayer::m_upLvButton);
    b.member("NeedScroolResNode", &HeroTroopLayer::m_scrollCostNode);
    b.member("BaseResNode", &HeroTroopLayer::m_baseCostNode);
    b.member("ShengjiEnableNode", &HeroTroopLayer::m_levelUpEnableNode);
    b.member("ShengjiDisableNode", &HeroTroopLayer::m_levelUpDisableNode);
    b.member("CurrTroopItem", &HeroTroopLayer::m_currTroopItem);
    b.member("NextTroopItem", &HeroTroopLayer::m_nextTroopItem);
    b.member("CurrTroopSanjiaoSprite", &HeroTroopLayer::m_currMarker);
    b.member("NextTroopSanjiaoSprite", &HeroTroopLayer::m_nextMarker);
    b.member("CurrHeroTroopNameLabel", &HeroTroopLayer::m_heroTroopNameLabel);
    b.member("EvoluteResNameLabel", &HeroTroopLayer::m_evoluteResNameLabel);
    b.member("EvoluteResNumLabel", &HeroTroopLayer::m_evoluteResNumLabel);
    b.member("MaxLvNumLabel", &HeroTroopLayer::m_maxLvNumLabel);
    b.member("ShengjiArrowNode", &HeroTroopLayer::m_arrowNode);
    b.member("EnableEvoluteNode", &HeroTroopLayer::m_enableEvoluteNode);
    b.member("ShengjiBtnNode", &HeroTroopLayer::m_levelUpButtonNode);
    b.menu("OnCurrTroopItem", &HeroTroopLayer::onCurrTroopItem);
    b.menu("OnNextTroopItem", &HeroTroopLayer::onNextTroopItem);
    b.control("EvoluteTroopBtn", &HeroTroopLayer::onEvoluteTroop);
    b.control("UpTroopLvBtn", &HeroTroopLayer::onUpgradeTroopLevel);
    b.observe("items_value_change", &HeroTroopLayer::onItemsValueChange);
}

void HeroTroopLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    // Only the id is taken here; the first drawing waits until the page's enter transition is
    // over.
    setHeroCardId(args().cardId);
}

void HeroTroopLayer::onEnterTransitionDidFinish()
{
    GameLayer::onEnterTransitionDidFinish();
    showCurrentTroop();
    armAndShowGuideIfUnfinished(GuideKind::kTroopLevelUp);
}

bool HeroTroopLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    return true;
}

// The marker is the sole record of what is shown, so a page without one counts as not showing the
// current troop.
bool HeroTroopLayer::currentTroopShown() const
{
    return m_currMarker != nullptr && m_currMarker->isVisible();
}

// The markers come first because refreshTroop reads them to choose the troop. While a level-up
// holds redraws back, only the markers change here, and the end of the level-up draws the new
// values.
void HeroTroopLayer::showCurrentTroop()
{
    setNodeVisible(m_currMarker, true);
    setNodeVisible(m_nextMarker, false);
    if (m_refreshAllowed) {
        refreshTroop();
    }
}

// Going through showCurrentTroop means that a notice ends a preview, and that one arriving during
// a level-up does not redraw the troop early.
void HeroTroopLayer::onItemsValueChange(tide::TDObject* object)
{
    showCurrentTroop();
}

void HeroTroopLayer::onCurrTroopItem(tide::TDObject* sender)
{
    setNodeVisible(m_currMarker, true);
    setNodeVisible(m_nextMarker, false);
    refreshTroop();
}

void HeroTroopLayer::onNextTroopItem(tide::TDObject* sender)
{
    // A troop at the end of its line has nothing next to preview: the current one stays.
    if (m_nextTroopKey.empty()) {
        return;
    }
    setNodeVisible(m_currMarker, false);
    setNodeVisible(m_nextMarker, true);
    refreshTroop();
}

// ---- drawing ----

void HeroTroopLayer::refreshTroop()
{
    const JsonCore::Value* card = troopHeroCard(heroCardId());
    if (card == nullptr) {
        tide::logMessage("%s: the player has no card %d; the troop stays as drawn", HeroTroopLayer::kView,
                         heroCardId());
        return;
    }
    // Set before the helpers below run: updateNextTroop and updateUpgradeCost read the card from
    // this member, not from the record.
    m_heroCard = *card;
    const RecordView hero(m_heroCard);
    m_currentTroopKey = hero["tp"].asText();

    // The preview relies on the next key left by the last drawing of the current troop, since
    // updateNextTroop does not run while previewing.
    const bool previewing = m_nextMarker != nullptr && m_nextMarker->isVisible() && !m_nextTroopKey.empty();
    const std::string shownKey = previewing ? m_nextTroopKey : m_currentTroopKey;
    const TroopRow& row = troopRow(shownKey);
    const RecordView levelRow = levelRowOf(shownKey);

    // Stays 0 for a preview, which therefore shows "Lv.0" with "Lv.1" as the next level, whatever
    // level the hero's own troop has.
    int level = 0;
    TDNode* readyMark = nodeAtPath(m_levelUpEnableNode, {kReadyMarkTag});
    if (currentTroopShown()) {
        level = hero["troop_level"].asInt();
        setNodeText(m_heroTroopNameLabel, levelText(level) + " " + lookUpText(row.name));
        showTroopPicture(m_troopPic, row.pic);
        updateNextTroop();
        updateUpgradeCost(m_currentTroopKey);
        // Must follow updateUpgradeCost, which works out the cost and the two flags handed over
        // here.
        setNodeVisible(readyMark, m_scrollCostNode != nullptr &&
                                      troop_rules::readyMarkShown(m_levelUpCost, m_baseCostEnough, m_scrollEnough));
    } else {
        updateUpgradeCost(m_nextTroopKey);
        setNodeVisible(readyMark, false);
    }

    setNodeText(m_troopNameLabel, lookUpText(row.name));
    setNodeText(m_troopSkillLabel, lookUpText(RecordView(SkillTable)[row.troop_skill]["desc"].asText()));
    setNodeText(m_troopDescLabel, lookUpText(row.desc));
    setNodeText(m_currLvLabel, levelText(level));

    const TroopValues values = troopValuesAt(shownKey, level);
    setNodeText(m_atkLabel, std::to_string(values.attack));
    setNodeText(m_defLabel, std::to_string(values.defence));
    setNodeText(m_spdLabel, std::to_string(values.speed));
    const int maxLevel = levelRow["maxlv"].asInt();
    setNodeText(m_maxLvNumLabel, std::to_string(maxLevel));

    // With a maxlv of 30, level 29 still shows "Lv.30" as its next level, and level 30 takes the
    // other branch, where the change of troop is offered.
    if (level < maxLevel) {
        setNodeVisible(m_maxLvHideNode, true);
        setNodeVisible(m_arrowNode, true);
        setNodeVisible(m_maxLvLabel, false);
        setNodeVisible(m_enableEvoluteNode, false);
        setNodeText(m_nextLvLabel, levelText(level + 1));
        const TroopValues next = troopValuesAt(shownKey, level + 1);
        setNodeText(m_nextAtkLabel, std::to_string(next.attack));
        setNodeText(m_nextDefLabel, std::to_string(next.defence));
        setNodeText(m_nextSpdLabel, std::to_string(next.speed));
    } else {
        setNodeVisible(m_maxLvHideNode, false);
        setNodeVisible(m_arrowNode, false);
        // Overrides the enabled state that updateUpgradeCost starts from; here maxlv alone
        // decides.
        setNodeVisible(m_levelUpEnableNode, false);
        setNodeVisible(m_levelUpDisableNode, true);
        setNodeVisible(m_maxLvLabel, true);
        // Needs updateNextTroop to have run for this card, as it reads the costs and the node
        // visibility set there.
        updateEvolveReadiness();
        armAndShowGuideIfUnfinished(GuideKind::kTroopEvolution);
    }
}

// Finds the troop that follows m_currentTroopKey in the card row's troop_list and keeps its key
// and costs. The key serves the preview, and the costs serve the readiness check and
// onEvoluteTroop, so both members outlive this drawing.
void HeroTroopLayer::updateNextTroop()
{
    // Looked up afresh for every card: a card without a line never acts on the last card's.
    m_nextTroopKey.clear();
    m_evolveCosts.clear();
    const std::string cardKey = RecordView(m_heroCard)["key"].asText();
    const CardRow* cardRow = CardTable.find(cardKey);
    if (cardRow == nullptr) {
        tide::logMessage("%s: no card row for key '%s'; no next troop", HeroTroopLayer::kView, cardKey.c_str());
        setNodeVisible(m_noUpTroopHideNode, false);
        return;
    }
    troop_rules::NextTroop next = troop_rules::nextTroopOf(cardRow->troop_list, m_currentTroopKey);
    m_nextTroopKey = next.key;
    m_evolveCosts = next.costs;
    // An empty key marks the end of the line: the whole next-troop part is hidden, which
    // updateEvolveReadiness later takes as its sign that no change is possible.
    if (m_nextTroopKey.empty()) {
        setNodeVisible(m_noUpTroopHideNode, false);
        return;
    }
    setNodeVisible(m_noUpTroopHideNode, true);
    showTroopPicture(m_troopUpPic, troopRow(m_nextTroopKey).pic);

    if (m_evolveCosts.isEmpty()) {
        return;
    }
    // Only the first cost is shown.
    const RecordView cost(m_evolveCosts[0]);
    const AwardKind kind = classifyAwardType(cost["type"].asText());
    setNodeText(m_evoluteResNameLabel, lookUpText(costNameKey(kind, cost)));
    const int needed = cost["num"].asInt();
    // An item is shown with the count owned beside the need; other costs show the need alone and
    // tell by colour whether it is met.
    if (kind == kAwardKindItem) {
        showHaveNeed(m_evoluteResNumLabel, ownedItemCount(cost["key"].asText()), needed, cost_colours::kWhite);
        return;
    }
    // Red tells a shortfall: a currency the player holds enough of is not one.
    setNodeText(m_evoluteResNumLabel, std::to_string(needed));
    colourCost(m_evoluteResNumLabel, troop_rules::currencyCostShownEnough(cost["type"].asText(), needed),
               cost_colours::kWhite);
}

// Draws the price of the next level and leaves m_levelUpCost, m_baseCostEnough and m_scrollEnough
// for the ready mark and the level-up button. A preview is priced from level 0 and gets the
// disabled button, because the hero does not lead that troop yet.
void HeroTroopLayer::updateUpgradeCost(const std::string& troopKey)
{
    const RecordView levelRow = levelRowOf(troopKey);
    // Each drawing starts from the enabled state, so a button disabled for a preview or a maximum
    // comes back; the cases below take it away again.
    setNodeVisible(m_levelUpEnableNode, true);
    setNodeVisible(m_levelUpDisableNode, false);
    int level = 0;
    if (currentTroopShown()) {
        level = RecordView(m_heroCard)["troop_level"].asInt();
    } else {
        setNodeVisible(m_levelUpEnableNode, false);
        setNodeVisible(m_levelUpDisableNode, true);
    }
    m_levelUpCost = troop_rules::levelUpCostOf(levelRow, level);
    // At the maximum there is no price to draw. atMax in m_levelUpCost tells this, as the two
    // enough flags are not worked out anew on this path.
    if (m_levelUpCost.atMax) {
        setNodeVisible(m_scrollCostNode, false);
        setNodeVisible(m_baseCostNode, false);
        setNodeVisible(m_levelUpEnableNode, false);
        setNodeVisible(m_levelUpDisableNode, true);
        return;
    }

    setNodeVisible(m_baseCostNode, true);
    // Hidden until the cost is known to ask for scrolls. onUpgradeTroopLevel takes this node's
    // visibility to mean that scrolls are needed.
    setNodeVisible(m_scrollCostNode, false);
    TDNode* amount = nodeAtPath(m_baseCostNode, {0});
    setNodeText(amount, std::to_string(m_levelUpCost.amount));
    // A currency without an entry keeps the icon drawn before.
    if (const troop_rules::TroopCurrency* currency = troop_rules::troopCurrency(m_levelUpCost.currency)) {
        std::string icon;
        getResFullPath(icon, currency->icon, kResourceIconFolder);
        showPictureOn(nodeAtPath(m_baseCostNode, {1}), icon, "");
    }
    m_baseCostEnough = !troop_rules::currencyShort(m_levelUpCost.currency, m_levelUpCost.amount);
    colourCost(amount, m_baseCostEnough, cost_colours::kWhite);

    // Also stays false for a level that needs no scroll, so it means a shortfall only while
    // m_scrollCostNode is visible.
    m_scrollEnough = false;
    if (m_levelUpCost.scrolls == 0) {
        return;
    }
    setNodeVisible(m_scrollCostNode, true);
    const int owned = firstStackCount(m_levelUpCost.scroll);
    // Kept in a member because openItemSource is called back from the refusal pop-up and gets no
    // key of its own.
    m_itemSourceKey = m_levelUpCost.scroll;
    TDNode* label = nodeAtPath(m_scrollCostNode, {0});
    m_scrollEnough = showHaveNeed(label, owned, m_levelUpCost.scrolls, cost_colours::kYellow,
                                  lookUpText(RecordView(ItemTable)[m_levelUpCost.scroll]["name"].asText()));
}

// Shows the blinking sign when the costs of the change can be paid. Whether there is a next troop
// at all is read from the visibility that updateNextTroop gave m_noUpTroopHideNode.
void HeroTroopLayer::updateEvolveReadiness()
{
    if (m_noUpTroopHideNode == nullptr || !m_noUpTroopHideNode->isVisible()) {
        return;
    }
    if (!troop_rules::changeAffordable(m_evolveCosts)) {
        setNodeVisible(m_enableEvoluteNode, false);
        return;
    }
    setNodeVisible(m_enableEvoluteNode, true);
    TDNode* blink = nodeAtPath(m_enableEvoluteNode, {kBlinkTag});
    setNodeVisible(blink, true);
    startBlink(blink);
}

void HeroTroopLayer::startBlink(TDNode* node)
{
    if (node == nullptr) {
        return;
    }
    // One blink at a time: a redraw starts it over rather than stacking another.
    node->stopActionByTag(kBlinkActionTag);
    // A stopped blink leaves the opacity where the fade had brought it, say 100, so it is put back
    // to full before the next one starts.
    if (auto* rgba = dynamic_cast<tide::TDRGBAProtocol*>(node)) {
        rgba->setOpacity(255);
    }
    // Half a second down to 0 and half a second back to 255 make one blink per second, repeated
    // until the action is stopped. The nullptr ends the argument list of the sequence.
    tide::TDAction* blink = tide::TDRepeatForever::create(
        tide::TDSequence::create(tide::TDFadeTo::create(0.5f, 0), tide::TDFadeTo::create(0.5f, 255), nullptr));
    // The tag is what the next call finds this action by; without it blinks would pile up on the
    // node.
    blink->setTag(kBlinkActionTag);
    node->runAction(blink);
}

// ---- actions ----

void HeroTroopLayer::onUpgradeTroopLevel(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    // Read from the record rather than from m_heroCard, so the level and cost checked are those
    // the player has now, not those last drawn.
    const JsonCore::Value* card = troopHeroCard(heroCardId());
    if (card == nullptr) {
        tide::logMessage("%s: the player has no card %d to train", HeroTroopLayer::kView, heroCardId());
        return;
    }
    const RecordView hero(*card);
    const RecordView levelRow = levelRowOf(hero["tp"].asText());
    const int level = hero["troop_level"].asInt();
    // Scrolls are checked before the currency, so a player short of both hears about the scroll
    // first. The answer comes from the last drawing, unlike the currency below, which is checked
    // anew.
    if (m_scrollCostNode != nullptr && m_scrollCostNode->isVisible() && !m_scrollEnough) {
        refuse({RefusalShow::Confirm, "@train_troop_pop_5"},
               {lookUpText(RecordView(ItemTable)[levelRow["upgradescroll"].asText()]["name"].asText())}, this,
               callfuncO_selector(HeroTroopLayer::openItemSource));
        return;
    }
    const troop_rules::LevelUpCost cost = troop_rules::levelUpCostOf(levelRow, level);
    // A false return ends the action with nothing sent; openShop is handed along as the callback
    // for a shortfall.
    if (!checkBalance(cost.currency, cost.amount, troop_rules::levelShortfalls(), this,
                      callfuncO_selector(HeroTroopLayer::openShop))) {
        return;
    }
    JsonCore::Array params;
    // The card id is the whole request: neither the level nor the cost goes along.
    params.pushBack(JsonCore::Value(heroCardId()));
    sendRequest("rtroop.upgrade_level", params, &HeroTroopLayer::onUpgradeLevelResponse);
    // From here a notice of changed items must not redraw the page, or the new values would stand
    // there before the timeline has played.
    m_refreshAllowed = false;
}

// Works on the troop and costs left by the last drawing, so it first makes sure that there was
// one. It then wants the maximum level, then every cost met, and sends the request last.
void HeroTroopLayer::onEvoluteTroop(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (m_currentTroopKey.empty()) {
        tide::logMessage("%s: no troop drawn yet; nothing to change", HeroTroopLayer::kView);
        return;
    }
    const int level = RecordView(m_heroCard)["troop_level"].asInt();
    // With a maxlv of 30, a troop at level 29 gets the tip and one at 30 goes on to the costs.
    if (level < levelRowOf(m_currentTroopKey)["maxlv"].asInt()) {
        showTip(lookUpText("@bingzhongtips2"));
        return;
    }
    // All costs are checked, although the page shows just the first. The first shortfall ends the
    // walk, so the player is told of one at a time.
    for (unsigned i = 0; i < m_evolveCosts.getSize(); ++i) {
        const RecordView cost(m_evolveCosts[i]);
        const std::string type = cost["type"].asText();
        const int needed = cost["num"].asInt();
        if (classifyAwardType(type) == kAwardKindItem) {
            const std::string key = cost["key"].asText();
            if (ownedItemCount(key) < needed) {
                // Set before the refusal is shown, because its confirm button leads to
                // openItemSource, which reads this key.
                m_itemSourceKey = key;
                refuse({RefusalShow::Confirm, "@train_troop_pop_5"},
                       {lookUpText(RecordView(ItemTable)[key]["name"].asText())}, this,
                       callfuncO_selector(HeroTroopLayer::openItemSource));
                return;
            }
        } else if (!checkBalance(type, needed, troop_rules::degreeShortfalls(), this)) {
            return;
        }
    }
    // Unlike a level-up, this request does not hold redraws back, as no timeline of this page
    // follows it.
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(heroCardId()));
    sendRequest("rtroop.degree", params, &HeroTroopLayer::onDegreeResponse);
}

// Opened on the page's parent, not on the page itself, with the key stored by whichever check or
// drawing set it last.
void HeroTroopLayer::openItemSource(tide::TDObject* sender)
{
    JsonCore::Value args{JsonCore::Object()};
    args["item_key"] = m_itemSourceKey;
    openNamed("DropLinkLayer", getParent(), args);
}

void HeroTroopLayer::openShop(tide::TDObject* sender)
{
    openNamed("ShoppeLayer", getParent());
}

// ---- replies ----

void HeroTroopLayer::onUpgradeLevelResponse(GameServiceResponse* response)
{
    // Built at the first reply and shared by later ones; codes 3 and 4 have tips of their own.
    static const auto replies = ReplyTable<HeroTroopLayer>().tip(3, "@train_troop_pop_1").tip(4, "@pop_noresources");
    if (!replies.accept(response, this)) {
        // No timeline will run after a refusal, so the hold set with the request has to be lifted
        // here.
        m_refreshAllowed = true;
        return;
    }
    playSoundEffect("sound_008.mp3", false);
    // Without the timeline the page would never redraw again: it redraws at once.
    if (m_animationManager == nullptr || m_animationManager->getSequenceId(kLevelUpTimeline) < 0) {
        tide::logMessage("%s: no \"%s\" timeline; the troop redraws at once", HeroTroopLayer::kView, kLevelUpTimeline);
        m_refreshAllowed = true;
        refreshTroop();
        return;
    }
    // The hold goes on through the timeline, and onUpgradeAnimationDone lifts it.
    m_refreshAllowed = false;
    // Set before the timeline starts, so that its end cannot be missed.
    m_animationManager->setAnimationCompletedCallback(this, callfunc_selector(HeroTroopLayer::onUpgradeAnimationDone));
    m_animationManager->runAnimationsForSequenceNamed(kLevelUpTimeline);
}

// Ends a level-up. The callback is taken off first, so that another timeline run by the same
// manager does not land here again.
void HeroTroopLayer::onUpgradeAnimationDone()
{
    if (m_animationManager != nullptr) {
        m_animationManager->setAnimationCompletedCallback(nullptr, nullptr);
        // Called directly and not through showCurrentTroop, which would still be held back at this
        // point.
        refreshTroop();
    }
    m_refreshAllowed = true;
}

void HeroTroopLayer::onDegreeResponse(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<HeroTroopLayer>().tip(3, "@train_troop_pop_1").tip(4, "@pop_noresources");
    if (!replies.accept(response, this)) {
        return;
    }
    playSoundEffect("sound_008.mp3", false);
    openScreen<SoldiersEvolutionLayer>(this, SoldiersEvolutionLayer::Args{heroCardId()});
    // Ends a preview and draws the troop the hero now leads underneath the pop-up, unless a
    // level-up is still holding redraws back.
    showCurrentTroop();
}

REGISTER_SCREEN(HeroTroopLayer, openHeroPageFixture<HeroTroopLayer>);
