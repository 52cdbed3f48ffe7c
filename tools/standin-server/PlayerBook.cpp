#include "tools/standin-server/PlayerBook.h"

#include "tools/standin-server/DesignTables.h"
#include "tools/standin-server/Ledger.h"

#include <algorithm>
#include <vector>

namespace standin {

using nlohmann::json;

namespace {

constexpr char kCoolDownEnd[] = "_cd";
// A summon slot's cool-down goes by this name alone.
constexpr char kCoolDown[] = "cd";
constexpr char kStamp[] = "$at";

bool isCoolDown(const std::string& name)
{
    return name == kCoolDown || (name.size() > 3 && name.compare(name.size() - 3, 3, kCoolDownEnd) == 0);
}

// The cool-downs of a value new to the record (a loaded record, an object a notice brings) count
// from now.
void stampCoolDowns(json& value, long long now)
{
    if (!value.is_object()) {
        return;
    }
    std::vector<std::string> coolDowns;
    for (auto& member : value.items()) {
        stampCoolDowns(member.value(), now);
        if (member.value().is_number() && isCoolDown(member.key())) {
            coolDowns.push_back(member.key());
        }
    }
    for (const std::string& name : coolDowns) {
        value[name + kStamp] = now;
    }
}

// Members by name, null removing one; anything else replaces the value whole. A cool-down that
// arrives in an object new to the record is stamped like one merged member by member, or it
// would never run down.
void mergeInto(json& target, const json& change, long long now)
{
    if (!change.is_object() || !target.is_object()) {
        target = change;
        stampCoolDowns(target, now);
        return;
    }
    for (const auto& member : change.items()) {
        if (member.value().is_null()) {
            target.erase(member.key());
            continue;
        }
        mergeInto(target[member.key()], member.value(), now);
        if (member.value().is_number() && isCoolDown(member.key())) {
            target[member.key() + kStamp] = now;
        }
    }
}

// The notice's sections that the record keeps elsewhere or not at all.
constexpr char kDailyTaskSection[] = "daily_task";
constexpr char kDynamicCountsSection[] = "rmodule";
// The activities' level rewards: a notice names the level claimed (its first key), which the
// client then drops from the levels waiting.
constexpr char kActivitySection[] = "act";
constexpr char kLevelRewards[] = "grade_reward";

// Takes the level reward a notice's activities claim out of the record's activities, and out of
// the change, as the client does.
void claimLevelReward(json& activities, json& change)
{
    const json& claimed = change[kLevelRewards];
    if (claimed.is_object() && !claimed.empty() && activities.is_object()) {
        const auto waiting = activities.find(kLevelRewards);
        if (waiting != activities.end() && waiting->is_object()) {
            waiting->erase(claimed.begin().key());
        }
    }
    change.erase(kLevelRewards);
}

}  // namespace

void PlayerBook::mergeNotice(json& record, const json& notice, long long now)
{
    if (!notice.is_object()) {
        return;
    }
    if (!record.is_object()) {
        record = json::object();
    }
    for (const auto& section : notice.items()) {
        if (section.key() == kDynamicCountsSection || section.value().is_null()) {
            continue;
        }
        json& target = section.key() == kDailyTaskSection ? record["module"][kDailyTaskSection] : record[section.key()];
        if (target.is_null()) {
            target = json::object();
        }
        if (section.key() == kActivitySection && section.value().is_object() &&
            section.value().contains(kLevelRewards)) {
            json change = section.value();
            claimLevelReward(target, change);
            mergeInto(target, change, now);
            continue;
        }
        mergeInto(target, section.value(), now);
    }
}

long long PlayerBook::coolDownLeft(const json& owner, const std::string& name, long long now)
{
    const long long set = toInteger(member(owner, name));
    const json& at = member(owner, name + kStamp);
    return std::max(0LL, at.is_number() ? set - (now - toInteger(at)) : set);
}

json PlayerBook::asServed(const json& value, long long now)
{
    if (!value.is_object()) {
        return value;
    }
    json served = json::object();
    for (const auto& member : value.items()) {
        const std::string& name = member.key();
        if (name.size() > 3 && name.compare(name.size() - 3, 3, kStamp) == 0) {
            continue;
        }
        served[name] = member.value().is_number() && isCoolDown(name) ? json(coolDownLeft(value, name, now))
                                                                      : asServed(member.value(), now);
    }
    return served;
}

std::string PlayerBook::roleIdOf(const json& data)
{
    return toText(member(member(data, "base"), "role_id"));
}

json PlayerBook::loadOf(const json& data, long long now) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Player* player = servedBefore(m_players, data);
    if (player == nullptr) {
        return json();
    }
    json served = asServed(player->record, now);
    served.erase(Ledger::kKeptSection);
    return served;
}

void PlayerBook::start(const json& origin, const json& data, const json& notice, long long now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Player* player = servedBefore(m_players, origin)) {
        // What he did stands, and his first load's notice was taken then.
        m_current = player;
        return;
    }
    const std::string roleId = roleIdOf(data);
    m_current = roleId.empty() ? &m_anonymous : &m_players[roleId];
    m_current->origin = origin;
    json& record = m_current->record;
    record = data.is_object() ? data : json::object();
    stampCoolDowns(record, now);
    mergeNotice(record, notice, now);
}

void PlayerBook::apply(const json& notice, long long now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_current->record.is_null()) {
        mergeNotice(m_current->record, notice, now);
    }
}

void PlayerBook::keep(const json& kept, long long now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_current->record.is_null() && kept.is_object() && !kept.empty()) {
        json& section = m_current->record[Ledger::kKeptSection];
        if (!section.is_object()) {
            section = json::object();
        }
        mergeInto(section, kept, now);
    }
}

json PlayerBook::record() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_current->record;
}

void PlayerBook::remember(const std::string& name, const json& params, const json& data)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_current->shown[name] = data;
    if (params.is_array() && !params.empty()) {
        m_current->shown[name + "\n" + toText(params[0])] = data;
    }
}

json PlayerBook::shown(const std::string& name, const std::string& firstParam) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::map<std::string, json>& shown = m_current->shown;
    auto found = shown.find(name + "\n" + firstParam);
    if (firstParam.empty() || found == shown.end()) {
        found = shown.find(name);
    }
    return found != shown.end() ? found->second : json();
}

}  // namespace standin
