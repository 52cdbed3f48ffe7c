#pragma once

#include "engine/layouts/TDNodeLoader.h"

namespace tide::extension {

// What the loaders of controls share: "enabled", "selected" and the control's callback
// ("tdControl", with the events it is for). Makes no node itself; its subclasses do.
class TDControlLoader : public TDNodeLoader {
protected:
    void applyCheckProperty(TDNode* node, TDNode* parent, const char* propertyName, bool check,
                            TDBReader* reader) override;
    void applyControlBlockProperty(TDNode* node, TDNode* parent, const char* propertyName, ControlBlockData* block,
                                   TDBReader* reader) override;
};

// Loader of "TDControlButton" records. Per-state names end in "|1" (normal), "|2"
// (highlighted) or "|3" (disabled): titles, their fonts, sizes and colours, and background
// frames; then the zoom, the title's anchor and the preferred size ("preferedSize").
class TDControlButtonLoader : public TDControlLoader {
public:
    static TDControlButtonLoader* create() { return createLoader<TDControlButtonLoader>(); }

protected:
    TDNode* createNode(TDNode* parent, TDBReader* reader) override;
    void applyCheckProperty(TDNode* node, TDNode* parent, const char* propertyName, bool check,
                            TDBReader* reader) override;
    void applyStringProperty(TDNode* node, TDNode* parent, const char* propertyName, const std::string& text,
                             TDBReader* reader) override;
    void applyFontNameProperty(TDNode* node, TDNode* parent, const char* propertyName, const std::string& fontName,
                               TDBReader* reader) override;
    void applyScaledFloatProperty(TDNode* node, TDNode* parent, const char* propertyName, float value,
                                  TDBReader* reader) override;
    void applyColorProperty(TDNode* node, TDNode* parent, const char* propertyName, const tdColor3B& color,
                            TDBReader* reader) override;
    // A frame that could not be loaded changes nothing.
    void applySpriteFrameProperty(TDNode* node, TDNode* parent, const char* propertyName, TDSpriteFrame* spriteFrame,
                                  TDBReader* reader) override;
    void applyPointProperty(TDNode* node, TDNode* parent, const char* propertyName, const TDPoint& point,
                            TDBReader* reader) override;
    void applySizeProperty(TDNode* node, TDNode* parent, const char* propertyName, const TDSize& size,
                           TDBReader* reader) override;
};

}  // namespace tide::extension
