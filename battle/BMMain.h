#pragma once

#include "shell/kit/GameLayer.h"

class BattleCoreDoor;

namespace tide::extension {
class TDControlButton;
}

// The battle's speed-and-skip bar ("12_guanka_dz"), loaded into the battle HUD: the two side
// panels (filled by the HUD), the turns-left counter, the speed button with its level label
// and the skip button. The speed level is the player's (PlayerRecord::fightSpeedIndex) and
// maps to a rate of FightSpeedTable; the rate is both the core's play speed and the
// scheduler's time scale. Main thread.
class BMMain : public GameLayer<BMMain> {
public:
    static constexpr char kLayout[] = "12_guanka_dz";
    static void bindings(Bindings<BMMain>& b);

    // Tags of the bar's children.
    static constexpr int kPlayerPanelTag = 1;
    static constexpr int kOpponentPanelTag = 2;
    static constexpr int kTurnGroupTag = 4;
    static constexpr int kSpeedGroupTag = 5;
    static constexpr int kSkipGroupTag = 6;

    // The core, unretained (it owns the HUD that owns the bar).
    virtual BattleCoreDoor* getBattleCore() const { return m_battleCore; }
    virtual void setBattleCore(BattleCoreDoor* core) { m_battleCore = core; }

    // Places the panels and the counter, disables both buttons, hides what the battle type
    // does not offer and shows the speed level.
    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    // The turns-left counter shows the number.
    void setTurn(int turns);
    // Playback starts: the level's rate becomes the play speed and the time scale, and both
    // buttons are enabled.
    void applySpeedLevel();
    // The level label shows the player's speed level.
    void showSpeedLevel();

    // The next unlocked level (cycling back to 1), applied at once.
    void onButtonSpeed(tide::TDObject* sender, tide::extension::TDControlEvent event);
    // Asks the core to jump to the end, when the skip rule allows it.
    void onButtonSkip(tide::TDObject* sender, tide::extension::TDControlEvent event);

private:
    // The speed button and the skip button (null when the layout lacks them).
    tide::extension::TDControlButton* getSpeedButton();
    tide::extension::TDControlButton* getSkipButton();
    // The rate of the player's level (level 1 standing in for a level without one) becomes
    // the core's play speed and the time scale; the label shows the level.
    void playAtChosenSpeed();

    BattleCoreDoor* m_battleCore = nullptr;
};
DEFINE_LAYER_LOADER(BMMain);

// The rate of a speed level from FightSpeedTable. A level without an entry (or with a rate
// below 1) is logged and falls back to level 1, and rate 1 when level 1 lacks one too: a rate
// of 0 would stop the game's time.
struct BattleSpeed {
    int level = 1;
    int rate = 1;
};
BattleSpeed battleSpeedForLevel(int level);

// Whether the player may skip a battle of that type: a VIP level of at least the "vip_skip"
// level, more than one star on the mission, or any battle that is not a mission battle.
bool battleSkipAllowed(int battleType, int vip, int missionStars);
