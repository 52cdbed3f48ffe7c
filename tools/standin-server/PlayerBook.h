#pragma once

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace standin {

// The player's record as the stand-in served it: the data of the last player load
// ("rplayer.init"), with every later reply's notice merged in as the client merges it (members
// by name, null removing one). Also what the player was last shown: the data of the last reply
// to each request, so that a fight can find the opponent the player picked from a list.
// Thread-safe.
class PlayerBook {
public:
    // A player load: the record begins again from the reply's data, then takes its notice; its
    // cool-downs count from now (seconds since the epoch).
    void start(const nlohmann::json& data, const nlohmann::json& notice, long long now);
    // A served reply's notice, now.
    void apply(const nlohmann::json& notice, long long now);
    // What a served reply's rule kept for the server alone (Ledger::kept), merged like a notice
    // into the record's kept section, now.
    void keep(const nlohmann::json& kept, long long now);
    // A copy of the record; null before the first player load.
    nlohmann::json record() const;

    // Keeps a served reply's data as the last shown for its request name, and for the name
    // with its first parameter ("monster.get_monster" of owner "20008").
    void remember(const std::string& name, const nlohmann::json& params, const nlohmann::json& data);
    // The data last shown for the request name and first parameter (a text), or for the name
    // alone when there is none for that parameter; null when the request was never answered.
    nlohmann::json shown(const std::string& name, const std::string& firstParam = std::string()) const;

    // The seconds left of the cool-down of the record's object under its name, now.
    static long long coolDownLeft(const nlohmann::json& owner, const std::string& name, long long now);
    // A part of the record as a reply tells it now: without the stamps, each cool-down the
    // seconds left of it.
    static nlohmann::json asServed(const nlohmann::json& value, long long now);

private:
    // Merges a notice into a record by the client's rules. Each cool-down it sets (a number
    // under a name ending in "_cd", or named "cd") is stamped with the time it was set, now (seconds since the
    // epoch), under its name followed by "$at", so that what is left of it can be told later.
    static void mergeNotice(nlohmann::json& record, const nlohmann::json& notice, long long now);

    mutable std::mutex m_mutex;
    nlohmann::json m_record;
    std::map<std::string, nlohmann::json> m_shown;
};

}  // namespace standin
