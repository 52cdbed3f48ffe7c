/*
 * Shows one hero's page: figures, experience bar, the troops of his line and his skills. Loading
 * the layout first records positions the page later changes, then showCard() looks the card up in
 * the player record and fills each part in turn, or clears the page when the card is not there.
 * m_card and m_slots carry the state between calls: showSkills() fills the slots, and a tap on a
 * skill goes through onSkillTapped() to showSkillDesc(), which reads both. The visibility of a
 * slot node also serves as state, since it tells which slots are taken.
 */
#include "screens/heroes/HeroAttributeLayer.h"

#include <string>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/TroopTables.h"
#include "engine/core/TDActionInterval.h"
#include "engine/render/TDMenuItem.h"
#include "engine/render/TDProgressTimer.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "screens/heroes/HeroScreens.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

// In a skill slot: its selection mark and its name; in a troop cell: the current troop's mark.
constexpr int kSkillMarkTag = 6;
constexpr int kSkillNameTag = 7;
constexpr int kHeroAttributeTroopMarkTag = 10;
constexpr int kPercentZOrder = 100;

const tide::tdColor3B kBelowMaxLevel{120, 11, 0};
const tide::tdColor3B kSkillName{255, 190, 120};
const tide::tdColor3B kChosenSkillName{255, 255, 0};
const tide::tdColor3B kSkillUnlocked{0, 241, 255};
const tide::tdColor3B kSkillLocked{255, 160, 140};

// Stands in for any slot number out of range. It lives as long as the program, so skillInSlot()
// can return a reference to it.
const HeroAttributeLayer::SkillInSlot kNoSkill{};

std::string skillText(const std::string& skillKey, const char* field)
{
    return lookUpText(RecordView(SkillTable)[skillKey][field].asText());
}

void showTroopMark(TDNode* mark)
{
    auto* sprite = dynamic_cast<tide::TDSprite*>(mark);
    if (sprite == nullptr) {
        tide::logMessage("%s: a troop cell has no mark", HeroAttributeLayer::kView);
        return;
    }
    showPictureOn(sprite, getFullPath("programmable_box_selected.png", "game_common/"), "");
    // One pulse, however often the card is shown.
    sprite->stopAllActions();
    // The mark swings between 0.85 and 0.9 of its size, half a second each way, so one full pulse
    // takes a second.
    sprite->runAction(tide::TDRepeatForever::create(
        tide::TDSequence::create(tide::TDScaleTo::create(0.5f, 0.85f), tide::TDScaleTo::create(0.5f, 0.9f), nullptr)));
    sprite->setVisible(true);
}

}  // namespace

void HeroAttributeLayer::bindings(Bindings<HeroAttributeLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("MaxLvLabel", &HeroAttributeLayer::m_maxLvLabel);
    b.member("ArmTypeLabel", &HeroAttributeLayer::m_armTypeLabel);
    b.member("CurAttackLabel", &HeroAttributeLayer::m_curAttackLabel);
    b.member("CurDefenseLabel", &HeroAttributeLayer::m_curDefenseLabel);
    b.member("CurSpeedLabel", &HeroAttributeLayer::m_curSpeedLabel);
    b.member("LevelProcessLabel", &HeroAttributeLayer::m_levelProcessLabel);
    b.member("LevelProcessBar", &HeroAttributeLayer::m_levelProcessBar);
    b.member("MaxHpLabel", &HeroAttributeLayer::m_maxHpLabel);
    b.member("HeroNameLabel", &HeroAttributeLayer::m_heroNameLabel);
    b.member("HeroAptitudeLabel", &HeroAttributeLayer::m_heroAptitudeLabel);
    b.member("HeroCurrLVLabel", &HeroAttributeLayer::m_heroCurrLvLabel);
    b.member("TroopCurrLVLabel", &HeroAttributeLayer::m_troopCurrLvLabel);
    b.member("SkillNode", &HeroAttributeLayer::m_skillNode);
    b.member("SkillDescNode", &HeroAttributeLayer::m_skillDescNode);
    b.member("SkillUnLockTextLabel", &HeroAttributeLayer::m_skillUnlockLabel);
    b.member("SkillDescLabel", &HeroAttributeLayer::m_skillDescLabel);
    b.member("TroopNode", &HeroAttributeLayer::m_troopNode);
    b.member("HitPressPopLayerButton", &HeroAttributeLayer::m_hitPopButton);
    b.menu("HeroAttributeLayerHitPopBtn", &HeroAttributeLayer::onStatTip);
}

void HeroAttributeLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    if (m_levelProcessBar != nullptr) {
        // Taken while the bar still hangs in the layout: showExperience() removes it from its
        // parent and needs that parent to add the timer.
        m_expBarParent.set(m_levelProcessBar->getParent());
    }
    if (m_skillDescLabel != nullptr) {
        // The place laid out for the description is kept before showSkillDesc() can move the
        // label, as it is the only way back for a fixed skill.
        m_descPosition = m_skillDescLabel->getPosition();
    }
    setHeroCardId(args().cardId);
    showCard(heroCardId());
}

bool HeroAttributeLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    // Claims a touch wherever it begins, without testing its position.
    return true;
}

const HeroAttributeLayer::SkillInSlot& HeroAttributeLayer::skillInSlot(int slot) const
{
    // Slots count from 1 and the array from 0: slot 1 reads m_slots[0], and slot 0 or one past
    // kSkillSlots gives kNoSkill.
    return slot >= 1 && slot <= kSkillSlots ? m_slots[slot - 1] : kNoSkill;
}

void HeroAttributeLayer::showCard(int cardId)
{
    const auto found = playerRecord().cards.find(std::to_string(cardId));
    if (found == playerRecord().cards.getEnd()) {
        // Id 0 stands for no card at all and clears the page quietly; only a real id that is not
        // found is logged.
        if (cardId != 0) {
            tide::logMessage("%s: the player has no card %d to show", HeroAttributeLayer::kView, cardId);
        }
        // Must be null before clearPage(), which hands m_card to showExperience(): a null card
        // shows 0% without a log line.
        m_card.setNull();
        clearPage();
        return;
    }
    // Set before the skills are shown, because showSkillDesc() takes the hero's level from here,
    // on later taps too.
    m_card = found->second;
    const RecordView card(m_card);
    const CardRow& row = cardRowOrEmpty(HeroAttributeLayer::kView, card["key"].asText());
    const int level = card["level"].asInt();

    setNodeText(m_heroNameLabel, lookUpText(row.name));
    setNodeText(m_heroAptitudeLabel, std::to_string(row.aptitude));
    setNodeText(m_heroCurrLvLabel, std::to_string(level));
    setNodeText(m_maxLvLabel, std::to_string(row.max_level));
    if (m_heroCurrLvLabel != nullptr && m_maxLvLabel != nullptr) {
        // At the maximum the level takes the colour of the maximum's own label, so the two numbers
        // match.
        m_heroCurrLvLabel->setColor(level == row.max_level ? m_maxLvLabel->getColor() : kBelowMaxLevel);
    }

    const std::string troopKey = card["tp"].asText();
    const TroopRow* troop = TroopTable.find(troopKey);
    // A missing troop row is not fatal: the name stays blank and the rest of the page is still
    // filled.
    if (troop == nullptr) {
        tide::logMessage("%s: no troop row for key '%s' (card %d)", HeroAttributeLayer::kView, troopKey.c_str(),
                         cardId);
    }
    setNodeText(m_armTypeLabel, " " + (troop != nullptr ? lookUpText(troop->name) : std::string()));
    if (m_armTypeLabel != nullptr) {
        m_armTypeLabel->setFontSize(20);
    }
    setNodeText(m_troopCurrLvLabel, "LV." + card["troop_level"].asText());
    setNodeText(m_maxHpLabel, card["max_hp"].asText());
    setNodeText(m_curAttackLabel, "(" + card["attack"].asText() + ")");
    setNodeText(m_curDefenseLabel, "(" + card["defence"].asText() + ")");
    setNodeText(m_curSpeedLabel, "(" + card["speed"].asText() + ")");

    showExperience(m_card, static_cast<int>(row.exp_modulus));
    showTroops(row.troop_list, troopKey);
    showSkills(m_card);
    // A null sender means no tap: slot 1 is chosen, if it is shown. This has to follow
    // showSkills(), which fills the slots and hides the old description.
    onSkillTapped(nullptr);
}

void HeroAttributeLayer::clearPage()
{
    for (tide::TDLabelTTF* label :
         {m_maxLvLabel.get(), m_armTypeLabel.get(), m_curAttackLabel.get(), m_curDefenseLabel.get(),
          m_curSpeedLabel.get(), m_maxHpLabel.get(), m_heroNameLabel.get(), m_heroAptitudeLabel.get(),
          m_heroCurrLvLabel.get(), m_troopCurrLvLabel.get()}) {
        setNodeText(label, "");
    }
    showExperience(m_card, 0);
    showTroops("", "");
    resetSkillSlots();
}

void HeroAttributeLayer::showExperience(const JsonCore::Value& cardValue, int modulus)
{
    const RecordView card(cardValue);
    const int level = card["level"].asInt();
    const int need = RecordView(CardLevelupExpTable)[std::to_string(level)].asInt();
    int percent = 0;
    // Both divisors are checked here, since a zero in either would break the division below.
    if (need > 0 && modulus > 0) {
        // Multiplied by 100 before dividing to keep the whole percent, and in 64 bits because an
        // int would overflow above 21,474,836 experience.
        const long long gathered = static_cast<long long>(card["exp"].asInt()) * 100;
        // The level's need is scaled by the card's modulus: 450 experience with a need of 300 and
        // a modulus of 3 gives 45000 / 300 / 3 = 50. Fractions are dropped.
        percent = static_cast<int>(gathered / need / modulus);
    } else if (!cardValue.isNull()) {
        // Nothing to divide by: a level the table lacks, or a card row without a modulus.
        tide::logMessage("%s: no experience share for level %d (needs %d, modulus %d); 0%% shows",
                         HeroAttributeLayer::kView, level, need, modulus);
    }

    // Done once for the page; later cards find m_expTimer set and only change its percentage.
    if (m_expTimer == nullptr && m_levelProcessBar != nullptr && m_expBarParent != nullptr) {
        // The bar's picture becomes the timer's: the timer takes its place in the layout.
        const tide::TDPoint position = m_levelProcessBar->getPosition();
        const tide::TDPoint anchor = m_levelProcessBar->getAnchorPoint();
        // Position and anchor were read above, and the bar leaves its parent before the timer
        // takes it as its picture. Passing false detaches it without cleanup, as it is still in
        // use.
        m_levelProcessBar->removeFromParentAndCleanup(false);
        m_expTimer = tide::TDProgressTimer::create(m_levelProcessBar);
        m_expTimer->setType(tide::kTDProgressBar);
        // A midpoint at x 0 and a change rate of 1 in x and 0 in y make the bar grow from the left
        // edge at full height.
        m_expTimer->setMidpoint(tide::TDPoint(0, 0));
        m_expTimer->setBarChangeRate(tide::TDPoint(1, 0));
        m_expTimer->setPosition(position);
        m_expTimer->setAnchorPoint(anchor);
        m_expBarParent->addChild(m_expTimer);
    }
    if (m_expTimer != nullptr) {
        m_expTimer->setPercentage(static_cast<float>(percent));
    }
    setNodeText(m_levelProcessLabel, std::to_string(percent) + "%");
    if (m_levelProcessLabel != nullptr && m_levelProcessLabel->getParent() != nullptr) {
        // The timer was added to the layout later than the label, so the label is raised to stay
        // readable above the bar.
        m_levelProcessLabel->getParent()->reorderChild(m_levelProcessLabel, kPercentZOrder);
    }
}

void HeroAttributeLayer::showTroops(const std::string& troopList, const std::string& troopKey)
{
    if (m_troopNode == nullptr) {
        return;
    }
    // Cells and marks are hidden first because they are reused: a hero with a shorter troop line
    // would otherwise keep cells of the one before. An empty list, as clearPage() passes, stops
    // after this.
    for (int tag = 1; tag <= kTroopCells; ++tag) {
        TDNode* cell = m_troopNode->getChildByTag(tag);
        setNodeVisible(cell, false);
        setNodeVisible(nodeAtPath(cell, {kHeroAttributeTroopMarkTag}), false);
    }
    if (troopList.empty()) {
        return;
    }
    const RecordView line = RecordView(TroopListTable)[troopList];
    if (line.isNull()) {
        tide::logMessage("%s: no troop line '%s'", HeroAttributeLayer::kView, troopList.c_str());
        return;
    }
    const RecordView troops = line["troop_sort_list"];
    for (unsigned i = 0; i < troops.size(); ++i) {
        // List entries count from 0 and cell tags from 1, so the first troop goes to cell 1.
        const int tag = static_cast<int>(i) + 1;
        TDNode* cell = m_troopNode->getChildByTag(tag);
        if (cell == nullptr) {
            tide::logMessage("%s: no troop cell %d for troop line '%s'", HeroAttributeLayer::kView, tag,
                             troopList.c_str());
            // Stops at the first missing cell; troops after it in the line are not shown.
            break;
        }
        cell->setVisible(true);
        const std::string key = troops.at(i).asText();
        const TroopRow* troop = TroopTable.find(key);
        // The icon carries the same tag as its cell: in cell 3 it is the child with tag 3.
        auto* icon = dynamic_cast<tide::TDSprite*>(cell->getChildByTag(tag));
        if (troop != nullptr && icon != nullptr &&
            showPictureOn(icon, resolveResourcePath(troop->pic, "char/"), std::string())) {
            icon->setFlipX(true);
        }
        if (key == troopKey) {
            showTroopMark(cell->getChildByTag(kHeroAttributeTroopMarkTag));
        }
    }
}

void HeroAttributeLayer::resetSkillSlots()
{
    for (int slot = 1; slot <= kSkillSlots; ++slot) {
        m_slots[slot - 1] = SkillInSlot();
        TDNode* slotNode = m_skillNode != nullptr ? m_skillNode->getChildByTag(slot) : nullptr;
        TDNode* menu = nodeAtPath(slotNode, {slot});
        if (auto* button = nodeAtPath<tide::TDMenuItem>(menu, {slot})) {
            // The button lies two levels below the slot node, each step using the slot's number
            // again. onSkillTapped() relies on that number being the button's tag.
            button->setTarget(this, menu_selector(HeroAttributeLayer::onSkillTapped));
        }
        // Hiding is more than looks: showSkills() takes a hidden slot for a free one, so each
        // refill has to start from here.
        setNodeVisible(slotNode, false);
    }
    setNodeVisible(m_skillNode, false);
    setNodeVisible(m_skillDescNode, false);
}

void HeroAttributeLayer::showSkills(const JsonCore::Value& cardValue)
{
    resetSkillSlots();
    if (m_skillNode == nullptr) {
        return;
    }
    const RecordView card(cardValue);
    const CardRow& row = cardRowOrEmpty(HeroAttributeLayer::kView, card["key"].asText());
    // A fixed skill keeps its own slot, gaps included.
    for (int n = 1; n <= 3; ++n) {
        const CardSlot& fixed = row.skills[n - 1];
        if (fixed.key.empty()) {
            continue;
        }
        // An unknown skill leaves its slot hidden, which makes it free for a learned skill further
        // down.
        if (RecordView(SkillTable)[fixed.key].isNull()) {
            tide::logMessage("%s: no skill row for key '%s'", HeroAttributeLayer::kView, fixed.key.c_str());
            continue;
        }
        m_skillNode->setVisible(true);
        TDNode* slotNode = m_skillNode->getChildByTag(n);
        setNodeVisible(slotNode, true);
        setNodeText(nodeAtPath(slotNode, {kSkillNameTag}), skillText(fixed.key, "name"));
        // The skill's number from 1 to 3 is stored as fixedIndex, and a value above 0 is what
        // makes showSkillDesc() show the unlock line.
        m_slots[n - 1] = SkillInSlot{n, fixed.key, fixed.unlocklv};
    }
    // Learned skills take the free slots in order; past the fifth there is no room.
    const RecordView learned = card["learn_skills"];
    for (unsigned i = 0; i < learned.size(); ++i) {
        m_skillNode->setVisible(true);
        int slot = 1;
        // Looks for the first hidden slot. With fixed skills in 1 and 3, the learned ones go to 2,
        // 4 and 5; the slot made visible below counts as taken on the next round.
        while (slot <= kSkillSlots && isSlotShown(slot)) {
            ++slot;
        }
        if (slot > kSkillSlots) {
            continue;
        }
        const std::string key = learned.at(i).asText();
        TDNode* slotNode = m_skillNode->getChildByTag(slot);
        setNodeVisible(slotNode, true);
        setNodeText(nodeAtPath(slotNode, {kSkillNameTag}), skillText(key, "name"));
        // Index 0 marks a learned skill; it has no unlock level to show, so that is 0 as well.
        m_slots[slot - 1] = SkillInSlot{0, key, 0};
    }
}

bool HeroAttributeLayer::isSlotShown(int slot)
{
    TDNode* slotNode = m_skillNode != nullptr ? m_skillNode->getChildByTag(slot) : nullptr;
    return slotNode != nullptr && slotNode->isVisible();
}

void HeroAttributeLayer::onSkillTapped(tide::TDObject* sender)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    const int chosen = button != nullptr ? button->getTag() : 1;
    for (int slot = 1; slot <= kSkillSlots; ++slot) {
        // Hidden slots are passed over, so marks and colours change only where a skill stands.
        if (!isSlotShown(slot)) {
            continue;
        }
        TDNode* slotNode = m_skillNode->getChildByTag(slot);
        setNodeVisible(nodeAtPath(slotNode, {kSkillMarkTag}), slot == chosen);
        setNodeColor(nodeAtPath(slotNode, {kSkillNameTag}), slot == chosen ? kChosenSkillName : kSkillName);
    }
    // A tap always leads to a description. The automatic choice does so only when slot 1 holds a
    // skill; otherwise the description stays hidden.
    if (button != nullptr || isSlotShown(1)) {
        showSkillDesc(chosen);
    }
}

void HeroAttributeLayer::showSkillDesc(int slot)
{
    setNodeVisible(m_skillDescNode, false);
    const SkillInSlot& skill = skillInSlot(slot);
    // A negative index means the slot holds no skill; the description was hidden above and stays
    // so.
    if (skill.fixedIndex < 0) {
        return;
    }
    setNodeText(m_skillDescLabel, skillText(skill.key, "desc"));
    if (skill.fixedIndex > 0) {
        setNodeText(m_skillUnlockLabel, lookUpText("@hero_unlock", {std::to_string(skill.unlockLevel)}));
        // Reaching the level exactly is enough: at unlock level 20 a hero of level 20 gets the
        // unlocked colour, one of level 19 the locked one.
        setNodeColor(m_skillUnlockLabel,
                     RecordView(m_card)["level"].asInt() >= skill.unlockLevel ? kSkillUnlocked : kSkillLocked);
        // A learned skill shown before moved the description up: it goes back under its line.
        setNodeVisible(m_skillUnlockLabel, true);
        if (m_skillDescLabel != nullptr) {
            m_skillDescLabel->setPosition(m_descPosition);
        }
    } else {
        setNodeVisible(m_skillUnlockLabel, false);
        if (m_skillDescLabel != nullptr && m_skillUnlockLabel != nullptr) {
            // With no unlock line to show, the description moves up into its place so that no gap
            // is left.
            m_skillDescLabel->setPosition(m_skillUnlockLabel->getPosition());
        }
    }
    setNodeVisible(m_skillDescNode, true);
}

void HeroAttributeLayer::onStatTip(tide::TDObject* sender)
{
    // What the attack, defence and speed icons mean, by the tag of their button.
    showIconTip(this, sender, {"@long_press_attack_icon", "@long_press_defense_icon", "@long_press_speed_icon"});
}

REGISTER_SCREEN(HeroAttributeLayer, openHeroPageFixture<HeroAttributeLayer>);
