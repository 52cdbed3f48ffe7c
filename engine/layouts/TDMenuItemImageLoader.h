#pragma once

#include "engine/layouts/TDNodeLoader.h"

namespace tide::extension {

// What the loaders of menu items share: the item's callback ("block") and "isEnabled".
// Makes no node itself; its subclasses do.
class TDMenuItemLoader : public TDNodeLoader {
protected:
    // A callback that did not resolve leaves the item without a target.
    void applyBlockProperty(TDNode* node, TDNode* parent, const char* propertyName, MenuBlockData* block,
                            TDBReader* reader) override;
    void applyCheckProperty(TDNode* node, TDNode* parent, const char* propertyName, bool check,
                            TDBReader* reader) override;
};

// Loader of "TDMenuItemImage" records: an item without images given its normal, selected
// and disabled frames.
class TDMenuItemImageLoader : public TDMenuItemLoader {
public:
    static TDMenuItemImageLoader* create() { return createLoader<TDMenuItemImageLoader>(); }

protected:
    TDNode* createNode(TDNode* parent, TDBReader* reader) override;
    // A frame that could not be loaded changes nothing.
    void applySpriteFrameProperty(TDNode* node, TDNode* parent, const char* propertyName, TDSpriteFrame* spriteFrame,
                                  TDBReader* reader) override;
};

}  // namespace tide::extension
