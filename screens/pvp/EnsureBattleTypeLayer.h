#pragma once

#include <string>

#include "engine/layouts/TDControlButton.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

class GameServiceResponse;

// The ways out of a raid encounter.
enum class RaidChoice {
    SpeedUp = 0,
    Fight = 1,
    RunAway = 2,
};

// The pop-up that confirms one way out of a raid encounter, explaining what it costs from the
// raided target's row, and sends it: the fight against the enemy chosen (its battle is played
// as a raid battle, which comes back to the raid target screen), the speed-up with a wind
// bottle, or the run-away; the last two close the encounter (the raid target screen below it,
// if any, shows its slots afresh). A touch beside its buttons closes it, except while the
// encounter guide runs, and the fight waits for that guide's step. A child of the encounter.
// Main thread only.
class EnsureBattleTypeLayer : public GameLayer<EnsureBattleTypeLayer, PopBaseLayer> {
public:
    static constexpr char kLayout[] = "03_xiji_zaoyu_queding";
    static constexpr char kView[] = "EnsureBattleTypeLayer";

    // What the encounter hands the pop-up: {"choice": the RaidChoice, "uid": the enemy chosen
    // ("" when none)}.
    static ScreenArgs argsFor(RaidChoice choice, const std::string& uid);

    static void bindings(Bindings<EnsureBattleTypeLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // The explanation of the choice, once in.
    void onEnterTransitionDidFinish() override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // Sends the fight against the enemy chosen.
    void attackRaid();

private:
    void onEnsureSpeedUp(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onEnsureStartBattle(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onEnsureRunAway(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onAttackRaid(GameServiceResponse* response);
    void onAccelerateRaid(GameServiceResponse* response);
    void onRunawayRaid(GameServiceResponse* response);
    // After a speed-up or a run-away: the raid target screen under the encounter shows its slots
    // afresh, and the encounter closes (this pop-up with it).
    void closeSettledEncounter();

    RaidChoice choice() const;
    std::string uid() const;

    Retained<tide::TDNode> SpeedUpNode;
    Retained<tide::TDNode> StartBattleNode;
    Retained<tide::TDNode> RunAwayNode;
    Retained<tide::extension::TDControlButton> EnsureSpeedUpBattleButton;
    Retained<tide::extension::TDControlButton> EnsureStartBattleButton;
    Retained<tide::extension::TDControlButton> EnsureRunAwayButton;
};
DEFINE_LAYER_LOADER(EnsureBattleTypeLayer);
