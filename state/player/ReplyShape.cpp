/*
 * Picks the check by request name: "rplayer.init" data is tested, and other requests pass with an
 * empty string, whatever their data holds.
 */
#include "state/player/ReplyShape.h"

#include "net/ReplyFaults.h"

using JsonCore::Value;

namespace {

// The player's whole state: "base" must be an object.
std::string playerInitMisfit(const Value& data)
{
    if (data.getType() != JsonCore::kObject) {
        return std::string("data is ") + jsonTypeName(data.getType()) + ", not an object";
    }
    const auto& members = data.getObject();
    const auto base = members.find("base");
    // The end test comes first because base->second may be read only when the key was found; a
    // "base" sent as null is refused too.
    if (base == members.getEnd() || base->second.getType() != JsonCore::kObject) {
        return std::string("data \"base\" is ") +
               (base == members.getEnd() ? "missing" : jsonTypeName(base->second.getType())) + ", not an object";
    }
    return std::string();
}

}  // namespace

std::string malformedReplyPart(const std::string& requestName, const Value& data, const Value& /*notice*/)
{
    if (requestName == "rplayer.init") {
        return playerInitMisfit(data);
    }
    return std::string();
}
