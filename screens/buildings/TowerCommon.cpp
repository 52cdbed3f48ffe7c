/*
 * Compares the player's level with the "magic" unlock level; reaching it exactly is enough.
 */
#include "screens/buildings/TowerCommon.h"

#include "shell/kit/Checks.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"

namespace tower {

int manaUnlockLevel()
{
    return menuUnlockLevel("magic");
}

bool isManaOpen()
{
    return playerRecord().level >= manaUnlockLevel();
}

}  // namespace tower
