#include "engine/base/TDTime.h"
#include "net/GameService.h"
#include "net/GameServiceHooks.h"
#include "net/LoginState.h"
#include "net/TDHttpClient.h"
#include "foundation/ScreenGlobals.h"
#include "foundation/TextLookup.h"
#include "tests/support/SingletonResets.h"

TIDE_TEST_RESET(gameService)
{
    GameService::purgeSharedGameService();
    tide::extension::TDHttpClient::destroyInstance();
    setGameServiceScreens(nullptr);
    setReplyMergeTarget(nullptr);
    setDeviceIdentity(nullptr);
    setTextLookup(nullptr);
    setLoginState(nullptr);
    loginState()->resetLoginFields();
    loginState()->tableLoadRequested = true;
    requestInFlight = false;
    screenGlobals().session.currentChapterKey.clear();
    screenGlobals().session.selectedMissionKey.clear();
    screenGlobals().session.pendingClearMissionKey.clear();
    tide::setClockSource({});
}
