/*
 * Checks how the device identifier is chosen, stored and passed to the request code, and how
 * hardware addresses are found. From system version 7 a stored hardware address wins, then a
 * stored UUID, and failing both a new UUID is made and stored; below 7 the current hardware
 * address is used. The tests imitate interfaces with files in the sandbox and follow every change
 * of settings with applySettings. What one getDeviceId call stores in the keychain decides the
 * answer of the next.
 */
#include <gtest/gtest.h>

#include <regex>

#include "config/Deployment.h"
#include "engine/platform/device/CHKeychain.h"
#include "engine/platform/device/DeviceModule.h"
#include "net/GameServiceHooks.h"
#include "tests/device/DeviceTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using device_test::DeviceTest;
using tide::test::FileSandbox;
using tide::test::LogCapture;

// kToken names the keychain item; kMacKey and kUuidKey name two entries inside it, so an address
// and a UUID can be stored side by side.
constexpr char kToken[] = "com.company.app.token";
constexpr char kMacKey[] = "com.company.app.macaddress";
constexpr char kUuidKey[] = "com.company.app.cfuuid";

DeviceModule* device()
{
    return DeviceModule::sharedDeviceModule();
}

bool isUuid(const std::string& text)
{
    // The third group must start with 4, the version, and the fourth with 8, 9, A or B, the
    // variant. Letters must be capitals, and regex_match wants the whole text to fit, so anything
    // before or after the UUID fails.
    return std::regex_match(text, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"));
}

class DeviceModuleTest : public DeviceTest {};

TEST_F(DeviceModuleTest, OnACurrentSystemTheIdentifierIsMadeOnceAndReadBack)
{
    const std::string first = device()->getDeviceId();
    EXPECT_TRUE(isUuid(first)) << first;
    EXPECT_EQ(CHKeychain::Dictionary({{kUuidKey, first}}), CHKeychain::load(kToken));
    // Two newly made identifiers would differ, so equal answers show that the second was read back
    // from the keychain.
    EXPECT_EQ(first, device()->getDeviceId());
}

TEST_F(DeviceModuleTest, AHardwareAddressStoredUnderAnOlderSystemStaysTheIdentifier)
{
    // There are three candidates here: the address of en0, the stored address and the stored UUID.
    // The stored address wins although the hardware now reports another one.
    addInterface("en0", "aa:bb:cc:dd:ee:ff");
    CHKeychain::save(kToken, {{kMacKey, "00:11:22:33:44:55"}, {kUuidKey, "SHOULD-NOT-WIN"}});
    EXPECT_EQ("00:11:22:33:44:55", device()->getDeviceId());
    EXPECT_EQ(CHKeychain::Dictionary({{kMacKey, "00:11:22:33:44:55"}, {kUuidKey, "SHOULD-NOT-WIN"}}),
              CHKeychain::load(kToken));
}

TEST_F(DeviceModuleTest, BelowSevenTheCurrentHardwareAddressIsTheIdentifier)
{
    addInterface("en0", "aa:bb:cc:dd:ee:0f");
    // A version that cannot be read as a number is treated like one below 7.
    for (const char* version : {"6.1.3", "not a version"}) {
        SCOPED_TRACE(version);
        settings.systemVersion = version;
        applySettings();
        // The round before leaves an address in the keychain; without this the second round would
        // not begin with nothing stored.
        CHKeychain::deleteItem(kToken);
        // Nothing stored: the address is stored.
        EXPECT_EQ("AA:BB:CC:DD:EE:0F", device()->getDeviceId());
        EXPECT_EQ(CHKeychain::Dictionary({{kMacKey, "AA:BB:CC:DD:EE:0F"}}), CHKeychain::load(kToken));
        // Another address stored: the current one wins and the keychain is left alone.
        CHKeychain::save(kToken, {{kMacKey, "00:11:22:33:44:55"}});
        EXPECT_EQ("AA:BB:CC:DD:EE:0F", device()->getDeviceId());
        EXPECT_EQ(CHKeychain::Dictionary({{kMacKey, "00:11:22:33:44:55"}}), CHKeychain::load(kToken));
    }
}

TEST_F(DeviceModuleTest, NoHardwareAddressStoresNothingThatWouldStickAsAnEmptyIdentifier)
{
    settings.systemVersion = "6.0";
    applySettings();
    LogCapture log;
    EXPECT_EQ("", device()->getDeviceId());
    // No interface was set up, so there is no address, and the empty answer must not leave an item
    // behind.
    EXPECT_FALSE(CHKeychain::load(kToken));

    // A stored empty text is no identifier either: a current system makes a real one.
    CHKeychain::save(kToken, {{kMacKey, ""}});
    // 7.0 itself already counts as a current system.
    settings.systemVersion = "7.0";
    applySettings();
    EXPECT_TRUE(isUuid(device()->getDeviceId()));
}

TEST_F(DeviceModuleTest, ADamagedKeychainIsLoggedAndReplacedByANewIdentifier)
{
    sandbox.write(CHKeychain::keychainFilePath(), "\x01\x02 broken");
    LogCapture log;
    const std::string id = device()->getDeviceId();
    EXPECT_TRUE(log.contains("Unarchive of com.company.app.token failed:")) << log.text();
    // A damaged file reads as no item, so a new UUID is made. Saving it moves the broken file
    // aside, and the call after that reads the new item.
    EXPECT_TRUE(isUuid(id));
    EXPECT_EQ(id, device()->getDeviceId());
    EXPECT_TRUE(FileSandbox::exists(CHKeychain::keychainFilePath() + ".damaged"));
}

TEST_F(DeviceModuleTest, HardwareAddressComesFromEn0ElseTheFirstOtherInterface)
{
    struct Case {
        // Name, address and type of each interface. An empty address means that no address file is
        // written for it.
        std::vector<std::tuple<const char*, const char*, int>> interfaces;
        const char* mac;
        const char* log;
    };
    // With en0 present the others do not matter. Without it, lo and tun0 are passed over for their
    // types, and eth1 beats wlan0 although it is written later, so the first is the first by name.
    // An en0 without an address file fails at take 1; five groups or a digit that is not
    // hexadecimal fail at take 2.
    const Case cases[] = {
        {{{"en0", "0a:1b:2c:3d:4e:5f", 1}, {"eth0", "11:11:11:11:11:11", 1}}, "0A:1B:2C:3D:4E:5F", ""},
        {{{"lo", "00:00:00:00:00:00", 772},
          {"tun0", "", 65534},
          {"wlan0", "22:22:22:22:22:22", 1},
          {"eth1", "33:33:33:33:33:33", 1}},
         "33:33:33:33:33:33",
         ""},
        {{{"lo", "00:00:00:00:00:00", 772}}, "", "Error: if_nametoindex error"},
        {{}, "", "Error: if_nametoindex error"},
        {{{"en0", "", 1}}, "", "Error: sysctl, take 1"},
        {{{"en0", "00:11:22:33:44", 1}}, "", "Error: sysctl, take 2"},
        {{{"en0", "zz:11:22:33:44:55", 1}}, "", "Error: sysctl, take 2"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(round);
        // Each case gets a folder of its own, so interfaces of earlier cases are not found. The
        // trace shows round before it is raised: trace 0 belongs to folder net1.
        settings.netClassFolder = sandbox.root() + "net" + std::to_string(++round) + "/";
        applySettings();
        for (const auto& [name, address, type] : c.interfaces) {
            const std::string folder = "net" + std::to_string(round) + "/" + name + "/";
            sandbox.write(folder + "type", std::to_string(type));
            if (address[0] != '\0') {
                // The line break at the end must not become part of the address.
                sandbox.write(folder + "address", std::string(address) + "\n");
            }
        }
        LogCapture log;
        EXPECT_EQ(c.mac, device()->getMacAddress());
        // The whole log is compared, so a second message fails the test as much as a missing one.
        EXPECT_EQ(c.log[0] == '\0' ? std::string() : std::string("Tide: ") + c.log + "\n", log.text());
    }
}

TEST_F(DeviceModuleTest, ConstantAnswersAndConfiguredModel)
{
    EXPECT_EQ(harbour::deployment::kAppVersion, device()->getAppVersion());
    EXPECT_EQ("", device()->getExtraInfo());
    EXPECT_EQ("5", device()->getPlatformId());
    EXPECT_EQ("", device()->getLaunchLogoKey());
    // The model is taken from the settings, as the change to iPod3,1 below shows.
    EXPECT_EQ("iPhone5,2", device()->getMachineName());
    settings.machineName = "iPod3,1";
    applySettings();
    EXPECT_EQ("iPod3,1", device()->getMachineName());
}

TEST_F(DeviceModuleTest, NewIdentifiersAreRandomVersionFourUuids)
{
    const std::string a = device()->createUuidString();
    const std::string b = device()->createUuidString();
    EXPECT_TRUE(isUuid(a)) << a;
    EXPECT_TRUE(isUuid(b)) << b;
    // A version 4 UUID has 122 random bits, so two equal ones by chance can be ruled out.
    EXPECT_NE(a, b);
}

// Stands in for the device in request tests.
class FixedIdentity : public DeviceIdentity {
public:
    // The answers differ from those of the device module, which shows who was asked.
    std::string getDeviceId() override { return "fixed"; }
    std::string getAppVersion() override { return "9"; }
    std::string getExtraInfo() override { return "x"; }
    std::string getPlatformId() override { return "p"; }
};

TEST_F(DeviceModuleTest, TheRequestRoadAsksTheDeviceModuleUnlessATestStandsIn)
{
    const std::string id = deviceIdentity()->getDeviceId();
    EXPECT_TRUE(isUuid(id));
    EXPECT_EQ(id, device()->getDeviceId());
    EXPECT_EQ(device()->getAppVersion(), deviceIdentity()->getAppVersion());
    EXPECT_EQ("", deviceIdentity()->getExtraInfo());
    EXPECT_EQ("5", deviceIdentity()->getPlatformId());

    FixedIdentity fixed;
    setDeviceIdentity(&fixed);
    EXPECT_EQ("fixed", deviceIdentity()->getDeviceId());
    setDeviceIdentity(nullptr);
    EXPECT_EQ(id, deviceIdentity()->getDeviceId());
}

}  // namespace
