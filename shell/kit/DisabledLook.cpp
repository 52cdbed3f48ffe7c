/*
 * Gives control buttons that define nothing for their disabled state a shared grey look. The
 * public walk visits a node tree depth first and hands each button to a helper, which looks for a
 * disabled entry in the button's own dispatch tables and writes only when there is none. That
 * check must come before the writes, or the layout's own choice would be replaced.
 */
#include "shell/kit/DisabledLook.h"

#include "engine/core/TDArray.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDNode.h"
#include "engine/layouts/TDControl.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/layouts/TDScale9Sprite.h"

namespace {

using tide::extension::TDControlButton;
using tide::extension::TDScale9Sprite;

bool holdsDisabledEntry(tide::TDDictionary* table)
{
    return table != nullptr && table->objectForKey(tide::extension::kTDControlStateDisabled) != nullptr;
}

GLubyte tinted(GLubyte channel, GLubyte tint)
{
    // The product is an int, so it does not wrap at 255, and the division rounds down: channel 200
    // under tint 110 gives 22000 / 255 = 86.
    return static_cast<GLubyte>(channel * tint / 255);
}

void giveDisabledLook(TDControlButton* button)
{
    // One entry of any kind is enough: a button with only a disabled title colour gets no tinted
    // background.
    if (hasOwnDisabledLook(button)) {
        return;
    }
    const int disabled = tide::extension::kTDControlStateDisabled;
    // The normal background's picture, tinted, so the button keeps its shape and size.
    TDScale9Sprite* normal = button->getBackgroundSpriteForState(tide::extension::kTDControlStateNormal);
    // Without a normal background, or when no twin is made, only the title turns grey.
    if (TDScale9Sprite* grey = normal != nullptr ? normal->makeTwin() : nullptr) {
        const tide::tdColor3B colour = normal->getColor();
        grey->setColor(tide::tdc3(tinted(colour.r, kDisabledTint.r), tinted(colour.g, kDisabledTint.g),
                                  tinted(colour.b, kDisabledTint.b)));
        grey->setOpacityModifyRGB(normal->isOpacityModifyRGB());
        grey->setOpacity(normal->getOpacity());
        button->setBackgroundSpriteForState(grey, disabled);
    }
    button->setTitleColorForState(kDisabledTitleColour, disabled);
}

}  // namespace

bool hasOwnDisabledLook(TDControlButton* button)
{
    return button != nullptr && (holdsDisabledEntry(button->getBackgroundSpriteDispatchTable()) ||
                                 holdsDisabledEntry(button->getTitleColorDispatchTable()) ||
                                 holdsDisabledEntry(button->getTitleDispatchTable()) ||
                                 holdsDisabledEntry(button->getTitleLabelDispatchTable()));
}

void giveDisabledLooks(tide::TDNode* root)
{
    if (root == nullptr) {
        return;
    }
    if (auto* button = dynamic_cast<TDControlButton*>(root)) {
        giveDisabledLook(button);
    }
    if (tide::TDArray* children = root->getChildren()) {
        for (tide::TDObject* child : *children) {
            // Buttons are descended into as well, so one nested in another is reached.
            giveDisabledLooks(static_cast<tide::TDNode*>(child));
        }
    }
}
