#pragma once

#include "net/GameServiceHooks.h"

// The game's own end, asked for by the required update's button and the request road's "exit
// game" dialog: the director ends and the run loop stops, so the program leaves main with
// exit status 0. Everything else it is asked is the built-in answer: the scene flow's and the
// shell's screens, installed later at start-up, stand in front of it and hand only the end
// down to it.
class ProgramExit : public BuiltInServiceScreens {
public:
    void exitGame() override;

    // Whether the game has asked to end since the program started.
    static bool wasAsked();
};

// Installs the program's end under the request road's screens: the program's main calls it
// once, before the application starts. (A test that starts the application in-process keeps
// the built-in end, which only logs.)
void installProgramExit();
