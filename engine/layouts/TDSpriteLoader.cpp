/*
 * Creates an empty sprite and fills it in from the properties of its layout record. Frame and
 * flips are set here after a cast and a name check, while colour, opacity and blending go through
 * shared helpers that report whether they took the property. Whatever is not taken goes on to
 * TDNodeLoader.
 */
#include "engine/layouts/TDSpriteLoader.h"

#include "engine/render/TDSprite.h"

namespace tide::extension {

TDNode* TDSpriteLoader::createNode(TDNode* /*parent*/, TDBReader* /*reader*/)
{
    return TDSprite::create();
}

void TDSpriteLoader::applySpriteFrameProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                              TDSpriteFrame* spriteFrame, TDBReader* reader)
{
    TDSprite* sprite = dynamic_cast<TDSprite*>(node);
    if (sprite != nullptr && isNamed(propertyName, "displayFrame")) {
        // The null test sits inside the name match on purpose: a missing frame still counts as
        // handled, so it does not fall through to the base loader as an unknown property.
        if (spriteFrame != nullptr) {
            sprite->setDisplayFrame(spriteFrame);
        }
    } else {
        TDNodeLoader::applySpriteFrameProperty(node, parent, propertyName, spriteFrame, reader);
    }
}

void TDSpriteLoader::applyFlipProperty(TDNode* node, TDNode* parent, const char* propertyName, const TDBFlip& flip,
                                       TDBReader* reader)
{
    TDSprite* sprite = dynamic_cast<TDSprite*>(node);
    if (sprite != nullptr && isNamed(propertyName, "flip")) {
        // The pair is ordered x then y, so a flip of {true, false} mirrors the sprite horizontally
        // only.
        sprite->setFlipX(flip[0]);
        sprite->setFlipY(flip[1]);
    } else {
        TDNodeLoader::applyFlipProperty(node, parent, propertyName, flip, reader);
    }
}

void TDSpriteLoader::applyColorProperty(TDNode* node, TDNode* parent, const char* propertyName, const tdColor3B& color,
                                        TDBReader* reader)
{
    // The helper does the work inside the condition; only a false result, meaning it did not take
    // the property, sends the colour to the base.
    if (!applyColorTo(node, propertyName, color)) {
        TDNodeLoader::applyColorProperty(node, parent, propertyName, color, reader);
    }
}

void TDSpriteLoader::applyByteProperty(TDNode* node, TDNode* parent, const char* propertyName, unsigned char value,
                                       TDBReader* reader)
{
    if (!applyOpacityTo(node, propertyName, value)) {
        TDNodeLoader::applyByteProperty(node, parent, propertyName, value, reader);
    }
}

void TDSpriteLoader::applyBlendFuncProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                            const tdBlendFunc& blendFunc, TDBReader* reader)
{
    if (!applyBlendFuncTo(node, propertyName, blendFunc)) {
        TDNodeLoader::applyBlendFuncProperty(node, parent, propertyName, blendFunc, reader);
    }
}

}  // namespace tide::extension
