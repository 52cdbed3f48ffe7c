#pragma once

#include "engine/core/TDTypes.h"

namespace tide {
class TDNode;
}  // namespace tide

namespace tide::extension {
class TDControlButton;
}  // namespace tide::extension

// The one look a disabled button has on every screen: where its layout gives the disabled
// state nothing of its own (no background, title, title colour or title node), the kit gives
// it the normal background tinted grey and a grey title. A layout's own disabled look stays
// as the layout gives it. Every layout the kit reads passes here, so a button greys out
// whichever screen or cell holds it. Main thread.

// The tint of a disabled button's background.
constexpr tide::tdColor3B kDisabledTint = {110, 110, 110};
// The colour of a disabled button's title.
constexpr tide::tdColor3B kDisabledTitleColour = {150, 150, 150};

// Gives the disabled look to every control button under root (root included) whose layout
// gives its disabled state none.
void giveDisabledLooks(tide::TDNode* root);

// Whether the button's disabled state has a look of its own.
bool hasOwnDisabledLook(tide::extension::TDControlButton* button);
