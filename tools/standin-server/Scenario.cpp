#include "tools/standin-server/Scenario.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace standin {

using nlohmann::json;

namespace {

constexpr char kWhen[] = "$when";

// Whether the value holds the pattern: objects member by member, arrays element by element
// from the first (the value may have more), anything else equal.
bool holds(const json& value, const json& pattern)
{
    if (pattern.is_object()) {
        if (!value.is_object()) {
            return false;
        }
        for (const auto& member : pattern.items()) {
            const auto found = value.find(member.key());
            if (found == value.end() || !holds(*found, member.value())) {
                return false;
            }
        }
        return true;
    }
    if (pattern.is_array()) {
        if (!value.is_array() || value.size() < pattern.size()) {
            return false;
        }
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            if (!holds(value[i], pattern[i])) {
                return false;
            }
        }
        return true;
    }
    return value == pattern;
}

}  // namespace

Scenario::Scenario(std::string folder, json substitutions)
    : m_folder(std::move(folder)), m_substitutions(std::move(substitutions))
{
}

std::string Scenario::pathOf(const std::string& name) const
{
    return m_folder + "/" + name + ".json";
}

bool Scenario::has(const std::string& name) const
{
    return !m_folder.empty() && std::ifstream(pathOf(name)).good();
}

bool Scenario::readFile(const std::string& name, json& content, std::string& error) const
{
    std::ifstream file(pathOf(name), std::ios::binary);
    if (m_folder.empty() || !file) {
        error = "no scenario file for \"" + name + "\"";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    content = json::parse(text.str(), nullptr, false);
    if (content.is_discarded()) {
        error = "scenario file " + pathOf(name) + " is not JSON";
        return false;
    }
    return true;
}

bool Scenario::pickEntry(const json& replies, const std::string& key, const std::string& where, const json* params,
                         json& entry, std::string& error)
{
    const bool isList = replies.is_array();
    if (isList ? replies.empty() : !replies.is_object()) {
        error = where + " is not a reply object or a non-empty array of them";
        return false;
    }
    const json list = isList ? replies : json::array({replies});
    std::vector<std::size_t> matching;
    std::vector<std::size_t> plain;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto when = list[i].is_object() ? list[i].find(kWhen) : list[i].end();
        if (!list[i].is_object() || params == nullptr || when == list[i].end()) {
            plain.push_back(i);
        } else if (!when->is_array()) {
            error = "the \"$when\" of entry " + std::to_string(i) + " of " + where + " is not an array of parameters";
            return false;
        } else if (holds(*params, substitute(*when))) {
            matching.push_back(i);
        }
    }
    const std::vector<std::size_t>& candidates = matching.empty() ? plain : matching;
    if (candidates.empty()) {
        error = "no entry of " + where + " answers the parameters " + params->dump();
        return false;
    }
    // Each set of entries keeps its own turn, so calls that differ do not take each other's.
    std::string turnKey = key;
    for (std::size_t i : matching) {
        turnKey += ":" + std::to_string(i);
    }
    std::size_t index = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto skipped = m_startAt.find(key);
        index = m_callCounts[turnKey]++ + (skipped != m_startAt.end() ? skipped->second : 0);
    }
    const std::size_t chosen = candidates[std::min(index, candidates.size() - 1)];
    if (!list[chosen].is_object()) {
        error = "entry " + std::to_string(chosen) + " of " + where + " is not an object";
        return false;
    }
    entry = substitute(list[chosen]);
    if (params != nullptr) {
        entry.erase(kWhen);
    }
    return true;
}

bool Scenario::nextEntry(const std::string& name, const json& params, json& entry, std::string& error)
{
    json replies;
    if (!readFile(name, replies, error)) {
        error = "no scenario reply for \"" + name + "\"";
        return false;
    }
    return pickEntry(replies, name, "scenario file " + pathOf(name), &params, entry, error);
}

void Scenario::startAt(const std::string& name, std::size_t first)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_startAt[name] = first > 0 ? first - 1 : 0;
}

bool Scenario::nextFileRule(const std::string& rulesName, const std::string& file, json& rule, std::string& error)
{
    json rules;
    if (!readFile(rulesName, rules, error)) {
        return false;
    }
    if (!rules.is_object()) {
        error = "scenario file " + pathOf(rulesName) + " is not an object of file rules";
        return false;
    }
    const auto found = rules.find(file);
    if (found == rules.end()) {
        rule = json::object();
        return true;
    }
    return pickEntry(*found, "file:" + file, "the rule for \"" + file + "\" in " + pathOf(rulesName), nullptr, rule,
                     error);
}

json Scenario::substitute(const json& value) const
{
    if (value.is_string()) {
        const auto found = m_substitutions.find(value.get<std::string>());
        return found != m_substitutions.end() ? *found : value;
    }
    if (value.is_structured()) {
        json copy = value;
        for (auto& element : copy) {
            element = substitute(element);
        }
        return copy;
    }
    return value;
}

}  // namespace standin
