#include "shell/startup/ProgramExit.h"

#include <typeinfo>

#include "base/TDLog.h"
#include "engine/core/TDDirector.h"
#include "engine/platform/linux/TDRunLoop.h"

namespace {

bool g_asked = false;

}  // namespace

void ProgramExit::exitGame()
{
    tide::logMessage("game: the player ends the game");
    g_asked = true;
    if (tide::TDDirector* director = tide::TDDirector::peekSharedDirector()) {
        director->end();
    }
    // No further frame is drawn: main tears down what is left and returns 0.
    tide::requestMainLoopStop();
}

bool ProgramExit::wasAsked()
{
    return g_asked;
}

void installProgramExit()
{
    static ProgramExit exit;
    GameServiceScreens* current = gameServiceScreens();
    if (typeid(*current) != typeid(BuiltInServiceScreens)) {
        // The game's screens would lose what they hand down.
        tide::logMessage("game: the end of the program is installed after the game's screens; not installed");
        return;
    }
    setGameServiceScreens(&exit);
}
