#pragma once

#include <string>
#include <vector>

#include "battle/BattleCore.h"
#include "json/JsonValue.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FileSandbox.h"

class BattleScene;

namespace tide::test {

// A battle on the headless context, over a sandboxed resource root (writeBattleResources);
// the record is the one the battle load data would hold. Frames are 1/60 s, one tick of the
// core each.
class BattleStageTest : public ScreenTest {
protected:
    static constexpr float kTick = 1.0f / 60;

    void SetUp() override;
    void TearDown() override;
    // The resource root the battle plays on: the stored battle tables and test figures.
    virtual void writeResources();

    // Runs a new battle scene of the record; the scene, or null.
    BattleScene* stage(const JsonCore::Value& record);
    BattleCore* core() const;
    // One tick (a 1/60 s frame, the pool drained) that steps the scheduler as the director's
    // frame does but neither visits nor draws the scene: most battle tests read state, not
    // pixels. A pending scene switch still gets its drawn frame.
    void tick();
    // One tick with the scene drawn, for the frames whose pixels a test reads.
    void drawnTick();
    // Ticks until the core is in the state (or the limit passes): the ticks it took, or -1.
    int ticksUntilState(int state, int limit = 20000);
    // Ticks until the core has loaded the step (its index) or finished.
    int ticksUntilStep(int stepIndex, int limit = 20000);

    // Ticks through the HUD's intro and start effect until the core plays: the ticks it
    // took, or -1.
    int ticksUntilPlaying(int limit = 2000);
    // Ticks until the battle has ended (the result is shown): the ticks it took, or -1.
    int ticksUntilResult(int limit = 40000) { return ticksUntilState(kBattleStateResult, limit); }

    // "id=hp/max" of every unit, by id, then the turns left and the state: what a played
    // record ends with.
    std::string finalState() const;

    FileSandbox sandbox;
    JsonCore::Value record;
};

// A battle as the demo plays it: over the built bundle, with the demo's tables and the figures
// and effects the build made from content/anim/.
class DemoBattleStageTest : public BattleStageTest {
protected:
    void writeResources() override;
};

// FNV-1a of the text, as 16 hexadecimal digits.
std::string digestOf(const std::string& text);

}  // namespace tide::test
