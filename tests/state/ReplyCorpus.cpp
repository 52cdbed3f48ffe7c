#include "tests/state/ReplyCorpus.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "net/ReplyDeclaration.h"
#include "state/replies/DeclaredReplies.h"
#include "tests/data/TableTestSupport.h"

namespace tide::test {

namespace {

bool isIdKey(const std::string& key)
{
    return !key.empty() && key.find_first_not_of("0123456789") == std::string::npos;
}

// The shape a member of an object shape declares, null where it declares none.
const ReplyShape* memberShape(const ReplyShape* shape, const std::string& key)
{
    if (shape == nullptr || shape->kind != ReplyShape::Kind::Object) {
        return nullptr;
    }
    for (const ReplyField& field : shape->fields) {
        if (field.key == key) {
            return field.shape.get();
        }
    }
    return nullptr;
}

bool keyedByIds(const ReplyShape* shape)
{
    return shape != nullptr && (shape->kind == ReplyShape::Kind::Keyed || shape->kind == ReplyShape::Kind::Entities);
}

const ReplyShape* entryOf(const ReplyShape* shape)
{
    return shape != nullptr ? shape->entry.get() : nullptr;
}

// Walks value beside the request's own shape and the one every reply shares.
void collect(const JsonCore::Value& value, const std::string& path, const ReplyShape* own, const ReplyShape* common,
             std::set<std::string>& paths)
{
    if (value.getType() == JsonCore::kObject) {
        const bool byIds = keyedByIds(own) || keyedByIds(common);
        for (auto it = value.getObject().getBegin(); it != value.getObject().getEnd(); ++it) {
            const std::string at = path + (byIds || isIdKey(it->first) ? " {}" : " \"" + it->first + "\"");
            paths.insert(at);
            if (byIds) {
                collect(it->second, at, entryOf(own), entryOf(common), paths);
            } else {
                collect(it->second, at, memberShape(own, it->first), memberShape(common, it->first), paths);
            }
        }
    } else if (value.getType() == JsonCore::kArray) {
        for (unsigned i = 0; i < value.getArray().getSize(); ++i) {
            collect(value.getArray()[i], path + "[]", entryOf(own), entryOf(common), paths);
        }
    }
}

}  // namespace

std::vector<std::string> repliesRead()
{
    declareAllReplies();
    std::vector<std::string> names;
    for (const auto& [name, declaration] : ReplyDeclarations::shared().all()) {
        names.push_back(name);
    }
    names.push_back(kEveryReply);
    std::sort(names.begin(), names.end());
    return names;
}

std::string corpusPath(const std::string& requestName)
{
    return fixturesPath() + "/replies/corpus/" + requestName + ".json";
}

JsonCore::Value readCorpusFile(const std::string& requestName, std::string* error)
{
    std::ifstream file(corpusPath(requestName));
    if (!file) {
        *error = "no file " + corpusPath(requestName);
        return JsonCore::Value();
    }
    std::stringstream text;
    text << file.rdbuf();
    JsonCore::Value read;
    read.loadFromString(text.str());
    if (read.getType() != JsonCore::kObject || read["rows"].getType() != JsonCore::kArray) {
        *error = corpusPath(requestName) + " holds no \"rows\" array";
        return JsonCore::Value();
    }
    return read;
}

std::set<std::string> memberPaths(const JsonCore::Value& value, const std::string& part, const std::string& requestName)
{
    ReplyDeclarations& declarations = ReplyDeclarations::shared();
    if (declarations.all().empty()) {
        declareAllReplies();
    }
    const bool notice = part == "notice";
    const ReplyDeclaration* declared = declarations.find(requestName);
    const ReplyShape* own = declared == nullptr ? nullptr : (notice ? declared->notice : declared->data).get();
    const ReplyShape* common = (notice ? declarations.commonNotice() : declarations.commonData()).get();
    std::set<std::string> paths;
    collect(value, part, own, common, paths);
    return paths;
}

const std::vector<WholePlace>& wholePlaces()
{
    static const std::vector<WholePlace> places = {
        {"notice", {"awards", "*"}},
        {"notice", {"achievement", "*", "*"}},
        {"notice", {"base", "free_slot_info"}},
        {"notice", {"base", "troop", "*"}},
        {"notice", {"base", "base_lineup_info"}},
        {"notice", {"base", "union_award_info"}},
        {"notice", {"arena", "daily_award_info"}},
        {"notice", {"building", "castle", "postions"}},
        {"notice", {"building", "dock", "meet_player_infos"}},
        {"notice", {"building", "dock", "raid_targets"}},
        {"notice", {"building", "tower", "exc_mana_list"}},
        {"notice", {"act", "turn_card", "already_get_award", "*"}},
        {"notice", {"act", "recharge", "*"}},
        {"notice", {"act", "deposit", "*"}},
        {"notice", {"act", "consume", "*"}},
        {"notice", {"act", "holiday", "*"}},
        {"notice", {"act", "vip_bag", "*"}},
        {"notice", {"act", "login_bag", "*"}},
        {"notice", {"chapters_task", "*", "*"}},
        {"notice", {"module", "friendship", "*"}},
        {"notice", {"module", "match", "shop_info"}},
        {"notice", {"rmodule", "dynamic_nums"}},
        {"notice", {"cards", "*", "equiped_items"}},
        {"notice", {"cards", "*", "unlock_loves"}},
        {"notice", {"cards", "*", "learn_skills"}},
        {"notice", {"cards", "*"}, true},
        {"notice", {"items", "*"}, true},
        {"notice", {"lineups", "*"}, true},
        {"notice", {"chapters", "*"}, true},
        {"notice", {"missions", "*"}, true},
        {"data", {"award_list"}},
    };
    return places;
}

std::string placeText(const WholePlace& place)
{
    std::string text = place.part;
    for (const std::string& name : place.path) {
        text += name == "*" ? " *" : " \"" + name + "\"";
    }
    return text;
}

namespace {

// The value with the entry at its names below the part, and nothing else.
JsonCore::Value wrapped(const std::vector<std::string>& names, bool inList, const JsonCore::Value& entry)
{
    JsonCore::Value value = entry;
    if (inList) {
        JsonCore::Array list;
        list.pushBack(entry);
        value = JsonCore::Value(list);
    }
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        JsonCore::Value outer{JsonCore::Object()};
        outer[*name] = value;
        value = outer;
    }
    return value;
}

void collectEntries(const JsonCore::Value& value, const WholePlace& place, std::size_t depth,
                    std::vector<std::string>& names, const std::string& requestName, std::vector<WholeEntry>& found)
{
    if (depth == place.path.size()) {
        const bool inList = value.getType() == JsonCore::kArray;
        const std::set<std::string> chain =
            memberPaths(wrapped(names, inList, JsonCore::Value(JsonCore::Object())), place.part, requestName);
        std::string shape;
        for (const std::string& path : chain) {
            shape = path.size() > shape.size() ? path : shape;
        }
        shape += inList ? "[]" : "";
        const unsigned count = inList ? value.getArray().getSize() : 1;
        for (unsigned i = 0; i < count; ++i) {
            const JsonCore::Value& entry = inList ? value.getArray()[i] : value;
            if (entry.getType() != JsonCore::kObject) {
                continue;
            }
            WholeEntry whole{names, shape, {}};
            for (const std::string& path : memberPaths(wrapped(names, inList, entry), place.part, requestName)) {
                if (path.size() > shape.size() && path.compare(0, shape.size(), shape) == 0) {
                    whole.members.insert(path.substr(shape.size()));
                }
            }
            found.push_back(std::move(whole));
        }
        return;
    }
    if (value.getType() != JsonCore::kObject) {
        return;
    }
    const JsonCore::Object& members = value.getObject();
    const std::string& name = place.path[depth];
    for (auto it = members.getBegin(); it != members.getEnd(); ++it) {
        if (name == "*" || it->first == name) {
            names.push_back(it->first);
            collectEntries(it->second, place, depth + 1, names, requestName, found);
            names.pop_back();
        }
    }
}

}  // namespace

std::vector<WholeEntry> wholeEntries(const JsonCore::Value& partValue, const WholePlace& place,
                                     const std::string& requestName)
{
    std::vector<WholeEntry> found;
    std::vector<std::string> names;
    collectEntries(partValue, place, 0, names, requestName, found);
    return found;
}

std::vector<std::string> membersLacking(const std::set<std::string>& entry, const std::set<std::string>& sound)
{
    std::vector<std::string> lacking;
    for (const std::string& path : sound) {
        // Below the last list or id-keyed object on its way, a member counts only where the entry
        // holds an element there.
        const std::size_t list = path.rfind("[]");
        const std::size_t ids = path.rfind(" {}");
        std::size_t cut = std::string::npos;
        if (list != std::string::npos) {
            cut = list + 2;
        }
        if (ids != std::string::npos && (cut == std::string::npos || ids + 3 > cut)) {
            cut = ids + 3;
        }
        if (cut != std::string::npos) {
            const std::string element = path.substr(0, cut);
            const auto after = entry.lower_bound(element);
            if (after == entry.end() || after->compare(0, element.size(), element) != 0) {
                continue;
            }
        }
        if (entry.count(path) == 0) {
            lacking.push_back(path);
        }
    }
    return lacking;
}

}  // namespace tide::test
