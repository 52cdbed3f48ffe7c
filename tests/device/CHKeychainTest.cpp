/*
 * Exercises a keychain kept as a JSON file: saving, loading and deleting items, and coping with
 * damaged contents. An item is stored under its name as an object with a class, an account, an
 * accessibility mark and the saved texts under data. The tests mostly go through save and load,
 * and read or overwrite the file itself where the stored form matters. A result of load that tests
 * false means there is no usable item, whatever the cause.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/platform/device/CHKeychain.h"
#include "tests/device/DeviceTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using device_test::DeviceTest;
using tide::test::FileSandbox;
using tide::test::LogCapture;

class CHKeychainTest : public DeviceTest {};

TEST_F(CHKeychainTest, SavedItemReadsBackFromAFileOnlyItsOwnerCanRead)
{
    CHKeychain::save("com.company.app.token", {{"com.company.app.cfuuid", "ABC"}});
    ASSERT_EQ(CHKeychain::Dictionary({{"com.company.app.cfuuid", "ABC"}}), CHKeychain::load("com.company.app.token"));

    struct stat info;
    ASSERT_EQ(0, stat(CHKeychain::keychainFilePath().c_str(), &info));
    // The mask drops the file type bits and leaves the permissions; 0600 is reading and writing
    // for the owner and nothing for group or others.
    EXPECT_EQ(0600u, info.st_mode & 0777u);
    JsonCore::Value item = readJson("keychain.json")["com.company.app.token"];
    EXPECT_EQ("genp", item["class"].getString());
    EXPECT_EQ("com.company.app.token", item["account"].getString());
    EXPECT_EQ("afterFirstUnlock", item["accessible"].getString());
}

TEST_F(CHKeychainTest, SavingReplacesTheWholeItemAndLeavesOthers)
{
    CHKeychain::save("other", {{"k", "v"}});
    CHKeychain::save("com.company.app.token", {{"com.company.app.macaddress", "00:11:22:33:44:55"}});
    CHKeychain::save("com.company.app.token", {{"com.company.app.cfuuid", "U"}});

    // The address from the earlier save is gone, since entries are not merged. A caller who wants
    // to keep an entry has to pass it again.
    EXPECT_EQ(CHKeychain::Dictionary({{"com.company.app.cfuuid", "U"}}), CHKeychain::load("com.company.app.token"));
    EXPECT_EQ(CHKeychain::Dictionary({{"k", "v"}}), CHKeychain::load("other"));

    CHKeychain::deleteItem("com.company.app.token");
    EXPECT_FALSE(CHKeychain::load("com.company.app.token"));
    EXPECT_TRUE(CHKeychain::load("other"));
}

TEST_F(CHKeychainTest, MissingFileOrItemIsNoItemAndNoComplaint)
{
    LogCapture log;
    EXPECT_FALSE(CHKeychain::load("com.company.app.token"));
    CHKeychain::deleteItem("com.company.app.token");
    // Deleting an item when there is no file must not create one.
    EXPECT_FALSE(FileSandbox::exists(CHKeychain::keychainFilePath()));
    CHKeychain::save("other", {{"k", "v"}});
    EXPECT_FALSE(CHKeychain::load("com.company.app.token"));
    EXPECT_EQ("", log.text());
}

TEST_F(CHKeychainTest, DamagedItemsAreReportedAndReadAsNone)
{
    struct Case {
        const char* text;
        const char* problem;
    };
    // The damage moves inward from case to case: the file, the item, its dictionary, a single
    // value. "[1, 2]" is valid JSON but no object, so it gets the same message as text that is not
    // JSON.
    const Case cases[] = {
        {"not json at all", "the keychain file holds no items"},
        {"[1, 2]", "the keychain file holds no items"},
        {R"({"com.company.app.token": 5})", "the item is not an object"},
        {R"({"com.company.app.token": {"class": "genp", "account": "com.company.app.token"}})",
         "the item holds no dictionary"},
        {R"({"com.company.app.token": {"class": "genp", "account": "com.company.app.token", "data": {"k": 7}}})",
         "the value of \"k\" is not a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sandbox.write(CHKeychain::keychainFilePath(), c.text);
        // A fresh capture for each case keeps the message of one from satisfying the check of the
        // next.
        LogCapture log;
        EXPECT_FALSE(CHKeychain::load("com.company.app.token"));
        EXPECT_TRUE(log.contains(std::string("Unarchive of com.company.app.token failed: ") + c.problem)) << log.text();
    }
}

TEST_F(CHKeychainTest, AnItemOfAnotherAccountOrClassIsNotTheOneAskedFor)
{
    // Name and account fit here; the class is not the "genp" that save writes.
    sandbox.write(CHKeychain::keychainFilePath(),
                  R"({"com.company.app.token": {"class": "inet", "account": "com.company.app.token", "data": {}}})");
    EXPECT_FALSE(CHKeychain::load("com.company.app.token"));
    // Now the class fits and the account differs, so finding an item by its name alone is not
    // enough.
    sandbox.write(CHKeychain::keychainFilePath(),
                  R"({"com.company.app.token": {"class": "genp", "account": "someone", "data": {}}})");
    EXPECT_FALSE(CHKeychain::load("com.company.app.token"));
}

TEST_F(CHKeychainTest, SavingOverADamagedFileKeepsItAside)
{
    const std::string path = sandbox.write(CHKeychain::keychainFilePath(), "garbage");
    LogCapture log;
    CHKeychain::save("com.company.app.token", {{"com.company.app.cfuuid", "U"}});
    EXPECT_TRUE(log.contains("is kept as " + path + ".damaged")) << log.text();
    // The old contents are moved aside before the new file takes the path, so nothing that was
    // there is lost by saving.
    EXPECT_EQ("garbage", FileSandbox::read(path + ".damaged"));
    EXPECT_EQ(CHKeychain::Dictionary({{"com.company.app.cfuuid", "U"}}), CHKeychain::load("com.company.app.token"));
}

}  // namespace
