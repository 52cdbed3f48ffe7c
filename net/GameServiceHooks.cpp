#include "net/GameServiceHooks.h"

#include "engine/platform/TDLog.h"
#include "engine/platform/device/DeviceModule.h"

namespace {

class BuiltInScreens : public GameServiceScreens {
public:
    void showLoading() override {}
    void hideLoading() override {}
    bool isGuideShown() override { return false; }
    tide::TDObject* showErrorDialog(const std::string& text, tide::TDObject* /*target*/,
                                    tide::SEL_CallFuncO /*handler*/) override
    {
        tide::logMessage("GameService: no screens installed for the error dialog: %s", text.c_str());
        return nullptr;
    }
    void switchToReloadScene() override
    {
        tide::logMessage("GameService: no screens installed for the return to login");
    }
    void exitGame() override { tide::logMessage("GameService: no screens installed to end the game"); }
};

class BuiltInDevice : public DeviceIdentity {
public:
    std::string getDeviceId() override { return DeviceModule::sharedDeviceModule()->getDeviceId(); }
    std::string getAppVersion() override { return DeviceModule::sharedDeviceModule()->getAppVersion(); }
    std::string getExtraInfo() override { return DeviceModule::sharedDeviceModule()->getExtraInfo(); }
    std::string getPlatformId() override { return DeviceModule::sharedDeviceModule()->getPlatformId(); }
};

GameServiceScreens* g_screens = nullptr;
DeviceIdentity* g_device = nullptr;
ReplyMergeTarget* g_mergeTarget = nullptr;

}  // namespace

GameServiceScreens* gameServiceScreens()
{
    static BuiltInScreens builtIn;
    return g_screens != nullptr ? g_screens : &builtIn;
}

DeviceIdentity* deviceIdentity()
{
    static BuiltInDevice builtIn;
    return g_device != nullptr ? g_device : &builtIn;
}

ReplyMergeTarget* replyMergeTarget()
{
    return g_mergeTarget;
}

void setGameServiceScreens(GameServiceScreens* screens)
{
    g_screens = screens;
}

void setDeviceIdentity(DeviceIdentity* device)
{
    g_device = device;
}

void setReplyMergeTarget(ReplyMergeTarget* target)
{
    g_mergeTarget = target;
}
