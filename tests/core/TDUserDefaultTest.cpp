/*
 * Exercises the settings store against files in a sandbox: values are set, flushed and read back
 * after a restart, and older values are drawn from a legacy XML file. The tests reach the store
 * through its singleton, and purging that singleton leaves only what was flushed. The migration
 * tests write the legacy file, touch a key through the store and then look at the text left in
 * that file, since access to a key takes it out of there. Damaged files must be logged while
 * defaults or stored values still answer.
 */
#include "engine/core/TDUserDefault.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <iterator>
#include <string>

#include "engine/core/linux/TDPlatformPaths.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

class TDUserDefaultTest : public ::testing::Test {
protected:
    // Fetched anew on each call: a pointer kept across restart() would refer to the purged
    // instance.
    TDUserDefault* defaults() { return TDUserDefault::sharedUserDefault(); }
    // A new process: the singleton is forgotten and the next use reads the files again.
    void restart() { TDUserDefault::purgeSharedUserDefault(); }

    std::string legacyPath() { return platformCachesPath() + "UserDefault.xml"; }
    void writeLegacy(const std::string& body)
    {
        // The body goes in as raw XML, so a caller writes whole elements and does any escaping
        // itself.
        sandbox.write(legacyPath(),
                      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot>" + body + "</userDefaultRoot>\n");
    }
    std::string legacyText() { return test::FileSandbox::read(legacyPath()); }

    test::FileSandbox sandbox;
};

TEST_F(TDUserDefaultTest, AFlushedValueSurvivesARestartAndAnUnflushedOneDoesNot)
{
    EXPECT_EQ(0, defaults()->getIntegerForKey("MusicOpenStatus"));
    defaults()->setIntegerForKey("MusicOpenStatus", 101);
    defaults()->setIntegerForKey("SoundOpenStatus", 100);
    EXPECT_EQ(101, defaults()->getIntegerForKey("MusicOpenStatus"));
    defaults()->flush();
    // Set after the flush, so it exists in memory only and the restart loses it.
    defaults()->setStringForKey("player_email", "never@flushed");

    restart();
    EXPECT_EQ(101, defaults()->getIntegerForKey("MusicOpenStatus"));
    EXPECT_EQ(100, defaults()->getIntegerForKey("SoundOpenStatus"));
    EXPECT_EQ("", defaults()->getStringForKey("player_email"));
    EXPECT_EQ(sandbox.dataPath() + "UserDefaults.xml", defaults()->getStorePath());
}

TEST_F(TDUserDefaultTest, MissingKeysAnswerTheDefaultAndStoreNothing)
{
    EXPECT_FLOAT_EQ(0.0f, defaults()->getFloatForKey("Island_Scale"));
    EXPECT_FLOAT_EQ(0.75f, defaults()->getFloatForKey("Island_Scale", 0.75f));
    EXPECT_EQ(7, defaults()->getIntegerForKey("TiaWitchStatus", 7));
    EXPECT_EQ("fallback", defaults()->getStringForKey("Mac", "fallback"));
    // A null key answers with the default, like a missing one.
    EXPECT_EQ(3, defaults()->getIntegerForKey(nullptr, 3));
    defaults()->flush();
    // With nothing set, even a flush creates no file; this shows that the defaults handed out
    // above were not stored.
    EXPECT_FALSE(test::FileSandbox::exists(defaults()->getStorePath()));
}

TEST_F(TDUserDefaultTest, ValuesReadAsAnotherTypeAreConverted)
{
    defaults()->setFloatForKey("Island_XPos", -12.75f);
    defaults()->setIntegerForKey("player_TopServerID", 7);
    defaults()->setStringForKey("Mac", "42abc");
    defaults()->setStringForKey("TiaWitchStatus", "text");
    defaults()->flush();
    // After the restart the values come from the file, so the conversions below work on what was
    // written and parsed, not on what was left in memory.
    restart();

    EXPECT_FLOAT_EQ(-12.75f, defaults()->getFloatForKey("Island_XPos"));
    // The fraction is cut off toward zero, giving -12 and not -13.
    EXPECT_EQ(-12, defaults()->getIntegerForKey("Island_XPos"));
    EXPECT_EQ("-12.75", defaults()->getStringForKey("Island_XPos"));
    EXPECT_EQ("7", defaults()->getStringForKey("player_TopServerID"));
    EXPECT_FLOAT_EQ(7.0f, defaults()->getFloatForKey("player_TopServerID"));
    // The leading digits count and the rest is ignored, so "42abc" gives 42; "text" has no leading
    // digits and gives 0.
    EXPECT_EQ(42, defaults()->getIntegerForKey("Mac"));
    EXPECT_EQ(0, defaults()->getIntegerForKey("TiaWitchStatus"));

    // A later set replaces the value whatever its type.
    defaults()->setStringForKey("player_TopServerID", "nine");
    EXPECT_EQ("nine", defaults()->getStringForKey("player_TopServerID"));
}

TEST_F(TDUserDefaultTest, StringsKeepEveryCharacterAcrossARestart)
{
    // Mixes markup characters, quotes, a line break, multi-byte text and trailing blanks, each of
    // which careless escaping or trimming would lose.
    const std::string tricky = "a<b>&\"c\" 'd'\nline two \xE6\xB5\xB7 \ttab  ";
    // Carriage returns and text made only of white space do not survive XML text as such.
    const std::string texts[] = {tricky, "cr\rlf\r\n", "   ", "\t\n ", "\v\f", "x\x01y"};
    for (size_t i = 0; i < std::size(texts); ++i) {
        defaults()->setStringForKey(("text" + std::to_string(i)).c_str(), texts[i]);
    }
    defaults()->setFloatForKey("Island_Scale", 0.1f);
    defaults()->flush();
    restart();
    for (size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts[i], defaults()->getStringForKey(("text" + std::to_string(i)).c_str()));
    }
    // Compared exactly, not nearly: the file must hold enough digits to give back the very same
    // float.
    EXPECT_EQ(0.1f, defaults()->getFloatForKey("Island_Scale"));
}

TEST_F(TDUserDefaultTest, TheSettingsFileIsWrittenWholeAndPrivate)
{
    defaults()->setStringForKey("player_pwd", "secret");
    defaults()->flush();
    struct stat info;
    ASSERT_EQ(0, stat(defaults()->getStorePath().c_str(), &info));
    // The mask leaves only the permission bits; 0600 lets the owner alone read and write, as the
    // file may hold a password.
    EXPECT_EQ(0600u, info.st_mode & 0777);
    EXPECT_FALSE(test::FileSandbox::exists(defaults()->getStorePath() + ".tmp"));

    // A readable leftover of an interrupted write does not lend the file its mode.
    const std::string leftover = defaults()->getStorePath() + ".tmp";
    sandbox.write(leftover, "stale");
    // Set explicitly, so that the leftover is readable by others whatever the umask is.
    ASSERT_EQ(0, chmod(leftover.c_str(), 0644));
    defaults()->setStringForKey("player_pwd", "secret2");
    defaults()->flush();
    ASSERT_EQ(0, stat(defaults()->getStorePath().c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
}

TEST_F(TDUserDefaultTest, ADamagedSettingsFileIsLoggedAndDefaultsAnswer)
{
    // The text breaks off inside a closing tag. The value 1 stands before the break, yet the
    // answer must be the default 5, so nothing from a damaged file is used.
    sandbox.write(sandbox.dataPath() + "UserDefaults.xml", "<userDefaults><integer key=\"a\">1</int");
    test::LogCapture log;
    EXPECT_EQ(5, defaults()->getIntegerForKey("a", 5));
    EXPECT_TRUE(log.contains("is damaged")) << log.text();
}

TEST_F(TDUserDefaultTest, LegacyKeysMoveOneAtATimeAndTheFileGoesWhenEmpty)
{
    writeLegacy("<player_email>a@b.c</player_email><player_TopServerID>7</player_TopServerID>");

    // Reading a key moves that key alone; the other one stays in the legacy file until it is asked
    // for.
    EXPECT_EQ(7, defaults()->getIntegerForKey("player_TopServerID"));
    EXPECT_EQ(std::string::npos, legacyText().find("player_TopServerID"));
    EXPECT_NE(std::string::npos, legacyText().find("a@b.c"));

    EXPECT_EQ("a@b.c", defaults()->getStringForKey("player_email"));
    ASSERT_TRUE(test::FileSandbox::exists(legacyPath()));
    EXPECT_EQ(std::string::npos, legacyText().find("player_email"));

    // The next access of any key finds the file empty and deletes it.
    EXPECT_EQ(0, defaults()->getIntegerForKey("MusicOpenStatus"));
    EXPECT_FALSE(test::FileSandbox::exists(legacyPath()));

    // Migration flushed: both keys are in the settings file.
    restart();
    // The legacy file is gone by now and the test never called flush(), so these answers show that
    // migration saved the values itself.
    EXPECT_EQ(7, defaults()->getIntegerForKey("player_TopServerID"));
    EXPECT_EQ("a@b.c", defaults()->getStringForKey("player_email"));
}

TEST_F(TDUserDefaultTest, LegacyValuesConvertToTheTypeAsked)
{
    writeLegacy("<Island_Scale>0.5</Island_Scale><IslandRoomIndex>abc</IslandRoomIndex><Mac>  spaced </Mac>");
    EXPECT_FLOAT_EQ(0.5f, defaults()->getFloatForKey("Island_Scale"));
    // The key is there, so its text is converted and "abc" becomes 0; the default 9 is only for a
    // missing key.
    EXPECT_EQ(0, defaults()->getIntegerForKey("IslandRoomIndex", 9));
    EXPECT_EQ("  spaced ", defaults()->getStringForKey("Mac"));
    restart();
    // The converted 0 was stored when the key moved, so the default is still not used after a
    // restart.
    EXPECT_EQ(0, defaults()->getIntegerForKey("IslandRoomIndex", 9));
}

TEST_F(TDUserDefaultTest, WritingALegacyKeyDropsItsOldValue)
{
    // The second element keeps the legacy file from becoming empty, so its text can still be read
    // below.
    writeLegacy("<player_pwd>old</player_pwd><other>x</other>");
    defaults()->setStringForKey("player_pwd", "new");
    // Checked before any read, so it is the set that took the element out. Left there, the old
    // value could replace the new one at the next read.
    EXPECT_EQ(std::string::npos, legacyText().find("old"));
    EXPECT_EQ("new", defaults()->getStringForKey("player_pwd"));
}

TEST_F(TDUserDefaultTest, AnEmptyLegacyElementIsDroppedAndTheStoreAnswers)
{
    // Set before the legacy file exists, because setting the key later would itself drop the
    // element under test.
    defaults()->setIntegerForKey("MusicOpenStatus", 100);
    writeLegacy("<MusicOpenStatus></MusicOpenStatus><SoundOpenStatus/><keep>1</keep>");
    EXPECT_EQ(100, defaults()->getIntegerForKey("MusicOpenStatus"));
    // The element is empty and the store has no value for this key either, so the default answers.
    EXPECT_EQ(101, defaults()->getIntegerForKey("SoundOpenStatus", 101));
    EXPECT_EQ(std::string::npos, legacyText().find("OpenStatus"));
    EXPECT_NE(std::string::npos, legacyText().find("keep"));
}

TEST_F(TDUserDefaultTest, AnUnreadableLegacyFileIsLoggedAndLeftInPlace)
{
    defaults()->setIntegerForKey("player_TopServerID", 3);
    // The root cannot be read, so nothing can be moved; the stored 3 answers and the file is kept.
    sandbox.write(legacyPath(), "not xml at all");
    test::LogCapture log;
    EXPECT_EQ(3, defaults()->getIntegerForKey("player_TopServerID"));
    EXPECT_TRUE(log.contains("read root node error")) << log.text();
    EXPECT_TRUE(test::FileSandbox::exists(legacyPath()));
}

}  // namespace
}  // namespace tide
