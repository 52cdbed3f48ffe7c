#pragma once

#include <string>

#include "engine/core/TDScene.h"
#include "state/scene/SceneKind.h"

class ChapterDialogLayer;

// The opening story a new player meets before having a role (scene kind 3). Coming from the
// login or a reload: the first story text, the cartoon frames ("000_juqing_01", "000_juqing_02"
// ... each playing its timeline, up to the first that does not load) under the story music, then
// the demonstration battle of "download/json/battle_show_model.json". Coming back from that
// battle: the second story text, then role creation. Without a demonstration record the
// second half follows at once. Main thread only.
class BeginCartoonScene : public tide::TDScene, public KindedScene {
public:
    static constexpr char kView[] = "BeginCartoonScene";
    static constexpr int kDialogTag = 1;
    static constexpr int kDialogZ = 100;
    static constexpr int kBackgroundTag = 1000;

    // Autoreleased; null when the scene cannot start.
    static BeginCartoonScene* create();

    // The half of the story the previous scene kind asks for; any other kind shows nothing.
    bool init() override;
    // Lets go of a frame still waiting for its timeline.
    void onExit() override;
    int sceneKind() const override { return kSceneKindOpeningCartoon; }

    // The story texts: the first leads to the cartoon, the second to role creation.
    void showIntroText();
    void showRoleText();
    // The picture behind the story ("" none), tagged kBackgroundTag.
    void setBackground(const std::string& path);
    void startCartoon();
    // Frame n (from 1); when its layout does not load the cartoon is over and the battle follows.
    void playFrame(int n);
    void startDemoBattle();
    void openRoleCreation();

    // The layout name of frame n: two digits below 10.
    static std::string frameLayout(int n);

private:
    void showText(const char* key, void (BeginCartoonScene::*then)());
    void onFrameDone(tide::TDObject* frame, tide::TDObject* unused);
    void playNextFrame(float dt);

    // The frame whose timeline has ended, played on from the next scheduler pass.
    int doneFrame = 0;
};
