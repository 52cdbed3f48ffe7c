#include "tests/battle/ResultScreenTestSupport.h"

#include <filesystem>
#include <ostream>

#include "battle/BattleHudDoors.h"
#include "battle/BattleResultLayer.h"
#include "data/ChapterTables.h"
#include "data/GuideTables.h"
#include "data/ItemTables.h"
#include "data/TableStore.h"
#include "engine/core/TDScheduler.h"
#include "engine/layouts/HGListGuideDoor.h"
#include "engine/layouts/TDLayerLoader.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/platform/TDFileUtils.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenuItem.h"
#include "engine/render/TDTransitionScene.h"
#include "net/GameService.h"
#include "shell/common/ScreenGlobals.h"
#include "shell/common/TextLookup.h"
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
    installDoor<GuideDoor>(nullptr);
    setNewbieGuideShownQuery(nullptr);
    tide::extension::TDNodeLoaderLibrary::purgeSharedTDNodeLoaderLibrary();
    BattleSceneLoadData::sharedBattleSceneLoadData()->reset();
    PlayerLoadData::sharedPlayerLoadData()->record = PlayerRecord();
    clearItemTables();
    clearObjectTable(ChapterMissionTable);
    clearObjectTable(BuildingUnlockTable);
    MenuUnlockTable = JsonCore::Value();
    screenGlobals().session.pendingClearMissionKey.clear();
    screenGlobals().mainCity.promotedBuildingKey.clear();
    screenGlobals().mainCity.heroStartTab = 0;
    screenGlobals().mainCity.smithyOpensOnCombineTab = 0;
    currentSceneKind = -1;
    previousSceneKind = -1;
    setTextLookup(nullptr);
}

namespace tide::test {

RecordingChapterInterface* RecordingChapterInterface::create()
{
    auto* layer = new RecordingChapterInterface();
    layer->init();
    layer->autorelease();
    return layer;
}

std::ostream& operator<<(std::ostream& out, const SceneSwitch& target)
{
    return out << "kind " << target.kind << " (" << target.intArg << ", \"" << target.text << "\")";
}

void ResultScreenTest::SetUp()
{
    ScreenTest::SetUp();
    installDoor<GuideDoor>(&guides);
    setTextLookup([this](const std::string& key) {
        auto found = texts.find(key);
        return found != texts.end() ? found->second : key;
    });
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

void ResultScreenTest::setTexts(const std::map<std::string, std::string>& newTexts)
{
    texts = newTexts;
}

BattleResultLayer* ResultScreenTest::openResult(const JsonCore::Value& battle)
{
    record() = battle;
    BattleResultLayer* layer = openScreen<BattleResultLayer>(scene, OpenOptions().at(2, 2));
    frame();
    return layer;
}

void ResultScreenTest::addStandInLayouts(const std::map<std::string, std::pair<std::string, int>>& layouts)
{
    namespace fs = std::filesystem;
    const fs::path built = HARBOUR_BUNDLE_DIR;
    const fs::path copy = sandbox.bundlePath();
    // Links to everything built, one level at a time down to res/tdb/, whose files are linked
    // one by one beside the new layouts.
    for (const fs::path& folder : {fs::path(), fs::path("res"), fs::path("res/tdb")}) {
        fs::create_directories(copy / folder);
        for (const fs::directory_entry& entry : fs::directory_iterator(built / folder)) {
            const fs::path relative = folder / entry.path().filename();
            const bool descended = relative == "res" || relative == "res/tdb";
            if (!descended && !fs::exists(copy / relative)) {
                fs::create_symlink(entry.path(), copy / relative);
            }
        }
    }
    for (const auto& [name, screen] : layouts) {
        const std::string source = R"({"sequences": [{"name": "in", "duration": 0.1}], "root": {"class": "TDLayer",
            "customClass": ")" + screen.first +
                                   R"(", "properties": {"contentSize": [960, 640], "tag": )" +
                                   std::to_string(screen.second) + "}}}";
        sandbox.write(copy.string() + "/res/tdb/" + name + ".tdbi", compiledLayout(layoutSource(source)));
        standIns.standIn(screen.first, name);
    }
    useResourceRoot(sandbox.bundlePath());
}

void press(TDNode* node)
{
    if (auto* item = dynamic_cast<TDMenuItem*>(node)) {
        item->activate();
    } else if (auto* control = dynamic_cast<extension::TDControl*>(node)) {
        control->sendActionsForControlEvents(extension::kTDControlEventTouchUpInside);
    } else {
        ADD_FAILURE() << "nothing to press";
    }
}

void ResultScreenTest::advance(float seconds)
{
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
    auto* fade =
        stack != nullptr && stack->count() > 0 ? dynamic_cast<TDTransitionScene*>(stack->lastObject()) : nullptr;
    auto* transition = fade != nullptr ? dynamic_cast<TransitionScene*>(fade->getInScene()) : nullptr;
    if (transition == nullptr) {
        return std::nullopt;
    }
    return SceneSwitch{currentSceneKind, transition->getTargetInt(), transition->getTargetString()};
}

std::string ResultScreenTest::tipText()
{
    RisingTextLayer* tips = RisingTextLayer::existingLayer();
    TDNode* container = tips != nullptr ? tips->getTipContainer() : nullptr;
    std::string text;
    if (container != nullptr && container->getChildren() != nullptr) {
        for (TDObject* child : *container->getChildren()) {
            if (auto* label = dynamic_cast<TDLabelTTF*>(child)) {
                text = label->getString();
            }
        }
    }
    return text;
}

std::vector<std::string> ResultScreenTest::analyticsCalls() const
{
    return analyticsCallsLogged();
}

TDNode* at(TDNode* root, std::initializer_list<int> tags)
{
    TDNode* node = root;
    for (int tag : tags) {
        node = node != nullptr ? node->getChildByTag(tag) : nullptr;
    }
    return node;
}

bool shown(TDNode* root, std::initializer_list<int> tags)
{
    TDNode* node = at(root, tags);
    return node != nullptr && node->isVisible();
}

std::string textAt(TDNode* root, std::initializer_list<int> tags)
{
    auto* label = dynamic_cast<TDLabelTTF*>(at(root, tags));
    return label != nullptr ? label->getString() : "(no label)";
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
    JsonCore::Value& outcome = battle["base"]["result"];
    outcome["result"] = result;
    outcome["rank"] = 3;
    outcome["kill"] = 12;
    outcome["lost"] = 5;
    outcome["add_exp"] = 40;
    return battle;
}

}  // namespace tide::test
