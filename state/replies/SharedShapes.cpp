#include "state/replies/SharedShapes.h"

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

}  // namespace shared_shapes
