#include "state/replies/SharedShapes.h"

using namespace reply_shape;

namespace shared_shapes {

ReplyField errorField()
{
    return field("error", integer());
}

ReplyShapePtr awardShape()
{
    return object({
        field("type", awardType()).entryId(),
        field("key", orInteger(text(kKeyLength))),
        field("num", count()).need(),
    });
}

ReplyShapePtr battleRecordShape()
{
    return object({});
}

}  // namespace shared_shapes
