#pragma once

#include "engine/core/TDScene.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/common/ScreenFacets.h"
#include "state/scene/SceneKind.h"

struct MapScrolled;

namespace tide {
class TDSprite;
namespace extension {
class TDHierarchiesSprite;
}
}  // namespace tide

// The scene of the main city: the city view over a fixed background picture, the main
// interface on top, a short transition effect while the first guide is unfinished, the
// screen a raid or a friend or sea-monster fight returns to, and, once per login, the
// start-up notices. The screens it opens come by name from the catalogue and go on the main
// interface. Main thread only.
class MainCityScene : public tide::TDScene, public SceneInterfaceHost, public KindedScene {
public:
    // Autoreleased; null when init fails.
    static MainCityScene* create();

    MainCityScene() = default;

    // The transition effect (while the first guide is unfinished), then the scene's layers.
    bool init() override;
    // Enters the city at the next scheduler pass.
    void onEnterTransitionDidFinish() override;
    // Leaving the city stops its music.
    void onExit() override;

    // The main interface: where the city's screens go.
    tide::TDNode* interfaceLayer() override { return mainInterfaceLayer; }
    // The map, the main interface and the background, hidden while a screen reopened after a
    // battle comes in, show again.
    void showSceneLayers() override;
    int sceneKind() const override { return kSceneKindMainCity; }

    // Shows or hides the background picture.
    void setBackgroundVisible(bool visible);
    // The start-up notices: the notice board, or the login card-turn activity when the
    // board is empty; once per login, and never while the guide is shown.
    void showStartupNotices();

    // What the scene holds, for its tests; its screens reach each other by result or facet.
    tide::extension::TDHierarchiesSprite* getEffectSprite() const { return effectSprite; }
    tide::TDSprite* getBackgroundSprite() const { return backgroundSprite; }
    tide::TDNode* getCityLayer() const { return cityLayer; }
    tide::TDNode* getMainInterfaceLayer() const { return mainInterfaceLayer; }

    // The background picture's tag.
    static constexpr int kBackgroundTag = 10000;

private:
    // Scheduler and action callbacks.
    void openFriendScreen(float dt);
    void openRaidTargetScreen(float dt);
    void onEntered(float dt);
    void removeTransitionEffect(tide::TDNode* effect);
    // The background follows the map sideways at a third of its pace, within its width.
    void onMapScrolled(const MapScrolled& scrolled);

    void playTransitionEffect();
    void buildScene();
    // Where the city's own screens go: the main interface, or the scene without one.
    tide::TDNode* screenParent();
    // The screen reopened after a battle did not open: the city shows itself rather than
    // leave the player on an empty screen.
    void showSceneIfNotReopened(tide::TDNode* reopened);

    // All children of the scene while they exist; borrowed.
    tide::extension::TDHierarchiesSprite* effectSprite = nullptr;
    tide::TDSprite* backgroundSprite = nullptr;
    tide::TDNode* cityLayer = nullptr;
    tide::TDNode* mainInterfaceLayer = nullptr;
};
