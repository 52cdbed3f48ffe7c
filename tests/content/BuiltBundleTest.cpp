// The resource root the build made (<build>/bundle/): every file the content names is there and
// reads, every registered screen opens from it without a missing file, and the design tables and
// start-up texts load from it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/TableStages.h"
#include "data/TableXml.h"
#include "data/TextMap.h"
#include "engine/platform/TDFileUtils.h"
#include "engine/platform/audio/TASoundDecoding.h"
#include "engine/render/TDBMFontConfiguration.h"
#include "engine/render/TDSpriteFrameCache.h"
#include "engine/render/TDTextureCache.h"
#include "shell/GameSound.h"
#include "shell/GameUtils.h"
#include "shell/ScreenRegistry.h"
#include "shell/TextLookup.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FileSandbox.h"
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
    for (const auto& [path, picture] : wishes.pictures) {
        EXPECT_NE(nullptr, tide::TDTextureCache::sharedTextureCache()->addImage(path.c_str())) << path;
    }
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
    ASSERT_FALSE(ScreenRegistry::shared().names().empty());
    for (const std::string& name : ScreenRegistry::shared().names()) {
        SCOPED_TRACE(name);
        tide::test::LogCapture log;
        tide::TDNode* screen = ScreenRegistry::shared().find(name)->open(scene);
        ASSERT_NE(nullptr, screen);
        frames(60);
        screen->removeFromParentAndCleanup(true);
        frame();
        drainPool();
        EXPECT_EQ(Names{}, missingFileLines(log.text()));
    }
    for (const std::string& played : audio.played) {
        EXPECT_TRUE(FileSandbox::exists(tide::TDFileUtils::sharedFileUtils()->fullPathForFilename(played))) << played;
    }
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
                   [&](const TableElement* row) { found |= textOf(row, "key") == keys[i]; });
        EXPECT_TRUE(found) << keys[i];
    }
    for (const char* file : {"xing_c.xml", "xing_e.xml", "ming_c.xml", "ming_e.xml"}) {
        TableDocument names(file);
        int count = 0;
        forEachRow(names.firstElement(), "item", [&](const TableElement*) { ++count; });
        EXPECT_GE(count, 2) << file;
    }
    EXPECT_EQ("", readLog.text());
}

}  // namespace
