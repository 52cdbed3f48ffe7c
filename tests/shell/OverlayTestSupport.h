#pragma once

#include <map>
#include <string>

#include "foundation/TextLookup.h"
#include "shell/kit/RunningScene.h"
#include "shell/kit/StartupDoors.h"

namespace overlay_test {

// The text map as a test sets it: the keys given, nothing else.
inline void useTexts(std::map<std::string, std::string> texts)
{
    setTextLookup([texts](const std::string& key) {
        auto found = texts.find(key);
        return found != texts.end() ? found->second : std::string();
    });
}

// The scene flow as a test sets it: whether a transition runs, the running scene's class
// kind and the current scene kind.
class SceneStandIn : public RunningSceneDoor, public SceneFlowDoor {
public:
    bool isTransitionScene(tide::TDScene* scene) override { return transition; }
    int sceneClassKind(tide::TDScene* scene) override { return classKind; }
    int currentSceneKind() override { return kind; }

    bool transition = false;
    int classKind = -1;
    int kind = 4;
};

}  // namespace overlay_test
