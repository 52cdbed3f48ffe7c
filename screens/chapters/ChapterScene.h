#pragma once

#include <string>

#include "engine/core/TDScene.h"
#include "shell/common/ScreenCatalogue.h"
#include "state/scene/SceneKind.h"

class ChapterBGLayer;
class ChapterInterfaceLayer;

// The scene of one story chapter (scene kind 5): the chapter's map with the chapter interface
// above it, both handed the chapter's key in their Args; they reach each other by the results
// of the screens they open and by the map's notification, never through the scene. It
// publishes the chapter it shows for the battles and the chapter pages (chapter_session) and,
// once the transition into it has finished, starts the chapter's newbie guides. A chapter the
// tables lack still makes a scene. Main thread only.
class ChapterScene : public tide::TDScene, public SceneInterfaceHost, public KindedScene {
public:
    // Autoreleased; null when the scene cannot start.
    static ChapterScene* createWithChapter(const std::string& key);

    ChapterScene() = default;

    // Publishes the chapter, then builds the map and the interface; true also when either
    // failed to load.
    virtual bool initWithChapter(const std::string& key);
    // Runs the chapter's guide checks at the next scheduler pass.
    void onEnterTransitionDidFinish() override;

    // The chapter interface: where the chapter's screens go.
    tide::TDNode* interfaceLayer() override;
    // The chapter the scene shows.
    const std::string& chapterKey() const { return m_chapterKey; }
    int sceneKind() const override { return kSceneKindChapter; }

    // The chapter's guides: the first guide's step, the chapter-pass guide's, then the four
    // checks in order.
    void runChapterGuides(float dt);
    bool checkCompoundGuide();
    bool checkEquipGuide();
    bool checkPassMissionGuide();
    bool checkPackMissionGuide();

private:
    std::string m_chapterKey;
    // The map, a child of the scene while it lives; borrowed, null when not built.
    ChapterBGLayer* m_mapLayer = nullptr;
    // A child of the scene while it lives; borrowed, null when it did not load.
    ChapterInterfaceLayer* m_interfaceLayer = nullptr;
};
