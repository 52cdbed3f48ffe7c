#pragma once

#include "engine/core/TDNode.h"
#include "json/JsonValue.h"
#include "net/LoginState.h"
#include "shell/GameLayer.h"

// What the screens of the login road share: the server lists of the login state and the way
// one screen of the road hands over to the next on the running scene.

// The server the road offers first: the last one entered ("player_TopServerID") while the
// list still has it, else the recommended one while listed, else the list's first key in text
// order. found is false for an empty list (id then stays -1).
struct DefaultServer {
    int id = -1;
    bool found = false;
    bool lastEntered = false;
};
DefaultServer pickDefaultServer(const LoginState& login);

// The entry of the server with that id in the all-server list, or null.
const JsonCore::Value* findServer(const LoginState& login, int id);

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
