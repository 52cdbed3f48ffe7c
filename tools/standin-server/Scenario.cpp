#include "tools/standin-server/Scenario.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

namespace standin {

using nlohmann::json;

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

bool Scenario::pickEntry(const json& replies, const std::string& key, const std::string& where, json& entry,
                         std::string& error)
{
    const bool isList = replies.is_array();
    if (isList ? replies.empty() : !replies.is_object()) {
        error = where + " is not a reply object or a non-empty array of them";
        return false;
    }
    std::size_t index = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        index = m_callCounts[key]++;
    }
    const json& chosen = isList ? replies[std::min(index, replies.size() - 1)] : replies;
    if (!chosen.is_object()) {
        error = "entry " + std::to_string(index) + " of " + where + " is not an object";
        return false;
    }
    entry = substitute(chosen);
    return true;
}

bool Scenario::nextEntry(const std::string& name, json& entry, std::string& error)
{
    json replies;
    if (!readFile(name, replies, error)) {
        error = "no scenario reply for \"" + name + "\"";
        return false;
    }
    return pickEntry(replies, name, "scenario file " + pathOf(name), entry, error);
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
    return pickEntry(*found, "file:" + file, "the rule for \"" + file + "\" in " + pathOf(rulesName), rule, error);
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
