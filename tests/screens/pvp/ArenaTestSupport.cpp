#include "tests/screens/pvp/ArenaTestSupport.h"

#include <cstdlib>

#include "data/ArenaTables.h"
#include "engine/core/TDArray.h"
#include "net/GameService.h"
#include "net/ReleaseService.h"
#include "net/TDHttpClient.h"
#include "foundation/Door.h"
#include "foundation/ScreenGlobals.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneLoadSteps.h"
#include "screens/pvp/HighLadderLoadStep.h"
#include "tests/shell/OverlayReading.h"
#include "tests/support/FixtureData.h"
#include "tests/support/SingletonResets.h"

namespace {

// The claim's sound plays on OpenAL's silent device; the environment must name it before
// OpenAL's first call.
const bool g_arenaSilentAudio [[maybe_unused]] = (setenv("ALSOFT_DRIVERS", "null", 0), true);

}  // namespace

// Puts back the state that outlives a single test: both load steps, the arena's and the ladder's
// state, the battle's load data, the main city's globals and the scene kind, where -1 stands for
// no scene.
TIDE_TEST_RESET(arenaScreens)
{
    ArenaLoadStep::shared()->reset();
    HighLadderLoadStep::shared()->reset();
    arenaState() = ArenaState();
    ladderState() = LadderState();
    BattleSceneLoadData::sharedBattleSceneLoadData()->reset();
    resetScreenGlobals(ScreenGlobalsGroup::MainCity);
    currentSceneKind = -1;
}

namespace arena_test {

void ArenaScreenTest::SetUp()
{
    ScreenTest::SetUp();
    tide::test::loadDemoData();
    // The door gets a pointer to the fixture's own guide, which is why TearDown has to take it out
    // before the fixture goes.
    installDoor<GuideDoor>(&guide);
    standIns.standIn("LineupLayer");
}

// Undoes SetUp's work first and leaves the base class for last, since that was set up first.
void ArenaScreenTest::TearDown()
{
    installDoor<GuideDoor>(nullptr);
    standIns.restore();
    tide::test::clearDemoData();
    ScreenTest::TearDown();
}

JsonCore::Value ArenaScreenTest::json(const std::string& text)
{
    JsonCore::Value value;
    value.loadFromString(text);
    // Text that does not parse is reported with its content. A literal JSON null fails in the same
    // way, so it cannot be passed through here.
    EXPECT_FALSE(value.isNull()) << "not JSON: " << text;
    return value;
}

PlayerRecord& ArenaScreenTest::record()
{
    return PlayerLoadData::sharedPlayerLoadData()->record;
}

// Starts from the demo player, replaces his arena section as a whole and sets the base values one
// by one. Base fields that are not named keep their demo values.
void ArenaScreenTest::installPlayer(const std::string& arenaJson, const std::string& baseJson)
{
    tide::test::PlayerRecordBuilder builder = tide::test::PlayerRecordBuilder::demoPlayer(true);
    builder.section("arena", json(arenaJson));
    // The parsed value has its own name so that the object read from it below stays alive through
    // the loop.
    const JsonCore::Value baseValues = json(baseJson);
    const JsonCore::Object& base = baseValues.getObject();
    for (auto it = base.getBegin(); it != base.getEnd(); ++it) {
        builder.base(it->first, it->second);
    }
    builder.install();
}

// Only these two entries are replaced; anything else in the config table stays.
void ArenaScreenTest::installArenaConfig(const std::string& configJson, const std::string& roomsJson)
{
    ArenaConfigTable["config"] = json(configJson);
    ArenaConfigTable["arenas"] = json(roomsJson);
}

void ArenaScreenTest::keepOpponents(const std::string& listJson)
{
    keptArena().opponents = json(listJson).getArray();
}

ArenaState& ArenaScreenTest::keptArena()
{
    return arenaState();
}

std::string ArenaScreenTest::tip()
{
    return overlay_test::tipText();
}

Names ArenaScreenTest::dialogs()
{
    return overlay_test::dialogTexts();
}

// The server session stops before the screen and its data are taken down.
void ArenaServerTest::TearDown()
{
    session.stop();
    ArenaScreenTest::TearDown();
}

void ArenaServerTest::startServer()
{
    // The resource root is switched before the session starts, and the hello reply is the only one
    // ready at first; a test adds its own through reply.
    useResourceRoot(HARBOUR_BUNDLE_DIR);
    ASSERT_TRUE(session.start(sandbox, {{"game.hello", "{'code': 0, 'data': {}}"}})) << session.server.error();
}

void ArenaServerTest::reply(const std::string& request, const std::string& text)
{
    session.reply(sandbox, request, text);
}

void ArenaServerTest::settle()
{
    // Keeps running frames until the session has settled, so the reply has been handled when this
    // returns. A failed ASSERT here leaves only this function, and the test itself goes on.
    ASSERT_TRUE(session.settle([this] { frame(0); })) << "the stand-in did not answer";
}

Names ArenaServerTest::calls(const std::string& request) const
{
    return session.paramsOf(request);
}

namespace detail {

// Searches depth first, testing a node before its children and these in their order, so the first
// match is the outermost on its branch. Null comes back when nothing matches or no scene is
// running.
tide::TDNode* findFirst(tide::TDNode* root, const std::function<bool(tide::TDNode*)>& match)
{
    tide::TDNode* from = root != nullptr ? root : tide::TDDirector::sharedDirector()->getRunningScene();
    if (from == nullptr) {
        return nullptr;
    }
    if (match(from)) {
        return from;
    }
    if (tide::TDArray* children = from->getChildren()) {
        for (tide::TDObject* child : *children) {
            if (tide::TDNode* found = findFirst(static_cast<tide::TDNode*>(child), match)) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace detail

}  // namespace arena_test
