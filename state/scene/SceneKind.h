#pragma once

#include <string>

// The scene kinds: every scene change names its target by one of these codes, and the
// transition scene loads and shows it. Main thread only.
enum SceneKind : int {
    kSceneKindLogin = 1,
    kSceneKindPlayerLoad = 2,
    kSceneKindOpeningCartoon = 3,
    kSceneKindMainCity = 4,
    kSceneKindChapter = 5,
    kSceneKindBattle = 6,
    kSceneKindArena = 7,
    kSceneKindEndlessSea = 8,  // only ever read as an origin; never targeted
    kSceneKindHighLadder = 9,
    kSceneKindContestIsland = 10,
    kSceneKindReload = 11,
};

// The kind being entered or shown, and the one before it; both -1 at launch. Every screen
// may read them; only enterSceneKind writes them.
extern int currentSceneKind;
extern int previousSceneKind;
// 1 after each entry of the login scene until the first city visit has shown (or skipped)
// the start-up notices.
extern unsigned char startupNoticesPending;

// previousSceneKind = currentSceneKind, currentSceneKind = kind; the sound helpers read the
// pair from then on.
void enterSceneKind(int kind);

// The kind whose registered scene a switch to this kind enters: a reload enters the login's, a
// player load goes on to the opening story's; every other kind enters its own.
int sceneKindEntered(int kind);

// A scene that is the scene of a kind (the main city, a chapter ...): the overlays and jump
// links ask the running scene which kind its class is.
class KindedScene {
public:
    virtual ~KindedScene() = default;
    virtual int sceneKind() const = 0;
};
