#include "state/player/ReplyShape.h"

#include <cstddef>
#include <vector>

using JsonCore::Value;
using JsonCore::ValueType;

namespace {

// How the log calls a value of that type.
const char* jsonTypeName(ValueType type)
{
    // By ValueType: text, integer, fraction, object, array, true or false, null.
    static const char* const kNames[] = {"a text",   "an integer",      "a fraction", "an object",
                                         "an array", "a true or false", "null"};
    const auto index = static_cast<std::size_t>(type);
    return index < sizeof(kNames) / sizeof(kNames[0]) ? kNames[index] : "a value of no known type";
}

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

std::string firstMisfit(const Value& owner, const std::string& place, const std::vector<TypedMembers>& groups)
{
    for (const TypedMembers& group : groups) {
        for (const char* key : group.keys) {
            std::string found = misfit(owner, place, key, group.type);
            if (!found.empty()) {
                return found;
            }
        }
    }
    return std::string();
}

// The base values as the record keeps them.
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
        {JsonCore::kObject, {"free_slot_info", "troop", "union_award_info", "lab_research_list"}},
        {JsonCore::kArray, {"base_lineup_info"}},
    };
    return firstMisfit(base, place, kBase);
}

// The player's whole state: "base" must be there, the other sections may be missing.
std::string playerInitMisfit(const Value& data)
{
    const auto& members = data.getObject();
    const auto base = members.find("base");
    if (data.getType() != JsonCore::kObject) {
        return std::string("data is ") + jsonTypeName(data.getType()) + ", not an object";
    }
    if (base == members.getEnd() || base->second.getType() != JsonCore::kObject) {
        return std::string("data \"base\" is ") +
               (base == members.getEnd() ? "missing" : jsonTypeName(base->second.getType())) + ", not an object";
    }
    std::string found = baseMisfit(base->second, "data \"base\"");
    if (found.empty()) {
        static const std::vector<TypedMembers> kSections = {
            {JsonCore::kObject,
             {"arena", "building", "cards", "items", "chapters", "missions", "lineups", "awards", "achievement",
              "trunk_achievement", "act", "chapters_task", "module"}}};
        found = firstMisfit(data, "data", kSections);
    }
    return found;
}

// What the merge of every successful reply applies.
std::string mergeMisfit(const Value& data, const Value& notice)
{
    static const std::vector<TypedMembers> kLists = {
        {JsonCore::kArray, {"rmsg_list", "award_list", "broadcast_list"}}};
    static const std::vector<TypedMembers> kSections = {
        {JsonCore::kObject,
         {"base", "cards", "building", "arena", "items", "chapters", "missions", "lineups", "awards", "achievement",
          "trunk_achievement", "daily_task", "act", "chapters_task", "module", "rmodule"}}};
    std::string found = firstMisfit(data, "data", kLists);
    if (!found.empty()) {
        return found;
    }
    if (!notice.isNull() && notice.getType() != JsonCore::kObject) {
        return std::string("notice is ") + jsonTypeName(notice.getType()) + ", not an object";
    }
    found = firstMisfit(notice, "notice", kSections);
    if (found.empty()) {
        const auto base = notice.getObject().find("base");
        if (base != notice.getObject().getEnd()) {
            found = baseMisfit(base->second, "notice \"base\"");
        }
    }
    return found;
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
    return mergeMisfit(data, notice);
}
