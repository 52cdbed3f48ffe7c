/*
 * Pins down the general helpers for time, random numbers, text formatting, versions and file
 * paths, mostly through tables of inputs and expected results. Time, texts and the list of
 * downloaded files are process-wide, so a test sets them before it calls a helper. The file tests
 * work in a sandbox folder, where "bundle/" holds what the application ships and the data path
 * holds downloads. Path look-ups and zip unpacking meet in that download folder: the list says
 * which files come from there, and unpacking replaces an archive with the file inside it.
 */
#include "foundation/GameUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>

#include "base/TDTime.h"
#include "foundation/DownloadedFiles.h"
#include "foundation/TextLookup.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MakeZip.h"
#include "tests/support/SingletonResets.h"

// Puts back the two globals that tests here change, so that neither texts nor downloaded names
// carry over into another test.
TIDE_TEST_RESET(shellGlobals)
{
    setTextLookup(nullptr);
    downloadedFiles.clear();
}

namespace {

// The clock stands still at the given second plus a quarter, so repeated readings agree and a
// helper that let the fraction through would show it.
void setClock(long seconds)
{
    tide::setClockSource([seconds] { return timeval{seconds, 250000}; });
}

// The map is copied into the lookup, which outlives this call. A key that is not in the map gives
// an empty text.
void setTexts(std::map<std::string, std::string> texts)
{
    setTextLookup([texts](const std::string& key) {
        auto found = texts.find(key);
        return found != texts.end() ? found->second : std::string();
    });
}

TEST(GameUtilsTest, ClockReadingsUseWholeSeconds)
{
    setClock(1700000000);
    EXPECT_EQ(1700000000, getCurrentSeconds());
    EXPECT_EQ("1700000000", getNowString());
    EXPECT_EQ(1700000090, secondsFromNow(90));
    // A moment already past gives a negative count and is not raised to 0: 1699999995 - 1700000000
    // = -5.
    EXPECT_EQ(-5, secondsUntil(1699999995));
}

TEST(GameUtilsTest, RandomNumbersStayInRangeAndRepeatWithinOneSecond)
{
    // The value depends on the clock's second, so a second call under the same frozen clock
    // repeats it. Both ends belong to the range; 200 different seconds give a value outside it
    // many chances to show.
    for (long second = 1700000000; second < 1700000200; ++second) {
        setClock(second);
        int value = randomInRange(3, 7);
        EXPECT_GE(value, 3);
        EXPECT_LE(value, 7);
        EXPECT_EQ(value, randomInRange(3, 7));
    }
    EXPECT_EQ(4, randomInRange(4, 4));

    tide::test::LogCapture log;
    // With the bounds the wrong way round there is nothing to choose from: the lower bound comes
    // back and the range is logged.
    EXPECT_EQ(9, randomInRange(9, 2));
    EXPECT_TRUE(log.contains("empty range 9..2"));
}

TEST(GameUtilsTest, DatesAndClocksUseTwoDigitFields)
{
    // The dates are formatted in local time, so the zone is fixed for the expected texts to hold
    // on any machine. The old value is copied into a string because setenv may invalidate the
    // pointer from getenv.
    const char* saved = getenv("TZ");
    std::string restore = saved != nullptr ? saved : "";
    setenv("TZ", "UTC", 1);
    tzset();

    std::string date;
    std::string clock;
    formatDateTime(date, 1362197405, &clock);  // 2013-03-02 04:10:05 UTC
    EXPECT_EQ("13/03/02", date);
    EXPECT_EQ("04:10:05", clock);
    // The clock text is optional; null asks for the date alone.
    formatDateTime(date, 946684800, nullptr);
    EXPECT_EQ("00/01/01", date);
    // The year within its century on either side of 2000-2099.
    formatDateTime(date, 0, nullptr);
    EXPECT_EQ("70/01/01", date);
    formatDateTime(date, 4102444800, nullptr);  // 2100-01-01
    EXPECT_EQ("00/01/01", date);

    // A variable that was not set has to be removed again, since an empty TZ is not the same as
    // none. The second tzset makes the restored zone take effect.
    if (saved != nullptr) {
        setenv("TZ", restore.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST(GameUtilsTest, PlaceholdersAreFilledInOrderAndLineBreaksMarked)
{
    struct Case {
        const char* text;
        std::vector<std::string> values;
        const char* expected;
    };
    // Values are put in by rising index, which explains the odd rows. For "{0}" with "{1}" and
    // "one", the first step leaves "{1}" and the second turns it into "one". A placeholder without
    // a value stays as written, and "{10}" is not mistaken for "{1}" followed by a zero.
    const Case cases[] = {
        {"{0} and {0}", {"x"}, "x and x"},
        {"a{n}b", {}, "a\nb"},
        {"{1}/{0}{n}{2}", {"a", "b"}, "b/a\n{2}"},
        {"{0}!", {"{0}"}, "{0}!"},       // an inserted copy of the same placeholder stays
        {"{0}", {"{1}", "one"}, "one"},  // a higher placeholder brought in is filled
        {"no placeholders", {"x"}, "no placeholders"},
        {"{10}{1}", {"a", "b"}, "{10}b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        formatPlaceholders(text, c.values);
        EXPECT_EQ(c.expected, text);
    }
}

TEST(GameUtilsTest, SplittingKeepsInnerEmptyPiecesButNoTrailingOne)
{
    // A separator closes the piece before it, and what follows the last one counts only if it is
    // not empty. So "," gives one empty piece and "a," just "a", while an empty text gives no
    // pieces.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"", {}},      {"a", {"a"}}, {"a,b,c", {"a", "b", "c"}}, {"a,,b", {"a", "", "b"}}, {",a", {"", "a"}},
        {"a,", {"a"}}, {",", {""}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(expected, splitString(text, ','));
    }
}

TEST(GameUtilsTest, CountdownsFormatHoursMinutesAndSeconds)
{
    // Hours are neither limited nor turned into days: 360000 seconds are 100 hours. A negative
    // time reads as zero.
    const std::pair<int, const char*> cases[] = {{-1, "00:00:00"},    {0, "00:00:00"},       {3599, "00:59:59"},
                                                 {36000, "10:00:00"}, {360000, "100:00:00"}, {3723, "01:02:03"}};
    for (const auto& [seconds, expected] : cases) {
        EXPECT_EQ(expected, formatCountdown(seconds)) << seconds;
    }

    // Running values are padded; a passed time fills every field with a bare "0".
    setTexts({{"@pop_timestring", "{0}d {1}:{2}:{3}"}, {"@friend_boss_7", "{0}h{1}m{2}s"}});
    // 90061 seconds are 86400 + 3600 + 60 + 1. The day form splits off the day and leaves 1 hour;
    // the boss form has no day field and shows 25 hours.
    const std::tuple<int, const char*, const char*> texts[] = {
        {90061, "1d 01:01:01", "25h01m01s"},
        {0, "0d 00:00:00", "00h00m00s"},
        {-3, "0d 0:0:0", "0h0m0s"},
    };
    for (const auto& [seconds, day, boss] : texts) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(day, formatDayCountdown(seconds));
        EXPECT_EQ(boss, formatBossCountdown(seconds));
    }

    // The layout comes wholly from the texts, so without them the result is empty.
    setTexts({});
    EXPECT_EQ("", formatDayCountdown(90061));
    EXPECT_EQ("", formatBossCountdown(90061));
}

TEST(GameUtilsTest, LargeNumbersSwitchToTenThousandsAbove100000)
{
    // The space belongs to the text; the function adds none. The division drops the remainder, so
    // 123456 becomes 12. 100000 itself is still written out, and so is a negative number of any of
    // the sizes tried here.
    setTexts({{"@myriad", " myriad"}});
    EXPECT_EQ("100000", formatLargeNumber(100000));
    EXPECT_EQ("10 myriad", formatLargeNumber(100001));
    EXPECT_EQ("12 myriad", formatLargeNumber(123456));
    EXPECT_EQ("-5000000", formatLargeNumber(-5000000));
}

TEST(GameUtilsTest, AwardTypesAreClassifiedByExactName)
{
    // Letter case and a trailing space both matter: "Card" and "gold " are unknown.
    const std::pair<const char*, AwardKind> cases[] = {
        {"copper", kAwardKindResource}, {"castle_exp", kAwardKindResource}, {"honor", kAwardKindResource},
        {"card", kAwardKindCard},       {"item", kAwardKindItem},           {"Card", kAwardKindUnknown},
        {"", kAwardKindUnknown},        {"gold ", kAwardKindUnknown},
    };
    for (const auto& [type, kind] : cases) {
        EXPECT_EQ(kind, classifyAwardType(type)) << type;
    }
}

// Empty pieces ("1..2", ".5") are skipped, wherever they stand.
TEST(GameUtilsTest, VersionsCompareNumericallyPieceByPiece)
{
    // Pieces are compared as numbers, so 10 beats 9, and only as far as both versions have them:
    // "1.2" equals "1.2.5". A piece that is no number counts as 0, which makes "1.a" equal to
    // "1.0", and ".." has no pieces left to compare.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"1.10", "1.9", 1}, {"1.9", "1.10", -1}, {"1.2", "1.2.0", 0}, {"1.2", "1.2.5", 0}, {"2", "", 0},
        {"", "", 0},        {"1.a", "1.0", 0},   {" 2.1", "2.0", 1},  {"-1", "0", -1},     {"1.0.3", "1.0.2", 1},
        {"1..2", "1.2", 0}, {"1..3", "1.2", 1},  {".5", "5", 0},      {"2.", "1", 1},      {"..", "1", 0},
    };
    for (const auto& [a, b, expected] : cases) {
        EXPECT_EQ(expected, compareVersions(a, b)) << a << " vs " << b;
    }
}

class GameUtilsFilesTest : public ::testing::Test {
protected:
    tide::test::FileSandbox sandbox;
};

TEST_F(GameUtilsFilesTest, DownloadedFilesTakePrecedenceOverTheApplicationsOwnCopy)
{
    std::string shipped = sandbox.write("bundle/download/data/card.xml", "shipped");
    sandbox.write("bundle/download/char/hero.png", "shipped");
    std::string downloadFolder = sandbox.dataPath() + "download/";
    // An entry may still carry the archive's ".zip"; it stands for the unpacked file. Nothing is
    // written to the download folder here, so the list alone decides where the path points.
    downloadedFiles = {"data/card.xml", "char/hero.png.zip"};

    EXPECT_EQ(downloadFolder + "data/card.xml", resolveResourcePath("card.xml", "data/"));
    EXPECT_EQ(downloadFolder + "char/hero.png", resolveResourcePath("hero.png", "char/"));
    std::string path;
    resolveResourcePath(path, "item.xml", "data/");
    EXPECT_EQ("download/data/item.xml", path);  // not shipped either: comes back unresolved

    // With the list empty the same name falls back to the shipped copy.
    downloadedFiles.clear();
    EXPECT_EQ(shipped, resolveResourcePath("card.xml", "data/"));
}

TEST_F(GameUtilsFilesTest, FullPathsSkipTheHotUpdate)
{
    std::string startup = sandbox.write("bundle/game_common/contents_pre_hot_upgrade.xml", "<texts/>");
    std::string sound = sandbox.write("bundle/res/sound/click.mp3", "mp3");
    // The file is listed as downloaded, yet the shipped path is expected, because these look-ups
    // ignore the list. getResFullPath also puts "res/" in front of the folder.
    downloadedFiles = {"game_common/contents_pre_hot_upgrade.xml"};

    EXPECT_EQ(startup, getFullPath("contents_pre_hot_upgrade.xml", "game_common/"));
    std::string path;
    getResFullPath(path, "click.mp3", "sound/");
    EXPECT_EQ(sound, path);
}

TEST_F(GameUtilsFilesTest, ADownloadedZipIsReplacedByItsEntry)
{
    std::string zip = sandbox.dataPath() + "download/data/card.xml.zip";
    sandbox.write(zip, "");
    // The entry is found by the archive's own name without ".zip", so "card.xml" is taken and
    // "other" plays no part.
    ASSERT_TRUE(tide::test::makeZip(zip, {{"card.xml", "<cards/>"}, {"other", "x"}}));

    EXPECT_TRUE(unpackDownloadedZip(zip));
    EXPECT_EQ("<cards/>", tide::test::FileSandbox::read(sandbox.dataPath() + "download/data/card.xml"));
    EXPECT_FALSE(tide::test::FileSandbox::exists(zip));

    // Upper-case extensions count too; the target keeps the path's own letter case.
    std::string upper = sandbox.dataPath() + "download/Map.PNG.ZIP";
    ASSERT_TRUE(tide::test::makeZip(upper, {{"Map.PNG", "png"}}));
    EXPECT_TRUE(unpackDownloadedZip(upper));
    EXPECT_EQ("png", tide::test::FileSandbox::read(sandbox.dataPath() + "download/Map.PNG"));
}

TEST_F(GameUtilsFilesTest, APathWithoutZipIsLeftAlone)
{
    std::string plain = sandbox.write("data/download/card.xml", "keep");
    // Nothing to unpack counts as success, so a caller can pass any downloaded path.
    EXPECT_TRUE(unpackDownloadedZip(plain));
    EXPECT_EQ("keep", tide::test::FileSandbox::read(plain));

    // A ".zip" in a folder name is not the archive's extension.
    std::string inFolder = sandbox.write("data/a.zip.d/card.xml", "keep");
    EXPECT_TRUE(unpackDownloadedZip(inFolder));
    EXPECT_TRUE(tide::test::FileSandbox::exists(inFolder));
    // Cutting the path at the first ".zip" would have aimed at "data/a", so no such file may
    // appear.
    EXPECT_FALSE(tide::test::FileSandbox::exists(sandbox.root() + "data/a"));
}

TEST_F(GameUtilsFilesTest, AnArchiveThatCannotBeUnpackedIsDeletedAndReported)
{
    struct Case {
        const char* what;
        std::string zip;
        std::vector<tide::test::ZipEntry> entries;
    };
    std::string folder = sandbox.dataPath() + "download/";
    // The target is the archive's path without ".zip", so "...zip" aims at ".." and ".zip" at an
    // empty name. An entry without content is a failure too.
    const Case cases[] = {
        {"missing entry", folder + "a.xml.zip", {{"b.xml", "b"}}},
        {"empty entry", folder + "e.xml.zip", {{"e.xml", ""}}},
        {"dot-dot name", folder + "...zip", {{"..", "escape"}}},
        {"no name", folder + ".zip", {{"", "x"}}},
        {"target is a folder", folder + "sub.zip", {{"sub", "x"}}},
        {"entry claiming four gigabytes", folder + "big.xml.zip", {{"big.xml", "<cards/>"}}},
    };
    // The inner folder keeps "sub" from being empty, so it cannot simply be replaced by a file.
    std::filesystem::create_directories(folder + "sub/inner");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(tide::test::makeZip(c.zip, c.entries));
        if (c.entries[0].name == "big.xml") {
            // The size field is overwritten after the archive is built: its few real bytes now
            // claim 4294967295.
            ASSERT_TRUE(tide::test::setDeclaredSize(c.zip, 0xFFFFFFFFu));
        }
        tide::test::LogCapture log;
        EXPECT_FALSE(unpackDownloadedZip(c.zip));
        // The archive goes even though unpacking failed, so a bad download does not stay behind.
        EXPECT_FALSE(tide::test::FileSandbox::exists(c.zip));
        EXPECT_TRUE(log.contains("unpackDownloadedZip")) << log.text();
    }
    // An archive that does not exist is a failure as well.
    EXPECT_FALSE(unpackDownloadedZip(folder + "never.zip"));
}

}  // namespace
