/*
 * Keeps one pointer that decides who answers the battle's requests to the chapter. chapterScreens
 * reads it on each call and falls back to a built-in door, so callers never get null, but one that
 * keeps the returned pointer misses a later registration.
 */
#include "battle/BattleResultDoors.h"

#include "engine/platform/TDLog.h"

namespace {

ChapterScreensDoor* s_registered = nullptr;

}  // namespace

tide::TDNode* ChapterScreensDoor::chapterInterfaceLayer()
{
    tide::logMessage("battle: no chapter screen is installed to hold a pop-up");
    return nullptr;
}

void ChapterScreensDoor::showBattleOutcome()
{
    tide::logMessage("battle: no chapter screen is installed to show the battle's outcome");
}

void ChapterScreensDoor::requestSeaMonster()
{
    tide::logMessage("battle: no chapter screen is installed to ask for the sea monster");
}

ChapterScreensDoor* chapterScreens()
{
    // Never destroyed: a screen may ask while the program ends.
    static ChapterScreensDoor* builtIn = new ChapterScreensDoor();
    return s_registered != nullptr ? s_registered : builtIn;
}

void setChapterScreens(ChapterScreensDoor* door)
{
    s_registered = door;
}
