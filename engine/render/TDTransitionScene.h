#pragma once

#include "engine/core/TDScene.h"

namespace tide {

// A scene that shows the change from the running scene to the next one and then hands
// the director the next scene. While it runs, the outgoing and incoming scenes are drawn
// (not children of it) and touches reach no one. Main thread only.
class TDTransitionScene : public TDScene {
public:
    TDTransitionScene() = default;
    // Releases both scenes.
    ~TDTransitionScene() override;

    bool isTransitionScene() const override { return true; }
    // Switches touch dispatching off, tells the outgoing scene its exit starts and enters
    // the incoming one.
    void onEnter() override;
    // Switches touch dispatching on, exits the outgoing scene and finishes the incoming
    // one's entry.
    void onExit() override;
    // Cleans up the outgoing scene too when the director asked for clean-up at hand-over.
    void cleanup() override;
    // Draws both scenes, the incoming one on top.
    void draw() override;

    // duration in seconds; the outgoing scene is the one running now (an empty one when
    // none runs). False (logged) for a null scene.
    virtual bool initWithDuration(float duration, TDScene* scene);
    virtual void setInSceneOnTop();

    // Resets both scenes' transforms and cameras and hands over at the next scheduler pass.
    void finish();
    // Asks the director to replace this transition by the incoming scene.
    void setNewScene(float dt);
    void hideOutShowIn();

    TDScene* getInScene() const { return m_pInScene; }
    TDScene* getOutScene() const { return m_pOutScene; }
    float getDuration() const { return m_fDuration; }

protected:
    TDScene* m_pInScene = nullptr;   // retained
    TDScene* m_pOutScene = nullptr;  // retained
    float m_fDuration = 0.0f;
    bool m_bIsInSceneOnTop = false;
    bool m_bIsSendCleanupToScene = false;
};

}  // namespace tide
