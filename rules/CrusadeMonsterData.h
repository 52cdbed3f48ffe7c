#pragma once

#include "json/JsonValue.h"
#include "net/RecordView.h"

// What the sea-monster fight keeps of a "monster.get_monster" reply's data, handed to it in its
// Args: its "monster_base_info", "monster_role_info" and "monster_buff_cards" as the reply's
// declaration passed them, each an empty object where the reply left it out. The chapter and the
// friends' sea-monster tab both open the fight screen this way.
JsonCore::Object keepCrusadeMonster(const RecordView& replyData);

// The request and the part of its reply the kept monster is, as the screens that read it name
// it in the log.
constexpr char kCrusadeMonsterSource[] = "monster.get_monster data";
