#include "state/replies/SharedShapes.h"

#include "base/TDLog.h"

using namespace reply_shape;

namespace shared_shapes {

ReplyField errorField()
{
    return field("error", withFallback(integer(), JsonCore::Value(kMalformedReply)));
}

ReplyShapePtr awardShape()
{
    return object({
        field("type", awardType()).entryId(),
        field("key", orInteger(text(kKeyLength))),
        field("num", count()).need(),
    });
}

ReplyShapePtr battleRecordShape(std::initializer_list<ReplyField> members)
{
    return withFallback(object(members), JsonCore::Value());
}

ReplyField foughtBattle(std::initializer_list<ReplyField> members)
{
    return field("battle_data", battleRecordShape(members)).need();
}

ReplyField shownAwardList()
{
    return field("award_list", list(awardShape())).need();
}

ReplyShapePtr messageShape()
{
    return object({
        field("type_id", integer()),
        field("msg_time", time()),
        field("status", text(0)),
        field("data", object({
                          field("time", time()),
                          field("award_list", list(awardShape())),
                      })),
    });
}

ReplyShapePtr encounterGoodsShape()
{
    return list(keyed(IdForm::Text, withFallback(integer(), JsonCore::Value(kEncounterTaken))));
}

ReplyField alwaysInNotice(const ReplyDeclarations& declarations, const std::string& key)
{
    if (const ReplyShapePtr common = declarations.commonNotice()) {
        for (const ReplyField& section : common->fields) {
            if (section.key == key) {
                ReplyField always = section;
                return always.need();
            }
        }
    }
    tide::logMessage("replies: no notice section \"%s\" is declared for every reply; read as anything", key.c_str());
    return field(key, any()).need();
}

}  // namespace shared_shapes
