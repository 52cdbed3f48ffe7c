/*
 * Keeps the screen entries in the order they register, refuses incomplete or repeated ones and
 * finds them by a linear search on the name.
 */
#include "shell/ScreenRegistry.h"

#include <algorithm>

#include "engine/platform/TDLog.h"

ScreenRegistry& ScreenRegistry::shared()
{
    // Built on first use, so registrations made by static initialisers in other files work in
    // whatever order those run.
    static ScreenRegistry registry;
    return registry;
}

bool ScreenRegistry::add(ScreenEntry entry)
{
    if (entry.name.empty() || !entry.open) {
        tide::logMessage("ScreenRegistry: a screen needs a name and an opener (name \"%s\")", entry.name.c_str());
        return false;
    }
    if (find(entry.name) != nullptr) {
        tide::logMessage("ScreenRegistry: screen \"%s\" is registered twice; the first stays", entry.name.c_str());
        return false;
    }
    m_entries.push_back(std::move(entry));
    return true;
}

const ScreenEntry* ScreenRegistry::find(const std::string& name) const
{
    for (const ScreenEntry& entry : m_entries) {
        if (entry.name == name) {
            // Points into the vector, so a later add() can invalidate it; do not hold it across
            // registrations.
            return &entry;
        }
    }
    return nullptr;
}

std::vector<std::string> ScreenRegistry::names() const
{
    std::vector<std::string> names;
    for (const ScreenEntry& entry : m_entries) {
        names.push_back(entry.name);
    }
    // Sorted because the order of registration across source files is not fixed.
    std::sort(names.begin(), names.end());
    return names;
}
