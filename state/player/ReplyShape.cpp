#include "state/player/ReplyShape.h"

#include <vector>

#include "net/ReplyFaults.h"

using JsonCore::Value;
using JsonCore::ValueType;

namespace {

// "" when the member is missing, null or of the type; else where it stands (data "base"
// "level") and what it is instead.
std::string misfit(const Value& owner, const std::string& place, const std::string& key, ValueType type)
{
    const auto& members = owner.getObject();
    const auto found = members.find(key);
    if (found == members.getEnd() || found->second.isNull() || found->second.getType() == type) {
        return std::string();
    }
    return place + " \"" + key + "\" is " + jsonTypeName(found->second.getType()) + ", not " + jsonTypeName(type);
}

// Groups of members of one type.
struct TypedMembers {
    ValueType type;
    std::vector<const char*> keys;
};

// The base values as the record keeps them. Its sections (slots, troops, line-up, research) are
// read leniently by the loaders, as the record's other sections are.
std::string baseMisfit(const Value& base, const std::string& place)
{
    static const std::vector<TypedMembers> kBase = {
        {JsonCore::kInteger,
         {"is_guide",        "tutorial_progress", "level",          "exp",            "copper",
          "gold",            "rum",               "cash",           "honor",          "star",
          "star_level",      "recharge_cash",     "vip",            "compass",        "max_compass",
          "next_compass_cd", "finish_compass_cd", "hp",             "max_hp",         "energy",
          "max_energy",      "mana",              "max_mana",       "card_max_level", "main_card_id",
          "max_card_count",  "max_item_count",    "fight",          "lab_research_cd", "unlock_item_count",
          "unlock_card_count", "max_friend_num",  "max_union_num"}},
        {JsonCore::kString, {"role_id", "name", "base_lineup_key"}},
    };
    for (const TypedMembers& group : kBase) {
        for (const char* key : group.keys) {
            std::string found = misfit(base, place, key, group.type);
            if (!found.empty()) {
                return found;
            }
        }
    }
    return std::string();
}

// The player's whole state: "base" must be there.
std::string playerInitMisfit(const Value& data)
{
    if (data.getType() != JsonCore::kObject) {
        return std::string("data is ") + jsonTypeName(data.getType()) + ", not an object";
    }
    const auto& members = data.getObject();
    const auto base = members.find("base");
    if (base == members.getEnd() || base->second.getType() != JsonCore::kObject) {
        return std::string("data \"base\" is ") +
               (base == members.getEnd() ? "missing" : jsonTypeName(base->second.getType())) + ", not an object";
    }
    return baseMisfit(base->second, "data \"base\"");
}

}  // namespace

std::string malformedReplyPart(const std::string& requestName, const Value& data, const Value& notice)
{
    if (requestName == "rplayer.init") {
        std::string found = playerInitMisfit(data);
        if (!found.empty()) {
            return found;
        }
    }
    // A notice's base of another shape is a section the merge skips; one whose values are of
    // other types is a base the record cannot take.
    const auto& sections = notice.getObject();
    const auto base = sections.find("base");
    if (base != sections.getEnd() && base->second.getType() == JsonCore::kObject) {
        return baseMisfit(base->second, "notice \"base\"");
    }
    return std::string();
}
