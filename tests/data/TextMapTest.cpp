/*
 * Checks the global textMap: which files fill it, which text wins when a key is given twice, and
 * what looking up an absent key leaves behind. Texts arrive from files through the load functions
 * or from a string through mergeTextMap(), and loading the full contents keeps the keys it does
 * not give. lookUpText() and lookUpOptionalText() reach the map only once a look-up is installed.
 * Map and look-up are shared by the tests, so the reset here clears both.
 */
#include "data/TextMap.h"

#include <gtest/gtest.h>

#include "data/CommonTables.h"
#include "foundation/DownloadedFiles.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "tests/data/TableTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

TIDE_TEST_RESET(textMap)
{
    textMap.clear();
    // A look-up left installed would go on answering in later tests, one of which expects ""
    // before anything is loaded.
    setTextLookup(nullptr);
}

namespace {

using TextMapTest = tide::test::TableTest;

TEST_F(TextMapTest, StageZeroOverridesStartupTextsKeyByKey)
{
    useFixtureData();
    useFixtureGameCommon();
    loadStartupTextMap();
    EXPECT_EQ("Connecting to the harbour...", textMap["@pop_login_1"]);
    // The subscript leaves this key in the map even if the start-up file lacks it, so the later
    // check also shows an empty entry being replaced.
    EXPECT_EQ("", textMap["@pop_timestring"]);

    loadContentsTextMap();
    EXPECT_EQ("Connecting to the harbour, captain...", textMap["@pop_login_1"]);
    EXPECT_EQ("{0}d {1}:{2}:{3}", textMap["@pop_timestring"]);
    // Only the start-up file has these; they survive the full file.
    EXPECT_EQ("Downloading new content: {0}%", textMap["@hot_update_1"]);
}

TEST_F(TextMapTest, TheStartupFileIsAlwaysTheShippedOne)
{
    // Written directly through the sandbox because writeShipped() and writeDownloaded() reach only
    // download/data/.
    sandbox.write(sandbox.bundlePath() + "game_common/contents_pre_hot_upgrade.xml",
                  "<c><item key=\"@a\">shipped</item></c>");
    sandbox.write(sandbox.dataPath() + "download/game_common/contents_pre_hot_upgrade.xml",
                  "<c><item key=\"@a\">downloaded</item></c>");
    // Listed so that the copy counts as downloaded; otherwise "shipped" could win merely because
    // the copy was unknown.
    downloadedFiles.push_back("game_common/contents_pre_hot_upgrade.xml");
    loadStartupTextMap();
    EXPECT_EQ("shipped", textMap["@a"]);

    writeShipped("contents.xml", "<c><item key=\"@a\">full shipped</item></c>");
    writeDownloaded("contents.xml", "<c><item key=\"@a\">full downloaded</item></c>");
    loadContentsTextMap();
    EXPECT_EQ("full downloaded", textMap["@a"]);
}

TEST_F(TextMapTest, RowsFollowTheFirstItemWhateverTheirNameAndTheLastRowOfAKeyWins)
{
    mergeTextMap(
        "<texts><head key=\"@skipped\">x</head><item key=\"@a\">one</item>"
        "<entry key=\"@b\">two</entry><item key=\"@a\">three</item></texts>",
        "t");
    // The size is checked before the subscripts below, which would add a key that was absent.
    EXPECT_EQ(2u, textMap.size());
    EXPECT_EQ("three", textMap["@a"]);
    EXPECT_EQ("two", textMap["@b"]);
}

TEST_F(TextMapTest, AMissingKeyReadsEmptyAndIsThenHeld)
{
    installTextMapLookup();
    mergeTextMap("<texts><item key=\"@ok\">fine</item></texts>", "t");
    using LookUp = std::string (*)(const std::string&);
    const std::pair<const char*, LookUp> cases[] = {{"@nowhere", lookUpText}, {"@list_3", lookUpOptionalText}};
    for (const auto& [key, lookUp] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ("", lookUp(key));
        // Uses find() because a subscript would itself insert the key being tested for.
        auto held = textMap.find(key);
        ASSERT_NE(textMap.end(), held);
        EXPECT_EQ("", held->second);
    }
    // "@ok" from the text plus the two missing keys, now held as empty entries.
    EXPECT_EQ(3u, textMap.size());
}

TEST_F(TextMapTest, BrokenRowsAndFilesAreLoggedAndSkipped)
{
    tide::test::LogCapture log;
    mergeTextMap("<texts><item>no key</item><item key=\"@empty\"/><item key=\"@ok\">fine</item></texts>", "t.xml");
    loadStartupTextMap();
    // The row without a key is dropped, the one without text is held as "", and the missing
    // start-up file leaves the map as it was.
    EXPECT_EQ(2u, textMap.size());
    EXPECT_EQ("", textMap["@empty"]);
    EXPECT_EQ("fine", textMap["@ok"]);
    EXPECT_TRUE(log.contains("text file t.xml: 1 rows without a \"key\" attribute skipped")) << log.text();
    EXPECT_TRUE(log.contains("text file game_common/contents_pre_hot_upgrade.xml is missing")) << log.text();
}

TEST_F(TextMapTest, ShellTextsComeFromTheMapAndPlaceholdersAreFilledOnlyOnRequest)
{
    useFixtureData();
    EXPECT_EQ("", lookUpText("@myriad"));
    loadCommonTables();
    EXPECT_EQ("Escapes in {0}:{1}:{2}", lookUpText("@friend_boss_7"));
    // 3723 seconds are 1 hour (3600), 2 minutes (120) and 3 seconds, each padded to two digits.
    EXPECT_EQ("Escapes in 01:02:03", formatBossCountdown(3723));
    // 123456 holds 12 whole units of 10000; the remaining 3456 is not shown.
    EXPECT_EQ("12" + textMap["@myriad"], formatLargeNumber(123456));
    // The shell's look-up holds a missing key as the map's subscript does.
    lookUpText("@not_in_the_file");
    EXPECT_EQ(1u, textMap.count("@not_in_the_file"));
}

TEST_F(TextMapTest, AKeyWithoutATextIsLoggedOnceNamingIt)
{
    installTextMapLookup();
    mergeTextMap("<texts><item key=\"@blank\"/><item key=\"@ok\">fine</item></texts>", "t");
    const std::string longKey = "@" + std::string(300, 'k');
    struct Case {
        std::string key;
        std::string line;  // "" when nothing is logged
    };
    // The long key is "@" and 300 letters, so its line shows the first 256 bytes and gives the
    // full size of 301. A line break in a key becomes "?", which keeps the entry on one line.
    const Case cases[] = {
        {"@copper_desc", "Tide: text map: no text for \"@copper_desc\"\n"},
        {longKey, "Tide: text map: no text for \"" + longKey.substr(0, 256) + "\u2026\" (301 bytes)\n"},
        {"@two\nlines", "Tide: text map: no text for \"@two?lines\"\n"},
        {"@ok", ""},
        {"@blank", ""},  // there, if empty
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        tide::test::LogCapture log;
        // The key is looked up twice and the expected log holds one line at most, so a repeat must
        // stay silent.
        lookUpText(c.key);
        lookUpText(c.key);
        EXPECT_EQ(c.line, log.text());
    }
    // A list of texts read until its first gap finds the gap without a line.
    {
        tide::test::LogCapture log;
        EXPECT_EQ("fine", lookUpOptionalText("@ok"));
        EXPECT_EQ("", lookUpOptionalText("@list_3"));
        EXPECT_EQ("", log.text());
    }
    // Installed again over a file that gives one of the held keys: the one still missing is
    // logged once more, the one given reads its text.
    mergeTextMap("<texts><item key=\"@copper_desc\">Copper</item></texts>", "full");
    // Installing again makes keys still without a text reportable once more. "@list_3" was held
    // silently by the optional look-up, yet lookUpText() now logs it, unlike "@blank", whose empty
    // text came from a file.
    installTextMapLookup();
    tide::test::LogCapture log;
    EXPECT_EQ("Copper", lookUpText("@copper_desc"));
    for (int i = 0; i < 2; ++i) {
        lookUpText("@two\nlines");
        lookUpText("@list_3");
    }
    EXPECT_EQ("Tide: text map: no text for \"@two?lines\"\nTide: text map: no text for \"@list_3\"\n", log.text());
}

}  // namespace
