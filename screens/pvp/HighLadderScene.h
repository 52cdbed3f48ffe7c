#pragma once

#include "engine/core/TDScene.h"
#include "screens/pvp/LiveSceneState.h"
#include "screens/pvp/LadderState.h"
#include "state/scene/SceneKind.h"

class HighLadderLayer;

// The high ladder (scene kind 9), built once the ladder load step has the opponents around the
// player's rank. It holds one screen, the hall, on which every other ladder screen stands (the
// opponent card, the honour shop, the ranking, the award tiers). It owns the ladder's state
// (ladderState()), starting from the opponents of its load step. Main thread only.
class HighLadderScene : public tide::TDScene, public KindedScene {
public:
    // Autoreleased; null when it cannot start.
    static HighLadderScene* create();

    // Loads the hall; true also when the hall's layout did not load.
    bool init() override;
    // Starts the ladder's guide at the next scheduler pass.
    void onEnterTransitionDidFinish() override;
    int sceneKind() const override { return kSceneKindHighLadder; }

    // The hall, a child while the scene lives; null when it did not load.
    HighLadderLayer* hall() const { return m_hall; }

private:
    void startLadderGuide(float dt);

    HighLadderLayer* m_hall = nullptr;
    LiveSceneState<LadderState> m_state;
};
