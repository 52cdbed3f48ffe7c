// The design tables, the text files and the router file. The first byte picks a file; the
// rest replaces it as a downloaded copy over the stored fixture data set (or, for the
// files that are only ever read from the application, in place of the shipped one), and
// the loader that reads it runs: its stage of the tables, the start-up text map or the
// router look-up. The tables are emptied again after each input.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/TableStages.h"
#include "data/TableStore.h"
#include "data/TextMap.h"
#include "engine/core/TDPoolManager.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "net/RouterAddress.h"
#include "foundation/DownloadedFiles.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr int kStartupTexts = -1;
constexpr int kRouter = -2;

struct TableFile {
    const char* name;  // under "data/", or under "game_common/" for the two negative loaders
    int loader;        // the table stage that reads the file, or kStartupTexts or kRouter
};

const TableFile kFiles[] = {
    {"contents.xml", 0},
    {"starpower.xml", 0},
    {"guide.xml", 0},
    {"building_unlock.xml", 0},
    {"menu_unlock.xml", 0},
    {"partake.xml", 0},
    {"shares.xml", 0},
    {"config.xml", 0},
    {"droplinks.xml", 0},
    {"building_castle_lvup.xml", 0},
    {"building_castle.xml", 1},
    {"building_dock.xml", 1},
    {"building_lab.xml", 1},
    {"building_market.xml", 1},
    {"building_smithy.xml", 1},
    {"building_tavern.xml", 1},
    {"building_tower.xml", 1},
    {"building_levelup.xml", 1},
    {"building_position.xml", 1},
    {"jobs.xml", 2},
    {"summon.xml", 3},
    {"deck_normal.xml", 3},
    {"mana_award.xml", 3},
    {"magicsummon.xml", 3},
    {"dock_plunder.xml", 4},
    {"dock_raid.xml", 4},
    {"dock_raid_target_new.xml", 4},
    {"Researchskills.xml", 5},
    {"formation.xml", 6},
    {"card.xml", 7},
    {"card_levelup.xml", 7},
    {"transmitexp.xml", 7},
    {"skill.xml", 7},
    {"loves.xml", 7},
    {"troop.xml", 8},
    {"troop_lvup.xml", 8},
    {"troop_list.xml", 8},
    {"achievement.xml", 9},
    {"story_achievement.xml", 9},
    {"daily_task.xml", 9},
    {"friend.xml", 10},
    {"friend_boss.xml", 10},
    {"ally.xml", 10},
    {"vip.xml", 11},
    {"vip_fun.xml", 11},
    {"unit.xml", 12},
    {"effect.xml", 12},
    {"fight_speed.xml", 12},
    {"help.xml", 13},
    {"helplist.xml", 13},
    {"item_resources.xml", 14},
    {"item_equip.xml", 14},
    {"item_material.xml", 14},
    {"item_part.xml", 14},
    {"item_scroll.xml", 14},
    {"item_pack.xml", 14},
    {"equip_combine.xml", 14},
    {"item_unlock.xml", 14},
    {"item_unlock_card.xml", 14},
    {"shop_1.xml", 15},
    {"shop_2.xml", 15},
    {"shop_3.xml", 15},
    {"chapter.xml", 16},
    {"scriptdialog.xml", 16},
    {"chapter_info/mission_1.xml", 16},
    {"chapter_info/task_1.xml", 16},
    {"message.xml", 17},
    {"arena_config.xml", 18},
    {"arena.xml", 18},
    {"arena_award.xml", 18},
    {"operations.xml", 19},
    {"days_reward.xml", 19},
    {"fightexp.xml", 19},
    {"fightcoppers.xml", 19},
    {"endless_mission.xml", 20},
    {"endless_config.xml", 20},
    {"endless_award.xml", 20},
    {"match.xml", 21},
    {"match_award.xml", 21},
    {"match_shop.xml", 21},
    {"encounter_boxs.xml", 22},
    {"encounter_shops.xml", 22},
    {"encounter_superior.xml", 22},
    {"contents_pre_hot_upgrade.xml", kStartupTexts},
    {"router.xml", kRouter},
};

// The stored fixture data set as the application's own data folder, an empty writable
// folder, and an application "game_common/" of our own.
void placeFolders()
{
    namespace fs = std::filesystem;
    const std::string bundle = tide::fuzz::scratchFolder() + "bundle/";
    fs::create_directories(bundle + "download");
    fs::create_directories(bundle + "game_common");
    fs::create_directory_symlink(fs::path(HARBOUR_FIXTURES_DIR) / "data", bundle + "download/data");
    tide::setPlatformBundlePath(bundle);
    tide::setPlatformDataPath(tide::fuzz::scratchFolder() + "data/");
}

void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    static const bool placed = (placeFolders(), true);
    (void)placed;
    if (size == 0) {
        return 0;
    }
    const TableFile& file = kFiles[data[0] % (sizeof(kFiles) / sizeof(kFiles[0]))];
    tide::TDPoolManager::sharedPoolManager()->push();
    if (file.loader >= 0) {
        const std::string path = tide::platformDocumentsPath() + "download/data/" + file.name;
        writeFile(path, data + 1, size - 1);
        downloadedFiles = {std::string("data/") + file.name};
        if (GameTableStageLoader load = kGameTableStageLoaders[file.loader]) {
            load();
        }
        std::remove(path.c_str());
    } else {
        const std::string path = tide::platformBundlePath() + "game_common/" + file.name;
        writeFile(path, data + 1, size - 1);
        if (file.loader == kStartupTexts) {
            loadStartupTextMap();
        } else {
            readRouterBase();
        }
        std::remove(path.c_str());
    }
    tide::TDPoolManager::sharedPoolManager()->pop();

    downloadedFiles.clear();
    for (int i = 0; i < kGameTableClearCount; ++i) {
        kGameTableClears[i]();
    }
    textMap.clear();
    return 0;
}
