#pragma once

#include "engine/layouts/TDNodeLoader.h"

namespace tide::extension {

// Loader of "TDLabelTTF" records: an empty system-font label given its font, size, text,
// alignments, box, colour, opacity and blending.
class TDLabelTTFLoader : public TDNodeLoader {
public:
    static TDLabelTTFLoader* create() { return createLoader<TDLabelTTFLoader>(); }

protected:
    TDNode* createNode(TDNode* parent, TDBReader* reader) override;
    void applyColorProperty(TDNode* node, TDNode* parent, const char* propertyName, const tdColor3B& color,
                            TDBReader* reader) override;
    void applyByteProperty(TDNode* node, TDNode* parent, const char* propertyName, unsigned char value,
                           TDBReader* reader) override;
    void applyBlendFuncProperty(TDNode* node, TDNode* parent, const char* propertyName, const tdBlendFunc& blendFunc,
                                TDBReader* reader) override;
    void applyFontNameProperty(TDNode* node, TDNode* parent, const char* propertyName, const std::string& fontName,
                               TDBReader* reader) override;
    void applyScaledFloatProperty(TDNode* node, TDNode* parent, const char* propertyName, float value,
                                  TDBReader* reader) override;
    void applyTextProperty(TDNode* node, TDNode* parent, const char* propertyName, const std::string& text,
                           TDBReader* reader) override;
    void applyLabeledIntegerProperty(TDNode* node, TDNode* parent, const char* propertyName, int value,
                                     TDBReader* reader) override;
    // "dimensions" is the box the text wraps in; other sizes go to the base.
    void applySizeProperty(TDNode* node, TDNode* parent, const char* propertyName, const TDSize& size,
                           TDBReader* reader) override;
};

}  // namespace tide::extension
