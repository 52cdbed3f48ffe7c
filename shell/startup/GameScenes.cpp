/*
 * Binds the scene flow's factory calls to the concrete scene classes, passing on what their create
 * functions return.
 */
#include "shell/startup/GameScenes.h"

#include "battle/BattleHudDoors.h"
#include "battle/BattleScene.h"
#include "screens/chapters/BeginCartoonScene.h"
#include "screens/chapters/ChapterScene.h"
#include "screens/city/MainCityScene.h"
#include "screens/pvp/ArenaScene.h"
#include "state/scene/SceneLoadSteps.h"

tide::TDScene* GameScenes::createOpeningCartoonScene()
{
    return BeginCartoonScene::create();
}

tide::TDScene* GameScenes::createMainCityScene()
{
    return MainCityScene::create();
}

tide::TDScene* GameScenes::createChapterScene(const std::string& chapterKey)
{
    return ChapterScene::createWithChapter(chapterKey);
}

tide::TDScene* GameScenes::createBattleScene()
{
    return BattleScene::create();
}

tide::TDScene* GameScenes::createArenaScene(int entryMode)
{
    return ArenaScene::create(entryMode);
}

void installGameScenes()
{
    // Made on the first call and kept in a static pointer, so a repeated call installs the same
    // object.
    static GameScenes* scenes = new GameScenes();
    installDoor<SceneFactoryDoor>(scenes);
    // The HUD is handed the record's address, not a copy.
    setHudBattleRecordSource(&BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord);
}
