/*
 * Declares the loader that turns a layout record into a bitmap-font label. Making the node is kept
 * apart from filling it: createNode is handed no property values, and each apply override gets the
 * node together with a property name and one typed value. The overrides are protected, so outside
 * code obtains a loader from create and works through the base class.
 */
#pragma once

#include "engine/layouts/TDNodeLoader.h"

namespace tide::extension {

// Loader of "TDLabelBMFont" records: an empty bitmap-font label given its font file, text,
// colour, opacity and blending.
class TDLabelBMFontLoader : public TDNodeLoader {
public:
    static TDLabelBMFontLoader* create() { return createLoader<TDLabelBMFontLoader>(); }

protected:
    TDNode* createNode(TDNode* parent, TDBReader* reader) override;
    void applyColorProperty(TDNode* node, TDNode* parent, const char* propertyName, const tdColor3B& color,
                            TDBReader* reader) override;
    void applyByteProperty(TDNode* node, TDNode* parent, const char* propertyName, unsigned char value,
                           TDBReader* reader) override;
    void applyBlendFuncProperty(TDNode* node, TDNode* parent, const char* propertyName, const tdBlendFunc& blendFunc,
                                TDBReader* reader) override;
    void applyFontFileProperty(TDNode* node, TDNode* parent, const char* propertyName, const std::string& fontFile,
                               TDBReader* reader) override;
    void applyTextProperty(TDNode* node, TDNode* parent, const char* propertyName, const std::string& text,
                           TDBReader* reader) override;
};

}  // namespace tide::extension
