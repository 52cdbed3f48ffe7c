/*
 * Finds the level that opens a function by scanning VipTable from position 0 and stopping at the
 * first match.
 */
#include "data/VipFunctionLevel.h"

#include "data/VipTables.h"

int getVipLevelForFunction(const std::string& functionKey)
{
    const JsonCore::Array& levels = VipTable;
    for (unsigned level = 0; level < levels.getSize(); ++level) {
        auto functions = levels[level].getObject().find("fun_key");
        // A level without the list still counts as a position: with lists {a}, none, {a, c}, "c"
        // gives 2.
        if (functions == levels[level].getObject().getEnd()) {
            continue;
        }
        for (auto it = functions->second.getArray().getBegin(); it != functions->second.getArray().getEnd(); ++it) {
            if (it->getString() == functionKey) {
                return static_cast<int>(level);
            }
        }
    }
    return 0;
}
