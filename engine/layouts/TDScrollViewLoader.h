#pragma once

#include "engine/layouts/TDNodeLoader.h"

namespace tide::extension {

// Loader of "TDScrollView" records. The stored "contentSize" is the visible window (the
// view size), not the scrolled area, which is the size of the embedded "container" layout.
class TDScrollViewLoader : public TDNodeLoader {
public:
    static TDScrollViewLoader* create() { return createLoader<TDScrollViewLoader>(); }

protected:
    TDNode* createNode(TDNode* parent, TDBReader* reader) override;
    void applySizeProperty(TDNode* node, TDNode* parent, const char* propertyName, const TDSize& size,
                           TDBReader* reader) override;
    void applyCheckProperty(TDNode* node, TDNode* parent, const char* propertyName, bool check,
                            TDBReader* reader) override;
    void applyLayoutFileProperty(TDNode* node, TDNode* parent, const char* propertyName, TDNode* fileNode,
                                 TDBReader* reader) override;
    void applyFloatProperty(TDNode* node, TDNode* parent, const char* propertyName, float value,
                            TDBReader* reader) override;
    void applyLabeledIntegerProperty(TDNode* node, TDNode* parent, const char* propertyName, int value,
                                     TDBReader* reader) override;
};

}  // namespace tide::extension
