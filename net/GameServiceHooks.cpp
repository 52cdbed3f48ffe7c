/*
 * Keeps the borrowed implementations that the request code calls out to, and picks between an
 * installed one and a fallback. The screens and device getters test their pointer on each call, so
 * an installation or a reset to null takes effect at the next call. The merge target has no
 * fallback.
 */
#include "net/GameServiceHooks.h"

#include "base/TDLog.h"
#include "engine/platform/device/DeviceModule.h"

// Returns null, the answer for a dialog that could not be made; the handler is not called.
tide::TDObject* BuiltInServiceScreens::showErrorDialog(const std::string& text, tide::TDObject* /*target*/,
                                                       tide::SEL_CallFuncO /*handler*/)
{
    tide::logMessage("GameService: no screens installed for the error dialog: %s", text.c_str());
    return nullptr;
}

void BuiltInServiceScreens::switchToReloadScene()
{
    tide::logMessage("GameService: no screens installed for the return to login");
}

void BuiltInServiceScreens::exitGame()
{
    tide::logMessage("GameService: no screens installed to end the game");
}

namespace {

// Asks the shared device module afresh on each call and keeps no copy.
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
    // Built on the first call and kept until the process ends.
    static BuiltInServiceScreens builtIn;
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
    // Only the pointer is stored, so the implementation must outlive its installation.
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
