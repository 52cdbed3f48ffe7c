/*
 * Holds the one settings object in force, built from environment variables at the first call of
 * deviceSettings() and kept until it is replaced or reset. Later changes to the environment show
 * only after resetDeviceSettings().
 */
#include "engine/platform/device/DeviceSettings.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<DeviceSettings> g_settings;

std::string fromEnvironment(const char* name, const std::string& fallback)
{
    const char* value = getenv(name);
    return value != nullptr && value[0] != '\0' ? value : fallback;
}

std::string unameMachine()
{
    struct utsname record;
    return uname(&record) == 0 ? record.machine : "";
}

}  // namespace

DeviceSettings DeviceSettings::fromEnvironment()
{
    DeviceSettings settings;
    // The leading :: picks the helper above; inside this member the plain name would mean the
    // method itself.
    settings.systemVersion = ::fromEnvironment("HARBOUR_SYSTEM_VERSION", "17.0");
    settings.machineName = ::fromEnvironment("HARBOUR_DEVICE_MODEL", unameMachine());
    settings.channelToken = ::fromEnvironment("HARBOUR_CHANNEL_TOKEN", "local-player");
    settings.launchType = ::fromEnvironment("HARBOUR_LAUNCH_TYPE", "");
    settings.urlOpener = "xdg-open";
    settings.netClassFolder = "/sys/class/net/";
    return settings;
}

const DeviceSettings& deviceSettings()
{
    if (!g_settings) {
        g_settings = std::make_unique<DeviceSettings>(DeviceSettings::fromEnvironment());
    }
    return *g_settings;
}

// This frees the object that references from deviceSettings() point to, so such references must
// not be kept across this call or a reset.
void setDeviceSettings(const DeviceSettings& settings)
{
    g_settings = std::make_unique<DeviceSettings>(settings);
}

void resetDeviceSettings()
{
    g_settings.reset();
}
