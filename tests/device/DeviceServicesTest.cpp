/*
 * Checks the services behind DeviceModule: local notifications, sharing, analytics and the opening
 * of URLs. The calls leave files in the sandbox that the tests read back: a JSON list of
 * notifications, numbered outbox folders, an analytics log with one call per line, and the record
 * of a small script that takes the place of the URL opener. The clock is fixed so that fire dates
 * can be foretold. The opener runs as a process of its own, so its results have to be waited for,
 * while the other results are checked right after the call.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "base/TDTime.h"
#include "engine/platform/device/AnalyticsService.h"
#include "engine/platform/device/DeviceModule.h"
#include "engine/platform/device/LocalNotifications.h"
#include "engine/platform/device/ShareService.h"
#include "tests/device/DeviceTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using device_test::DeviceTest;
using tide::test::FileSandbox;
using tide::test::LogCapture;

DeviceModule* deviceModule()
{
    return DeviceModule::sharedDeviceModule();
}

class DeviceServicesTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // The second number is in microseconds, so the clock stands at 1700000000.25. The quarter
        // second shows whether fractions survive the calculation and the way through the file.
        tide::setClockSource([] { return timeval{1700000000, 250000}; });
    }
};

// ---- local notifications ----

TEST_F(DeviceServicesTest, AReminderFiresSecondsFromNowWithBadgeOneAndTheRewardType)
{
    deviceModule()->scheduleLocalNotification(90, "Your dock is ready");
    deviceModule()->scheduleLocalNotification(0, "Free summon");

    const std::vector<LocalNotification> scheduled = LocalNotifications::scheduledLocalNotifications();
    ASSERT_EQ(2u, scheduled.size());
    const LocalNotification& first = scheduled[0];
    // The delay is added to the fixed clock: 1700000000.25 + 90 = 1700000090.25.
    EXPECT_DOUBLE_EQ(1700000090.25, first.fireDate);
    EXPECT_EQ("default", first.timeZone);
    EXPECT_EQ(0, first.repeatInterval);
    EXPECT_EQ("default", first.soundName);
    EXPECT_EQ("Your dock is ready", first.alertBody);
    EXPECT_EQ("ok", first.alertAction);
    EXPECT_EQ(1, first.applicationIconBadgeNumber);
    // Body and action are held twice, as fields of their own and again in userInfo, where Type
    // joins them.
    EXPECT_EQ((std::map<std::string, std::string>{
                  {"Type", "PUSH_REWARD"}, {"AlertBody", "Your dock is ready"}, {"AlertAction", "ok"}}),
              first.userInfo);
    // A delay of 0 is accepted and gives the present time.
    EXPECT_DOUBLE_EQ(1700000000.25, scheduled[1].fireDate);

    // The file is there to be looked at.
    JsonCore::Value file = readJson("local_notifications.json");
    EXPECT_EQ("PUSH_REWARD", file["scheduled"][0u]["user_info"]["Type"].getString());
    // The date is written as a text with its fraction, whereas the repeat interval and the badge
    // are stored as numbers.
    EXPECT_EQ("1700000090.25", file["scheduled"][0u]["fire_date"].getString());
}

TEST_F(DeviceServicesTest, CancellingClearsTheBadgeOnlyWhenSomethingWasScheduled)
{
    LocalNotifications::setApplicationIconBadgeNumber(3);
    deviceModule()->cancelAllLocalNotifications();
    // The badge was set without scheduling anything, so cancelling finds an empty list and leaves
    // the 3 alone.
    EXPECT_EQ(3, LocalNotifications::applicationIconBadgeNumber());

    deviceModule()->scheduleLocalNotification(10, "a");
    deviceModule()->cancelAllLocalNotifications();
    EXPECT_TRUE(LocalNotifications::scheduledLocalNotifications().empty());
    // The badge is set to 0 outright, not lowered by the number of reminders cancelled.
    EXPECT_EQ(0, LocalNotifications::applicationIconBadgeNumber());
}

TEST_F(DeviceServicesTest, ADamagedNotificationsFileCountsAsEmptyAndIsKeptAside)
{
    struct Case {
        const char* text;
        const char* problem;
    };
    // Each case gets past the check that stopped the one before and fails at a later one, so the
    // messages also show the order of checks. A fire date of "soon" is a text but no number and
    // counts as lacking. In the last two cases all parts are there, but one value is a number
    // where a text belongs.
    const Case cases[] = {
        {"nonsense", "it is not an object with a badge number and a scheduled list"},
        {R"({"badge": 0, "scheduled": [3]})", "a scheduled entry is not an object"},
        {R"({"badge": 0, "scheduled": [{"fire_date": "soon", "repeat_interval": 0, "badge": 1, "user_info": {}}]})",
         "a scheduled entry lacks its fire date, repeat interval, badge or user information"},
        {R"({"badge": 0, "scheduled": [{"fire_date": "1", "repeat_interval": 0, "badge": 1, "user_info": {},
             "time_zone": "default", "sound": "default", "alert_body": 5, "alert_action": "ok"}]})",
         "a scheduled entry's \"alert_body\" is not a text"},
        {R"({"badge": 0, "scheduled": [{"fire_date": "1", "repeat_interval": 0, "badge": 1, "user_info": {"Type": 1},
             "time_zone": "default", "sound": "default", "alert_body": "", "alert_action": "ok"}]})",
         "a user information value is not a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = sandbox.write(LocalNotifications::filePath(), c.text);
        LogCapture log;
        EXPECT_TRUE(LocalNotifications::scheduledLocalNotifications().empty());
        // The message blames the file as a whole and gives the first problem found in brackets.
        EXPECT_TRUE(log.contains("the notifications file " + path + " is damaged (" + c.problem + ")")) << log.text();
    }

    const std::string path = sandbox.write(LocalNotifications::filePath(), "nonsense");
    {
        // The inner block keeps what this call logs about the damaged file inside the capture and
        // ends it before the checks.
        LogCapture log;
        deviceModule()->scheduleLocalNotification(5, "b");
    }
    EXPECT_EQ("nonsense", FileSandbox::read(path + ".damaged"));
    // The new list holds the new reminder alone; nothing is taken over from the damaged text,
    // which is kept under the other name.
    EXPECT_EQ(1u, LocalNotifications::scheduledLocalNotifications().size());
}

TEST_F(DeviceServicesTest, TheLaunchTypeComesFromTheSettings)
{
    EXPECT_EQ("", LocalNotifications::launchNotificationType());
    // Until a type is set the answer is an empty text, so callers can take empty to mean that
    // there is no launch type.
    settings.launchType = "PUSH_REWARD";
    applySettings();
    EXPECT_EQ("PUSH_REWARD", LocalNotifications::launchNotificationType());
}

// ---- share ----

class RecordingShareListener : public ShareResponseListener {
public:
    // All codes are collected, not just the last, so a test can also see how often it was called.
    void onShareResponse(int errorCode) override { codes.push_back(errorCode); }
    std::vector<int> codes;
};

TEST_F(DeviceServicesTest, ShareWritesThumbnailPictureAndSceneToTheOutbox)
{
    // The thumbnail comes from the bundle and the picture from the writable folder, both under the
    // same file name. Their contents differ, so mixing up the two folders would show.
    sandbox.write("bundle/Farrowick.jpg", "thumbnail bytes");
    // The length is given because the text contains a zero byte, at which a string made from the
    // bare literal would end. The 17 bytes take in the literal's closing zero, here and in the
    // comparison below.
    sandbox.write(writable("Farrowick.jpg"), std::string("\xFF\xD8 picture\0bytes", 17));
    ShareService::registerApp("wx0123456789abcdef");
    RecordingShareListener listener;
    // The listener has to be set before sharing, because its answer arrives during shareImage: the
    // codes are checked with no waiting.
    ShareService::setResponseListener(&listener);

    LogCapture log;
    EXPECT_TRUE(deviceModule()->shareImage());
    EXPECT_TRUE(log.contains("fullPath :" + writable("Farrowick.jpg"))) << log.text();

    // Each share gets a numbered folder of its own, starting from 1.
    const std::string sent = ShareService::outboxPath() + "1/";
    EXPECT_EQ("thumbnail bytes", FileSandbox::read(sent + "thumbnail.jpg"));
    EXPECT_EQ(std::string("\xFF\xD8 picture\0bytes", 17), FileSandbox::read(sent + "picture.jpg"));
    JsonCore::Value request = readJson("share_outbox/1/request.json");
    EXPECT_EQ("wx0123456789abcdef", request["app_id"].getString());
    EXPECT_EQ(1, request["scene"].getInt());
    EXPECT_FALSE(request["text_message"].getBoolean());
    // Exactly one answer is expected, with the code 0 for success.
    EXPECT_EQ(std::vector<int>{0}, listener.codes);
}

TEST_F(DeviceServicesTest, ShareWithoutTheScreenshotStillSendsAnEmptyPictureInItsOwnFolder)
{
    EXPECT_TRUE(deviceModule()->shareImage());
    EXPECT_TRUE(deviceModule()->shareImage());
    // The second share goes to folder 2 and leaves the first as it was. A missing screenshot does
    // not stop the share; the picture is just empty.
    EXPECT_EQ("", FileSandbox::read(ShareService::outboxPath() + "2/picture.jpg"));
    EXPECT_TRUE(FileSandbox::exists(ShareService::outboxPath() + "2/request.json"));
}

TEST_F(DeviceServicesTest, ShareThatCannotBeWrittenAnswersFalseAndTellsNobody)
{
    // A file where the outbox folder should be.
    sandbox.write(writable("share_outbox"), "in the way");
    RecordingShareListener listener;
    ShareService::setResponseListener(&listener);
    LogCapture log;
    EXPECT_FALSE(deviceModule()->shareImage());
    // The listener does not even get an error code; the caller learns of the failure from the
    // returned false.
    EXPECT_TRUE(listener.codes.empty());
}

// ---- analytics ----

std::vector<std::string> analyticsLines()
{
    // If there is no log file yet, reading stops at once and the result is an empty list.
    std::ifstream in(AnalyticsService::logFilePath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST_F(DeviceServicesTest, EveryReportReachesBothServicesInOrderWithItsArguments)
{
    // start is called on the service directly, not through the device module, and is logged like
    // the other calls, so it makes the first expected line.
    AnalyticsService::gameAnalytics().start("0123456789ABCDEF0123456789ABCDEF", "app3");
    deviceModule()->trackAccountLogin("r42", "captain@example.com", 12, "3");
    // 0xC3 opens a two-byte UTF-8 character, but 0x28 cannot continue one, so this name is not
    // valid text. The login is still reported, without setAccountName and with account type 0
    // where the named account has 1.
    deviceModule()->trackAccountLogin("r43", "\xC3\x28", 1, "4");
    // The first service is given account and level together, the second just the level.
    deviceModule()->trackAccountLevel("r42", 13);
    deviceModule()->trackItemPurchase("item_7", "item", 2, 150, "cash");
    deviceModule()->trackItemUse("item_7", "item", 1, "Storehouse");
    // Unlike the other reports, this one goes to second_analytics alone.
    deviceModule()->trackCoinLost("upCastle", 20, 80);
    deviceModule()->trackMissionBegin(2, "m_1_3");
    deviceModule()->trackMissionComplete("m_1_3");
    deviceModule()->trackMissionFail("m_1_4", "Fighting capacity");

    // Lines are compared as plain text, so the members must stand in the order args, call, service
    // with no spaces between. args is inserted as it is and has to be JSON already.
    auto line = [](const char* service, const char* call, const char* args) {
        return std::string(R"({"args":)") + args + R"(,"call":")" + call + R"(","service":")" + service + "\"}";
    };
    // Within one report the lines for game_analytics come before those for second_analytics. The
    // two can get different arguments: the purchase passes three values to the first and all five
    // to the second.
    const std::vector<std::string> expected = {
        line("game_analytics", "start", R"(["0123456789ABCDEF0123456789ABCDEF","app3"])"),
        line("game_analytics", "setAccount", R"(["r42"])"),
        line("game_analytics", "setAccountName", R"(["captain@example.com"])"),
        line("game_analytics", "setAccountType", "[1]"),
        line("game_analytics", "setLevel", "[12]"),
        line("game_analytics", "setGameServer", R"(["3"])"),
        line("second_analytics", "login", R"(["r42"])"),
        line("second_analytics", "setAccountType", "[1]"),
        line("second_analytics", "setLevel", "[12]"),
        line("second_analytics", "setGameServer", R"(["3"])"),
        // A name that is no text makes an account without a name.
        line("game_analytics", "setAccount", R"(["r43"])"),
        line("game_analytics", "setAccountType", "[0]"),
        line("game_analytics", "setLevel", "[1]"),
        line("game_analytics", "setGameServer", R"(["4"])"),
        line("second_analytics", "login", R"(["r43"])"),
        line("second_analytics", "setAccountType", "[0]"),
        line("second_analytics", "setLevel", "[1]"),
        line("second_analytics", "setGameServer", R"(["4"])"),
        line("game_analytics", "setAccountLevel", R"(["r42",13])"),
        line("second_analytics", "setLevel", "[13]"),
        line("game_analytics", "onPurchase", R"(["item_7",2,150])"),
        line("second_analytics", "purchase", R"(["item_7","item",2,150,"cash"])"),
        line("game_analytics", "onUse", R"(["item_7",1])"),
        line("second_analytics", "use", R"(["item_7","item",1,"Storehouse"])"),
        line("second_analytics", "coinLost", R"(["upCastle",20,80])"),
        line("game_analytics", "onMissionBegin", R"(["m_1_3"])"),
        line("second_analytics", "levelBegin", R"([2,"m_1_3"])"),
        line("game_analytics", "onMissionCompleted", R"(["m_1_3"])"),
        line("second_analytics", "levelComplete", R"(["m_1_3"])"),
        line("game_analytics", "onMissionFailed", R"(["m_1_4","Fighting capacity"])"),
        line("second_analytics", "levelFail", R"(["m_1_4","Fighting capacity"])"),
    };
    EXPECT_EQ(expected, analyticsLines());
}

TEST_F(DeviceServicesTest, AnalyticsThatCannotBeWrittenIsLogged)
{
    // A folder in the place of the log file makes opening it for writing fail, and that holds
    // whatever rights the test runs with.
    mkdir(AnalyticsService::logFilePath().c_str(), 0755);
    LogCapture log;
    deviceModule()->trackMissionComplete("m");
    EXPECT_TRUE(log.contains("analytics: cannot write " + AnalyticsService::logFilePath())) << log.text();
}

// ---- opening URLs ----

class OpenUrlTest : public DeviceServicesTest {
protected:
    void SetUp() override
    {
        DeviceServicesTest::SetUp();
        m_record = sandbox.root() + "opened";
        // The script writes the number of its arguments and the first of them, so a URL split on
        // its way would not begin with "1|". It appends, so that several openers can leave their
        // lines in one file. The doubled backslash leaves the \n for the script's own printf.
        const std::string script =
            sandbox.write("opener.sh", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + m_record + "'\n");
        // The script is started as a program, so it needs the right to be executed.
        chmod(script.c_str(), 0755);
        settings.urlOpener = script;
        applySettings();
    }

    // The opener's lines once count of them are there: the opener runs as a process of its
    // own, so this polls, for five seconds at most.
    std::vector<std::string> opened(size_t count)
    {
        std::vector<std::string> lines;
        for (int attempt = 0; attempt < 500; ++attempt) {
            // The record is read from its beginning in each round, so the lines of the round
            // before have to go, or they would be counted twice.
            lines.clear();
            std::istringstream in(FileSandbox::read(m_record));
            for (std::string line; std::getline(in, line);) {
                lines.push_back(line);
            }
            if (lines.size() >= count) {
                break;
            }
            usleep(10000);
        }
        // When the time runs out, the lines found so far are returned, and the caller's comparison
        // fails and shows what is missing. Lines beyond count are returned too.
        return lines;
    }

    std::string m_record;
};

TEST_F(OpenUrlTest, TheOpenerGetsTheUrlAsOneArgumentUntouchedByAnyShell)
{
    // &, $(id), the backquotes, ; and * all mean something to a shell. Had one handled the text,
    // the URL would be cut short or changed; instead it arrives whole as a single argument.
    deviceModule()->openURL("https://example.com/update?a=1&b=$(id)&c=`id`;d=*");
    deviceModule()->openURL("itms-services://?action=download");
    // Two processes: either may write first.
    std::vector<std::string> lines = opened(2);
    // Sorting makes the order of the two processes irrelevant; the https line comes before the
    // itms-services line.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ((std::vector<std::string>{"1|https://example.com/update?a=1&b=$(id)&c=`id`;d=*",
                                        "1|itms-services://?action=download"}),
              lines);
}

TEST_F(OpenUrlTest, TextThatIsNotAUrlIsRefused)
{
    // In turn: an empty text, something an opener could take for an option, a text without a
    // scheme, a space in the address, a scheme starting with a digit and an empty scheme.
    for (const char* text : {"", "--help", "no scheme here", "http://a b", "1http://x", "://x"}) {
        SCOPED_TRACE(text);
        LogCapture log;
        deviceModule()->openURL(text);
        EXPECT_TRUE(log.contains("is not a URL; nothing is opened")) << log.text();
    }
    // A valid URL follows because a test cannot wait for nothing to happen. Once its line has
    // arrived, it must be the only one; a refused text that was opened after all would have added
    // another.
    deviceModule()->openURL("http://last");
    EXPECT_EQ(std::vector<std::string>{"1|http://last"}, opened(1));
}

TEST_F(OpenUrlTest, AMissingOpenerIsLogged)
{
    settings.urlOpener = sandbox.root() + "no-such-opener";
    applySettings();
    LogCapture log;
    deviceModule()->openURL("http://example.com");
    // The message is there as soon as openURL returns, so a failed start is noticed by the calling
    // side, although the opener itself runs on its own.
    EXPECT_TRUE(log.contains("cannot start " + settings.urlOpener)) << log.text();
}

}  // namespace
