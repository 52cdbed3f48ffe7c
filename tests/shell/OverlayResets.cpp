/*
 * Puts the shared state behind the shell's overlays back to empty. Tests install doors and a text
 * lookup that belong to them, so null replaces them here and a later test cannot call one that is
 * gone.
 */
#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "engine/layouts/HGListGuideDoor.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GlobalSchedule.h"
#include "shell/kit/LinkDataManager.h"
#include "shell/kit/RunningScene.h"
#include "shell/kit/StartupDoors.h"
#include "shell/kit/UIFactory.h"
#include "tests/support/SingletonResets.h"

TIDE_TEST_RESET(shellOverlays)
{
    GlobalSchedule::purge();
    LinkDataManager::sharedLinkDataManager()->clear();
    resetVisibleAreaCache();
    installDoor<RunningSceneDoor>(nullptr);
    installDoor<SceneFlowDoor>(nullptr);
    setNewbieGuideShownQuery(nullptr);
    setTextLookup(nullptr);
    clearItemTables();
    clearCardTables();
}
