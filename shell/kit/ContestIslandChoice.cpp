/*
 * Keeps the chosen island kind as one string in the main city's shared state; each choice replaces
 * the last.
 */
#include "shell/kit/ContestIslandChoice.h"

#include "foundation/ScreenGlobals.h"

namespace contest_island_choice {

void choose(const std::string& kind)
{
    screenGlobals().mainCity.contestIslandKind = kind;
}

const std::string& chosen()
{
    return screenGlobals().mainCity.contestIslandKind;
}

}  // namespace contest_island_choice
