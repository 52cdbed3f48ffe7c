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

}  // namespace tide::test
