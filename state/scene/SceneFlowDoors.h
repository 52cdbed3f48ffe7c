#pragma once

#include <string>

#include "engine/core/TDObject.h"
#include "foundation/Door.h"

namespace tide {
class TDNode;
}  // namespace tide

// The door (foundation/Door.h) through which the scene flow reaches the game shell's overlays:
// the heartbeat, the dialog and the loading screen. The scenes of the kinds come from the scene
// registry (state/scene/SceneRegistry.h), the guide through its own door
// (foundation/GuideDoor.h), and the remembered state of screens is reset in
// foundation/ScreenGlobals.h. The built-in answers log and do nothing.

// A loading screen with a progress bar and a tip line (the big loading screen).
class ProgressScreen {
public:
    virtual ~ProgressScreen() = default;
    // ratio in 0..1 (not clamped).
    virtual void setProgress(float ratio) = 0;
    virtual void setTipText(const std::string& text) = 0;
};

// What the scene flow asks of the game shell's overlays.
class GameScreensDoor {
public:
    virtual ~GameScreensDoor() = default;
    // The loading screen the transition shows (autoreleased, not yet added; a ProgressScreen
    // when it shows progress), read with owner; null shows the transition's own sea.
    virtual tide::TDNode* loadLoadingScreen(tide::TDObject* owner);
    // Starts the heartbeat once (a later call only polls again).
    virtual void startHeartbeat(float interval, float delay);
    // The two-button dialog (Ok and Cancel) with text; each button calls its handler on
    // target, then the dialog goes. False when it cannot be shown.
    virtual bool showChoiceDialog(const std::string& text, tide::TDObject* target, tide::SEL_CallFuncO onOk,
                                  tide::SEL_CallFuncO onCancel);
};
