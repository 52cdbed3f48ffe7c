#pragma once

#include "state/scene/SceneLoadDataBase.h"

// The load step of the reload kind: the way back to the login after a session loss or a
// log-out. It forgets everything the client knew of the player and the session, then runs
// the login load again. Not a singleton: the transition scene makes one per reload, owns it
// and releases it once loaded. Its steps: its own resets, then the login step's four.
class ReloadLoadData : public SceneLoadDataBase {
public:
    // The login step starts from zero; the total is the login step's plus one.
    ReloadLoadData();

    // The resets (the areas' registered forgets first, then the city's, battle's, chapter's,
    // login's and player's), the guides disarmed, the next hot update made to check
    // again, then the login load.
    void startLoading() override;
    // The login step's count and this step's together reach the total.
    bool isLoaded() override;
    // Its own step and the login step's, so the bar moves while the login loads.
    int progressCount() override;
};
