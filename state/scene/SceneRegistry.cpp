/*
 * Holds one entry per scene kind in a vector and finds it by linear search. Entries come in
 * through add; later the transition scene asks for a kind's load step, music and scene, and the
 * reload and login paths run the registered hooks. A pointer from find points into the vector, so
 * it holds only until an entry is added, replaced or removed.
 */
#include "state/scene/SceneRegistry.h"

#include <algorithm>

#include "base/TDLog.h"

SceneRegistry& SceneRegistry::shared()
{
    // Built on first use, so static initialisers in other source files can register in whatever
    // order they run.
    static SceneRegistry registry;
    return registry;
}

bool SceneRegistry::add(SceneEntry entry)
{
    if (!entry.make) {
        tide::logMessage("SceneRegistry: the scene of kind %d (\"%s\") has no maker", entry.kind, entry.name.c_str());
        return false;
    }
    // Kinds must stay unique, because find stops at the first match and would not reach a second
    // entry.
    if (const SceneEntry* existing = find(entry.kind)) {
        tide::logMessage("SceneRegistry: kind %d is registered twice (\"%s\", then \"%s\"); the first stays",
                         entry.kind, existing->name.c_str(), entry.name.c_str());
        return false;
    }
    m_entries.push_back(std::move(entry));
    return true;
}

const SceneEntry* SceneRegistry::find(int kind) const
{
    for (const SceneEntry& entry : m_entries) {
        if (entry.kind == kind) {
            return &entry;
        }
    }
    return nullptr;
}

tide::TDScene* SceneRegistry::make(const SceneRequest& request) const
{
    const SceneEntry* entry = find(request.kind);
    if (entry == nullptr) {
        tide::logMessage("SceneRegistry: no scene is registered for kind %d", request.kind);
        return nullptr;
    }
    return entry->make(request);
}

std::vector<int> SceneRegistry::kinds() const
{
    std::vector<int> found;
    for (const SceneEntry& entry : m_entries) {
        found.push_back(entry.kind);
    }
    std::sort(found.begin(), found.end());
    return found;
}

SceneLoadDataBase* SceneRegistry::loadStepOf(int kind) const
{
    const SceneEntry* entry = find(kind);
    // The function is tested before the call, since calling an empty std::function throws.
    return entry != nullptr && entry->load.step ? entry->load.step() : nullptr;
}

std::string SceneRegistry::musicOf(int kind) const
{
    const SceneEntry* entry = find(kind);
    return entry != nullptr ? entry->load.music : std::string();
}

void SceneRegistry::forgetAll() const
{
    // This walks a sorted copy, so registration order does not matter: 9, 7, 10 run as 7, 9, 10. A
    // hook must not remove entries, as the result of find is used unchecked.
    for (int kind : kinds()) {
        const SceneEntry* entry = find(kind);
        if (entry->load.forget) {
            entry->load.forget();
        }
    }
}

void SceneRegistry::runLoginEntered() const
{
    for (int kind : kinds()) {
        const SceneEntry* entry = find(kind);
        if (entry->load.onLoginEntered) {
            entry->load.onLoginEntered();
        }
    }
}

std::optional<SceneEntry> SceneRegistry::replace(SceneEntry entry)
{
    // The old entry goes first, which keeps the kind unique.
    std::optional<SceneEntry> previous = remove(entry.kind);
    m_entries.push_back(std::move(entry));
    return previous;
}

std::optional<SceneEntry> SceneRegistry::remove(int kind)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->kind == kind) {
            // Moved out before erase destroys the element; the return then ends the loop, whose
            // iterator is no longer valid.
            SceneEntry taken = std::move(*it);
            m_entries.erase(it);
            return taken;
        }
    }
    return std::nullopt;
}
