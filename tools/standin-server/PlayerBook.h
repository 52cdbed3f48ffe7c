#pragma once

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace standin {

// The players as the stand-in served them, each told apart by his "base" "role_id": his record,
// the data of his first player load ("rplayer.init") with every later reply's notice merged in
// as the client merges it (members by name, null removing one), and what he was last shown: the
// data of the last reply to each request, so that a fight can find the opponent he picked from a
// list. A later load of a player already served goes on from his record as it stands; every
// other call changes the player of the last load. Thread-safe.
class PlayerBook {
public:
    // The data a player load answers for the player its entry's data names: his record as it
    // stands now, as a reply tells it (asServed), without what the server keeps for itself; null
    // for a player not served yet in this run, one whose entry the scenario has changed since, or
    // a record without a role id.
    nlohmann::json loadOf(const nlohmann::json& data, long long now) const;
    // A player load was served from an entry of that data (origin): a player not served yet (or
    // without a role id, or whose entry changed) begins from the reply's data and takes its
    // notice, his cool-downs counting from now (seconds since the epoch); a player served before
    // goes on as he stands. He is the current player from now on.
    void start(const nlohmann::json& origin, const nlohmann::json& data, const nlohmann::json& notice, long long now);
    // A served reply's notice, now, into the current player's record.
    void apply(const nlohmann::json& notice, long long now);
    // What a served reply's rule kept for the server alone (Ledger::kept), merged like a notice
    // into the current player's kept section, now.
    void keep(const nlohmann::json& kept, long long now);
    // A copy of the current player's record; null before the first player load.
    nlohmann::json record() const;

    // Keeps a served reply's data as the current player's last shown for its request name, and
    // for the name with its first parameter ("monster.get_monster" of owner "20008").
    void remember(const std::string& name, const nlohmann::json& params, const nlohmann::json& data);
    // What the current player was last shown for the request name and first parameter (a text),
    // or for the name alone when there is none for that parameter; null when the request was
    // never answered to him.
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

    // A player's record and what he was last shown, by request (and request with first parameter).
    struct Player {
        // The entry's data he began from: a scenario that rewrites it begins him again.
        nlohmann::json origin;
        nlohmann::json record;
        std::map<std::string, nlohmann::json> shown;
    };

    // The player the data of a load names: his role id; "" when it has none.
    static std::string roleIdOf(const nlohmann::json& data);
    // The player of players served before whom a load of that data goes on with; null when there
    // is none. Of the book's players, as they are or as they are read.
    template <typename Players>
    static auto servedBefore(Players& players, const nlohmann::json& data) -> decltype(&players.begin()->second)
    {
        const std::string roleId = roleIdOf(data);
        const auto found = roleId.empty() ? players.end() : players.find(roleId);
        if (found == players.end() || !found->second.record.is_object() || found->second.origin != data) {
            return nullptr;
        }
        return &found->second;
    }

    mutable std::mutex m_mutex;
    // The players served in this run, by role id.
    std::map<std::string, Player> m_players;
    // Who the calls before the first load, and a load without a role id, speak for.
    Player m_anonymous;
    // The player of the last load; m_anonymous before the first. Points into m_players, whose
    // entries stay where they are.
    Player* m_current = &m_anonymous;
};

}  // namespace standin
