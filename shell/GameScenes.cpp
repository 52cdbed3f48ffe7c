/*
 * Adds the battle scene to the login road's scene factory and installs it with the battle's record
 * source and result door.
 */
#include "shell/GameScenes.h"

#include "battle/BattleHudDoors.h"
#include "battle/BattleResultLayer.h"
#include "battle/BattleScene.h"
#include "state/scene/SceneLoadSteps.h"

tide::TDScene* GameScenes::createBattleScene()
{
    return BattleScene::create();
}

void installGameScenes()
{
    // Never freed, since the factory is borrowed for good; a second call installs the same object
    // again.
    static GameScenes* scenes = new GameScenes();
    setSceneFactories(scenes);
    setHudBattleRecordSource(&BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord);
    static BattleResultPopupDoor* result = new BattleResultPopupDoor();
    setBattleResult(result);
}
