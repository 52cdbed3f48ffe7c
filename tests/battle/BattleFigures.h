#pragma once

#include <string>

namespace tide::test {

// The resource root a battle plays on outside the build's bundle, for the playback tests and
// the battle benchmark alike: the built layouts and the stored battle tables linked in, troop
// and effect figures (idle, atk, hit, die, run, run2, run3 at 10 frames a second; an attack
// outlasts the 0.5 s run to its target, as the game's troops do, and an arrow's short run
// and flight), the soldiers' shadow and the backgrounds. bundle ends in "/".
void writeBattleResources(const std::string& bundle, const std::string& builtBundle, const std::string& storedTables);

// Puts the figures, effects and shadow the build made from content/anim/ in place of the test
// figures writeBattleResources wrote: the stored tables name the same files.
void useBuiltFigures(const std::string& bundle, const std::string& builtBundle);

}  // namespace tide::test
