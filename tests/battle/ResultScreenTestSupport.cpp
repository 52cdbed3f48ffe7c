#include "tests/battle/ResultScreenTestSupport.h"

#include <filesystem>
#include <ostream>

#include "battle/BattleHudDoors.h"
#include "battle/BattleResultLayer.h"
#include "data/ChapterTables.h"
#include "data/GuideTables.h"
#include "data/ItemTables.h"
#include "data/TableStore.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDScheduler.h"
#include "engine/layouts/HGListGuideDoor.h"
#include "engine/layouts/TDLayerLoader.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenuItem.h"
#include "engine/render/TDTransitionScene.h"
#include "foundation/TextLookup.h"
#include "net/GameService.h"
#include "shell/kit/ChapterSession.h"
#include "shell/kit/RisingTextLayer.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneLoadSteps.h"
#include "state/scene/TransitionScene.h"
#include "tests/support/AnalyticsCalls.h"
#include "tests/support/CompiledLayouts.h"
#include "tests/support/SingletonResets.h"

TIDE_TEST_RESET(resultScreens)
{
    // SetUp installs the address of a fixture member, so the door must not keep it once that
    // fixture is gone.
    installDoor<GuideDoor>(nullptr);
    setNewbieGuideShownQuery(nullptr);
    tide::extension::TDNodeLoaderLibrary::purgeSharedTDNodeLoaderLibrary();
    BattleSceneLoadData::sharedBattleSceneLoadData()->reset();
    // The singleton stays and only its content is replaced, so pointers to the singleton remain
    // valid.
    PlayerLoadData::sharedPlayerLoadData()->record = PlayerRecord();
    clearItemTables();
    clearObjectTable(ChapterMissionTable);
    clearObjectTable(BuildingUnlockTable);
    MenuUnlockTable = JsonCore::Value();
    chapter_session::forgetPendingClear();
    currentSceneKind = -1;
    previousSceneKind = -1;
    setTextLookup(nullptr);
}

namespace tide::test {

// The layer comes back autoreleased: add it to a parent or retain it before the pool is drained.
RecordingChapterInterface* RecordingChapterInterface::create()
{
    auto* layer = new RecordingChapterInterface();
    layer->init();
    layer->autorelease();
    return layer;
}

// Lets a failed comparison print readable values, for example: kind 2 (5, "x").
std::ostream& operator<<(std::ostream& out, const SceneSwitch& target)
{
    return out << "kind " << target.kind << " (" << target.intArg << ", \"" << target.text << "\")";
}

void ResultScreenTest::SetUp()
{
    ScreenTest::SetUp();
    installDoor<GuideDoor>(&guides);
    // Each text reads as its own key, so tests do not depend on the wording.
    setTextLookup([](const std::string& key) { return key; });
}

void ResultScreenTest::TearDown()
{
    standIns.restore();
    ScreenTest::TearDown();
}

RecordingChapterInterface* ResultScreenTest::addChapterInterface()
{
    RecordingChapterInterface* chapter = RecordingChapterInterface::create();
    scene->addChild(chapter);
    return chapter;
}

JsonCore::Value& ResultScreenTest::record()
{
    return BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord;
}

JsonCore::Value& ResultScreenTest::result()
{
    return BattleSceneLoadData::sharedBattleSceneLoadData()->battleResult;
}

PlayerRecord& ResultScreenTest::player()
{
    return PlayerLoadData::sharedPlayerLoadData()->record;
}

// The layer is not handed the battle; it has to find it in the load data, so the record is stored
// before the screen opens.
BattleResultLayer* ResultScreenTest::openResult(const JsonCore::Value& battle)
{
    record() = battle;
    BattleResultLayer* layer = openScreen<BattleResultLayer>(scene, OpenOptions().at(2, 2));
    frame();
    return layer;
}

void ResultScreenTest::addStandInLayouts(const std::map<std::string, std::pair<std::string, int>>& layouts)
{
    sandbox.linkBuiltBundle(HARBOUR_BUNDLE_DIR);
    // The path is joined directly with "res/tdb/", so it has to end in a slash.
    const std::string copy = sandbox.bundlePath();
    for (const auto& [name, screen] : layouts) {
        // For the entry "08_yingxiong" with "HeroBGLayer" and 604, this gives a 960 by 640 root of
        // custom class HeroBGLayer with tag 604, written to res/tdb/08_yingxiong.tdbi.
        const std::string source = R"({"sequences": [{"name": "in", "duration": 0.1}], "root": {"class": "TDLayer",
            "customClass": ")" + screen.first +
                                   R"(", "properties": {"contentSize": [960, 640], "tag": )" +
                                   std::to_string(screen.second) + "}}}";
        sandbox.write(copy + "res/tdb/" + name + ".tdbi", compiledLayout(layoutSource(source)));
        standIns.standIn(screen.first, name);
    }
    // Moves the root for whatever loads next. A test that wants the built bundle back in mid-run
    // has to set it itself.
    useResourceRoot(sandbox.bundlePath());
}

void ResultScreenTest::advance(float seconds)
{
    // Only the scheduler is updated; the director draws no frame and so does not bring in a
    // waiting scene.
    director->getScheduler()->update(seconds);
}

void ResultScreenTest::freshScene()
{
    // No game time passes: a fade on its way is dropped before it can bring its scene in.
    scene = TDScene::create();
    director->replaceScene(scene);
    frame(0);
    drainPool();
}

std::optional<SceneSwitch> pendingSceneSwitch()
{
    TDArray* stack = TDDirector::sharedDirector()->getSceneStack();
    // An empty stack, a top scene that is no fade and a fade into some other kind of scene all end
    // as no switch.
    auto* fade =
        stack != nullptr && stack->count() > 0 ? dynamic_cast<TDTransitionScene*>(stack->lastObject()) : nullptr;
    auto* transition = fade != nullptr ? dynamic_cast<TransitionScene*>(fade->getInScene()) : nullptr;
    if (transition == nullptr) {
        return std::nullopt;
    }
    // The transition supplies the int and the text, but the kind is read from the global, which
    // must already hold the target's kind while the fade is pending.
    return SceneSwitch{currentSceneKind, transition->getTargetInt(), transition->getTargetString()};
}

std::vector<std::string> ResultScreenTest::analyticsCalls() const
{
    return analyticsCallsLogged();
}

JsonCore::Value itemRow(const char* name, const char* icon, int quality)
{
    JsonCore::Value row;
    row["name"] = name;
    row["desc"] = std::string(name) + "_desc";
    row["icon"] = icon;
    row["quality"] = quality;
    return row;
}

JsonCore::Value battleRecordOfType(int type, int result)
{
    JsonCore::Value battle;
    battle["type"] = type;
    // Indexing creates the nested objects, and the reference writes into battle itself. The
    // outcome ends up at base.result.result, one level below the object of the same name.
    JsonCore::Value& outcome = battle["base"]["result"];
    outcome["result"] = result;
    outcome["rank"] = 3;
    outcome["kill"] = 12;
    outcome["lost"] = 5;
    outcome["add_exp"] = 40;
    return battle;
}

}  // namespace tide::test
