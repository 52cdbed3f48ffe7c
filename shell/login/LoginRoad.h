#pragma once

#include "engine/core/TDNode.h"
#include "json/JsonValue.h"
#include "net/LoginState.h"
#include "shell/kit/GameLayer.h"

// What the screens of the login road share: the way one screen of the road hands over to the
// next on the running scene. (The default server and the server look-up are the login
// state's, net/LoginState.h.)

// Loads Screen with leaving as the layout's owner and, when it loaded, takes leaving off the
// running scene and puts the new screen there. leaving stays alive until the frame ends, so
// a timeline callback of its own may call this. The new screen, or null (leaving then stays).
template <typename Screen>
Screen* replaceByScreen(tide::TDNode* leaving)
{
    tide::TDNode* scene = screen_detail::runningScene();
    Screen* next = loadScreen<Screen>(leaving);
    if (next == nullptr || scene == nullptr) {
        return nullptr;
    }
    leaving->retain();
    leaving->autorelease();
    leaving->removeFromParentAndCleanup(true);
    scene->addChild(next);
    return next;
}
