#pragma once

#include <string>

#include "battle/BattleEffects.h"
#include "engine/core/TDGeometry.h"
#include "engine/core/TDLayer.h"
#include "json/JsonValue.h"

namespace tide {
class TDTouch;
class TDEvent;
}  // namespace tide

namespace tide::extension {
class TDHierarchiesSprite;
}

class BMMain;
class BattleCoreDoor;

// The battle's overlay layer: it owns the speed-and-skip bar (BMMain, with the two side
// panels and the turns counter), plays the opening transition during which the sides are
// built and the start effect after which playback begins, shows damage numbers and skill
// names for the core, and opens the result popup at the end. The core creates it, adds it
// (z-order 2, tag 2) and hands itself over with setBattleCore. Main thread.
class BattleHud : public tide::TDLayer {
public:
    static constexpr int kSpeedBarTag = 1;
    static constexpr int kResultTag = 2;
    static constexpr int kDamageNumberTag = 10000;
    static constexpr int kTextZOrder = 10000;
    static constexpr int kSkillNameTagBase = 10001;
    static constexpr int kResultZOrder = 100000;

    // An autoreleased HUD (the bar loaded, the panels built, the intro started), or null.
    static BattleHud* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;
    // The HUD never enables touches; a touch offered anyway is claimed and ignored.
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override { return true; }
    void tdTouchMoved(tide::TDTouch* touch, tide::TDEvent* event) override {}
    void tdTouchEnded(tide::TDTouch* touch, tide::TDEvent* event) override {}
    void tdTouchCancelled(tide::TDTouch* touch, tide::TDEvent* event) override {}

    // The core (unretained), handed on to the bar.
    void setBattleCore(BattleCoreDoor* core);
    BattleCoreDoor* getBattleCore() const { return m_battleCore; }
    // The speed-and-skip bar (child of tag 1), or null when its layout did not load.
    BMMain* getSpeedBar();

    // Side panels: the leader cards and names with hp 0 of 0, from the record.
    void buildSidePanels();
    // Shows {"side", "img", "quality", "rank"} as the side's leader card.
    void showLeaderCard(const JsonCore::Value& info);
    // Shows {"side", "leader", "hp", "max_hp"}: the side's name, hp bar and hp numbers.
    void updateSidePanel(const JsonCore::Value& info);

    // Effects of the HUD (the transition and the start effect): EffectTable entry index under
    // the tag, drawn at z-order tag. False when either is negative or the effect cannot load.
    bool addEffect(int index, int tag);
    // Stops and removes the effect of that tag and frees its slot; an unknown tag is ignored.
    void removeEffect(int tag);
    // A free effect slot's tag (20000 + slot), now taken; -1 when all are taken.
    int takeEffectSlot();

    // The opening transition; the sides are built half-way, then the core is made ready.
    void playIntroTransition();
    void onTransitionRun3Done();
    void onTransitionRun2Done();
    void onUnitsEntered();
    void onTransitionDone();
    // The start effect; at its end the core plays at the player's speed.
    void playStartEffect();
    void onStartEffectDone();

    // A floating number at the position: kind 0 a heal, 1 a hit, 2 a skill hit (0 of kinds
    // 1 and 2 shows the zero mark).
    void showDamageNumber(const std::string& text, const tide::TDPoint& position, int kind);
    // The skill's name over the position, fading out; it replaces a name shown at the same
    // place.
    void showSkillName(const std::string& text, const tide::TDPoint& position);
    // Opens the result popup once.
    void showResult();

private:
    BattleHud() = default;

    // Hands the battle over to playing when an effect did not load and its animation cannot.
    void runIntroWithoutEffect();

    BattleCoreDoor* m_battleCore = nullptr;
    EffectSlots m_effectSlots;
    int m_transitionTag = -1;
    int m_startTag = -1;
};

// The index of the first EffectTable entry whose "id" is the id; 0 when none is.
int battleEffectIndex(const std::string& id);
