#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/platform/plugin/ProtocolDynamic.h"

namespace tide::plugin {

// The channel login plug-in, registered as "DynamicPP": logs the player in with a channel
// platform account through the account service's views, opens its user centre, and
// reports what the service answers. Its adapter (channelAdapter) talks to the service.
class DynamicPP : public ProtocolDynamic {
public:
    // The registered factory: a started plug-in, or null when it cannot start.
    static PluginProtocol* create();

    ~DynamicPP() override;

    // Makes the adapter on first use, points it at this plug-in and sets the service up,
    // which starts the game-update check; the login view follows once it passes.
    bool init() override;
    const char* getPluginName() override;
    const char* getPluginVersion() override;
    void extensionHookA() override;
    // Keeps a copy of the information and hands it to the adapter.
    void configDeveloperInfo(const std::map<std::string, std::string>& info) override;
    void login() override;
    void logout() override;
    void enterUserCenter() override;
    int getPluginTypeCode() override;

private:
    std::unique_ptr<std::map<std::string, std::string>> developerInfoCopy;
};

}  // namespace tide::plugin
