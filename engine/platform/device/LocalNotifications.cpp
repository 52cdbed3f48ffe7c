/*
 * Keeps the scheduled notifications and the icon badge as one JSON text on disk, with no copy in
 * memory between calls. A query loads the whole state and returns a part of it; a change loads it,
 * edits it and writes all of it back. The damaged flag travels from loadState to saveState, so a
 * bad file is dealt with only when something is about to replace it. The two text functions touch
 * no file and must agree on field names and types, since the reader turns down what it does not
 * expect.
 */
#include "engine/platform/device/LocalNotifications.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "base/TDLog.h"
#include "engine/core/linux/TDAtomicWrite.h"
#include "engine/platform/device/DeviceFiles.h"
#include "engine/platform/device/DeviceSettings.h"
#include "json/JsonValue.h"

namespace {

constexpr char kFileName[] = "local_notifications.json";

// Fire dates are kept as decimal text: JSON numbers here are 32-bit integers or doubles
// written with six digits, and either would lose the date.
std::string textFromDate(double seconds)
{
    // The shortest text that reads back as the same double, at most 24 characters, so the buffer
    // cannot run out and the error code needs no check. For example, 1700000000.5 becomes
    // "1700000000.5".
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof(text), seconds).ptr);
}

bool dateFromText(const std::string& text, double& seconds)
{
    char* end = nullptr;
    seconds = strtod(text.c_str(), &end);
    // The whole text must be a number: "12abc" stops at the "a" and fails, and "" fails although
    // strtod stops exactly at its end. strtod also accepts "inf" and "nan", which the last test
    // turns down.
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(seconds);
}

// One entry of the "scheduled" list; false with the reason when it is malformed.
bool readNotification(const JsonCore::Value& entry, LocalNotification& notification, std::string& problem)
{
    if (entry.getType() != JsonCore::kObject) {
        problem = "a scheduled entry is not an object";
        return false;
    }
    const JsonCore::Object& fields = entry.getObject();
    // Null for a missing key; otherwise a pointer into the entry, valid only while the entry
    // lives.
    auto field = [&fields](const char* key) -> const JsonCore::Value* {
        auto found = fields.find(key);
        return found != fields.getEnd() ? &found->second : nullptr;
    };
    const JsonCore::Value* fireDate = field("fire_date");
    const JsonCore::Value* repeat = field("repeat_interval");
    const JsonCore::Value* badge = field("badge");
    const JsonCore::Value* userInfo = field("user_info");
    double date = 0.0;
    // Each null test stands before the use of the same pointer; keep that order when adding a
    // field.
    if (fireDate == nullptr || !dateFromText(fireDate->getString(), date) || repeat == nullptr ||
        !repeat->isInteger() || badge == nullptr || !badge->isInteger() || userInfo == nullptr ||
        userInfo->getType() != JsonCore::kObject) {
        problem = "a scheduled entry lacks its fire date, repeat interval, badge or user information";
        return false;
    }
    // Once this loop has passed, the four lookups below can be dereferenced without a null test.
    for (const char* key : {"time_zone", "sound", "alert_body", "alert_action"}) {
        const JsonCore::Value* text = field(key);
        if (text == nullptr || !text->isString()) {
            problem = std::string("a scheduled entry's \"") + key + "\" is not a text";
            return false;
        }
    }
    // Writing starts here, after the checks above, but a bad user information value can still end
    // the call with the notification half filled. The caller must drop it on false.
    notification.fireDate = date;
    notification.repeatInterval = repeat->getInt();
    notification.applicationIconBadgeNumber = badge->getInt();
    notification.timeZone = field("time_zone")->getString();
    notification.soundName = field("sound")->getString();
    notification.alertBody = field("alert_body")->getString();
    notification.alertAction = field("alert_action")->getString();
    notification.userInfo.clear();
    for (auto info = userInfo->getObject().getBegin(); info != userInfo->getObject().getEnd(); ++info) {
        if (!info->second.isString()) {
            problem = "a user information value is not a text";
            return false;
        }
        notification.userInfo[info->first] = info->second.getString();
    }
    return true;
}

// The file's state; a damaged file logs once and counts as empty (damaged is then set).
LocalNotificationState loadState(bool* damaged = nullptr)
{
    // Stays at its defaults, badge 0 and an empty list, when the file cannot be read; that case is
    // neither logged nor reported as damaged.
    LocalNotificationState state;
    std::string text;
    std::string problem;
    const std::string path = LocalNotifications::filePath();
    if (readDeviceFile(path, text) && !readLocalNotificationsFile(text, state, problem)) {
        tide::logMessage("the notifications file %s is damaged (%s); no notification is scheduled", path.c_str(),
                         problem.c_str());
        // Only ever set to true, so the caller must start it at false. Plain queries pass nothing,
        // as they write nothing back.
        if (damaged != nullptr) {
            *damaged = true;
        }
    }
    return state;
}

void saveState(const LocalNotificationState& state, bool damaged)
{
    const std::string path = LocalNotifications::filePath();
    // Has to come before the write, which goes to the same path and would replace the damaged
    // content.
    if (damaged) {
        keepDamagedFile(path);
    }
    tide::writeFileAtomically(path, writeLocalNotificationsFile(state));
}

}  // namespace

bool readLocalNotificationsFile(const std::string& text, LocalNotificationState& state, std::string& problem)
{
    // Emptied first, so each failure below leaves an empty state and not the caller's old one.
    state = LocalNotificationState();
    // Blank text is an empty state, not damage.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        return true;
    }
    JsonCore::Value root;
    root.loadFromString(text);
    const JsonCore::Object& fields = root.getObject();
    auto badge = fields.find("badge");
    auto scheduled = fields.find("scheduled");
    // Both keys are required, even for an empty list; other keys are ignored and are gone after
    // the next save.
    if (root.getType() != JsonCore::kObject || badge == fields.getEnd() || !badge->second.isInteger() ||
        scheduled == fields.getEnd() || scheduled->second.getType() != JsonCore::kArray) {
        problem = "it is not an object with a badge number and a scheduled list";
        return false;
    }
    // Filled apart from the result and moved over only when every entry was read. One bad entry
    // therefore rejects the whole file: with two good entries and a malformed third, state stays
    // empty.
    LocalNotificationState read;
    read.badgeNumber = badge->second.getInt();
    for (auto entry = scheduled->second.getArray().getBegin(); entry != scheduled->second.getArray().getEnd();
         ++entry) {
        LocalNotification notification;
        if (!readNotification(*entry, notification, problem)) {
            return false;
        }
        read.scheduled.push_back(std::move(notification));
    }
    state = std::move(read);
    return true;
}

std::string writeLocalNotificationsFile(const LocalNotificationState& state)
{
    JsonCore::Value root;
    root["badge"] = JsonCore::Value(state.badgeNumber);
    JsonCore::Array scheduled;
    for (const LocalNotification& notification : state.scheduled) {
        JsonCore::Value entry;
        entry["fire_date"] = JsonCore::Value(textFromDate(notification.fireDate));
        entry["time_zone"] = JsonCore::Value(notification.timeZone);
        entry["repeat_interval"] = JsonCore::Value(notification.repeatInterval);
        entry["sound"] = JsonCore::Value(notification.soundName);
        entry["alert_body"] = JsonCore::Value(notification.alertBody);
        entry["alert_action"] = JsonCore::Value(notification.alertAction);
        entry["badge"] = JsonCore::Value(notification.applicationIconBadgeNumber);
        JsonCore::Value& userInfo = entry["user_info"];
        // Made an object even when there is no user information, because the reader rejects an
        // entry whose "user_info" is missing or of another type.
        userInfo = JsonCore::Value(JsonCore::Object{});
        for (const auto& [key, value] : notification.userInfo) {
            userInfo[key] = JsonCore::Value(value);
        }
        scheduled.pushBack(std::move(entry));
    }
    // Set outside the loop, so an empty schedule is still written as a list, which the reader
    // insists on.
    root["scheduled"] = JsonCore::Value(scheduled);
    std::ostringstream text;
    root.writeToStream(text, true, false);
    return text.str();
}

std::vector<LocalNotification> LocalNotifications::scheduledLocalNotifications()
{
    return loadState().scheduled;
}

// Appends without looking for an equal entry, so scheduling the same notification twice keeps two
// of them. After a damaged file the new one is the only entry.
void LocalNotifications::scheduleLocalNotification(const LocalNotification& notification)
{
    bool damaged = false;
    LocalNotificationState state = loadState(&damaged);
    state.scheduled.push_back(notification);
    saveState(state, damaged);
}

// Only the list is emptied; the badge number is carried over from the file.
void LocalNotifications::cancelAllLocalNotifications()
{
    bool damaged = false;
    LocalNotificationState state = loadState(&damaged);
    state.scheduled.clear();
    saveState(state, damaged);
}

// Reads and parses the whole file on each call; 0 when there is no readable file or it is damaged.
int LocalNotifications::applicationIconBadgeNumber()
{
    return loadState().badgeNumber;
}

// Stores the number as given, zero and negative values included, and carries the scheduled list
// over.
void LocalNotifications::setApplicationIconBadgeNumber(int number)
{
    bool damaged = false;
    LocalNotificationState state = loadState(&damaged);
    state.badgeNumber = number;
    saveState(state, damaged);
}

// Comes from the device settings, not from the notifications file, so scheduling and cancelling do
// not affect it.
std::string LocalNotifications::launchNotificationType()
{
    return deviceSettings().launchType;
}

std::string LocalNotifications::filePath()
{
    return deviceFilePath(kFileName);
}
