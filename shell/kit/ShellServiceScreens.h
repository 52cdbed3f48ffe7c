#pragma once

#include "net/GameServiceHooks.h"

// The request road's screens filled with the real ones: the network-wait indicator, the
// alert dialog for errors and the guide's flag. The scene switches stay with the screens
// installed before (the scene flow's), to which they are handed on.
class ShellServiceScreens : public GameServiceScreens {
public:
    // Scene switches go to next (borrowed; the built-in screens when null).
    explicit ShellServiceScreens(GameServiceScreens* next = nullptr) : m_next(next) {}

    void showLoading() override;
    void hideLoading() override;
    bool isGuideShown() override;
    // An alert dialog in Close mode whose button calls (target->*handler)(dialog).
    tide::TDObject* showErrorDialog(const std::string& text, tide::TDObject* target,
                                    tide::SEL_CallFuncO handler) override;
    void switchToReloadScene() override;
    void exitGame() override;

private:
    GameServiceScreens* m_next;
};

// Installs the shell's screens on the request road, passing scene switches on to the screens
// installed until now. Once per process, at start-up; a second call changes nothing.
void installShellServiceScreens();
