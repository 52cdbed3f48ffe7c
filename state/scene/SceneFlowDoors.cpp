/*
 * Fallback answers for the overlays: each logs what is missing, and a null or false tells the
 * caller to manage without it, as the transition scene does by drawing a gradient for a loading
 * screen.
 */
#include "state/scene/SceneFlowDoors.h"

#include "base/TDLog.h"
#include "engine/core/TDNode.h"

tide::TDNode* GameScreensDoor::loadLoadingScreen(tide::TDObject* /*owner*/)
{
    tide::logMessage("scene flow: no loading screen is installed");
    return nullptr;
}

void GameScreensDoor::startHeartbeat(float /*interval*/, float /*delay*/)
{
    tide::logMessage("scene flow: no heartbeat is installed");
}

bool GameScreensDoor::showChoiceDialog(const std::string& text, tide::TDObject* /*target*/,
                                       tide::SEL_CallFuncO /*onOk*/, tide::SEL_CallFuncO /*onCancel*/)
{
    tide::logMessage("scene flow: no dialog is installed for: %s", text.c_str());
    return false;
}
