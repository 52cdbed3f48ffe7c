#include "battle/BattleHud.h"
