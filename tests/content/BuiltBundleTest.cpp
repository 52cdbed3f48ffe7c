// The resource root the build made (<build>/bundle/): every file the content names is there and
// reads, every registered screen opens from it without a missing file, and the design tables and
// start-up texts load from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/TableStages.h"
#include "data/TableXml.h"
#include "data/TextMap.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDLayer.h"
#include "engine/platform/TDImage.h"
#include "engine/platform/audio/TASoundDecoding.h"
#include "engine/render/TDBMFontConfiguration.h"
#include "engine/render/TDSpriteFrameCache.h"
#include "engine/render/TDTextureCache.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "shell/kit/AlertDialog.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/startup/AppDelegate.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/FixtureData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"
#include "tools/content/ContentScan.h"

TIDE_TEST_RESET(builtBundleTables)
{
    for (int i = 0; i < kGameTableClearCount; ++i) {
        kGameTableClears[i]();
    }
    textMap.clear();
}

namespace {

using Names = std::vector<std::string>;
using tide::test::FileSandbox;
using tide::test::missingFileLines;

class BuiltBundleTest : public tide::test::ScreenTest {
protected:
    static std::string inBundle(const std::string& name) { return std::string(HARBOUR_BUNDLE_DIR) + name; }
};

TEST_F(BuiltBundleTest, EveryFileTheContentNamesIsThereAndReads)
{
    const art::ContentWishes wishes = art::scanContent(HARBOUR_CONTENT_DIR);
    ASSERT_EQ(Names{}, wishes.problems);
    EXPECT_EQ(Names{}, wishes.notes);
    ASSERT_FALSE(wishes.pictures.empty());
    ASSERT_FALSE(wishes.sounds.empty());

    tide::test::LogCapture log;
    // Under the game's own cap on picture sides, which must leave room over every picture.
    tide::TDImage::setMaxPictureSide(AppDelegate::kMaxPictureSide);
    for (const auto& [path, picture] : wishes.pictures) {
        EXPECT_NE(nullptr, tide::TDTextureCache::sharedTextureCache()->addImage(path.c_str())) << path;
    }
    tide::TDImage::setMaxPictureSide(0);
    for (const auto& [path, sheet] : wishes.sheets) {
        tide::TDSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(path.c_str());
        for (const auto& [frame, size] : sheet.frames) {
            EXPECT_NE(nullptr, tide::TDSpriteFrameCache::sharedSpriteFrameCache()->getSpriteFrame(frame.c_str()))
                << frame << " of " << path;
        }
    }
    for (const auto& [path, font] : wishes.fonts) {
        EXPECT_NE(nullptr, tide::loadFntConfiguration(path.c_str())) << path;
    }
    for (const auto& [path, sound] : wishes.sounds) {
        int size = 0;
        int format = 0;
        int rate = 0;
        void* samples = TALoadAudioData(inBundle(path), &size, &format, &rate);
        EXPECT_NE(nullptr, samples) << path;
        EXPECT_GT(size, 0) << path;
        free(samples);
    }
    EXPECT_EQ(Names{}, missingFileLines(log.text()));
}

// The words of a file's stem a player must never read on it: "card_small_1001" and
// "42 rank up title" alike, in any case and spacing. Single words ("speed") may be the text an
// icon shows.
bool showsFileName(const std::string& written, const std::string& path)
{
    auto letters = [](const std::string& text) {
        std::string kept;
        for (char c : text) {
            if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
                kept += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
        return kept;
    };
    std::string stem = path.substr(path.find_last_of('/') + 1);
    stem = stem.substr(0, stem.find_last_of('.'));
    if (stem.find_first_of("_-") == std::string::npos) {
        return false;
    }
    // Its words without a leading number ("42_rank_up_title" gives "rank_up_title").
    const size_t first = stem.find_first_not_of("0123456789_-");
    const std::string text = letters(written);
    return text.find(letters(stem)) != std::string::npos ||
           (first != std::string::npos && text.find(letters(stem.substr(first))) != std::string::npos);
}

// Every picture of the demo as a player reads it: none writes its file's name, a portrait the
// tables name is lettered from whom it shows, and a title, a bar and a locked slot are drawn as
// such (unless something of the screen covers them). Each offender is listed with its use.
TEST_F(BuiltBundleTest, NoPictureShowsItsFileNameAndEachIsDrawnForWhatItIs)
{
    const art::ContentWishes wishes = art::scanContent(HARBOUR_CONTENT_DIR);
    ASSERT_EQ(Names{}, wishes.problems);
    const char* const kUseNames[] = {"plain",  "button", "panel", "icon",  "portrait", "background",
                                     "banner", "bar",    "lock",  "frame", "currency"};
    Names offenders;
    auto check = [&](const std::string& path, const art::PictureWish& wish) {
        const art::PictureLook& look = wish.look;
        const std::string use = kUseNames[static_cast<int>(look.use)];
        const std::string written = art::writtenText(look);
        if (showsFileName(written, path)) {
            offenders.push_back(path + " (" + use + ") writes \"" + written + "\"");
        }
        if (look.use == art::PictureUse::kPortrait && look.owner.empty() && wish.namedBy.find(".xml") != std::string::npos) {
            offenders.push_back(path + " (" + use + ", named by " + wish.namedBy + ") shows nobody");
        }
        const art::PictureUse byName = art::useForName(path);
        const bool saysWhatItIs = byName == art::PictureUse::kBanner || byName == art::PictureUse::kBar ||
                                  byName == art::PictureUse::kLock || byName == art::PictureUse::kPortrait;
        if (saysWhatItIs && look.uncovered && look.use != byName) {
            offenders.push_back(path + " is a " + kUseNames[static_cast<int>(byName)] + " drawn as a " + use);
        }
    };
    for (const auto& [path, wish] : wishes.pictures) {
        check(path, wish);
    }
    for (const auto& [path, sheet] : wishes.sheets) {
        for (const auto& [frame, wish] : sheet.frames) {
            check(frame + " of " + path, wish);
        }
    }
    EXPECT_EQ(Names{}, offenders);
}

// A currency looks the same wherever the player meets it: the top bar, the shop's purse, costs,
// and the drops and results (the resource table's pictures) all show its emblem.
TEST_F(BuiltBundleTest, EachCurrencyShowsItsOneEmblemEverywhere)
{
    const art::ContentWishes wishes = art::scanContent(HARBOUR_CONTENT_DIR);
    ASSERT_EQ(Names{}, wishes.problems);
    const std::pair<const char*, const char*> shown[] = {
        {"res/tdb/tdbResources/02_mainCityInterface/02_res_copper_icon.png", "copper"},
        {"res/tdb/tdbResources/99_tongyong/99_copper_x30.png", "copper"},
        {"download/item/res_copper.png", "copper"},
        {"game_common/copper_x30.png", "copper"},
        {"game_common/copper_x50.png", "copper"},
        {"res/tdb/tdbResources/99_tongyong/99_rum_x30.png", "rum"},
        {"download/item/res_rum.png", "rum"},
        {"res/tdb/tdbResources/02_mainCityInterface/02_res_cash_icon.png", "cash"},
        {"res/tdb/tdbResources/resources/zuanshi.png", "cash"},
        {"download/item/res_cash.png", "cash"},
        {"res/tdb/tdbResources/02_mainCityInterface/02_res_compass_icon.png", "compass"},
        {"res/tdb/tdbResources/39_tianti/39_rongyu_x30.png", "honor"},
        {"download/item/res_honor.png", "honor"},
        {"res/tdb/tdbResources/resources/resource_manax30.png", "mana"},
    };
    for (const auto& [path, currency] : shown) {
        SCOPED_TRACE(path);
        const auto wish = wishes.pictures.find(path);
        ASSERT_NE(wishes.pictures.end(), wish);
        EXPECT_EQ(art::PictureUse::kCurrency, wish->second.look.use);
        EXPECT_EQ(currency, wish->second.look.owner);
    }
}

TEST_F(BuiltBundleTest, TheSoundSetsOfTheCityAndTheBattleAreThere)
{
    const int kMainCity = 4;
    const int kBattle = 6;
    for (int kind : {kMainCity, kBattle}) {
        ASSERT_FALSE(sceneSoundEffects(kind).empty());
        for (const std::string& name : sceneSoundEffects(kind)) {
            std::string path;
            getResFullPath(path, name, "sound/");
            EXPECT_TRUE(FileSandbox::exists(path)) << path;
        }
    }
}

TEST_F(BuiltBundleTest, EveryRegisteredScreenOpensWithAllItsFilesAndTimelineSounds)
{
    ASSERT_FALSE(ScreenCatalogue::shared().names().empty());
    // The fixtures add only what their screens show over the demo's tables, texts and player.
    tide::test::loadDemoData();
    for (const std::string& name : ScreenCatalogue::shared().names()) {
        SCOPED_TRACE(name);
        tide::test::LogCapture log;
        tide::TDNode* screen = ScreenCatalogue::shared().find(name)->openFixture(scene);
        ASSERT_NE(nullptr, screen);
        // A second of its timelines, drawn at its end: files are asked for as nodes are made and
        // played, and drawing every frame would be most of the test's time.
        seconds(1.0f);
        screen->removeFromParentAndCleanup(true);
        frame();
        drainPool();
        EXPECT_EQ(Names{}, missingFileLines(log.text()));
    }
    for (const std::string& played : audio.played) {
        EXPECT_TRUE(FileSandbox::exists(tide::TDFileUtils::sharedFileUtils()->fullPathForFilename(played))) << played;
    }
}

// The message box as a player meets it: its picture is the box its node gives it, light under
// the dark message, over the dimmed screen; a message in any script shows.
TEST_F(BuiltBundleTest, TheMessageBoxIsItsBoxOverTheDimmedScreen)
{
    tide::TDLayerColor* screen = tide::TDLayerColor::create(tide::tdColor4B{200, 200, 200, 255});
    scene->addChild(screen);
    std::string message = "Harbour \xD0\x93\xD0\xB0\xD0\xB2\xD0\xB0\xD0\xBD\xD1\x8C \xE6\xB8\xAF\xE5\x8F\xA3";
    tide::test::LogCapture log;
    ASSERT_NE(nullptr, AlertDialog::show(message, nullptr));
    frames(60);
    EXPECT_EQ(Names{}, missingFileLines(log.text()));

    using Pixel = tide::test::HeadlessGL::Pixel;
    auto brightness = [](const Pixel& p) { return art::brightness({p.r, p.g, p.b}); };
    // The box: 520 x 320 points about the middle of the screen.
    for (const auto& [x, y] : {std::pair{300, 190}, std::pair{230, 320}, std::pair{730, 320}, std::pair{480, 440}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const Pixel inside = tide::test::HeadlessGL::readPixel(x, y);
        EXPECT_GT(brightness(inside), 150.0f);
        EXPECT_LT(std::max({inside.r, inside.g, inside.b}) - std::min({inside.r, inside.g, inside.b}), 96);
    }
    // Past its edges, the screen dimmed by the backdrop.
    for (const auto& [x, y] : {std::pair{200, 320}, std::pair{760, 320}, std::pair{480, 140}, std::pair{40, 600}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const Pixel outside = tide::test::HeadlessGL::readPixel(x, y);
        EXPECT_LT(brightness(outside), 150.0f);
        EXPECT_GT(brightness(outside), 60.0f);
    }
    // The message's line, Latin, Cyrillic and Chinese, in dark ink across its middle.
    int inked = 0;
    for (int x = 300; x < 660; ++x) {
        for (int y = 340; y < 362; ++y) {
            inked += brightness(tide::test::HeadlessGL::readPixel(x, y)) < 110.0f ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 200);
}

TEST_F(BuiltBundleTest, TheDesignTablesAndTheLoginTextsLoadFromIt)
{
    tide::test::LogCapture log;
    loadStartupTextMap();
    for (GameTableStageLoader load : kGameTableStageLoaders) {
        if (load != nullptr) {
            load();
        }
    }
    EXPECT_EQ("", log.text());
    for (const char* key : {"@pop_login_state_1", "@pop_login_state_3", "@input_email", "@input_password",
                            "@pop_login_1", "@pop_login_10", "@pop_login_30", "@connect_error_9"}) {
        EXPECT_NE("", lookUpText(key)) << key;
    }

    // What role creation reads: two card keys of the card table and name lists of two or more.
    tide::test::LogCapture readLog;
    TableDocument choices("choose_card.xml");
    const std::vector<std::string> keys = splitString(textOf(choices.root("choose_card"), "key"), ',');
    ASSERT_GE(keys.size(), 2u);
    TableDocument cards("card.xml");
    for (size_t i = 0; i < 2; ++i) {
        bool found = false;
        forEachRow(cards.firstElement(), "card",
                   [&](tinyxml2::XMLElement* row) { found |= textOf(row, "key") == keys[i]; });
        EXPECT_TRUE(found) << keys[i];
    }
    for (const char* file : {"xing_c.xml", "xing_e.xml", "ming_c.xml", "ming_e.xml"}) {
        TableDocument names(file);
        int count = 0;
        forEachRow(names.firstElement(), "item", [&](tinyxml2::XMLElement*) { ++count; });
        EXPECT_GE(count, 2) << file;
    }
    EXPECT_EQ("", readLog.text());
}

}  // namespace
