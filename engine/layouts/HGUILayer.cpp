/*
 * Gives lists their common layer: touch registration at a chosen priority, a view rectangle in
 * world space, and helpers for the item container and the background. getViewRect is the shared
 * measure, since visit clips to it and hideItemsOutside compares the items with it. HGVList calls
 * hideItemsOutside from its draw, and only while clipping is on.
 */
#include "engine/layouts/HGUILayer.h"

#include "engine/core/TDAffineTransform.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDTouchDispatcher.h"
#include "engine/layouts/TDBRetain.h"
#include "engine/layouts/TDScissorClip.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDTexture2D.h"

using tide::TDDirector;
using tide::TDRect;
using tide::TDSize;
using tide::TDSprite;
using tide::TDTouchDispatcher;

bool HGUILayer::init()
{
    if (!tide::TDLayer::init()) {
        return false;
    }
    m_nHandlerPriority = -1;
    return true;
}

TDRect HGUILayer::getViewRect()
{
    const TDSize& size = getContentSize();
    // For a rotated layer this is the upright box around it, so clipping and touch tests cover a
    // little more than the layer itself.
    return rectApplyAffineTransform(TDRect(0, 0, size.width, size.height), nodeToWorldTransform());
}

int HGUILayer::getHandlerPriority()
{
    return m_nHandlerPriority;
}

void HGUILayer::setHandlerPriority(int priority)
{
    m_nHandlerPriority = priority;
}

tide::TDNode* HGUILayer::addItemContainer()
{
    tide::TDNode* container = tide::TDNode::create();
    container->setAnchorPoint(tide::TDPoint(0, 0));
    addChild(container);
    return container;
}

void HGUILayer::registerWithTouchDispatcher()
{
    if (TDTouchDispatcher* dispatcher = TDDirector::sharedDirector()->getTouchDispatcher()) {
        dispatcher->addTargetedDelegate(this, m_nHandlerPriority, false);
    }
}

void HGUILayer::visit()
{
    if (m_bClipEnabled && isVisible()) {
        // The clip object lives until the visit returns, so the children are cut as well.
        tide::extension::TDScissorClip clip(getViewRect());
        tide::TDLayer::visit();
    } else {
        tide::TDLayer::visit();
    }
}

bool HGUILayer::replaceTiledBackground(TDSprite*& slot, TDSprite* sprite)
{
    if (sprite == slot) {
        // False tells the caller that nothing changed and the sprite need not be fitted again.
        return false;
    }
    if (slot != nullptr) {
        // Removed while the slot still holds its reference, so the old sprite outlives the
        // removal.
        removeChild(slot, false);
    }
    tide::extension::assignRetained(slot, sprite);
    if (sprite == nullptr) {
        return true;
    }
    addChild(sprite, -100);
    sprite->setRotation(0);
    sprite->setScale(1);
    sprite->setAnchorPoint(tide::TDPoint(0, 0));
    sprite->setIgnoreAnchorPointForPosition(false);
    if (tide::TDTexture2D* texture = sprite->getTexture()) {
        // Wrapping belongs to the texture, not to the sprite: any other sprite drawing from the
        // same texture gets it too.
        texture->setTexParameters(tide::TexParams{GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT});
    }
    return true;
}

void HGUILayer::hideItemsOutside(tide::TDNode* container, HGListDrag::Axis axis)
{
    tide::TDArray* items = container->getChildren();
    if (items == nullptr) {
        return;
    }
    // Both rectangles are in world space, so the scroll position is already part of them.
    // Vertically a mere touch does not count: with a view from 100 to 500, an item from 0 to 100
    // is hidden and one from 0 to 101 is shown.
    const TDRect view = getViewRect();
    for (tide::TDObject* child : *items) {
        tide::TDNode* item = static_cast<tide::TDNode*>(child);
        const TDSize& size = item->getContentSize();
        const TDRect box =
            tide::rectApplyAffineTransform(TDRect(0, 0, size.width, size.height), item->nodeToWorldTransform());
        // In a strip an item reaching less than a point past the view's left edge counts as outside.
        const bool shown = axis == HGListDrag::Axis::X
                               ? box.getMinX() <= view.getMaxX() && view.getMinX() <= box.getMaxX() - 1
                               : box.getMinY() < view.getMaxY() && view.getMinY() < box.getMaxY();
        // This overrides a visibility set elsewhere: an item its owner hid comes back when it
        // overlaps the view.
        if (item->isVisible() != shown) {
            item->setVisible(shown);
        }
    }
}
