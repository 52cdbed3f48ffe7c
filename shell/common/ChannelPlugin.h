#pragma once

namespace tide::plugin {
class ProtocolDynamic;
}

// The channel platform's login plug-in, as the screens that talk to the platform (the login,
// the settings' user centre) reach it.

// The plug-in's registered name.
constexpr char kChannelPluginName[] = "DynamicPP";

// The plug-in manager's instance of the channel login plug-in, or null when none is registered
// (or it is not a dynamic plug-in). Main thread.
tide::plugin::ProtocolDynamic* channelLoginPlugin();
