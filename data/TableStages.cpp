#include "data/TableStages.h"

const GameTableStageLoader kGameTableStageLoaders[kGameTableStageCount] = {};

const GameTableClear kGameTableClears[] = {nullptr};
const int kGameTableClearCount = 0;
