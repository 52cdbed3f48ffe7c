#pragma once

#include <string>

// What a phone would answer about itself, configured on the desktop. Each value comes from
// an environment variable when it is set and not empty, else from the default below; the
// start-up may replace them from its command line, and tests set their own.
struct DeviceSettings {
    // HARBOUR_SYSTEM_VERSION; "17.0" (a current system).
    std::string systemVersion;
    // HARBOUR_DEVICE_MODEL; the machine field of uname.
    std::string machineName;
    // HARBOUR_CHANNEL_TOKEN: the token the local channel account service hands out when it
    // shows its login; "local-player". Empty: the service waits for a login from elsewhere.
    std::string channelToken;
    // HARBOUR_LAUNCH_TYPE: the "Type" of the local notification the game was opened from;
    // "" when it was started normally.
    std::string launchType;
    // The program that opens URLs, found on the PATH; "xdg-open".
    std::string urlOpener;
    // Where the network interfaces are listed; "/sys/class/net/".
    std::string netClassFolder;

    static DeviceSettings fromEnvironment();
};

// The settings in force: read from the environment on first use unless set.
const DeviceSettings& deviceSettings();
void setDeviceSettings(const DeviceSettings& settings);
// Back to the environment's settings at the next use.
void resetDeviceSettings();
