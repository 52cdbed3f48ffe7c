/*
 * Connects the request code's screen hooks to the kit's overlays: loading and error calls go to
 * the wait indicator and the dialog, while reload and exit pass to the screens held in m_next.
 */
#include "shell/kit/ShellServiceScreens.h"

#include "engine/layouts/HGListGuideDoor.h"
#include "shell/kit/AlertDialog.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/SmallLoadingLayer.h"

void ShellServiceScreens::showLoading()
{
    SmallLoadingLayer::show();
}

void ShellServiceScreens::hideLoading()
{
    SmallLoadingLayer::hide();
}

bool ShellServiceScreens::isGuideShown()
{
    return isNewbieGuideShown();
}

tide::TDObject* ShellServiceScreens::showErrorDialog(const std::string& text, tide::TDObject* target,
                                                     tide::SEL_CallFuncO handler)
{
    return showDialog(text, target, handler);
}

void ShellServiceScreens::switchToReloadScene()
{
    if (m_next != nullptr) {
        m_next->switchToReloadScene();
    }
}

void ShellServiceScreens::exitGame()
{
    if (m_next != nullptr) {
        m_next->exitGame();
    }
}

void installShellServiceScreens()
{
    GameServiceScreens* current = gameServiceScreens();
    // Without this return a second call would delete the installed object and then keep it as the
    // new one's m_next, a dangling pointer.
    if (dynamic_cast<ShellServiceScreens*>(current) != nullptr) {
        return;
    }
    static ShellServiceScreens* screens = nullptr;
    delete screens;
    screens = new ShellServiceScreens(current);
    setGameServiceScreens(screens);
}
