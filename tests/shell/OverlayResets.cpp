#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "engine/layouts/HGListGuideDoor.h"
#include "shell/GlobalSchedule.h"
#include "shell/LinkDataManager.h"
#include "shell/RunningScene.h"
#include "shell/StartupDoors.h"
#include "shell/TextLookup.h"
#include "shell/UIFactory.h"
#include "tests/support/SingletonResets.h"

TIDE_TEST_RESET(shellOverlays)
{
    GlobalSchedule::purge();
    LinkDataManager::sharedLinkDataManager()->clear();
    resetVisibleAreaCache();
    setRunningSceneDoor(nullptr);
    setSceneFlow(nullptr);
    setNewbieGuideShownQuery(nullptr);
    setTextLookup(nullptr);
    clearItemTables();
    clearCardTables();
}
