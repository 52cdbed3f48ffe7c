#include "tools/standin-server/ScenarioRules.h"

#include <utility>

#include "tools/standin-server/AwardClaims.h"
#include "tools/standin-server/Ledger.h"

namespace standin {

using nlohmann::json;

namespace {

constexpr char kRule[] = "$rule";
// The request that loads the player: its reply starts his record, or tells it as it stands.
constexpr char kPlayerLoad[] = "rplayer.init";

struct NamedRule {
    const char* name;
    RuleAnswer (*answer)(const RuleCall&);
};
const NamedRule kRules[] = {{"fight", fightRule},
                            {"price", priceRule},
                            {"lineup", lineupRule},
                            {"island", islandRule},
                            {"standing", standingRule},
                            {"sea_monster", seaMonsterRule}};

// The entry's own notice over the rule's: members by name, a null kept (it removes the thing on
// the client too).
void layOver(json& target, const json& change)
{
    if (!change.is_object() || !target.is_object()) {
        target = change;
        return;
    }
    for (const auto& member : change.items()) {
        layOver(target[member.key()], member.value());
    }
}

}  // namespace

std::string callParam(const RuleCall& call, std::size_t index)
{
    return call.params.is_array() && index < call.params.size() ? toText(call.params[index]) : std::string();
}

ScenarioRules::ScenarioRules(std::string tablesFolder, std::string clockFile)
    : m_tables(std::move(tablesFolder)), m_clock(std::move(clockFile))
{
}

bool ScenarioRules::apply(const std::string& request, const json& params, json& entry, std::string& error)
{
    if (request == kPlayerLoad) {
        answerKnownPlayer(entry);
    }
    const auto found = entry.find(kRule);
    if (found == entry.end()) {
        return true;
    }
    // "$rule": "fight", {"name": "fight", options...}, or a list of them answered in turn from
    // the one record (a purchase that also shows a list).
    const json named = found->is_array() ? *found : json::array({*found});
    entry.erase(kRule);
    const long long now = m_clock.now();
    Ledger ledger(m_book.record(), m_tables, now);
    const CompassFound compass = compassFound(ledger, now);
    json data = entry.contains("data") && entry["data"].is_object() ? entry["data"] : json::object();
    for (const json& each : named) {
        const json options = each.is_string() ? json{{"name", each}} : each;
        const std::string name = toText(member(options, "name"));
        const NamedRule* rule = nullptr;
        for (const NamedRule& candidate : kRules) {
            rule = name == candidate.name ? &candidate : rule;
        }
        if (!options.is_object() || rule == nullptr) {
            error = "scenario entry has an unknown \"$rule\" " + options.dump();
            return false;
        }
        RuleAnswer answer;
        try {
            answer = rule->answer({request, params, options, data, ledger, m_book, now});
        } catch (const json::exception& problem) {
            // A record or table of an unexpected shape: the call is rejected, the server goes on.
            answer.mistake = std::string("the record or a table is not as the rule reads it: ") + problem.what();
        }
        if (!answer.mistake.empty()) {
            error = "rule \"" + name + "\": " + answer.mistake;
            return false;
        }
        if (answer.error != 0) {
            entry["data"] = {{"error", answer.error}};
            entry.erase("notice");
            return true;
        }
        data.update(answer.data);
    }
    // The compass's countdowns follow every change this reply made to it or to its maximum.
    tellCompass(ledger, compass);
    json notice = ledger.notice();
    if (entry.contains("notice")) {
        layOver(notice, entry["notice"]);
    }
    entry["data"] = std::move(data);
    if (!notice.empty()) {
        entry["notice"] = std::move(notice);
    }
    if (!ledger.kept().empty()) {
        entry[kKeepDirective] = ledger.kept();
    }
    return true;
}

void ScenarioRules::answerKnownPlayer(json& entry)
{
    const json& origin = member(entry, "data");
    entry[kOriginDirective] = origin;
    json stands = m_book.loadOf(origin, m_clock.now());
    if (stands.is_null()) {
        return;
    }
    // His record already holds what his first load's notice told; telling it again would pay it twice.
    entry["data"] = std::move(stands);
    entry.erase("notice");
}

void ScenarioRules::served(const std::string& request, const json& params, const json& reply, const json& kept,
                           const json& origin)
{
    if (!reply.is_object() || member(reply, "code") != 0) {
        return;
    }
    const json& data = member(reply, "data");
    const json& notice = member(reply, "notice");
    const long long now = m_clock.now();
    if (request == kPlayerLoad) {
        m_book.start(origin.is_null() ? data : origin, data, notice, now);
    } else {
        m_book.apply(notice, now);
    }
    m_book.keep(kept, now);
    m_book.remember(request, params, data);
}

}  // namespace standin
