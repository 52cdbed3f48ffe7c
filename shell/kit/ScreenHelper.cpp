/*
 * Ties a helper node to its screen through the child link and a weak reference, which together
 * decide whether the screen can still be reached.
 */
#include "shell/kit/ScreenHelper.h"

#include "base/TDLog.h"

void ScreenHelper::logNoScreen(const char* what)
{
    tide::logMessage("%s: no screen to join; nothing is attached", what);
}

void ScreenHelper::joinScreen(tide::TDNode* screen)
{
    m_screen = tide::TDWeakRef(screen);
    setVisible(false);
    screen->addChild(this);
}

tide::TDNode* ScreenHelper::screen()
{
    auto* screen = static_cast<tide::TDNode*>(m_screen.get());
    // A screen can outlive its link to the helper, so being alive is not enough: the parent must
    // still match.
    return screen != nullptr && getParent() == screen ? screen : nullptr;
}

void ScreenHelper::callScreen(const std::function<void()>& callback)
{
    if (!callback) {
        return;
    }
    // A copy: the helper holding the callback may go while it runs.
    std::function<void()> call = callback;
    retain();
    call();
    release();
}
