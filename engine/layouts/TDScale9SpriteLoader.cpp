/*
 * Routes the properties of a layout record to a nine-slice sprite. createNode makes a sprite
 * without an image, and the apply methods then fill it in one property at a time, matched by name.
 * A name that a method does not claim goes on to TDNodeLoader with its arguments unchanged.
 * Nothing is stored between calls, but order matters: setSpriteFrame resets the four insets to 0,
 * so the frame has to be applied before them.
 */
#include "engine/layouts/TDScale9SpriteLoader.h"

#include "engine/layouts/TDScale9Sprite.h"

namespace tide::extension {

TDNode* TDScale9SpriteLoader::createNode(TDNode* /*parent*/, TDBReader* /*reader*/)
{
    return TDScale9Sprite::create();
}

void TDScale9SpriteLoader::applySpriteFrameProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                                    TDSpriteFrame* spriteFrame, TDBReader* reader)
{
    TDScale9Sprite* sprite = dynamic_cast<TDScale9Sprite*>(node);
    // A null frame under this name stops here; the base loader gets the call only for another name
    // or another type of node.
    if (sprite != nullptr && isNamed(propertyName, "spriteFrame")) {
        if (spriteFrame != nullptr) {
            sprite->setSpriteFrame(spriteFrame);
        }
    } else {
        TDNodeLoader::applySpriteFrameProperty(node, parent, propertyName, spriteFrame, reader);
    }
}

void TDScale9SpriteLoader::applyColorProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                              const tdColor3B& color, TDBReader* reader)
{
    // The base loader gets its turn only when applyColorTo returns false.
    if (!applyColorTo(node, propertyName, color)) {
        TDNodeLoader::applyColorProperty(node, parent, propertyName, color, reader);
    }
}

void TDScale9SpriteLoader::applyByteProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                             unsigned char value, TDBReader* reader)
{
    if (!applyOpacityTo(node, propertyName, value)) {
        TDNodeLoader::applyByteProperty(node, parent, propertyName, value, reader);
    }
}

void TDScale9SpriteLoader::applyBlendFuncProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                                  const tdBlendFunc& blendFunc, TDBReader* reader)
{
    // The slices blend as their texture wants.
    if (!isNamed(propertyName, "blendFunc")) {
        TDNodeLoader::applyBlendFuncProperty(node, parent, propertyName, blendFunc, reader);
    }
}

void TDScale9SpriteLoader::applySizeProperty(TDNode* node, TDNode* parent, const char* propertyName, const TDSize& size,
                                             TDBReader* reader)
{
    TDScale9Sprite* sprite = dynamic_cast<TDScale9Sprite*>(node);
    // The empty branch keeps contentSize from the base loader, whatever type the node has.
    if (isNamed(propertyName, "contentSize")) {
        // The preferred size decides.
    } else if (sprite != nullptr && isNamed(propertyName, "preferedSize")) {
        // The name tested above must keep the spelling of the layout data, or it would no longer
        // match.
        sprite->setPreferredSize(size);
    } else {
        TDNodeLoader::applySizeProperty(node, parent, propertyName, size, reader);
    }
}

void TDScale9SpriteLoader::applyFloatProperty(TDNode* node, TDNode* parent, const char* propertyName, float value,
                                              TDBReader* reader)
{
    TDScale9Sprite* sprite = dynamic_cast<TDScale9Sprite*>(node);
    // Each setter recomputes the cap insets from all four distances, so the four may arrive in any
    // order.
    if (sprite != nullptr && isNamed(propertyName, "insetLeft")) {
        sprite->setInsetLeft(value);
    } else if (sprite != nullptr && isNamed(propertyName, "insetTop")) {
        sprite->setInsetTop(value);
    } else if (sprite != nullptr && isNamed(propertyName, "insetRight")) {
        sprite->setInsetRight(value);
    } else if (sprite != nullptr && isNamed(propertyName, "insetBottom")) {
        sprite->setInsetBottom(value);
    } else {
        TDNodeLoader::applyFloatProperty(node, parent, propertyName, value, reader);
    }
}

}  // namespace tide::extension
