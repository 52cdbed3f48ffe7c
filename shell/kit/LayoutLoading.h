#pragma once

#include "engine/core/TDGeometry.h"

namespace tide {
class TDNode;
class TDObject;
}  // namespace tide

namespace tide::extension {
class TDBAnimationManager;
class TDNodeLoaderLibrary;
}  // namespace tide::extension

// Where every layout is read from: "res/tdb/" under the resource root.
constexpr char kLayoutFolder[] = "res/tdb/";

// The frame a layout's relative positions and sizes refer to: 480 x 320 on a high-resolution
// phone (the iPhone platform with a content scale above 1), 960 x 640 everywhere else.
tide::TDSize layoutDesignFrame(int targetPlatform, float contentScaleFactor);
// The same for the running application and director.
tide::TDSize layoutDesignFrame();

// Reads the layout "res/tdb/<name>.tdbi" with the loaders of the library, binding what it aims
// at its owner into owner. Its buttons have the kit's disabled look where the layout gives
// them none (shell/kit/DisabledLook.h). The root, autoreleased, or null when the layout cannot
// be read (the reader has logged why). When animationManager is given it receives the layout's
// timeline player, also for a null root. On the machine "iPod3,1" every load first drops
// the whole texture cache.
tide::TDNode* loadTdbiNode(const char* name, tide::TDObject* owner, tide::extension::TDNodeLoaderLibrary* library,
                           tide::extension::TDBAnimationManager** animationManager);

// Places a loaded screen so that its design frame is centred in the window, honouring its
// anchor point unless it ignores the anchor point for its position.
void centerNodeOnScreen(tide::TDNode* node);
