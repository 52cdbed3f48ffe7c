#pragma once

#include "engine/core/TDNode.h"
#include "shell/kit/GameLayer.h"

class LoginLayer;

// What the screens of the login road share: the way one screen of the road hands over to the
// next on the running scene. (The default server and the server look-up are the login
// state's, net/LoginState.h.)

// Opens Screen in leaving's place, leaving the layout's owner. leaving stays alive until the
// frame ends, so a timeline callback of its own may call this. The new screen, or null
// (leaving then stays).
template <typename Screen>
Screen* replaceByScreen(tide::TDNode* leaving)
{
    leaving->retain();
    leaving->autorelease();
    return openScreen<Screen>(nullptr, OpenOptions().on(ScreenPlace::ReplacingCaller, leaving));
}

// A fresh login screen takes leaving's place, its opening timeline making it ready as the
// login scene's does; the new screen, or null.
LoginLayer* replaceByLoginLayer(tide::TDNode* leaving);
