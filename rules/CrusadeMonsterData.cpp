/*
 * Copies three named sections out of a reply, setting every key so readers find an object under
 * each.
 */
#include "rules/CrusadeMonsterData.h"

JsonCore::Object keepCrusadeMonster(const RecordView& replyData)
{
    JsonCore::Object monster;
    for (const char* key : {"monster_base_info", "monster_role_info", "monster_buff_cards"}) {
        monster[key] = JsonCore::Value(replyData[key].asObject());
    }
    return monster;
}
