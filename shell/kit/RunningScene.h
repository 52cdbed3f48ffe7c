#pragma once

#include "foundation/Door.h"

namespace tide {
class TDScene;
}

// What the shell's overlays and polls ask about the running scene's class. The scene classes
// live with the scene flow, which installs its answers here; until then no scene is a
// transition and none belongs to a scene kind. Borrowed, main thread only.
class RunningSceneDoor {
public:
    virtual ~RunningSceneDoor() = default;
    // True when the scene is the transition scene that every scene switch passes through.
    virtual bool isTransitionScene(tide::TDScene* scene);
    // The scene kind whose scene class the scene is (4 main city, 5 chapter, 7 arena, 8
    // endless sea, 9 high ladder, 10 island contest), or -1 for any other.
    virtual int sceneClassKind(tide::TDScene* scene);
};

// The same questions about the director's running scene (false and -1 without one).
bool isTransitionSceneRunning();
int runningSceneClassKind();
