#pragma once

#include "engine/platform/plugin/PluginProtocol.h"

namespace tide::plugin {

// Makes a new plug-in, initialised; null when it cannot start.
typedef PluginProtocol* (*PluginFactory)();

// Finds plug-ins by name. Each plug-in registers its factory before main through a static
// PluginRegistrar; the first load of a name makes its one instance, which the manager owns
// and every later load answers. Main thread only.
class PluginManager {
public:
    // The manager, made on first use.
    static PluginManager* sharedPluginManager();
    // Deletes the manager and with it every plug-in instance; registrations stay, so the
    // next load makes a fresh instance. The game never calls it.
    static void purgeSharedPluginManager();

    virtual ~PluginManager();

    // The instance registered under name, made on first demand; null (after a log line)
    // for a null, empty or unregistered name, and while the factory fails.
    PluginProtocol* loadPlugin(const char* name);

    // Adds name with its factory; a name registered before keeps its first factory.
    // Always true.
    static bool registerPlugin(const char* name, PluginFactory factory);

private:
    PluginManager() = default;
};

// Building one registers a plug-in: each plug-in's source defines one as a static object.
class PluginRegistrar {
public:
    PluginRegistrar(const char* name, PluginFactory factory);
};

}  // namespace tide::plugin
