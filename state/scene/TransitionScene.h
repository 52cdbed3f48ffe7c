#pragma once

#include <string>

#include "engine/core/TDScene.h"

class SceneLoadDataBase;

// The one scene every scene change goes through. A caller creates it, targets it with a
// scene kind (which changes the kind globals at once) and hands it to the director behind
// a black fade. Once the fade has brought it in, it shows the big loading screen with a tip,
// starts the target kind's load step, polls it every 0.1 s while it moves the progress bar,
// then creates the target scene, switches the music and replaces itself by the target
// behind a 0.01 s black fade. Main thread only.
class TransitionScene : public tide::TDScene {
public:
    // Autoreleased; null when init fails.
    static TransitionScene* create();

    TransitionScene();
    // Releases a reload step still owned (a switch abandoned half-way).
    ~TransitionScene() override;

    // The content size is the window size.
    bool init() override;
    // Kind globals: previous = current, current = kind; keeps the two arguments. Nothing else.
    void setTarget(int kind, int intArg, const std::string& strArg);

    // Back to normal speed, then the loading screen and the load.
    void onEnterTransitionDidFinish() override;
    // Starts the load step of the current kind and its 0.1 s poll (kinds without a step
    // enter their scene at the next scheduler pass).
    void startSceneLoading();
    // The poll: the progress bar, then, once loaded, the target's entry.
    void updateLoadingProgress(float dt);
    // Creates the target scene and replaces this one by it (kind 2 re-targets instead).
    void enterTargetScene(float dt);

    // The transition scene whose load runs now, or null: the staged table load ticks on it.
    static TransitionScene* loadingScene();
    // Where the table stages tick: the loading screen, or this scene when there is none.
    tide::TDNode* getStageTickNode();

    tide::TDNode* getLoadingLayer() const { return loadingLayer; }
    SceneLoadDataBase* getLoadStep() const { return loadStep; }
    int getTargetInt() const { return targetInt; }
    const std::string& getTargetString() const { return targetString; }

private:
    void showLoadingLayer();
    // The scene of the current kind (null when there is none to make) and its music ("" for
    // no switch).
    tide::TDScene* createTargetScene(std::string& music);
    tide::TDScene* enterLoginScene(std::string& music);
    // After the player load: on to the city or the first chapter, in place.
    void continueAfterPlayerLoad();
    void releaseOwnedStep();

    tide::TDNode* loadingLayer = nullptr;   // a child while it exists
    SceneLoadDataBase* loadStep = nullptr;  // a reload step is owned (ownsLoadStep); singletons are not
    bool ownsLoadStep = false;
    int targetInt = -1;
    std::string targetString;
};

// The fade of every scene switch, and the slower one of the return to the login after a
// session loss.
constexpr float kSceneSwitchFade = 0.01f;
constexpr float kReloadSwitchFade = 0.1f;
// The loading screen shows one of the tips "@tips_1_1_desc" to "@tips_1_<count>_desc".
constexpr int kLoadingTipCount = 7;

// The scene inside a black fade of the given length: the one way the scene flow brings a
// scene in. Null for a null scene; the bare scene (logged) when no fade can be made.
tide::TDScene* wrapInBlackFade(float seconds, tide::TDScene* scene);

// A new transition scene targeted at kind (the kind globals change now), not yet in its fade:
// what start-up runs first. Null when the scene cannot be made.
TransitionScene* createSceneSwitch(int kind, int intArg, const std::string& strArg);
// The scene switch every screen uses: the director replaces the running scene by a new
// transition scene targeted at kind, behind the black fade.
void runSceneSwitch(int kind, int intArg, const std::string& strArg, float fadeSeconds = kSceneSwitchFade);
// The return to the login after a session loss: kind 11 behind the 0.1 s fade. What the
// request road's screens run when it asks for the reload scene.
void runReloadSceneSwitch();
