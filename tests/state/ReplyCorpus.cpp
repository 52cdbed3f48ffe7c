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

void collect(const JsonCore::Value& value, const std::string& path, std::set<std::string>& paths)
{
    if (value.getType() == JsonCore::kObject) {
        for (auto it = value.getObject().getBegin(); it != value.getObject().getEnd(); ++it) {
            const std::string at = path + (isIdKey(it->first) ? " {}" : " \"" + it->first + "\"");
            paths.insert(at);
            collect(it->second, at, paths);
        }
    } else if (value.getType() == JsonCore::kArray) {
        for (unsigned i = 0; i < value.getArray().getSize(); ++i) {
            collect(value.getArray()[i], path + "[]", paths);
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

std::set<std::string> memberPaths(const JsonCore::Value& value, const std::string& prefix)
{
    std::set<std::string> paths;
    collect(value, prefix, paths);
    return paths;
}

}  // namespace tide::test
