#pragma once

#include <map>
#include <string>

#include "engine/platform/plugin/ChannelAccountService.h"

namespace tide::plugin {

class ProtocolDynamic;

// The channel login plug-in's side of the account service: sets the service up, opens its
// views, and turns what the service reports into the game's calls. One per process
// (channelAdapter). Main thread only.
class DynamicPPImpl : public ChannelAccountDelegate {
public:
    DynamicPPImpl() = default;
    ~DynamicPPImpl() override;
    DynamicPPImpl(const DynamicPPImpl&) = delete;
    DynamicPPImpl& operator=(const DynamicPPImpl&) = delete;

    // Sets the account service up and starts its game-update check.
    void initialize();
    // Opens the service's login view.
    void login();
    void logout();
    void enterUserCenter();
    // Keeps the developer information (borrowed) and gives it a "zoneId" when it has none.
    void configUserInfo(std::map<std::string, std::string>* info);

    // The plug-in that receives results (borrowed), and the plain accessors.
    ProtocolDynamic* curProtocol() const { return _curProtocol; }
    void setCurProtocol(ProtocolDynamic* protocol) { _curProtocol = protocol; }
    bool bInLoginInterface() const { return _bInLoginInterface; }
    void setBInLoginInterface(bool inLogin) { _bInLoginInterface = inLogin; }
    std::map<std::string, std::string>* userServerInfo() const { return _userServerInfo; }
    void setUserServerInfo(std::map<std::string, std::string>* info) { _userServerInfo = info; }

    // What the account service reports.
    void onUpdateCheckPassed() override;
    void onLoginSucceeded(const std::string& token) override;
    void onPageClosed(int code) override;
    void onWebPageClosed(int code) override;
    void onLoggedOff() override;

private:
    bool _bInLoginInterface = false;
    ProtocolDynamic* _curProtocol = nullptr;                        // borrowed
    std::map<std::string, std::string>* _userServerInfo = nullptr;  // borrowed
};

// The one adapter of the process: null until the first channel login plug-in starts.
DynamicPPImpl* channelAdapter();
// Makes the adapter when there is none; answers it.
DynamicPPImpl* createChannelAdapter();
// Deletes the adapter, detaching it from the account service; the game never calls it.
void purgeChannelAdapter();

}  // namespace tide::plugin
