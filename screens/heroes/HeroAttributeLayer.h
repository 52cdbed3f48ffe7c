#pragma once

#include <string>

#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenu.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "screens/heroes/HeroPage.h"
#include "shell/kit/GameLayer.h"

namespace tide {
class TDProgressTimer;
}

// The hero frame's attribute page ("08_yingxiong_new_xinxi"): for the current hero card
// (HeroCardPage, handed in its Args) its name, aptitude and levels, troop, hit
// points, attack, defence and speed, the experience bar, the troop kinds it may lead (its own
// marked) and up to five skills: the card's fixed skills in their own slots, learned ones in
// the free slots after them, with the description of the chosen slot's skill. Sends nothing.
// Main thread.
class HeroAttributeLayer : public GameLayer<HeroAttributeLayer>, public HeroCardPage {
public:
    static constexpr char kLayout[] = "08_yingxiong_new_xinxi";
    // The hero shown first.
    using Args = HeroPageArgs;
    static void bindings(Bindings<HeroAttributeLayer>& b);

    static constexpr int kSkillSlots = 5;
    static constexpr int kTroopCells = 5;

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // Claims every touch.
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // Fills the whole page for the card and selects skill slot 1; a card the player lacks
    // leaves the page empty.
    void showCard(int cardId);
    // A skill slot's button: that slot is chosen and its skill described (slot 1 without a
    // sender).
    void onSkillTapped(tide::TDObject* sender);

    // What stands in a skill slot: the card row's fixed skill 1 to 3 (with the hero level that
    // unlocks it), a learned one (0), or nothing (-1).
    struct SkillInSlot {
        int fixedIndex = -1;
        std::string key;
        int unlockLevel = 0;
    };
    const SkillInSlot& skillInSlot(int slot) const;

private:
    void onStatTip(tide::TDObject* sender);

    void clearPage();
    void showExperience(const JsonCore::Value& card, int modulus);
    void showTroops(const std::string& troopList, const std::string& troopKey);
    void showSkills(const JsonCore::Value& card);
    void resetSkillSlots();
    void showSkillDesc(int slot);
    bool isSlotShown(int slot);

    // The card shown (a copy) and its row's values the page keeps.
    JsonCore::Value m_card;
    SkillInSlot m_slots[kSkillSlots];
    tide::TDPoint m_descPosition;
    // Made from "LevelProcessBar" on the first card shown; a child of the bar's parent.
    tide::TDProgressTimer* m_expTimer = nullptr;
    Retained<tide::TDNode> m_expBarParent;

    Retained<tide::TDLabelTTF> m_maxLvLabel;
    Retained<tide::TDLabelTTF> m_armTypeLabel;
    Retained<tide::TDLabelTTF> m_curAttackLabel;
    Retained<tide::TDLabelTTF> m_curDefenseLabel;
    Retained<tide::TDLabelTTF> m_curSpeedLabel;
    Retained<tide::TDLabelTTF> m_levelProcessLabel;
    Retained<tide::TDSprite> m_levelProcessBar;
    Retained<tide::TDLabelTTF> m_maxHpLabel;
    Retained<tide::TDLabelTTF> m_heroNameLabel;
    Retained<tide::TDLabelTTF> m_heroAptitudeLabel;
    Retained<tide::TDLabelTTF> m_heroCurrLvLabel;
    Retained<tide::TDLabelTTF> m_troopCurrLvLabel;
    Retained<tide::TDNode> m_skillNode;
    Retained<tide::TDNode> m_skillDescNode;
    Retained<tide::TDLabelTTF> m_skillUnlockLabel;
    Retained<tide::TDLabelTTF> m_skillDescLabel;
    Retained<tide::TDNode> m_troopNode;
    Retained<tide::TDMenu> m_hitPopButton;
};
DEFINE_LAYER_LOADER(HeroAttributeLayer);
