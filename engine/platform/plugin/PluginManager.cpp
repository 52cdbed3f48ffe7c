#include "engine/platform/plugin/PluginManager.h"

#include <map>
#include <string>

#include "base/TDLog.h"

// A static library keeps a file only when something refers to it, and the game asks for
// its plug-ins by name alone: the manager refers to each built-in plug-in's file.
extern const int tidePluginDynamicPPLinked;

namespace tide::plugin {

namespace {

[[gnu::used]] const int* const kBuiltInPlugins[] = {&tidePluginDynamicPPLinked};

struct PluginEntry {
    PluginFactory factory = nullptr;
    PluginProtocol* instance = nullptr;  // owned by the manager
};

// Registrations run during static initialisation, in no fixed order with this file's own
// statics, so the registry is made by whoever comes first.
std::map<std::string, PluginEntry>& registry()
{
    static std::map<std::string, PluginEntry> entries;
    return entries;
}

PluginManager* g_sharedManager = nullptr;

}  // namespace

PluginManager* PluginManager::sharedPluginManager()
{
    if (g_sharedManager == nullptr) {
        g_sharedManager = new PluginManager();
    }
    return g_sharedManager;
}

void PluginManager::purgeSharedPluginManager()
{
    delete g_sharedManager;
    g_sharedManager = nullptr;
}

PluginManager::~PluginManager()
{
    for (auto& [name, entry] : registry()) {
        delete entry.instance;
        entry.instance = nullptr;
    }
}

PluginProtocol* PluginManager::loadPlugin(const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        logMessage("PluginManager: a plug-in was asked for without a name");
        return nullptr;
    }
    auto found = registry().find(name);
    if (found == registry().end()) {
        logMessage("PluginManager: no plug-in is registered as \"%s\"", name);
        return nullptr;
    }
    PluginEntry& entry = found->second;
    if (entry.instance == nullptr) {
        // A failed start is not remembered: the next load tries again.
        entry.instance = entry.factory();
        if (entry.instance == nullptr) {
            logMessage("PluginManager: the plug-in \"%s\" could not start", name);
        }
    }
    return entry.instance;
}

bool PluginManager::registerPlugin(const char* name, PluginFactory factory)
{
    if (name == nullptr || factory == nullptr) {
        logMessage("PluginManager: a plug-in registration without a name or factory is ignored");
        return true;
    }
    registry().emplace(name, PluginEntry{factory, nullptr});
    return true;
}

PluginRegistrar::PluginRegistrar(const char* name, PluginFactory factory)
{
    PluginManager::sharedPluginManager();
    PluginManager::registerPlugin(name, factory);
}

}  // namespace tide::plugin
