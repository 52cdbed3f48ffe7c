#pragma once

#include "engine/layouts/TDNodeLoader.h"

namespace tide::extension {

// Loader of "TDLayer" records, and the base of every screen's loader (which only makes
// its screen). Handles the layer's input switches.
class TDLayerLoader : public TDNodeLoader {
public:
    static TDLayerLoader* create() { return createLoader<TDLayerLoader>(); }

protected:
    TDNode* createNode(TDNode* parent, TDBReader* reader) override;
    void applyCheckProperty(TDNode* node, TDNode* parent, const char* propertyName, bool check,
                            TDBReader* reader) override;
};

// Loader of "TDLayerColor" records: colour, opacity and blending.
class TDLayerColorLoader : public TDLayerLoader {
public:
    static TDLayerColorLoader* create() { return createLoader<TDLayerColorLoader>(); }

protected:
    TDNode* createNode(TDNode* parent, TDBReader* reader) override;
    void applyColorProperty(TDNode* node, TDNode* parent, const char* propertyName, const tdColor3B& color,
                            TDBReader* reader) override;
    void applyByteProperty(TDNode* node, TDNode* parent, const char* propertyName, unsigned char value,
                           TDBReader* reader) override;
    void applyBlendFuncProperty(TDNode* node, TDNode* parent, const char* propertyName, const tdBlendFunc& blendFunc,
                                TDBReader* reader) override;
};

// Loader of "TDLayerGradient" records: the two colours and opacities, blending and direction.
class TDLayerGradientLoader : public TDLayerLoader {
public:
    static TDLayerGradientLoader* create() { return createLoader<TDLayerGradientLoader>(); }

protected:
    TDNode* createNode(TDNode* parent, TDBReader* reader) override;
    void applyColorProperty(TDNode* node, TDNode* parent, const char* propertyName, const tdColor3B& color,
                            TDBReader* reader) override;
    void applyByteProperty(TDNode* node, TDNode* parent, const char* propertyName, unsigned char value,
                           TDBReader* reader) override;
    void applyBlendFuncProperty(TDNode* node, TDNode* parent, const char* propertyName, const tdBlendFunc& blendFunc,
                                TDBReader* reader) override;
    void applyPointProperty(TDNode* node, TDNode* parent, const char* propertyName, const TDPoint& point,
                            TDBReader* reader) override;
};

}  // namespace tide::extension
