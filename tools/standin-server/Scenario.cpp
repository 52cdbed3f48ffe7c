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

bool Scenario::nextEntry(const std::string& name, json& entry, std::string& error)
{
    if (m_folder.empty()) {
        error = "no scenario reply for \"" + name + "\"";
        return false;
    }
    std::ifstream file(pathOf(name), std::ios::binary);
    if (!file) {
        error = "no scenario reply for \"" + name + "\"";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    const json replies = json::parse(text.str(), nullptr, false);
    const bool isList = replies.is_array();
    if (replies.is_discarded() || (isList ? replies.empty() : !replies.is_object())) {
        error = "scenario file " + pathOf(name) + " is not a reply object or a non-empty array of them";
        return false;
    }
    std::size_t index = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        index = m_callCounts[name]++;
    }
    const json& chosen = isList ? replies[std::min(index, replies.size() - 1)] : replies;
    if (!chosen.is_object()) {
        error = "entry " + std::to_string(index) + " of scenario file " + pathOf(name) + " is not an object";
        return false;
    }
    entry = substitute(chosen);
    return true;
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
