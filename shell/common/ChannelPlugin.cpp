/*
 * Fetches the login plug-in by its registered name on each call; the cast turns any other kind
 * into null.
 */
#include "shell/common/ChannelPlugin.h"

#include "engine/platform/plugin/PluginManager.h"
#include "engine/platform/plugin/ProtocolDynamic.h"

tide::plugin::ProtocolDynamic* channelLoginPlugin()
{
    return dynamic_cast<tide::plugin::ProtocolDynamic*>(
        tide::plugin::PluginManager::sharedPluginManager()->loadPlugin(kChannelPluginName));
}
