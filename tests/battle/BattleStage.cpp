#include "tests/battle/BattleStage.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "battle/BattleHudDoors.h"
#include "battle/BattleScene.h"
#include "battle/HeroUnit.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDScheduler.h"
#include "tests/battle/BattleTestSupport.h"
#include "tests/platform/ImageFixtures.h"
#include "tests/render/HierarchiesTestSupport.h"

namespace tide::test {

namespace {

const char* const kTroops[] = {"troop_sword", "troop_spear", "troop_bow", "troop_cannon", "troop_kraken"};
const char* const kEffects[] = {"fx_none",  "fx_slash", "fx_thrust", "fx_arrow",        "fx_shell",
                                "fx_tentacle", "fx_blast", "fx_screen", "fx_bolt",       "fx_spark",
                                "fx_transition", "fx_transition_2", "fx_start"};
const char* const kBackgrounds[] = {"fgb_001.jpg", "fgb_008.jpg", "fgb_012.jpg", "fgb_012_top.png"};

// Every animation a battle asks of a figure, at 10 frames a second: an attack outlasts the
// 0.5 s run to its target, as the game's troops do.
HierarchiesDescription battleFigure()
{
    HierarchiesDescription figure;
    figure.frameRate = 10;
    figure.items = {{"body", 0, 0, -1}};
    figure.symbols = {{"part", 0}};
    const std::pair<const char*, unsigned> animations[] = {{"idle", 10}, {"atk", 8}, {"hit", 4}, {"die", 5},
                                                           {"run", 5},   {"run2", 5}, {"run3", 5}};
    unsigned first = 0;
    for (const auto& [name, frames] : animations) {
        figure.animations.push_back({name, first, first + frames - 1, std::string(name) == "idle"});
        first += frames;
    }
    figure.layers = {{"body", {{0, static_cast<int>(first), false, {hierarchiesElement(0, -8, 0)}}}}};
    return figure;
}

std::string solidPng(int width, int height, uint8_t red, uint8_t green, uint8_t blue)
{
    PngSpec picture;
    picture.width = width;
    picture.height = height;
    picture.colorType = PNG_COLOR_TYPE_RGBA;
    for (int i = 0; i < width * height; ++i) {
        picture.samples.insert(picture.samples.end(), {red, green, blue, 255});
    }
    return makePNG(picture);
}

}  // namespace

void writeBattleFigures(const FileSandbox& sandbox)
{
    const HierarchiesDescription figure = battleFigure();
    for (const char* troop : kTroops) {
        writeTroopFigure(sandbox, troop, figure);
    }
    for (const char* effect : kEffects) {
        writeTroopFigure(sandbox, effect, figure);
    }
    // The HUD's own effects are read from the bundle's animation folder.
    for (const char* effect : {"fx_transition", "fx_transition_2", "fx_start"}) {
        const std::string folder = sandbox.bundlePath() + "res/anim/";
        const std::string name = effect;
        sandbox.write(folder + name + ".sprites", hierarchiesSheetXml(name + ".png", 16, 16, {{"body", 0, 0, 16, 16}}));
        sandbox.write(folder + name + ".hanims", hierarchiesAnimationXml(figure));
        sandbox.write(folder + name + ".png", solidPng(16, 16, 255, 255, 255));
    }
}

std::string digestOf(const std::string& text)
{
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

void BattleStageTest::SetUp()
{
    ScreenTest::SetUp();
    const std::string bundle = sandbox.bundlePath();
    std::filesystem::create_directories(bundle + "res");
    std::filesystem::create_directory_symlink(std::string(HARBOUR_BUNDLE_DIR) + "res/tdb", bundle + "res/tdb");
    useStoredBattleTables(sandbox);
    useResourceRoot(bundle);
    loadBattleTables();
    writeBattleFigures(sandbox);
    sandbox.write(bundle + "game_common/touying .png", solidPng(8, 4, 40, 40, 40));
    for (const char* background : kBackgrounds) {
        // The field is green and the sea above it blue, so a drawn battle is never blank.
        sandbox.write(bundle + "game_common/" + background, solidPng(960, 640, 40, 120, 60));
    }
    setHudBattleRecordSource(&record);
}

void BattleStageTest::TearDown()
{
    setHudBattleRecordSource(nullptr);
    director->getScheduler()->setTimeScale(1.0f);
    ScreenTest::TearDown();
}

BattleScene* BattleStageTest::stage(const JsonCore::Value& battle)
{
    record = battle;
    BattleScene* battleScene = BattleScene::create();
    if (battleScene != nullptr) {
        director->replaceScene(battleScene);
        scene = battleScene;
        tick();
    }
    return battleScene;
}

BattleCore* BattleStageTest::core() const
{
    auto* battleScene = dynamic_cast<BattleScene*>(director->getRunningScene());
    return battleScene != nullptr ? battleScene->getBattleCore() : nullptr;
}

void BattleStageTest::tick()
{
    frame(kTick);
    drainPool();
}

int BattleStageTest::ticksUntilState(int state, int limit)
{
    for (int ticks = 0; ticks <= limit; ++ticks) {
        if (core() != nullptr && core()->getBattleState() == state) {
            return ticks;
        }
        tick();
    }
    return -1;
}

int BattleStageTest::ticksUntilStep(int stepIndex, int limit)
{
    for (int ticks = 0; ticks <= limit; ++ticks) {
        BattleCore* battle = core();
        if (battle != nullptr && ((battle->getStepIndex() >= stepIndex && !battle->isStepFinished()) ||
                                  battle->getBattleState() == kBattleStateResult)) {
            return ticks;
        }
        tick();
    }
    return -1;
}

int BattleStageTest::ticksUntilPlaying(int limit)
{
    for (int ticks = 0; ticks <= limit; ++ticks) {
        BattleCore* battle = core();
        if (battle == nullptr) {
            return -1;
        }
        if (battle->getBattleState() >= kBattleStatePlaying) {
            return ticks;
        }
        tick();
    }
    return -1;
}

std::string BattleStageTest::finalState() const
{
    std::string text;
    BattleCore* battle = core();
    if (battle == nullptr) {
        return "no battle";
    }
    std::map<std::string, std::string> units;
    for (int side = 0; side < kBattleSideCount; ++side) {
        for (const BattleWarrior& warrior : battle->getBattle().sides[side].warriors) {
            if (SamuriUnit* unit = battle->unitById(warrior.unitId)) {
                units[warrior.unitId] = std::to_string(unit->getHp()) + "/" + std::to_string(unit->getMaxHp());
            }
        }
    }
    for (const auto& [id, hp] : units) {
        text += id + "=" + hp + " ";
    }
    text += "turns=" + std::to_string(battle->getTurnsLeft()) + " state=" + std::to_string(battle->getBattleState());
    return text;
}

}  // namespace tide::test
