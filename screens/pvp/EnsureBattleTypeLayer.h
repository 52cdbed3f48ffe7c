#pragma once

#include <string>

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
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
// bottle, or the run-away; the last two close the encounter. A touch beside its buttons closes it, except while the
// encounter guide runs, and the fight waits for that guide's step. A child of the encounter.
// Main thread only.
class EnsureBattleTypeLayer : public GameLayer<EnsureBattleTypeLayer, PopBaseLayer> {
public:
    static constexpr char kLayout[] = "03_xiji_zaoyu_queding";

    // What the encounter hands the pop-up: the RaidChoice (as its int) and the enemy chosen
    // ("" when none).
    struct Args {
        int choice = static_cast<int>(RaidChoice::SpeedUp);
        std::string uid;
        static void fields(ArgFields<Args>& f)
        {
            f.field("choice", &Args::choice);
            f.field("uid", &Args::uid);
        }
    };
    static Args argsFor(RaidChoice choice, const std::string& uid) { return Args{static_cast<int>(choice), uid}; }

    static void bindings(Bindings<EnsureBattleTypeLayer>& b);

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
    // After a speed-up or a run-away the encounter closes (this pop-up with it): the raid target
    // screen under it shows its slots afresh as it is uncovered.
    void closeSettledEncounter();

    RaidChoice choice() const;
    const std::string& uid() const;

    Retained<tide::TDNode> SpeedUpNode;
    Retained<tide::TDNode> StartBattleNode;
    Retained<tide::TDNode> RunAwayNode;
    // The lines of the three explanations.
    Retained<tide::TDLabelTTF> SpeedUpCostLabel;
    Retained<tide::TDLabelTTF> SpeedUpGainLabel;
    Retained<tide::TDLabelTTF> SpeedUpNoteLabel;
    Retained<tide::TDLabelTTF> FightLossLabel;
    Retained<tide::TDLabelTTF> FightNoteLabel;
    Retained<tide::TDLabelTTF> RunAwayLabel;
    Retained<tide::TDLabelTTF> RunAwayLossLabel;
    Retained<tide::TDLabelTTF> RunAwayNoteLabel;
    Retained<tide::extension::TDControlButton> EnsureSpeedUpBattleButton;
    Retained<tide::extension::TDControlButton> EnsureStartBattleButton;
    Retained<tide::extension::TDControlButton> EnsureRunAwayButton;
};
DEFINE_LAYER_LOADER(EnsureBattleTypeLayer);
