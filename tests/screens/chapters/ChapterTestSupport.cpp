#include "tests/screens/chapters/ChapterTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "data/ChapterTables.h"
#include "data/GuideTables.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/Door.h"
#include "foundation/ScreenGlobals.h"
#include "screens/chapters/MissionBoxLayer.h"
#include "shell/kit/ChapterSession.h"
#include "shell/kit/LinkDataManager.h"
#include "state/scene/SceneKind.h"
#include "tests/shell/OverlayReading.h"
#include "tests/support/FixtureData.h"
#include "tests/support/OpenScreens.h"
#include "tests/support/SingletonResets.h"

namespace {

// The clear stamp and the box sounds play on OpenAL's silent device; the environment must name
// it before OpenAL's first call.
const bool g_silentAudio [[maybe_unused]] = (setenv("ALSOFT_DRIVERS", "null", 0), true);

}  // namespace

// Puts back state that lives outside the fixtures. currentSceneKind, for one, is a global that
// tests assign, so a value left behind would otherwise still be there in the next test.
TIDE_TEST_RESET(chapterScreens)
{
    chapter_session::reset();
    resetScreenGlobals(ScreenGlobalsGroup::MainCity);
    currentSceneKind = -1;
    LinkDataManager::sharedLinkDataManager()->clear();
    tide::extension::TDNodeLoaderLibrary::purgeSharedTDNodeLoaderLibrary();
}

namespace chapters_test {

void ChapterScreenTest::SetUp()
{
    ScreenTest::SetUp();
    tide::test::loadDemoData();
    for (const char* screen : {"HeroBGLayer", "LineupLayer", "CardsDevelopBGLayer", "PlayerGoodsBGLayer", "ShoppeLayer",
                               "CustomsPassLayer"}) {
        standIns.standIn(screen);
    }
}

void ChapterScreenTest::TearDown()
{
    standIns.restore();
    tide::test::clearDemoData();
    ScreenTest::TearDown();
}

void ChapterScreenTest::installChapter(const std::string& key, const std::vector<Mission>& missions, bool perfect,
                                       const std::string& moreSectionsJson, int level)
{
    auto row = std::make_unique<ChapterRow>();
    row->key = key;
    row->name = "@" + key;
    row->map = "map_1.png";
    row->require_chapter = "0";
    row->next_chapter = "0";
    ChapterTable.insert(key, std::move(row));

    JsonCore::Value rows{JsonCore::Object()};
    JsonCore::Value held{JsonCore::Object()};
    for (const Mission& m : missions) {
        JsonCore::Value& r = rows[m.key];
        r["key"] = m.key;
        r["index"] = std::to_string(m.index);
        r["icon_type"] = m.iconType;
        r["x"] = m.x;
        r["y"] = m.y;
        r["require_mission"] = m.requires;
        r["limit"] = std::to_string(m.limit);
        // A negative status keeps the mission in the chapter's table but out of the player's
        // record. Status 0 still makes a record, so Mission{"m1"} with its defaults is a mission
        // already reached.
        if (m.status >= 0) {
            JsonCore::Value& h = held[m.key];
            h["key"] = m.key;
            h["chapter_key"] = key;
            h["status"] = m.status;
            h["star"] = m.star;
            h["attack_times"] = m.attackTimes;
            h["max_attack_times"] = m.limit;
            h["is_first_attack"] = 1;
        }
    }
    // Replaces the chapter's missions as a whole: installing the same key again keeps none of the
    // earlier rows.
    ChapterMissionTable[key] = rows;

    JsonCore::Value chapters{JsonCore::Object()};
    chapters[key]["key"] = key;
    chapters[key]["status"] = 0;
    chapters[key]["perfect"] = perfect ? 1 : 0;
    tide::test::PlayerRecordBuilder builder = tide::test::PlayerRecordBuilder::demoPlayer(true);
    builder.level(level).section("chapters", chapters).section("missions", held);
    const JsonCore::Value more = json(moreSectionsJson);
    for (auto it = more.getObject().getBegin(); it != more.getObject().getEnd(); ++it) {
        builder.section(it->first, it->second);
    }
    builder.install();
    chapterKey = key;
}

JsonCore::Value ChapterScreenTest::json(const std::string& text)
{
    JsonCore::Value value;
    value.loadFromString(text);
    // EXPECT rather than ASSERT, because the function returns a value; after bad text the failure
    // is recorded and the null value still goes back to the caller.
    EXPECT_FALSE(value.isNull()) << "not JSON: " << text;
    return value;
}

std::string ChapterScreenTest::tip()
{
    return overlay_test::tipText();
}

std::string ChapterScreenTest::shownBoxPopup()
{
    const std::vector<MissionBoxLayer*> open = tide::test::screensUnder<MissionBoxLayer>();
    // Any count but one becomes text, so a comparison fails with the count instead of indexing an
    // empty list.
    if (open.size() != 1) {
        return std::to_string(open.size()) + " box pop-ups open";
    }
    const MissionBoxLayer::Args& args = open[0]->args();
    return "mode " + std::to_string(args.mode) + ", box " + std::to_string(args.boxIndex) + ", status " +
           std::to_string(args.status) + ", chapter " + args.chapterKey + ", mission " + args.missionKey;
}

void ChapterServerTest::TearDown()
{
    server.stop();
    ChapterScreenTest::TearDown();
}

void ChapterServerTest::startServer(const std::vector<std::pair<std::string, std::string>>& replies)
{
    for (const auto& [request, json] : replies) {
        standin.reply(sandbox, request, json);
    }
    // ASSERT leaves only this function, so the calling test carries on after a failed start.
    ASSERT_TRUE(standin.start(sandbox, {})) << standin.server.error();
}

void ChapterServerTest::settleRequests()
{
    ASSERT_TRUE(standin.settle([this] { frame(); })) << "the stand-in did not answer";
}

int ChapterServerTest::calls(const std::string& name) const
{
    // Counts over the whole log, so a test that repeats a request takes the difference of two
    // readings.
    return static_cast<int>(standin.paramsOf(name).size());
}

}  // namespace chapters_test
