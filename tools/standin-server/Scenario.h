#pragma once

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace standin {

// The scenario: a folder of reply files named after the request ("system.load.json"). A file
// holds one reply object, given for every call, or an array of them, taken in turn with the
// last one repeating. Files are read at each call, so a test may write them while the server
// runs. Thread-safe.
class Scenario {
public:
    // folder may be empty: every call then finds no reply.
    Scenario(std::string folder, nlohmann::json substitutions);

    // The next entry for the request name, after substitution; false with error set when the
    // folder has no file for it or the file is not a reply or a list of replies.
    bool nextEntry(const std::string& name, nlohmann::json& entry, std::string& error);
    // Whether the folder has a file for the request name.
    bool has(const std::string& name) const;

private:
    std::string pathOf(const std::string& name) const;
    nlohmann::json substitute(const nlohmann::json& value) const;

    std::string m_folder;
    nlohmann::json m_substitutions;  // whole string values replaced, e.g. "${game_url}"
    std::mutex m_mutex;
    std::map<std::string, std::size_t> m_callCounts;  // calls answered so far, by request name
};

}  // namespace standin
