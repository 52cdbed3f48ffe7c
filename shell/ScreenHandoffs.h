#pragma once

#include <string>

// What a screen leaves for the screen it opens, read when that one enters. The screens that
// read them belong to the city and hero subsystems; the battle's advice pop-up writes them too.
// Main thread only.

// The smithy frame opens on its artifact-combination page when non-zero, on the forge page at 0.
extern int smithyOpensOnCombineTab;
// The hero frame's first page: 0 the attributes, 2 the troops.
extern int heroStartTab;
// The key of the building whose level-up the promotion pop-up shows ("castle" for the player's).
extern std::string promotedBuildingKey;
