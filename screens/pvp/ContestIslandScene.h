#pragma once

#include "engine/core/TDScene.h"
#include "state/scene/SceneKind.h"

class ContestIslandLayer;
class LoadAllIslandLayer;

// The island contest (scene kind 10), built once the contest load step has the room list of the
// saved grade: the opening effect above everything, the island map and, over it, the contest
// panel, on which the island pop-up and its fight screen stand. The scene shows the map its
// panel; the contest's screens reach the scene only by the notices of IslandNotices.h. Main
// thread only.
class ContestIslandScene : public tide::TDScene, public KindedScene {
public:
    // The row of the effect table the scene opens with, and the effect's tag and z-order.
    static constexpr const char* kOpeningEffect = "fx_transition";
    static constexpr int kEffectTag = 100000;

    // Autoreleased; null when it cannot start.
    static ContestIslandScene* create();
    ~ContestIslandScene() override;

    // Adds the effect, the map and the panel; true also when a layout did not load.
    bool init() override;
    // Starts the offer's guide at the next scheduler pass.
    void onEnterTransitionDidFinish() override;
    int sceneKind() const override { return kSceneKindContestIsland; }

    // Adds the skeletal effect of the effect table's row as a child of that tag and z-order.
    // False (logged) for a negative index or tag, a row the table lacks or an effect whose files
    // cannot be read.
    bool addEffectSprite(int rowIndex, int tag);

    // Children while the scene lives; null when their layout did not load.
    LoadAllIslandLayer* map() const { return m_map; }
    ContestIslandLayer* panel() const { return m_panel; }

    // Keeps the grade, the map's scale and its position for the next visit (flushed), before the
    // scene is left: on the island_notices::kIslandViewLeaving notice.
    void saveIslandView();

private:
    void onLeaving(tide::TDObject* object);
    // The effect's length in seconds; 0 when it does not play.
    float playOpeningEffect();
    void startIslandGuide(float dt);

    LoadAllIslandLayer* m_map = nullptr;
    ContestIslandLayer* m_panel = nullptr;
};
