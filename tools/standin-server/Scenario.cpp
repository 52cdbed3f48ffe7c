/*
 * Answers calls from JSON files in one folder, choosing an entry by the call's parameters, the
 * remembered state and how often it was asked before. nextEntry and nextFileRule both read their
 * file afresh and hand the replies to pickEntry, which filters by conditions, takes the next turn
 * and fills in placeholders through substitute. The state, the turn counters and the starting
 * offsets outlive a call and are used under one mutex. Failures come back as false with a text in
 * error.
 */
#include "tools/standin-server/Scenario.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "tools/standin-server/BoundedJson.h"

namespace standin {

using nlohmann::json;

namespace {

constexpr char kWhen[] = "$when";
constexpr char kIf[] = "$if";
constexpr char kSet[] = "$set";
// A placeholder filled from the call: "${param.0}" is its first parameter.
constexpr char kParamPrefix[] = "${param.";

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
        // Extra elements at the end are ignored: the pattern [1] holds for [1, 2], but [2] does
        // not, since positions must agree.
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
    // An empty folder means there is no scenario; without this test the path would start at the
    // root of the file system.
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
    int levels = 0;
    const JsonReading reading = readBoundedJson(text.str(), content, levels);
    if (reading == JsonReading::NotJson) {
        error = "scenario file " + pathOf(name) + " is not JSON";
        return false;
    }
    if (reading == JsonReading::TooDeep) {
        error = "scenario file " + pathOf(name) + " nests " + std::to_string(levels) + " levels deep, more than the " +
                std::to_string(kMostJsonNesting) + " a scenario file may";
        return false;
    }
    return true;
}

// Returns false only for a malformed condition; a condition that merely does not match is reported
// through hold. It reads m_state without locking, so the caller must already hold m_mutex.
bool Scenario::conditionsHold(const json& entry, const std::string& label, const json& params, bool& hold,
                              std::string& error) const
{
    // "$when" is matched against the call's parameters, "$if" against the state.
    const struct {
        const char* directive;
        bool isArray;
        const char* shape;
        const json& against;
    } conditions[] = {{kWhen, true, "an array of parameters", params},
                      {kIf, false, "an object of state values", m_state}};
    hold = true;
    for (const auto& condition : conditions) {
        const auto found = entry.find(condition.directive);
        if (found == entry.end()) {
            continue;
        }
        if (condition.isArray ? !found->is_array() : !found->is_object()) {
            error = std::string("the \"") + condition.directive + "\" of " + label + " is not " + condition.shape;
            return false;
        }
        json pattern;
        // Placeholders are filled first, so an "$if" can compare state with a parameter of this
        // call. One that names a parameter the call lacks is an error, not a mismatch.
        if (!substitute(*found, &params, pattern, error)) {
            error = label + ": " + error;
            return false;
        }
        // The loop goes on after a mismatch, so a malformed "$if" is reported even when "$when"
        // already failed.
        hold = hold && holds(condition.against, pattern);
    }
    return true;
}

// A null params marks a file rule: conditions are not evaluated, "$set" is not applied, and these
// directives stay in the entry.
bool Scenario::pickEntry(const json& replies, const std::string& key, const std::string& where, const json* params,
                         json& entry, std::string& error)
{
    const bool isList = replies.is_array();
    if (isList ? replies.empty() : !replies.is_object()) {
        error = where + " is not a reply object or a non-empty array of them";
        return false;
    }
    const json list = isList ? replies : json::array({replies});
    // Held to the end, so that checking the state, taking a turn and applying "$set" are one step
    // for concurrent calls.
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::size_t> matching;
    std::vector<std::size_t> plain;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const bool conditional =
            list[i].is_object() && params != nullptr && (list[i].contains(kWhen) || list[i].contains(kIf));
        bool hold = false;
        if (!conditional) {
            plain.push_back(i);
        } else if (!conditionsHold(list[i], "entry " + std::to_string(i) + " of " + where, *params, hold, error)) {
            return false;
        } else if (hold) {
            matching.push_back(i);
        }
    }
    // Entries whose conditions hold win over unconditional ones, which serve only as the fallback.
    const std::vector<std::size_t>& candidates = matching.empty() ? plain : matching;
    // Reached only with a non-null params: without parameters every entry counts as plain, and the
    // list is not empty.
    if (candidates.empty()) {
        error = "no entry of " + where + " answers the parameters " + params->dump();
        return false;
    }
    // Each set of entries keeps its own turn, so calls that differ do not take each other's.
    std::string turnKey = key;
    // With entries 0 and 2 matching "login" the key is "login:0:2"; the plain entries count under
    // "login" itself.
    for (std::size_t i : matching) {
        turnKey += ":" + std::to_string(i);
    }
    const auto skipped = m_startAt.find(key);
    // The offset is looked up by the bare key, so it applies to each set of entries. The count
    // moves on here, so an entry that fails below has still used its turn.
    const std::size_t index = m_callCounts[turnKey]++ + (skipped != m_startAt.end() ? skipped->second : 0);
    // Once the turns run out the last candidate repeats: with two candidates, indexes 0, 1, 2 give
    // the first, the second and the second again.
    const std::size_t chosen = candidates[std::min(index, candidates.size() - 1)];
    if (!list[chosen].is_object()) {
        error = "entry " + std::to_string(chosen) + " of " + where + " is not an object";
        return false;
    }
    if (!substitute(list[chosen], params, entry, error)) {
        error = "entry " + std::to_string(chosen) + " of " + where + ": " + error;
        return false;
    }
    if (params == nullptr) {
        return true;
    }
    // The directives handled here are removed so that the caller does not get them as part of the
    // reply.
    entry.erase(kWhen);
    entry.erase(kIf);
    const auto set = entry.find(kSet);
    if (set != entry.end()) {
        if (!set->is_object()) {
            error = "the \"$set\" of entry " + std::to_string(chosen) + " of " + where +
                    " is not an object of state values";
            return false;
        }
        // Applied after the choice, so new values affect later calls only. Placeholders are
        // already filled, so a parameter can be stored. Keys not named keep their values.
        for (const auto& value : set->items()) {
            m_state[value.key()] = value.value();
        }
        entry.erase(set);
    }
    return true;
}

bool Scenario::nextEntry(const std::string& name, const json& params, json& entry, std::string& error)
{
    if (!has(name)) {
        error = "no scenario reply for \"" + name + "\"";
        return false;
    }
    json replies;
    if (!readFile(name, replies, error)) {
        return false;
    }
    return pickEntry(replies, name, "scenario file " + pathOf(name), &params, entry, error);
}

void Scenario::startAt(const std::string& name, std::size_t first)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // first counts from 1: 3 is stored as 2 skipped entries, while 0 and 1 both start at the
    // first. Turns already counted are not reset, and the offset adds to them.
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
    // A file without a rule is a success with an empty object, not an error.
    if (found == rules.end()) {
        rule = json::object();
        return true;
    }
    // The "file:" prefix keeps these turns apart from those of a call with the same name.
    return pickEntry(*found, "file:" + file, "the rule for \"" + file + "\" in " + pathOf(rulesName), nullptr, rule,
                     error);
}

// Only whole string values are replaced; object keys and text around a placeholder stay as
// written. What is put in is not searched for placeholders again.
bool Scenario::substitute(const json& value, const json* params, json& out, std::string& error) const
{
    if (value.is_structured()) {
        out = value;
        for (auto& element : out) {
            json filled;
            if (!substitute(element, params, filled, error)) {
                return false;
            }
            element = std::move(filled);
        }
        return true;
    }
    if (!value.is_string()) {
        out = value;
        return true;
    }
    const std::string& text = value.get_ref<const std::string&>();
    // Constants are tried first, so one spelled like a parameter placeholder takes precedence.
    const auto constant = m_substitutions.find(text);
    if (constant != m_substitutions.end()) {
        out = *constant;
        return true;
    }
    if (text.rfind(kParamPrefix, 0) != 0 || text.back() != '}') {
        out = value;
        return true;
    }
    // sizeof counts the terminating zero, which makes up for the closing brace: "${param.12}" has
    // 11 characters, so 11 - 9 = 2 are taken from position 8, giving "12".
    const std::string index = text.substr(sizeof(kParamPrefix) - 1, text.size() - sizeof(kParamPrefix));
    // At most nine digits, so std::stoul cannot overflow and throw.
    const bool digits =
        !index.empty() && index.size() < 10 && index.find_first_not_of("0123456789") == std::string::npos;
    const std::size_t at = digits ? std::stoul(index) : 0;
    if (params == nullptr || !digits || at >= params->size()) {
        error = "the placeholder " + text + " names no parameter of the call" +
                (params != nullptr ? " " + params->dump() : std::string());
        return false;
    }
    // The parameter keeps its JSON type: a number stays a number, and an array is put in whole.
    out = (*params)[at];
    return true;
}

}  // namespace standin
