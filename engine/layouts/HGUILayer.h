#pragma once

#include "engine/core/TDLayer.h"
#include "engine/layouts/HGListDrag.h"

namespace tide {
class TDSprite;
}

// A layer that can clip what it draws to its own rectangle and listens for touches with a
// targeted handler that never swallows, at a priority the screen chooses. The base of the
// game's lists.
class HGUILayer : public tide::TDLayer {
public:
    // Handler priority -1.
    bool init() override;

    void setClipEnabled(bool enabled) { m_bClipEnabled = enabled; }
    bool isClipEnabled() const { return m_bClipEnabled; }
    // The rectangle (0, 0, content size) in world space.
    virtual tide::TDRect getViewRect();
    virtual int getHandlerPriority();
    // Used at the next registration: set it before the layer enters the scene.
    virtual void setHandlerPriority(int priority);

    void registerWithTouchDispatcher() override;
    // Clipped to the view rectangle while clipping is on (inside any clip already in force).
    void visit() override;

protected:
    // A new empty node added as the child that holds a list's items, placed by its corner.
    tide::TDNode* addItemContainer();
    // The lists' repeating background: the old one (in the slot, retained) leaves the layer
    // without cleanup; the new one is retained, added at z -100, placed by its corner, unturned
    // and unscaled, its texture repeating. False when the sprite is already the one held.
    bool replaceTiledBackground(tide::TDSprite*& slot, tide::TDSprite* sprite);
    // Shows the container's items that overlap the view rectangle along the axis and hides
    // the others (a visibility is set only when it changes).
    void hideItemsOutside(tide::TDNode* container, HGListDrag::Axis axis);

    int m_nHandlerPriority = 0;
    bool m_bClipEnabled = false;
};
