#include "rules/CrusadeMonsterData.h"

#include "foundation/ScreenGlobals.h"

void keepCrusadeMonster(const JsonCore::Value& replyData)
{
    JsonCore::Object& monster = screenGlobals().session.crusadeMonsterData;
    monster.clear();
    for (const char* key : {"monster_base_info", "monster_role_info", "monster_buff_cards"}) {
        JsonCore::Value part = JsonCore::Value(JsonCore::Object());
        if (replyData.getType() == JsonCore::kObject) {
            const JsonCore::Object& members = replyData.getObject();
            const auto found = members.find(key);
            if (found != members.getEnd() && found->second.getType() == JsonCore::kObject) {
                part = found->second;
            }
        }
        monster[key] = part;
    }
}
