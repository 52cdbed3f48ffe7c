#pragma once

#include "engine/core/TDScene.h"

class BattleBg;
class BattleCore;

// The scene of a battle: the still background under the playback layer, and the battle's
// sound effects for as long as the scene lives. It holds no battle logic. Main thread.
class BattleScene : public tide::TDScene {
public:
    // Autoreleased; null when the scene cannot be made.
    static BattleScene* create();

    // Preloads the battle's sound effects (the current scene kind is the battle's).
    BattleScene();
    ~BattleScene() override;

    // The background (z-order 0, tag 0) first, then the playback layer (z-order 1, tag 1),
    // which reads the background's record as it initialises.
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Borrowed children; null when they could not be made.
    BattleBg* getBackground() const { return m_background; }
    BattleCore* getBattleCore() const { return m_core; }

private:
    BattleBg* m_background = nullptr;
    BattleCore* m_core = nullptr;
};
