#pragma once

#include "engine/layouts/TDNodeLoader.h"

namespace tide::extension {

// Loader of "TDScale9Sprite" records: a nine-slice sprite given its frame, colour, opacity,
// preferred size (the layouts spell it "preferedSize") and insets. Its size follows from
// the preferred size, so a stored content size is ignored, and so is a blend function.
class TDScale9SpriteLoader : public TDNodeLoader {
public:
    static TDScale9SpriteLoader* create() { return createLoader<TDScale9SpriteLoader>(); }

protected:
    TDNode* createNode(TDNode* parent, TDBReader* reader) override;
    // A frame that could not be loaded leaves the sprite as it is.
    void applySpriteFrameProperty(TDNode* node, TDNode* parent, const char* propertyName, TDSpriteFrame* spriteFrame,
                                  TDBReader* reader) override;
    void applyColorProperty(TDNode* node, TDNode* parent, const char* propertyName, const tdColor3B& color,
                            TDBReader* reader) override;
    void applyByteProperty(TDNode* node, TDNode* parent, const char* propertyName, unsigned char value,
                           TDBReader* reader) override;
    void applyBlendFuncProperty(TDNode* node, TDNode* parent, const char* propertyName, const tdBlendFunc& blendFunc,
                                TDBReader* reader) override;
    void applySizeProperty(TDNode* node, TDNode* parent, const char* propertyName, const TDSize& size,
                           TDBReader* reader) override;
    void applyFloatProperty(TDNode* node, TDNode* parent, const char* propertyName, float value,
                            TDBReader* reader) override;
};

}  // namespace tide::extension
