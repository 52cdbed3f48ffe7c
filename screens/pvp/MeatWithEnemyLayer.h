#pragma once

#include <string>

#include "engine/layouts/TDControlButton.h"
#include "screens/pvp/EnsureBattleTypeLayer.h"
#include "shell/common/ScreenFacets.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

// The encounter a raid met: up to three enemy ships (the dock's "meet_player_infos") and the
// raid's two awards, which wait until the encounter is settled. Its opening timeline reveals the
// enemies' cards and the three ways out: fight the enemy chosen, speed up with a wind bottle, or
// run away, each confirmed in the decision pop-up (EnsureBattleTypeLayer). Opened over the raid
// target screen or from the city; nothing below it takes a touch. Main thread only.
class MeatWithEnemyLayer : public GameLayer<MeatWithEnemyLayer, SecondZOrderBaseLayer>, public RaidEncounterEntrance {
public:
    static constexpr char kLayout[] = "03_xiji_zaoyu";
    // The layout's opening, which plays as it is read.
    static constexpr char kOpeningTimeline[] = "in";

    static void bindings(Bindings<MeatWithEnemyLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // RaidEncounterEntrance: the end of the opening timeline calls onIntroFinished.
    void runEntranceAfterOpening() override;
    // The warning, the enemies' cards and the buttons; the encounter guide's step.
    void onIntroFinished();

private:
    void onChooseEnemy(tide::TDObject* sender);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onStartBattle(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onSpeedUpBattle(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onRunAway(tide::TDObject* sender, tide::extension::TDControlEvent event);

    void openDecision(RaidChoice choice);
    // The enemies listed, at most one per slot.
    unsigned enemyCount() const;
    // The enemy slot (0 to 2) and its card.
    tide::TDNode* enemySlot(int index);
    tide::TDNode* enemyCard(int index);
    // Step 4 of the encounter guide points at the slot of the raided target.
    static void pointGuideAtRaidedSlot();

    // The uid of the enemy chosen; empty until one is.
    std::string chosenUid;

    Retained<tide::TDNode> LeftEmnemyNode;
    Retained<tide::TDNode> MidEmnemyNode;
    Retained<tide::TDNode> RightEmnemyNode;
    Retained<tide::TDNode> AwardNode;
    Retained<tide::TDNode> ButtonNode;
    Retained<tide::extension::TDControlButton> CloseButton;
    Retained<tide::extension::TDControlButton> SpeedUpBattleButton;
    Retained<tide::extension::TDControlButton> StartBattleButton;
    Retained<tide::extension::TDControlButton> RunAwayButton;
};
DEFINE_LAYER_LOADER(MeatWithEnemyLayer);
