#pragma once

#include <string>

#include "tests/data/TableTestSupport.h"
#include "tests/render/HierarchiesTestSupport.h"

namespace tide {
class TDDirector;
}  // namespace tide

namespace tide::test {

// One frame of dt seconds of game time, not drawn: the scheduler steps by what the director
// would measure for that frame on the tests' microsecond clock (nothing while it is paused).
// For the waits whose pictures no test reads: drawing each of their frames was most of the
// battle tests' time under the sanitizers.
void stepUndrawn(TDDirector* director, float dt);

// The folder of the stored battle fixtures (tests/fixtures/battles).
std::string storedBattlesPath();

// Loads the tables a battle reads (config, cards and skills, troops, formations, effects
// and speeds) from the shipped data folder; each missing file is logged and left empty.
void loadBattleTables();

// Points the shipped data folder of the sandbox at the stored battle tables
// (tests/fixtures/battles/data).
void useStoredBattleTables(const FileSandbox& sandbox);

// The troop figure the soldier tests draw: a 16 x 16 sheet of one part and an animation
// document at 10 frames a second with "idle" (frames 0 to 9, looping), "atk" (10 to 19),
// "hit" (20 to 24) and "die" (25 to 34); the animations named in leaveOut are left out.
HierarchiesDescription troopFigure(const std::string& leaveOut = "");
// Writes the figure's sheet, animation and picture under the bundle's
// "download/troop_anim/" as <name>.sprites, <name>.hanims and <name>.png.
void writeTroopFigure(const FileSandbox& sandbox, const std::string& name,
                      const HierarchiesDescription& figure = troopFigure());

}  // namespace tide::test
