#pragma once

#include <nlohmann/json.hpp>
#include <string>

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

// What a rule is asked: the call, the rule's options (the entry's "$rule"), the player's
// record under change and what the player was shown before.
struct RuleCall {
    const std::string& request;
    const nlohmann::json& params;
    const nlohmann::json& options;
    Ledger& ledger;
    const PlayerBook& book;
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
    // tablesFolder: the design tables ("content/data/tables").
    explicit ScenarioRules(std::string tablesFolder);

    // When the entry names a rule, answers it in place: the rule's data is laid over the
    // entry's "data" and the entry's own "notice" over the rule's changes; a refusal leaves only
    // {"error": N}. The "$rule" is removed. False with error set on a scenario mistake (an
    // unknown rule or malformed options).
    bool apply(const std::string& request, const nlohmann::json& params, nlohmann::json& entry, std::string& error);
    // A reply was served (not a failure): the record takes its changes, a player load starts
    // it afresh, and its data is kept as what the player was shown.
    void served(const std::string& request, const nlohmann::json& params, const nlohmann::json& reply);

private:
    DesignTables m_tables;
    PlayerBook m_book;
};

// The rules, one file each.
RuleAnswer fightRule(const RuleCall& call);
RuleAnswer priceRule(const RuleCall& call);
RuleAnswer lineupRule(const RuleCall& call);

}  // namespace standin
