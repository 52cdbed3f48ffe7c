#pragma once

#include <map>
#include <string>
#include <vector>

// One scheduled local notification, as the application holds it.
struct LocalNotification {
    // Seconds since 1970.
    double fireDate = 0.0;
    std::string timeZone = "default";
    // 0: fires once.
    int repeatInterval = 0;
    std::string soundName = "default";
    std::string alertBody;
    std::string alertAction;
    int applicationIconBadgeNumber = 0;
    std::map<std::string, std::string> userInfo;
};

// What the application keeps of its local notifications: the scheduled ones and the icon
// badge.
struct LocalNotificationState {
    std::vector<LocalNotification> scheduled;
    int badgeNumber = 0;
};

// The application's local notifications on the desktop, kept in "local_notifications.json"
// of the writable folder, where they can be looked at; nothing ever fires them. Every call
// reads the file and writes it back; a damaged file counts as empty and is moved aside at
// the next change. Main thread only.
class LocalNotifications {
public:
    static std::vector<LocalNotification> scheduledLocalNotifications();
    static void scheduleLocalNotification(const LocalNotification& notification);
    static void cancelAllLocalNotifications();
    static int applicationIconBadgeNumber();
    static void setApplicationIconBadgeNumber(int number);
    // The "Type" of the notification the game was opened from (the settings' launch type);
    // "" when it was started normally.
    static std::string launchNotificationType();

    static std::string filePath();
};

// Reads the text of a notifications file into state; false with the reason in problem
// when it is damaged (state is then left empty). An empty text holds nothing.
bool readLocalNotificationsFile(const std::string& text, LocalNotificationState& state, std::string& problem);
// The file's text for state.
std::string writeLocalNotificationsFile(const LocalNotificationState& state);
