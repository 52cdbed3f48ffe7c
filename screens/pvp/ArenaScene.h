#pragma once

#include "engine/core/TDScene.h"
#include "screens/pvp/LiveSceneState.h"
#include "screens/pvp/ArenaState.h"
#include "state/scene/SceneKind.h"

class ArenaLayer;

// The arena (scene kind 7), built once the arena load step has the season. It holds one
// screen, the hall, on which every other arena screen stands (the room, the opponent card,
// the ranking and the award tiers). The int argument of the switch into the scene is the
// entry mode the scene hands the hall: 6 when the player comes
// back from an arena battle. It owns the arena's state (arenaState()), starting from the season
// of its load step. Main thread only.
class ArenaScene : public tide::TDScene, public KindedScene {
public:
    // Keeps the entry mode, then builds the scene: autoreleased, null when it cannot start.
    static ArenaScene* create(int entryMode);

    // Loads the hall; true also when the hall's layout did not load.
    bool init() override;
    // Starts the arena's guide at the next scheduler pass.
    void onEnterTransitionDidFinish() override;
    int sceneKind() const override { return kSceneKindArena; }

    // The hall, a child while the scene lives; null when it did not load.
    ArenaLayer* hall() const { return m_hall; }

private:
    void startArenaGuide(float dt);

    // The switch's int argument, handed to the hall.
    int m_entryMode = 0;
    ArenaLayer* m_hall = nullptr;
    LiveSceneState<ArenaState> m_state;
};
