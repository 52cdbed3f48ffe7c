#pragma once

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace standin {

// The scenario: a folder of reply files named after the request ("system.load.json"). A file
// holds one reply object, given for every call, or an array of them, taken in turn with the
// last one repeating. An entry may hold conditions: a "$when" (a pattern of the call's
// parameters) and an "$if" (values the scenario's state must hold). A call takes in turn the
// entries whose conditions all hold, or, when none does, the entries without conditions; each
// such set of entries keeps its own turn. An entry's "$set" stores values in the state when the
// entry is given, so what one call answers can follow from an earlier one. A placeholder
// "${param.N}" fills an entry with the call's parameter N. Files are read at each call, so a
// test may write them while the server runs. Thread-safe.
class Scenario {
public:
    // folder may be empty: every call then finds no reply.
    Scenario(std::string folder, nlohmann::json substitutions);

    // The next entry for a call of the request name with its parameters, after substitution
    // and without its "$when", "$if" and "$set" (whose values are then in the state); false with
    // error set when the folder has no file for it, the file is not JSON, nests too deep or is
    // not a reply or a list of replies, a "$when" is not an array, an "$if" or "$set" not an
    // object, a placeholder names a parameter the call lacks, or no entry answers the call.
    bool nextEntry(const std::string& name, const nlohmann::json& params, nlohmann::json& entry, std::string& error);
    // The calls of the request name start at entry `first` (from 1) of every list they take:
    // a run that begins further along a scenario.
    void startAt(const std::string& name, std::size_t first);
    // Whether the folder has a file for the request name.
    bool has(const std::string& name) const;
    // The file server's next rule for a file, from the rules file "<rulesName>.json": an
    // object whose members, by file name, are an entry or a list of entries taken in turn per
    // file. A file without a member gets an empty rule. False with error set when the rules
    // file is missing or malformed.
    bool nextFileRule(const std::string& rulesName, const std::string& file, nlohmann::json& rule, std::string& error);

private:
    std::string pathOf(const std::string& name) const;
    // Reads the JSON of the named file; false with error set when it cannot be read or parsed,
    // or nests deeper than kMostJsonNesting (no reply does; the walks over one would not end).
    bool readFile(const std::string& name, nlohmann::json& content, std::string& error) const;
    // The next of the replies (one entry, or a non-empty list taken in turn under key), among
    // those whose conditions hold when there are params (file rules have no conditions).
    bool pickEntry(const nlohmann::json& replies, const std::string& key, const std::string& where,
                   const nlohmann::json* params, nlohmann::json& entry, std::string& error);
    // Whether the conditions of the entry (named label in errors) hold for the call; false with
    // error set on a malformed condition. Called with m_mutex held.
    bool conditionsHold(const nlohmann::json& entry, const std::string& label, const nlohmann::json& params, bool& hold,
                        std::string& error) const;
    // The value with its placeholders replaced (params may be null); false with error set when
    // a placeholder names a parameter the call lacks.
    bool substitute(const nlohmann::json& value, const nlohmann::json* params, nlohmann::json& out,
                    std::string& error) const;

    std::string m_folder;
    nlohmann::json m_substitutions;  // whole string values replaced, e.g. "${game_url}"
    std::mutex m_mutex;
    nlohmann::json m_state = nlohmann::json::object();  // values stored by "$set", by name
    std::map<std::string, std::size_t> m_callCounts;    // calls answered so far, by request name or "file:" + file
    std::map<std::string, std::size_t> m_startAt;       // entries passed over at the start, by request name
};

}  // namespace standin
