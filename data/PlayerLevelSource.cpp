/*
 * Holds one borrowed pointer to the level source, null until one is registered.
 */
#include "data/PlayerLevelSource.h"

namespace {
PlayerLevelSource* g_playerLevelSource = nullptr;
}

void setPlayerLevelSource(PlayerLevelSource* source)
{
    g_playerLevelSource = source;
}

PlayerLevelSource* playerLevelSource()
{
    return g_playerLevelSource;
}
