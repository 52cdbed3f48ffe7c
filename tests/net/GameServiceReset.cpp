/*
 * Puts the shared network state back for the next test: service, client, hooks, login fields,
 * flags and clock.
 */
#include "base/TDTime.h"
#include "foundation/TextLookup.h"
#include "net/GameService.h"
#include "net/GameServiceHooks.h"
#include "net/LoginState.h"
#include "net/TDHttpClient.h"
#include "shell/kit/ChapterSession.h"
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
    // Comes after the installed login state is removed, so the fields reset belong to the state
    // that loginState() returns from then on.
    loginState()->resetLoginFields();
    loginState()->tableLoadRequested = true;
    requestInFlight = false;
    chapter_session::reset();
    tide::setClockSource({});
}
