/*
 * Clears what the client holds, then hands over to the login step and adds that step's counter to
 * its own. The resets have to come first, because the login singleton that is reset here is the
 * same object that then loads.
 */
#include "state/scene/ReloadLoadData.h"

#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneLoadSteps.h"
#include "state/scene/SceneRegistry.h"
#include "state/update/UpgradeDataLoader.h"

ReloadLoadData::ReloadLoadData()
{
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    // The login step outlives each reload, so a count left from an earlier load would show as
    // progress at once.
    login->doneCount = 0;
    totalCount = login->totalCount + 1;
}

void ReloadLoadData::startLoading()
{
    // The areas' steps, registered with their scenes, forget first.
    SceneRegistry::shared().forgetAll();
    BattleSceneLoadData::sharedBattleSceneLoadData()->reset();
    ChapterSceneLoadData::sharedChapterSceneLoadData()->reset();
    LoginSceneLoadData::sharedLoginSceneLoadData()->reset();
    MainSceneLoadData::sharedMainSceneLoadData()->reset();
    PlayerLoadData::sharedPlayerLoadData()->reset();
    door<GuideDoor>()->disarmAll();
    lastHotUpdateCheckTime = 0;
    // With a login total of 4 the total here is 5, and this makes the first 1 of 5.
    ++doneCount;
    LoginSceneLoadData::sharedLoginSceneLoadData()->startLoading();
}

bool ReloadLoadData::isLoaded()
{
    return progressCount() == totalCount;
}

int ReloadLoadData::progressCount()
{
    return LoginSceneLoadData::sharedLoginSceneLoadData()->doneCount + doneCount;
}
