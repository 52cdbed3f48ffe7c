/*
 * Answers the game's questions about the device and passes its requests on to the keychain,
 * notification, sharing and analytics helpers. With a system version of 7 or later the device
 * identifier is taken from the keychain, or generated and stored there; below that it is the
 * address of a network interface. URLs go to a separate opener process, whose id stays in a list
 * until a later call collects it. The track methods turn their arguments into JSON values and hand
 * them to AnalyticsService through report, one log line for each call.
 */
#include "engine/platform/device/DeviceModule.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "base/TDLog.h"
#include "base/TDTime.h"
#include "base/TDUnicode.h"
#include "config/Deployment.h"
#include "engine/core/TDFileUtils.h"
#include "engine/platform/device/AnalyticsService.h"
#include "engine/platform/device/CHKeychain.h"
#include "engine/platform/device/DeviceFiles.h"
#include "engine/platform/device/DeviceSettings.h"
#include "engine/platform/device/LocalNotifications.h"
#include "engine/platform/device/ShareService.h"

extern char** environ;

namespace {

// The service and key names under which earlier runs stored the identifier. With other names the
// stored one is no longer found, and getDeviceId generates a new one on systems from version 7.
constexpr char kTokenService[] = "com.company.app.token";
constexpr char kStoredMacKey[] = "com.company.app.macaddress";
constexpr char kStoredUuidKey[] = "com.company.app.cfuuid";
constexpr char kShareFileName[] = "Farrowick.jpg";
// Interfaces of this hardware type are loopbacks.
constexpr int kLoopbackType = 772;

// A missing item and a missing key both give "", so getDeviceId has a single case to test for.
std::string storedText(const std::optional<CHKeychain::Dictionary>& item, const char* key)
{
    if (!item) {
        return std::string();
    }
    auto found = item->find(key);
    return found != item->end() ? found->second : std::string();
}

// The system version as a number; text that does not start with one counts as 0.
double systemVersionNumber()
{
    const std::string& text = deviceSettings().systemVersion;
    char* end = nullptr;
    // strtod stops at the first character that does not fit a number: "17.0" gives 17.0 and
    // "10.3.1" gives 10.3. If it consumes nothing, end stays at the start of the text.
    double version = strtod(text.c_str(), &end);
    return end != text.c_str() ? version : 0.0;
}

bool readTrimmed(const std::string& path, std::string& text)
{
    if (!readDeviceFile(path, text)) {
        return false;
    }
    // Files of the network folder end with a line break. Left in place, it would make a
    // 17-character address 18 long, and parseHardwareAddress would refuse it. The cast is needed
    // because isspace is undefined for negative char values.
    while (!text.empty() && isspace(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    return true;
}

// "aa:bb:cc:dd:ee:ff" (either case) as six bytes.
bool parseHardwareAddress(const std::string& text, unsigned char bytes[6])
{
    // Six pairs of digits and five colons make 17 characters. With the length settled here, the
    // fixed offsets below stay inside the text.
    if (text.size() != 17) {
        return false;
    }
    for (int i = 0; i < 6; ++i) {
        // Each pair takes three characters with its colon, so pair 5 starts at 15 and ends at 16,
        // the last character. That is why the colon is tested only for i below 5.
        const char* pair = text.c_str() + i * 3;
        if (!isxdigit(static_cast<unsigned char>(pair[0])) || !isxdigit(static_cast<unsigned char>(pair[1])) ||
            (i < 5 && pair[2] != ':')) {
            return false;
        }
        // The pair is copied out so that strtol sees two digits and nothing after them: "0a" gives
        // 10.
        bytes[i] = static_cast<unsigned char>(strtol(std::string(pair, 2).c_str(), nullptr, 16));
    }
    return true;
}

bool isLoopback(const std::string& interfaceFolder)
{
    std::string type;
    // An interface whose type cannot be read counts as no loopback, so its address then decides
    // whether it is used.
    return readTrimmed(interfaceFolder + "type", type) && atoi(type.c_str()) == kLoopbackType;
}

// The first interface, by name, that is not a loopback and has a six-byte address.
std::string firstHardwareInterface(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code form, a folder that cannot be opened gives an empty walk instead of an
    // exception, and the result is then "".
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified. Sorting makes the same set of interfaces give the same
    // choice on each run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string address;
        unsigned char bytes[6];
        if (!isLoopback(folder + name + "/") && readTrimmed(folder + name + "/address", address) &&
            parseHardwareAddress(address, bytes)) {
            return name;
        }
    }
    return std::string();
}

// What the system's text conversion accepts: UTF-8 that decodes.
bool convertsToText(const std::string& text)
{
    // The conversion returns an array that this function has to free, with a 0 unit marking its
    // end. A unit of 0xFFFF anywhere before that end counts as a failed conversion.
    std::unique_ptr<unsigned short[]> units(tide::utf8ToUtf16(text.c_str()));
    for (int i = 0; units[i] != 0; ++i) {
        if (units[i] == 0xFFFF) {
            return false;
        }
    }
    // The conversion above works on a C string and sees nothing after an embedded zero byte, so a
    // text that holds one is refused separately.
    return text.find('\0') == std::string::npos;
}

// A scheme ("http:", "itms-services:", ...) and no blanks or control characters: the opener
// gets nothing it could take for an option or a file.
bool looksLikeUrl(const std::string& url)
{
    size_t colon = url.find(':');
    // The first character has to be a letter, which also turns away texts such as "-x:y" that
    // begin like an option.
    if (colon == std::string::npos || colon == 0 || !isalpha(static_cast<unsigned char>(url[0]))) {
        return false;
    }
    for (size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        if (!isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    // Compared as unsigned, bytes from 0x80 up pass, so UTF-8 outside ASCII is accepted. Blanks,
    // tabs and line breaks fall at or below ' ' and are refused.
    return std::none_of(url.begin(), url.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; });
}

// Openers started earlier and not yet waited for; each call collects those that ended.
std::vector<pid_t>& openerProcesses()
{
    static std::vector<pid_t> processes;
    return processes;
}

void collectEndedOpeners()
{
    std::vector<pid_t>& processes = openerProcesses();
    // With WNOHANG, waitpid gives 0 for a process still running, which stays in the list. Its id
    // (ended and now collected) or -1 (no longer a child to wait for) removes the entry.
    processes.erase(std::remove_if(processes.begin(), processes.end(),
                                   [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                    processes.end());
}

JsonCore::Value text(const std::string& value)
{
    return JsonCore::Value(value);
}

// Copies the arguments into an array in the order written, which is the order they have in the
// "args" list of the log line.
void report(AnalyticsService& service, const char* call, std::initializer_list<JsonCore::Value> args)
{
    JsonCore::Array list;
    for (const JsonCore::Value& arg : args) {
        list.pushBack(arg);
    }
    service.record(call, list);
}

}  // namespace

DeviceModule* DeviceModule::sharedDeviceModule()
{
    static DeviceModule instance;
    return &instance;
}

std::string DeviceModule::getAppVersion()
{
    return harbour::deployment::kAppVersion;
}

std::string DeviceModule::getDeviceId()
{
    const std::optional<CHKeychain::Dictionary> item = CHKeychain::load(kTokenService);
    // An empty stored text is no identifier: it would be sent as the device's for good.
    const std::string storedMac = storedText(item, kStoredMacKey);
    const std::string storedUuid = storedText(item, kStoredUuidKey);
    // The default version "17.0" takes this branch. The stored address is tried before the stored
    // identifier, so a device that saved its address under a version below 7 keeps that identity
    // after moving to 7 or later.
    if (systemVersionNumber() >= 7.0) {
        if (!storedMac.empty()) {
            return storedMac;
        }
        if (!storedUuid.empty()) {
            return storedUuid;
        }
        std::string uuid = createUuidString();
        // Saving before returning is what makes the next call give the same identifier. save
        // replaces the whole item, but both stored texts are known to be empty here.
        CHKeychain::save(kTokenService, {{kStoredUuidKey, uuid}});
        return uuid;
    }
    std::string mac = getMacAddress();
    // The address read just now is the one returned. The stored copy is written only when there is
    // none yet, and an empty address is not stored.
    if (storedMac.empty() && !mac.empty()) {
        CHKeychain::save(kTokenService, {{kStoredMacKey, mac}});
    }
    return mac;
}

std::string DeviceModule::createUuidString()
{
    std::random_device entropy;
    unsigned char bytes[16];
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(entropy() & 0xFF);
    }
    // Only the marked bits are replaced, the rest stay random: 0xA7 becomes 0x47 here, and 0xF3
    // becomes 0xB3 on the next line.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4: random
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // the standard variant
    // 32 hexadecimal digits, 4 hyphens and the closing zero make 37.
    char uuid[37];
    snprintf(uuid, sizeof(uuid), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
             bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
             bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return uuid;
}

std::string DeviceModule::getMacAddress()
{
    const std::string& folder = deviceSettings().netClassFolder;
    struct stat info;
    std::string name = "en0";
    // "en0" is taken if it exists, even when its address then proves unusable; the search for
    // another interface runs only when it is absent. The folder setting has to end with a slash,
    // since names are appended to it directly.
    if (stat((folder + name).c_str(), &info) != 0) {
        name = firstHardwareInterface(folder);
    }
    if (name.empty()) {
        tide::logMessage("Error: if_nametoindex error");
        return std::string();
    }
    std::string address;
    if (!readTrimmed(folder + name + "/address", address)) {
        tide::logMessage("Error: sysctl, take 1");
        return std::string();
    }
    unsigned char bytes[6];
    if (!parseHardwareAddress(address, bytes)) {
        tide::logMessage("Error: sysctl, take 2");
        return std::string();
    }
    // 17 characters and the closing zero. Formatting the parsed bytes again gives upper case
    // whatever the file held: "0a:1b:..." becomes "0A:1B:...".
    char mac[18];
    snprintf(mac, sizeof(mac), "%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
             bytes[5]);
    return mac;
}

std::string DeviceModule::getExtraInfo()
{
    return std::string();
}

std::string DeviceModule::getPlatformId()
{
    return "5";
}

void DeviceModule::openURL(const std::string& url)
{
    if (!looksLikeUrl(url)) {
        tide::logMessage("DeviceModule::openURL: \"%s\" is not a URL; nothing is opened", url.c_str());
        return;
    }
    // Openers are collected only here, so one that has ended stays in the list until the next
    // accepted URL.
    collectEndedOpeners();
    const std::string& opener = deviceSettings().urlOpener;
    // posix_spawnp wants pointers to non-const characters and a null pointer at the end. The
    // pointers borrow from opener and url, which both outlive the call.
    std::vector<char*> argv{const_cast<char*>(opener.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Straight to the program, no shell: nothing in the URL is interpreted on the way.
    int error = posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns its error number instead of setting errno, so that result is what
    // strerror gets.
    if (error != 0) {
        tide::logMessage("DeviceModule::openURL: cannot start %s: %s", opener.c_str(), strerror(error));
        return;
    }
    openerProcesses().push_back(pid);
}

std::string DeviceModule::getMachineName()
{
    return deviceSettings().machineName;
}

void DeviceModule::cancelAllLocalNotifications()
{
    // With nothing scheduled the method leaves before the badge is touched, so a badge set in
    // another way stays.
    if (LocalNotifications::scheduledLocalNotifications().empty()) {
        return;
    }
    LocalNotifications::cancelAllLocalNotifications();
    LocalNotifications::setApplicationIconBadgeNumber(0);
}

void DeviceModule::scheduleLocalNotification(unsigned int seconds, const std::string& text)
{
    struct timeval now;
    tide::getTimeOfDay(&now, nullptr);
    LocalNotification notification;
    // Seconds with a fraction: a clock at 100 s and 500000 µs with a delay of 60 gives 160.5.
    notification.fireDate = static_cast<double>(now.tv_sec) + now.tv_usec / 1e6 + static_cast<double>(seconds);
    notification.userInfo = {{"Type", "PUSH_REWARD"}, {"AlertBody", text}, {"AlertAction", "ok"}};
    // Body and action are taken from userInfo, so the shown texts and the attached ones cannot
    // differ.
    notification.alertBody = notification.userInfo["AlertBody"];
    notification.alertAction = notification.userInfo["AlertAction"];
    notification.applicationIconBadgeNumber = 1;
    LocalNotifications::scheduleLocalNotification(notification);
}

bool DeviceModule::shareImage()
{
    ShareRequest request;
    const std::string thumbnail = tide::TDFileUtils::sharedFileUtils()->fullPathForFilename(kShareFileName);
    // The thumbnail is looked up through the file search, while the picture below comes from the
    // writable folder under the same name. If the thumbnail cannot be read, it is left empty and
    // the request still goes out.
    readDeviceFile(thumbnail, request.thumbnail);
    const std::string fullPath = deviceFilePath(kShareFileName);
    tide::logMessage("fullPath :%s", fullPath.c_str());
    // A missing screenshot still sends the request, with no picture.
    readDeviceFile(fullPath, request.imageData);
    request.textMessage = false;
    request.scene = 1;
    return ShareService::sendRequest(request);
}

void DeviceModule::trackAccountLogin(const std::string& accountId, const std::string& accountName, int level,
                                     const std::string& gameServer)
{
    AnalyticsService& game = AnalyticsService::gameAnalytics();
    // Decides two things below: whether the name is reported at all, and whether both services get
    // account type 1 or 0. A name that does not convert is left out and the remaining calls are
    // still made.
    const bool named = convertsToText(accountName);
    report(game, "setAccount", {text(accountId)});
    if (named) {
        report(game, "setAccountName", {text(accountName)});
    }
    report(game, "setAccountType", {JsonCore::Value(named ? 1 : 0)});
    report(game, "setLevel", {JsonCore::Value(level)});
    report(game, "setGameServer", {text(gameServer)});

    AnalyticsService& second = AnalyticsService::secondAnalytics();
    // The second service is not given the account name, only the type that tells whether the name
    // was usable.
    report(second, "login", {text(accountId)});
    report(second, "setAccountType", {JsonCore::Value(named ? 1 : 0)});
    report(second, "setLevel", {JsonCore::Value(level)});
    report(second, "setGameServer", {text(gameServer)});
}

void DeviceModule::trackAccountLevel(const std::string& accountId, int level)
{
    // The first service gets the account along with the level, the second the level alone.
    report(AnalyticsService::gameAnalytics(), "setAccountLevel", {text(accountId), JsonCore::Value(level)});
    report(AnalyticsService::secondAnalytics(), "setLevel", {JsonCore::Value(level)});
}

void DeviceModule::trackItemPurchase(const std::string& item, const std::string& itemType, int count, int price,
                                     const std::string& currencyType)
{
    // The first service gets the price as a floating-point number, without item type or currency.
    // The second gets it as an integer with both.
    report(AnalyticsService::gameAnalytics(), "onPurchase",
           {text(item), JsonCore::Value(count), JsonCore::Value(static_cast<double>(price))});
    report(AnalyticsService::secondAnalytics(), "purchase",
           {text(item), text(itemType), JsonCore::Value(count), JsonCore::Value(price), text(currencyType)});
}

void DeviceModule::trackItemUse(const std::string& item, const std::string& itemType, int count,
                                const std::string& reason)
{
    // Item type and reason go to the second service only.
    report(AnalyticsService::gameAnalytics(), "onUse", {text(item), JsonCore::Value(count)});
    report(AnalyticsService::secondAnalytics(), "use",
           {text(item), text(itemType), JsonCore::Value(count), text(reason)});
}

void DeviceModule::trackCoinLost(const std::string& reason, int amountLost, int amountLeft)
{
    // Only the second service receives this report.
    report(AnalyticsService::secondAnalytics(), "coinLost",
           {text(reason), JsonCore::Value(amountLost), JsonCore::Value(amountLeft)});
}

void DeviceModule::trackMissionBegin(int levelId, const std::string& missionName)
{
    // The level number goes to the second service only; the first knows the mission by its name.
    // Completion and failure below are reported to both by name, so the same name has to be used
    // throughout a mission.
    report(AnalyticsService::gameAnalytics(), "onMissionBegin", {text(missionName)});
    report(AnalyticsService::secondAnalytics(), "levelBegin", {JsonCore::Value(levelId), text(missionName)});
}

void DeviceModule::trackMissionComplete(const std::string& missionName)
{
    report(AnalyticsService::gameAnalytics(), "onMissionCompleted", {text(missionName)});
    report(AnalyticsService::secondAnalytics(), "levelComplete", {text(missionName)});
}

void DeviceModule::trackMissionFail(const std::string& missionName, const std::string& cause)
{
    report(AnalyticsService::gameAnalytics(), "onMissionFailed", {text(missionName), text(cause)});
    report(AnalyticsService::secondAnalytics(), "levelFail", {text(missionName), text(cause)});
}

std::string DeviceModule::getLaunchLogoKey()
{
    return std::string();
}
