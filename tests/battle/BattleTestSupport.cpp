/*
 * Puts in place the data and figures that battle tests run on, and steps game time without
 * drawing. A test either loads the shipped tables or points its sandbox at the stored ones, which
 * has to come before a load that should read them. The figure built here is plain data until it is
 * written into the sandbox as three files that share a name.
 */
#include "tests/battle/BattleTestSupport.h"

#include <png.h>

#include <filesystem>

#include "data/BattleDisplayTables.h"
#include "data/CardTables.h"
#include "data/ConfigTable.h"
#include "data/TableStore.h"
#include "data/TroopTables.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScheduler.h"
#include "tests/platform/ImageFixtures.h"
#include "tests/support/SingletonResets.h"

TIDE_TEST_RESET(battleTables)
{
    clearObjectTable(ConfigTable);
    clearCardTables();
    TroopTable.clear();
    clearTroopTables();
    clearBattleDisplayTables();
}

namespace tide::test {

void stepUndrawn(TDDirector* director, float dt)
{
    if (director == nullptr || director->isPaused()) {
        return;
    }
    // Rounds to whole microseconds: a dt of 1/60 s gives 16666.67 + 0.5, cut to 16667, so the
    // scheduler gets 0.016667.
    const long micros = static_cast<long>(dt * 1000000.0f + 0.5f);
    director->getScheduler()->update(static_cast<float>(micros) / 1000000.0f);
}

std::string storedBattlesPath()
{
    return fixturesPath() + "/battles";
}

void loadBattleTables()
{
    loadConfigTable();
    loadCardTables();
    loadTroopTables();
    loadBattleDisplayTables();
}

void useStoredBattleTables(const FileSandbox& sandbox)
{
    std::filesystem::create_directories(sandbox.bundlePath() + "download");
    // The link's parent folder has to exist first, and its target is made absolute because a
    // relative one would be looked up from the link's own folder.
    std::filesystem::create_directory_symlink(std::filesystem::absolute(storedBattlesPath() + "/data"),
                                              sandbox.bundlePath() + "download/data");
}

HierarchiesDescription troopFigure(const std::string& leaveOut)
{
    HierarchiesDescription figure;
    figure.frameRate = 10;
    figure.items = {{"body", 0, 0, -1}};
    figure.symbols = {{"soldier", 0}};
    const std::vector<extension::TDHierarchiesSpriteAnimation::Animation> animations = {
        {"idle", 0, 9, true}, {"atk", 10, 19, false}, {"hit", 20, 24, false}, {"die", 25, 34, false}};
    for (const auto& animation : animations) {
        if (animation.name != leaveOut) {
            figure.animations.push_back(animation);
        }
    }
    // One key of 35 frames covers frames 0 to 34, the last of "die", whichever animation was left
    // out.
    figure.layers = {{"body", {{0, 35, false, {hierarchiesElement(0, -8, 0)}}}}};
    return figure;
}

void writeTroopFigure(const FileSandbox& sandbox, const std::string& name, const HierarchiesDescription& figure)
{
    const std::string folder = sandbox.bundlePath() + "download/troop_anim/";
    sandbox.write(folder + name + ".sprites", hierarchiesSheetXml(name + ".png", 16, 16, {{"body", 0, 0, 16, 16}}));
    sandbox.write(folder + name + ".hanims", hierarchiesAnimationXml(figure));
    PngSpec picture;
    picture.width = 16;
    picture.height = 16;
    picture.colorType = PNG_COLOR_TYPE_RGBA;
    picture.samples.assign(16 * 16 * 4, 255);
    sandbox.write(folder + name + ".png", makePNG(picture));
}

}  // namespace tide::test
