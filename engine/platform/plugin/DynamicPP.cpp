#include "engine/platform/plugin/DynamicPP.h"

#include "base/TDLog.h"
#include "engine/platform/plugin/DynamicPPImpl.h"
#include "engine/platform/plugin/PluginManager.h"

// Held by the plug-in manager, so that every program that loads plug-ins keeps this file.
extern const int tidePluginDynamicPPLinked;
const int tidePluginDynamicPPLinked = 1;

namespace tide::plugin {

namespace {

const PluginRegistrar g_registrar("DynamicPP", &DynamicPP::create);

// The adapter exists from the first start on; only a test can take it away.
DynamicPPImpl* startedAdapter(const char* operation)
{
    DynamicPPImpl* adapter = channelAdapter();
    if (adapter == nullptr) {
        logMessage("DynamicPP::%s: the plug-in was never started", operation);
    }
    return adapter;
}

}  // namespace

PluginProtocol* DynamicPP::create()
{
    auto* plugin = new DynamicPP();
    if (!plugin->init()) {
        delete plugin;
        return nullptr;
    }
    return plugin;
}

DynamicPP::~DynamicPP()
{
    // The adapter outlives every plug-in: it must not keep pointers into this one.
    if (DynamicPPImpl* adapter = channelAdapter()) {
        if (adapter->curProtocol() == this) {
            adapter->setCurProtocol(nullptr);
        }
        if (developerInfoCopy && adapter->userServerInfo() == developerInfoCopy.get()) {
            adapter->setUserServerInfo(nullptr);
        }
    }
    developerInfoCopy.reset();
}

bool DynamicPP::init()
{
    DynamicPPImpl* adapter = createChannelAdapter();
    adapter->setCurProtocol(this);
    adapter->initialize();
    developerInfoCopy.reset();
    return true;
}

const char* DynamicPP::getPluginName()
{
    return "DynamicPP";
}

const char* DynamicPP::getPluginVersion()
{
    return "v0.1.01";
}

void DynamicPP::extensionHookA()
{
    ProtocolDynamic::extensionHookA();
}

void DynamicPP::configDeveloperInfo(const std::map<std::string, std::string>& info)
{
    auto copy = std::make_unique<std::map<std::string, std::string>>(info);
    // The adapter is handed the new copy before the old one goes, so it never holds a
    // freed map.
    if (DynamicPPImpl* adapter = startedAdapter("configDeveloperInfo")) {
        adapter->configUserInfo(copy.get());
    }
    developerInfoCopy = std::move(copy);
}

void DynamicPP::login()
{
    if (DynamicPPImpl* adapter = startedAdapter("login")) {
        adapter->login();
    }
}

void DynamicPP::logout()
{
    if (DynamicPPImpl* adapter = startedAdapter("logout")) {
        adapter->logout();
    }
}

void DynamicPP::enterUserCenter()
{
    if (DynamicPPImpl* adapter = startedAdapter("enterUserCenter")) {
        adapter->enterUserCenter();
    }
}

int DynamicPP::getPluginTypeCode()
{
    return 4;
}

}  // namespace tide::plugin
