#pragma once

#include "json/JsonValue.h"

// Keeps a "monster.get_monster" reply's data as the sea monster the sea-monster screens show
// (screenGlobals().session.crusadeMonsterData): its "monster_base_info", "monster_role_info" and
// "monster_buff_cards", each an empty object where the reply holds no object. The chapter and the
// friends' sea-monster tab both open the fight screen this way.
void keepCrusadeMonster(const JsonCore::Value& replyData);
