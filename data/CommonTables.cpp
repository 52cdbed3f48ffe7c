/*
 * Calls the stage 0 loaders one after another, and pairs them with a purge that empties only the
 * object tables. Menu unlock levels survive the purge, so a later load overwrites them key by key.
 */
#include "data/CommonTables.h"

#include "data/ConfigTable.h"
#include "data/GuideTables.h"
#include "data/StarPowerTables.h"
#include "data/TableStore.h"
#include "data/TextMap.h"

void loadCommonTables()
{
    loadContentsTextMap();
    loadStarPowerTable();
    loadGuideTable();
    loadBuildingUnlockTable();
    loadMenuUnlockTable();
    loadPartakeTable();
    loadSharesTable();
    loadConfigTable();
    loadDroplinksTable();
    loadBuildingCastleLvupTable();
}

void clearCommonTables()
{
    clearObjectTable(StarPowerTable);
    clearObjectTable(GuideTable);
    clearObjectTable(BuildingUnlockTable);
    clearObjectTable(PartakeTable);
    clearObjectTable(ConfigTable);
    clearObjectTable(DroplinksTable);
}
