/*
 * Reduces JSON replies to member paths and the kinds found at each, then compares the replies of a
 * call log with a corpus of sound ones. One recursive walk, steered by the declared shapes of a
 * request, writes the paths for both sides, so they compare as plain strings when both are walked
 * under the same request name. One check looks for members or kinds the corpus does not give; the
 * other looks for entries that lack members the corpus gives. The second also replays which
 * entries the record holds, so its calls must come in logged order. Walks share one table of
 * declarations and fill it when it is empty.
 */
#include "tests/state/ReplyCorpus.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "net/ReplyDeclaration.h"
#include "state/replies/DeclaredReplies.h"
#include "tests/data/TableTestSupport.h"

namespace tide::test {

namespace {

// An id key is one digit or more and nothing else: "1002" and "0001" pass, while "", "-1" and "2a"
// do not.
bool isIdKey(const std::string& key)
{
    return !key.empty() && key.find_first_not_of("0123456789") == std::string::npos;
}

// The shape a member of an object shape declares, null where it declares none.
const ReplyShape* memberShape(const ReplyShape* shape, const std::string& key)
{
    // Null in gives null out, as does a shape that is no object, so the walk can go on below an
    // undeclared member without a test at each step.
    if (shape == nullptr || shape->kind != ReplyShape::Kind::Object) {
        return nullptr;
    }
    for (const ReplyField& field : shape->fields) {
        if (field.key == key) {
            // The pointer is borrowed; the field keeps its hold on the shape.
            return field.shape.get();
        }
    }
    return nullptr;
}

// Shapes of both kinds describe their members by one entry shape instead of by name, which is why
// collect writes each of their keys as {}.
bool keyedByIds(const ReplyShape* shape)
{
    return shape != nullptr && (shape->kind == ReplyShape::Kind::Keyed || shape->kind == ReplyShape::Kind::Entities);
}

bool isOpen(const ReplyShape* shape)
{
    return shape != nullptr && shape->kind == ReplyShape::Kind::Any;
}

// The one shape that stands for each element of a list, or for each member of an object keyed by
// ids. Null passes through, as in memberShape.
const ReplyShape* entryOf(const ReplyShape* shape)
{
    return shape != nullptr ? shape->entry.get() : nullptr;
}

// Integers and doubles stay apart, so 3 and 3.5 differ in kind when a reply is held against the
// corpus.
std::string kindOf(const JsonCore::Value& value)
{
    switch (value.getType()) {
        case JsonCore::kString:
            return "text";
        case JsonCore::kInteger:
            return "integer";
        case JsonCore::kDouble:
            return "number";
        case JsonCore::kObject:
            return "object";
        case JsonCore::kArray:
            return "list";
        case JsonCore::kBoolean:
            return "flag";
        case JsonCore::kNull:
            return "null";
    }
    return "null";
}

// How far the declarations reach a value: they declare its shape, they leave it open (below a
// shape of anything), or they name it nowhere.
enum class Reach { Declared, Open, Undeclared };

// Places whose keys of digits are ids, though no declaration keys them by ids: they are left to
// another reader (a battle side's formation slots and its warriors by slot, read by the battle's
// own parser) or open (the research list, by research id). Their other keys are names (a side's
// "username"). "*" stands for any name.
const std::vector<WholePlace>& idKeyedPlaces()
{
    // Each path ends at the object that holds the digit keys, not at one of those keys, and it
    // must match in full length.
    static const std::vector<WholePlace> places = {
        {"data", {"battle_data", "base", "*", "group_info"}},
        {"data", {"battle_data", "base", "*", "warrior_infos"}},
        {"data", {"base", "lab_research_list"}},
        {"notice", {"base", "lab_research_list"}},
    };
    return places;
}

// The state of one walk, handed by reference through the recursion. The names grow and shrink with
// the depth, while the kinds and the undeclared paths only gather.
struct Walk {
    std::string part;
    // The names down to the value, "[]" for a list's element.
    std::vector<std::string> names;
    // Entries that share a path add to one set: where "cards" is keyed by ids, card 18 with level
    // 3 and card 19 with level null give "integer" and "null" at the one path of the level.
    MemberKinds kinds;
    std::vector<std::string> undeclared;
};

// Compares the names of the value being visited with each place. The names "battle_data", "base",
// "x", "group_info" match the first place for the part "data"; one name more or fewer matches none
// of that place.
bool atIdKeyedPlace(const Walk& walk)
{
    for (const WholePlace& place : idKeyedPlaces()) {
        bool matches = place.part == walk.part && place.path.size() == walk.names.size();
        for (std::size_t i = 0; matches && i < place.path.size(); ++i) {
            // A wildcard stands for a member of an object, so it refuses the "[]" of a list's
            // element.
            matches = place.path[i] == "*" ? walk.names[i] != "[]" : place.path[i] == walk.names[i];
        }
        if (matches) {
            return true;
        }
    }
    return false;
}

// Walks value beside the request's own shape and the one every reply shares.
void collect(const JsonCore::Value& value, const std::string& path, const ReplyShape* own, const ReplyShape* common,
             Reach reach, Walk& walk)
{
    // Noted before any descent, so the part itself and empty objects and lists get a path too.
    walk.kinds[path].insert(kindOf(value));
    // One open shape of the two is enough. The reach never turns back to Declared further down, so
    // nothing below is listed as undeclared, and no key below is written {} on the word of a
    // declaration.
    if (reach == Reach::Declared && (isOpen(own) || isOpen(common))) {
        reach = Reach::Open;
    }
    const bool declared = reach == Reach::Declared;
    if (value.getType() == JsonCore::kObject) {
        // If either shape is keyed by ids, all keys here are written {}, and no key can be
        // undeclared, whatever the other shape names.
        const bool byIds = declared && (keyedByIds(own) || keyedByIds(common));
        // Read before the loop adds a key to the names, since the place to match is this object
        // and not its member.
        const bool digitsByIds = !byIds && atIdKeyedPlace(walk);
        for (auto it = value.getObject().getBegin(); it != value.getObject().getEnd(); ++it) {
            walk.names.push_back(it->first);
            if (byIds) {
                collect(it->second, path + " {}", entryOf(own), entryOf(common), reach, walk);
            } else {
                const std::string at =
                    path + (digitsByIds && isIdKey(it->first) ? std::string(" {}") : " \"" + it->first + "\"");
                const ReplyShape* ownMember = memberShape(own, it->first);
                const ReplyShape* commonMember = memberShape(common, it->first);
                Reach below = reach;
                // A member is undeclared only if both shapes miss it. Its own members then arrive
                // as Undeclared and fail this test, which leaves just the outermost path in the
                // list.
                if (declared && ownMember == nullptr && commonMember == nullptr) {
                    walk.undeclared.push_back(at);
                    below = Reach::Undeclared;
                }
                collect(it->second, at, ownMember, commonMember, below, walk);
            }
            walk.names.pop_back();
        }
    } else if (value.getType() == JsonCore::kArray) {
        // Elements share one path and one name, "[]", whatever their index, so the names keep one
        // item for each level of depth.
        walk.names.push_back("[]");
        for (unsigned i = 0; i < value.getArray().getSize(); ++i) {
            collect(value.getArray()[i], path + "[]", entryOf(own), entryOf(common), reach, walk);
        }
        walk.names.pop_back();
    }
}

// The walk of a reply's part beside its declarations.
Walk walkPart(const JsonCore::Value& value, const std::string& part, const std::string& requestName)
{
    ReplyDeclarations& declarations = ReplyDeclarations::shared();
    // Lets a walk run before anything else has filled the table, and keeps later walks from
    // declaring again.
    if (declarations.all().empty()) {
        declareAllReplies();
    }
    const bool notice = part == "notice";
    const ReplyDeclaration* declared = declarations.find(requestName);
    // A request without a declaration is walked with the common shape alone, so its members that
    // the common shape does not name come out as undeclared.
    const ReplyShape* own = declared == nullptr ? nullptr : (notice ? declared->notice : declared->data).get();
    const ReplyShape* common = (notice ? declarations.commonNotice() : declarations.commonData()).get();
    Walk walk;
    walk.part = part;
    if (!value.isNull()) {
        collect(value, part, own, common, Reach::Declared, walk);
    }
    // Members were met in the order of their objects. Equal paths from several entries stay in the
    // list, side by side.
    std::sort(walk.undeclared.begin(), walk.undeclared.end());
    return walk;
}

}  // namespace

std::vector<std::string> repliesRead()
{
    declareAllReplies();
    std::vector<std::string> names;
    for (const auto& [name, declaration] : ReplyDeclarations::shared().all()) {
        names.push_back(name);
    }
    // Added before the sort, so it stands at its place by name and not at the end.
    names.push_back(kEveryReply);
    std::sort(names.begin(), names.end());
    return names;
}

std::string corpusPath(const std::string& requestName)
{
    return fixturesPath() + "/replies/corpus/" + requestName + ".json";
}

// The error must point to a string. It is written only on failure, and an earlier message survives
// a good read, so callers must test the returned value and not the text.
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
    // The type is tested first, so "rows" is looked up only in an object. An empty "rows" array
    // passes and simply gives no rows.
    if (read.getType() != JsonCore::kObject || read["rows"].getType() != JsonCore::kArray) {
        *error = corpusPath(requestName) + " holds no \"rows\" array";
        return JsonCore::Value();
    }
    return read;
}

std::set<std::string> memberPaths(const JsonCore::Value& value, const std::string& part, const std::string& requestName)
{
    std::set<std::string> paths;
    // Taken from the same walk as memberKinds, with the kinds dropped, so the two agree on how
    // each path is written.
    for (const auto& [path, kinds] : walkPart(value, part, requestName).kinds) {
        paths.insert(path);
    }
    return paths;
}

MemberKinds memberKinds(const JsonCore::Value& value, const std::string& part, const std::string& requestName)
{
    return walkPart(value, part, requestName).kinds;
}

std::vector<std::string> undeclaredMembers(const JsonCore::Value& value, const std::string& part,
                                           const std::string& requestName)
{
    return walkPart(value, part, requestName).undeclared;
}

const std::vector<WholePlace>& wholePlaces()
{
    // Names are compared letter for letter with a reply's keys, so a changed spelling, even of
    // "postions" or "equiped_items", looks for another key. Places may nest: a new card is
    // compared as an entry of "cards" and again at its "equiped_items", while a card already held
    // is compared only at the inner places.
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
        // The wildcard stands without quotes, which sets it apart from a member's name.
        text += name == "*" ? " *" : " \"" + name + "\"";
    }
    return text;
}

namespace {

// The value with the entry at its names below the part, and nothing else.
JsonCore::Value wrapped(const std::vector<std::string>& names, bool inList, const JsonCore::Value& entry)
{
    // Built from the inside out, because memberPaths starts at the top of a part and needs the
    // full nesting to meet the right declarations. The names "achievement", "0001", "2" around
    // {"status": 1} give {"achievement": {"0001": {"2": {"status": 1}}}}. For a list, the entry
    // first becomes its only element.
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

// A path with each name made of digits written {}.
std::string digitNamesAlike(const std::string& path)
{
    std::string alike;
    std::size_t from = 0;
    // Copies what lies between quoted names as it is and looks only at the names: notice
    // "achievement" "0001" "2" becomes notice "achievement" {} {}. Steps already written {} or []
    // pass unchanged.
    while (from < path.size()) {
        const std::size_t open = path.find(" \"", from);
        const std::size_t close = open == std::string::npos ? open : path.find('"', open + 2);
        if (close == std::string::npos) {
            break;
        }
        const std::string name = path.substr(open + 2, close - open - 2);
        alike += path.substr(from, open - from) + (isIdKey(name) ? " {}" : path.substr(open, close + 1 - open));
        from = close + 1;
    }
    return alike + path.substr(std::min(from, path.size()));
}

void collectEntries(const JsonCore::Value& value, const WholePlace& place, std::size_t depth,
                    std::vector<std::string>& names, const std::string& requestName, std::vector<WholeEntry>& found)
{
    // All names of the place are matched, so the value is the entry itself or a list of entries.
    if (depth == place.path.size()) {
        const bool inList = value.getType() == JsonCore::kArray;
        // An empty object at the entry's place gives one path for each level down to it, written
        // just as the walk writes them, with {} where a declaration keys by ids.
        const std::set<std::string> chain =
            memberPaths(wrapped(names, false, JsonCore::Value(JsonCore::Object())), place.part, requestName);
        std::string at;
        for (const std::string& path : chain) {
            // Each level's path extends the one above, so the longest is the entry's own.
            at = path.size() > at.size() ? path : at;
        }
        at += inList ? "[]" : "";
        // Only the shape has its digit names made alike. The path in at stays as the walk wrote
        // it, since it is cut off the front of the members' paths below.
        const std::string shape = digitNamesAlike(at);
        const unsigned count = inList ? value.getArray().getSize() : 1;
        for (unsigned i = 0; i < count; ++i) {
            const JsonCore::Value& entry = inList ? value.getArray()[i] : value;
            // A null or a plain value has no members to compare. An empty object does count, with
            // an empty set of members, and an empty list gives no entry.
            if (entry.getType() != JsonCore::kObject) {
                continue;
            }
            WholeEntry whole{names, shape, {}};
            for (const std::string& path : memberPaths(wrapped(names, inList, entry), place.part, requestName)) {
                // Keeps what lies strictly below the entry and drops the way to it, so a member
                // reads as ' "status"' with its leading space, and entries from different ids can
                // be compared.
                if (path.size() > at.size() && path.compare(0, at.size(), at) == 0) {
                    whole.members.insert(path.substr(at.size()));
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
        // A wildcard branches into each member, and the names hold the actual keys met, not the
        // "*".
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
        // The later of the two steps decides. In ' "slots" {} "level"' the cut falls after '
        // "slots" {}': an entry with no slot is excused, while one with ' "slots" {} "id"' but no
        // level lacks it. The list or object itself, ' "slots"', has no such step and is required.
        if (ids != std::string::npos && (cut == std::string::npos || ids + 3 > cut)) {
            cut = ids + 3;
        }
        if (cut != std::string::npos) {
            const std::string element = path.substr(0, cut);
            // In a sorted set the paths that begin with the element start at its lower bound, so
            // looking at that one path tells whether there are any.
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

namespace {

// A code of 1 or more is a server's error; below it the reply succeeded.
int replyCode(const JsonCore::Value& code)
{
    // A code that is no integer, a missing one read as null among them, counts as success, as do
    // zero and negative codes.
    return code.isInteger() && code.getInt() > 0 ? code.getInt() : 0;
}

// The reply a logged call was answered with, null for none: a reply served or a request
// rejected, and a scenario's failure by code, which the server sends as such a reply.
JsonCore::Value servedReply(JsonCore::Value call)
{
    if (call["kind"] == JsonCore::Value("file")) {
        return JsonCore::Value();
    }
    const JsonCore::Value outcome = call["outcome"];
    if (outcome == JsonCore::Value("reply") || outcome == JsonCore::Value("rejected")) {
        JsonCore::Value reply = call["reply"];
        // A logged reply that is no object is treated as no reply, so both checks pass over the
        // call.
        return reply.getType() == JsonCore::kObject ? reply : JsonCore::Value();
    }
    JsonCore::Value fail = call["fail"];
    if (outcome == JsonCore::Value("fail") && fail["$fail"] == JsonCore::Value("code")) {
        JsonCore::Value reply{JsonCore::Object()};
        // Without a code of its own the failure gets 1, the lowest that replyCode takes for an
        // error. No notice is set on a reply built here.
        reply["code"] = fail["code"].isNull() ? JsonCore::Value(1) : fail["code"];
        reply["data"] = fail["data"].isNull() ? JsonCore::Value("") : fail["data"];
        return reply;
    }
    return JsonCore::Value();
}

// The kinds a request's corpus rows give for a reply of the code at each path of "data" and
// "notice", with those of the rows any reply may carry. An error's code without rows of its own
// takes the members any row names, the top of its data left out (allMembers set).
struct CorpusKinds {
    // Speaks of the request's own file only; rows from kEveryReply do not set it.
    bool hasFile = false;
    bool allMembers = false;
    MemberKinds kinds;
};

CorpusKinds corpusKinds(const std::string& request, int code)
{
    CorpusKinds corpus;
    std::string error;
    const JsonCore::Value file = readCorpusFile(request, &error);
    corpus.hasFile = !file.isNull();
    // A file that could not be read gives no rows, so the error text can be ignored here.
    const auto rowsOf = [](JsonCore::Value read) {
        std::vector<JsonCore::Value> rows;
        for (unsigned i = 0; !read.isNull() && i < read["rows"].getArray().getSize(); ++i) {
            rows.push_back(read["rows"].getArray().getAt(i));
        }
        return rows;
    };
    std::vector<JsonCore::Value> rows = rowsOf(file);
    const std::vector<JsonCore::Value> every = rowsOf(readCorpusFile(kEveryReply, &error));
    // Joined before the code is looked for, so a row any reply may carry can also supply the rows
    // of an error's code.
    rows.insert(rows.end(), every.begin(), every.end());
    const auto ofCode = [code](JsonCore::Value row) { return replyCode(row["code"]) == code; };
    // With rows of code 0 and 3, a reply of code 3 is held against the rows of code 3 alone, while
    // one of code 7 finds none and takes all the rows. Code 0 never falls back this way.
    corpus.allMembers = code != 0 && std::none_of(rows.begin(), rows.end(), ofCode);
    for (JsonCore::Value row : rows) {
        if (!corpus.allMembers && !ofCode(row)) {
            continue;
        }
        for (const char* part : {"data", "notice"}) {
            // Walked under the request's name even for rows from kEveryReply, since another
            // declaration could write the same members with different paths.
            for (const auto& [path, kinds] : memberKinds(row[part], part, request)) {
                corpus.kinds[path].insert(kinds.begin(), kinds.end());
            }
        }
    }
    return corpus;
}

// Whether the path lies below the member at that path ("" for none).
bool below(const std::string& path, const std::string& member)
{
    // The next character must begin a new step, a space before a name or {} and a bracket before a
    // list's element, so a path that merely shares its first letters is not taken for one below.
    return !member.empty() && path.size() > member.size() && path.compare(0, member.size(), member) == 0 &&
           (path[member.size()] == ' ' || path[member.size()] == '[');
}

std::string kindsText(const std::set<std::string>& kinds)
{
    std::string text;
    for (const std::string& kind : kinds) {
        text += (text.empty() ? "" : ", ") + kind;
    }
    return text;
}

}  // namespace

std::vector<std::string> membersNotInCorpus(const std::string& who, const std::vector<JsonCore::Value>& calls)
{
    // Kept by request and code, because the rows that apply depend on both; the files are read
    // once for each pair.
    std::map<std::pair<std::string, int>, CorpusKinds> corpus;
    // The keys leave out the code, so a fault met under two codes is told once, in the words of
    // the first reply that showed it.
    std::set<std::string> told;
    std::vector<std::string> faults;
    for (JsonCore::Value call : calls) {
        JsonCore::Value reply = servedReply(call);
        if (reply.isNull()) {
            continue;
        }
        const std::string request = call["name"].getString();
        const int code = replyCode(reply["code"]);
        const auto key = std::make_pair(request, code);
        if (corpus.count(key) == 0) {
            corpus[key] = corpusKinds(request, code);
        }
        const CorpusKinds& named = corpus[key];
        if (!named.hasFile) {
            if (told.insert(request).second) {
                faults.push_back(who + " meets the request " + request + ", which has no corpus file " +
                                 corpusPath(request));
            }
            continue;
        }
        const std::string reached =
            who + " receives a reply to " + request + (code != 0 ? " of code " + std::to_string(code) : "");
        for (const char* part : {"data", "notice"}) {
            // A member the corpus does not name is told alone, not each member below it.
            std::string unnamed;
            for (const auto& [path, kinds] : memberKinds(reply[part], part, request)) {
                const auto given = named.kinds.find(path);
                const bool top = path == part;
                // The part itself is passed over when the corpus gives nothing for it, but its
                // members are still judged one by one. With allMembers set its kind is not
                // compared either, as the rows used belong to other codes.
                if ((top && (named.allMembers || given == named.kinds.end())) || below(path, unnamed)) {
                    continue;
                }
                if (given == named.kinds.end()) {
                    // The map is in path order, so all that lies below this member follows it
                    // directly, and remembering one path at a time is enough.
                    unnamed = path;
                    if (told.insert(request + " " + path).second) {
                        faults.push_back(reached + " whose member " + path + " its corpus file does not name");
                    }
                    continue;
                }
                for (const std::string& kind : kinds) {
                    // The kind is tested first, so only a real difference enters the told set.
                    // Where the corpus gives "integer" and a reply brings text, one message names
                    // both.
                    if (given->second.count(kind) == 0 && told.insert(request + " " + path + " " + kind).second) {
                        faults.push_back(reached + " whose member " + path + " comes as " + kind +
                                         ", a kind its corpus file never gives there (it gives " +
                                         kindsText(given->second) + ")");
                    }
                }
            }
        }
    }
    return faults;
}

namespace {

// The entries the corpus gives at each whole place for a request, by the place as memberPaths
// writes it: those of the request's own rows and of the rows any reply may carry.
std::map<std::string, std::vector<std::set<std::string>>> soundWholeEntries(const std::string& request)
{
    std::map<std::string, std::vector<std::set<std::string>>> sound;
    std::string error;
    for (const std::string& source : {request, std::string(kEveryReply)}) {
        JsonCore::Value read = readCorpusFile(source, &error);
        for (unsigned i = 0; !read.isNull() && i < read["rows"].getArray().getSize(); ++i) {
            JsonCore::Value row = read["rows"].getArray().getAt(i);
            for (const WholePlace& place : wholePlaces()) {
                // The request's declaration shapes the entries of both sources, so their shapes
                // can be looked up with those of a served reply. Rows of any code are taken.
                for (const WholeEntry& entry : wholeEntries(row[place.part], place, request)) {
                    sound[entry.shape].push_back(entry.members);
                }
            }
        }
    }
    return sound;
}

// An id-keyed section's entry as the record knows it: "cards 18", "missions 1002".
std::string heldEntry(const std::vector<std::string>& names)
{
    // Asked only for places marked onlyNew, whose paths are a section and one wildcard, so two
    // names tell the entry. The sections there must be the same as those noteHeldEntries keeps.
    return names.size() < 2 ? std::string() : names[0] + " " + names[1];
}

// The id-keyed sections' entries a reply's part leaves the record holding, a null taking one out;
// a mission filed under a chapter the record lacks makes that chapter.
void noteHeldEntries(JsonCore::Value part, std::set<std::string>& held)
{
    for (const std::string section : {"cards", "items", "lineups", "chapters", "missions"}) {
        const JsonCore::Object& members = part[section].getObject();
        for (auto it = members.getBegin(); it != members.getEnd(); ++it) {
            if (it->second.isNull()) {
                held.erase(section + " " + it->first);
                continue;
            }
            held.insert(section + " " + it->first);
            // Missions come after chapters in the list, so a chapter that the same part takes out
            // with a null is held again if one of its missions is given here.
            if (section == "missions") {
                JsonCore::Value mission = it->second;
                held.insert("chapters " + mission["chapter_key"].getString());
            }
        }
    }
}

}  // namespace

std::vector<std::string> wholeEntriesLackingMembers(const std::string& who, const std::vector<JsonCore::Value>& calls)
{
    std::map<std::string, std::map<std::string, std::vector<std::set<std::string>>>> corpus;
    std::set<std::string> held;
    std::set<std::string> told;
    std::vector<std::string> faults;
    for (JsonCore::Value call : calls) {
        JsonCore::Value reply = servedReply(call);
        // An error's reply is neither compared nor allowed to change what the record holds.
        if (reply.isNull() || replyCode(reply["code"]) != 0) {
            continue;
        }
        const std::string request = call["name"].getString();
        // This reply starts the record anew, and its data is noted before the comparison, so its
        // own notice is judged against the entries that data brings.
        if (request == "rplayer.init") {
            held.clear();
            noteHeldEntries(reply["data"], held);
        }
        if (corpus.count(request) == 0) {
            corpus[request] = soundWholeEntries(request);
        }
        const auto& sound = corpus[request];
        for (const WholePlace& place : wholePlaces()) {
            for (const WholeEntry& entry : wholeEntries(reply[place.part], place, request)) {
                const auto soundHere = sound.find(entry.shape);
                // Without a sound entry of this shape there is nothing to measure by. At an
                // onlyNew place an entry already held is skipped.
                if (soundHere == sound.end() || (place.onlyNew && held.count(heldEntry(entry.names)) != 0)) {
                    continue;
                }
                std::vector<std::string> lacking;
                bool whole = false;
                for (const std::set<std::string>& soundEntry : soundHere->second) {
                    std::vector<std::string> missing = membersLacking(entry.members, soundEntry);
                    // One sound entry with nothing missing settles it. The flag is needed because
                    // an empty list also means that none is stored yet: with 3, 0 and 2 members
                    // missing in turn, the last replaces the empty one, and only the flag
                    // remembers the match.
                    whole = whole || missing.empty();
                    if (lacking.empty() || missing.size() < lacking.size()) {
                        lacking = std::move(missing);
                    }
                }
                // When no sound entry is matched in full, the members missing against the closest
                // one are told, and the first of equals wins.
                for (const std::string& member : whole ? std::vector<std::string>() : lacking) {
                    // The key holds the shape and not the ids, so a member missing from cards 18
                    // and 19 is told once, with the names of the first.
                    if (told.insert(request + entry.shape + member).second) {
                        std::string where = place.part;
                        for (const std::string& name : entry.names) {
                            where += " \"" + name + "\"";
                        }
                        faults.push_back(who + " receives a reply to " + request + " whose entry " + where +
                                         ", which the client takes whole, lacks the member" + member +
                                         " the corpus gives there");
                    }
                }
            }
        }
        // Noted after the comparison; done before, it would make each new entry of this notice
        // look held, and the onlyNew places would never be checked.
        noteHeldEntries(reply["notice"], held);
    }
    return faults;
}

}  // namespace tide::test
