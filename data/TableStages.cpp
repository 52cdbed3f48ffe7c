/*
 * Lists the functions that fill and empty the game tables. The stage tick, loadNextGameTableStage,
 * picks one loader per call by index, while clearAllGameTables runs the whole list of clears in a
 * single call. The header has to be included here: its extern declarations give these const
 * objects external linkage, which a const at namespace scope lacks by default.
 */
#include "data/TableStages.h"

#include "data/AchievementTables.h"
#include "data/ArenaTables.h"
#include "data/BattleDisplayTables.h"
#include "data/BuildingTables.h"
#include "data/CardTables.h"
#include "data/ChapterTables.h"
#include "data/CommonTables.h"
#include "data/DockTables.h"
#include "data/EncounterTables.h"
#include "data/EndlessTables.h"
#include "data/FriendTables.h"
#include "data/HelpTables.h"
#include "data/ItemTables.h"
#include "data/JobTables.h"
#include "data/MatchTables.h"
#include "data/MessageTable.h"
#include "data/OperationsTables.h"
#include "data/ShopTables.h"
#include "data/SummonTables.h"
#include "data/TroopTables.h"
#include "data/VipTables.h"

// The position is the stage number, so moving an entry changes when its tables load. With the
// count at 23, a 24th entry does not compile, and a missing one leaves a null at index 22, which
// the stage tick passes over. A new stage needs both its entry and a larger count.
const GameTableStageLoader kGameTableStageLoaders[kGameTableStageCount] = {
    loadCommonTables,         // 0: text map, guide, unlocks, configuration and other common tables
    loadBuildingTables,       // 1
    loadJobTable,             // 2
    loadSummonTables,         // 3
    loadDockTables,           // 4
    loadResearchSkillsTable,  // 5
    loadFormationTable,       // 6
    loadCardTables,           // 7
    loadTroopTables,          // 8
    loadAchievementTables,    // 9
    loadFriendTables,         // 10
    loadVipTables,            // 11
    loadBattleDisplayTables,  // 12
    loadHelpTables,           // 13
    loadItemTables,           // 14
    loadShopTables,           // 15
    loadChapterTables,        // 16
    loadMessageTable,         // 17
    loadArenaTables,          // 18
    loadOperationsTables,     // 19
    loadEndlessTables,        // 20
    loadMatchTables,          // 21
    loadEncounterTables,      // 22
};

// Each group's clear empties only the tables the purge empties; the text map, the value
// tables, the mana-award groups, the troop rows and the castle level-up table stay.
const GameTableClear kGameTableClears[] = {
    clearCommonTables,      clearBuildingObjectTables, clearBuildingRowMaps,  clearJobTables,
    clearSummonTables,      clearDockTables,           clearCardTables,       clearTroopTables,
    clearAchievementTables, clearFriendTables,         clearVipTables,        clearBattleDisplayTables,
    clearHelpTables,        clearItemTables,           clearShopTables,       clearChapterTables,
    clearMessageTable,      clearArenaTables,          clearOperationsTables, clearEndlessTables,
    clearMatchTables,       clearEncounterTables,
};
// Computed here because the header declares the array without a bound, so sizeof cannot be applied
// to it elsewhere. The list above gives 22, and an added clear is counted automatically.
const int kGameTableClearCount = sizeof(kGameTableClears) / sizeof(kGameTableClears[0]);
