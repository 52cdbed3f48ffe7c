#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "tools/standin-server/Clock.h"
#include "tools/standin-server/DesignTables.h"
#include "tools/standin-server/PlayerBook.h"

namespace standin {

class Ledger;

// The reply errors the rules answer, as the client's screens read them.
constexpr int kErrorRefused = 1;
constexpr int kErrorNoAttacksLeft = 2;
constexpr int kErrorHighestLevel = 3;
constexpr int kErrorCannotPay = 4;
constexpr int kErrorSameRole = 7;

// How a raid's encounter was settled ("raid_battle_result"): passed or won, fled, fight lost.
constexpr int kRaidWon = 1;
constexpr int kRaidFled = 2;
constexpr int kRaidLost = 3;

// What a rule is asked: the call, the rule's options (the entry's "$rule"), the entry's own
// "data", the player's record under change, what the player was shown before and the time.
struct RuleCall {
    const std::string& request;
    const nlohmann::json& params;
    const nlohmann::json& options;
    const nlohmann::json& data;
    Ledger& ledger;
    const PlayerBook& book;
    // The stand-in's time of the call, seconds since the epoch.
    long long now;
};

// What a rule answers: the reply's data members it computes, or a refusal ("error" non-zero:
// the reply then carries that error and changes nothing), or a scenario mistake.
struct RuleAnswer {
    nlohmann::json data = nlohmann::json::object();
    int error = 0;
    std::string mistake;
};

// The scenario's rules: entries that name one ("$rule") are answered from the player's record
// as the stand-in served it and from the design tables, as a server answers, instead of with
// canned values. "fight" makes the battle of every kind of fight from the player's line-up and
// the enemy he chose and pays what the fight earns; "price" takes what a purchase or an
// upgrade costs and gives what it brings, by the tables' prices; "lineup" keeps the line-up
// the player sets. Every served reply's notice changes the record the rules read. Thread-safe.
class ScenarioRules {
public:
    // tablesFolder: the design tables ("content/data/tables"); clockFile: the scenario's clock
    // file, empty for the machine's clock (Clock).
    explicit ScenarioRules(std::string tablesFolder, std::string clockFile = std::string());

    // When the entry names a rule (or a list of rules, answered in turn), answers it in place: the rule's data is laid
    // over the entry's "data" and the entry's own "notice" over the rule's changes; a refusal leaves only
    // {"error": N}. The "$rule" is removed; what the rule keeps for the server alone goes under
    // "$keep", which the server takes out before it answers. False with error set on a scenario
    // mistake (an unknown rule or malformed options). A player load of a player the stand-in served
    // before in this run answers his record as it stands; the entry's own data and notice give way.
    bool apply(const std::string& request, const nlohmann::json& params, nlohmann::json& entry, std::string& error);
    // A reply was served (not a failure): the current player's record takes its changes and what
    // its rule kept (the entry's "$keep"), a player load makes its player the current one
    // (starting the record of one never served), and its data is kept as what the player was
    // shown. origin: a player load's entry data ("$origin"), null elsewhere.
    void served(const std::string& request, const nlohmann::json& params, const nlohmann::json& reply,
                const nlohmann::json& kept = nlohmann::json(), const nlohmann::json& origin = nlohmann::json());

private:
    // A player load's entry naming a player already served: his record as it stands, in place of
    // the entry's data, and no notice. The entry's own data goes under "$origin".
    void answerKnownPlayer(nlohmann::json& entry);

    DesignTables m_tables;
    PlayerBook m_book;
    Clock m_clock;
};

// The call's parameter at an index as text; empty when the call has none there.
std::string callParam(const RuleCall& call, std::size_t index);

// The rules, one file each.
RuleAnswer fightRule(const RuleCall& call);
RuleAnswer priceRule(const RuleCall& call);
RuleAnswer lineupRule(const RuleCall& call);
RuleAnswer islandRule(const RuleCall& call);
RuleAnswer standingRule(const RuleCall& call);
RuleAnswer seaMonsterRule(const RuleCall& call);

// An island fight won: the player holds the room of the offer for the offer table's longest
// holding time.
void keepIslandWon(Ledger& ledger, const std::string& offer, const std::string& room);

// What the server keeps once the player collected his own sea monster's award: its key.
constexpr char kSeaMonsterAward[] = "sea_monster_award";
// A sea monster fought: the hit points the fight left the owner's monster of that key.
void keepSeaMonsterFought(Ledger& ledger, const std::string& owner, const std::string& key, long long hpLeft);

// The key of the entry that carries what a rule keeps for the server alone.
constexpr char kKeepDirective[] = "$keep";
// The key of a player load's entry that carries the data the scenario gave it, before the record
// of a player served before took its place.
constexpr char kOriginDirective[] = "$origin";

}  // namespace standin
