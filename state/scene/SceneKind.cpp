/*
 * Keeps the current and previous scene kind, and maps a kind to the one whose scene is made.
 */
#include "state/scene/SceneKind.h"

#include "foundation/GameSound.h"

int currentSceneKind = -1;
int previousSceneKind = -1;
unsigned char startupNoticesPending = 0;

void enterSceneKind(int kind)
{
    // Saved before it is overwritten: going from 4 to 6 leaves 4 here.
    previousSceneKind = currentSceneKind;
    currentSceneKind = kind;
    // The scene effect sets follow these two globals.
    setSceneKindSource(&currentSceneKind, &previousSceneKind);
}

int sceneKindEntered(int kind)
{
    switch (kind) {
        case kSceneKindReload:
            return kSceneKindLogin;
        case kSceneKindPlayerLoad:
            return kSceneKindOpeningCartoon;
        default:
            return kind;
    }
}
