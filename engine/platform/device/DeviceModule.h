#pragma once

#include <string>

#include "engine/core/TDObject.h"

// The small services the game needs of the device and of outside services, behind one
// object: the application's version, a device identifier that survives re-installation
// (kept in the keychain), the machine's name, opening URLs, the game's local
// notifications, sharing a picture, and the reports to the two analytics services.
// On the desktop each outside service is a stand-in that keeps what it is given in the
// writable folder (see DeviceSettings for what the device says of itself). Holds no state.
// Main thread only.
class DeviceModule : public tide::TDObject {
public:
    // The one instance, made on first use.
    static DeviceModule* sharedDeviceModule();

    // The application's build version.
    std::string getAppVersion();
    // The identifier of this device: the hardware address or the generated identifier
    // stored in the keychain, else made and stored now. "" only when none can be had.
    std::string getDeviceId();
    // A new random identifier in the standard 36-character form.
    std::string createUuidString();
    // The hardware address of the network interface "en0" (else the first that is not a
    // loopback) as "%02X:%02X:%02X:%02X:%02X:%02X"; "" after a log line when there is none.
    std::string getMacAddress();
    // The two constant texts of every request header.
    std::string getExtraInfo();
    std::string getPlatformId();
    // Has the system open the URL; text that is not a URL is refused with a log line.
    void openURL(const std::string& url);
    // The machine's model name.
    std::string getMachineName();

    // Cancels every scheduled local notification and clears the icon badge; nothing when
    // none is scheduled.
    void cancelAllLocalNotifications();
    // Schedules a reminder with the text, firing seconds from now, with badge 1 and
    // "PUSH_REWARD" as its "Type".
    void scheduleLocalNotification(unsigned int seconds, const std::string& text);

    // Sends the screenshot "Farrowick.jpg" of the writable folder to the messaging app;
    // whether the service took the request.
    bool shareImage();

    // Reports to both analytics services, game-analytics first.
    void trackAccountLogin(const std::string& accountId, const std::string& accountName, int level,
                           const std::string& gameServer);
    void trackAccountLevel(const std::string& accountId, int level);
    void trackItemPurchase(const std::string& item, const std::string& itemType, int count, int price,
                           const std::string& currencyType);
    void trackItemUse(const std::string& item, const std::string& itemType, int count, const std::string& reason);
    void trackCoinLost(const std::string& reason, int amountLost, int amountLeft);
    void trackMissionBegin(int levelId, const std::string& missionName);
    void trackMissionComplete(const std::string& missionName);
    void trackMissionFail(const std::string& missionName, const std::string& cause);

    // The image of an optional launch logo; this game has none.
    std::string getLaunchLogoKey();

private:
    DeviceModule() = default;
};
