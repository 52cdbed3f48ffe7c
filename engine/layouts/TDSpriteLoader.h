#pragma once

#include "engine/layouts/TDNodeLoader.h"

namespace tide::extension {

// Loader of "TDSprite" records: an empty sprite given its frame, flips, colour, opacity and blending.
class TDSpriteLoader : public TDNodeLoader {
public:
    static TDSpriteLoader* create() { return createLoader<TDSpriteLoader>(); }

protected:
    TDNode* createNode(TDNode* parent, TDBReader* reader) override;
    // A frame that could not be loaded leaves the sprite as it is.
    void applySpriteFrameProperty(TDNode* node, TDNode* parent, const char* propertyName, TDSpriteFrame* spriteFrame,
                                  TDBReader* reader) override;
    void applyFlipProperty(TDNode* node, TDNode* parent, const char* propertyName, const TDBFlip& flip,
                           TDBReader* reader) override;
    void applyColorProperty(TDNode* node, TDNode* parent, const char* propertyName, const tdColor3B& color,
                            TDBReader* reader) override;
    void applyByteProperty(TDNode* node, TDNode* parent, const char* propertyName, unsigned char value,
                           TDBReader* reader) override;
    void applyBlendFuncProperty(TDNode* node, TDNode* parent, const char* propertyName, const tdBlendFunc& blendFunc,
                                TDBReader* reader) override;
};

}  // namespace tide::extension
