#include "rules/CrusadeMonsterData.h"

#include "foundation/ScreenGlobals.h"

void keepCrusadeMonster(const RecordView& replyData)
{
    JsonCore::Object& monster = screenGlobals().session.crusadeMonsterData;
    monster.clear();
    for (const char* key : {"monster_base_info", "monster_role_info", "monster_buff_cards"}) {
        monster[key] = JsonCore::Value(replyData.required(key).asObject());
    }
}
