/*
 * Defines the hand-off values, zero or empty until a screen sets them.
 */
#include "shell/ScreenHandoffs.h"

int smithyOpensOnCombineTab = 0;
int heroStartTab = 0;
std::string promotedBuildingKey;
