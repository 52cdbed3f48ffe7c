/*
 * Creates plain, coloured and gradient layers and sets their properties by name. Each override
 * tries its own names on a node of its own type and passes the rest up: the colour and gradient
 * loaders call TDLayerLoader, which handles the input switches itself and otherwise leads on to
 * TDNodeLoader. A new property name therefore belongs in the most derived loader that understands
 * it, with the call to the parent kept as the last branch.
 */
#include "engine/layouts/TDLayerLoader.h"

#include "engine/core/TDLayer.h"

namespace tide::extension {

// ---- TDLayerLoader ----

TDNode* TDLayerLoader::createNode(TDNode* /*parent*/, TDBReader* /*reader*/)
{
    return TDLayer::create();
}

void TDLayerLoader::applyCheckProperty(TDNode* node, TDNode* parent, const char* propertyName, bool check,
                                       TDBReader* reader)
{
    TDLayer* layer = dynamic_cast<TDLayer*>(node);
    if (layer != nullptr && isNamed(propertyName, "isTouchEnabled")) {
        layer->setTouchEnabled(check);
    } else if (layer != nullptr && isNamed(propertyName, "isAccelerometerEnabled")) {
        // This branch repeats the null test because it is also reached when the node is not a
        // TDLayer. The mouse and keyboard names below need no layer, so they are swallowed for a
        // node of another type too and never reach the base.
        layer->setAccelerometerEnabled(check);
    } else if (isNamed(propertyName, "isMouseEnabled") || isNamed(propertyName, "isKeyboardEnabled")) {
        // Switches of other platforms: neither applied nor kept.
    } else {
        TDNodeLoader::applyCheckProperty(node, parent, propertyName, check, reader);
    }
}

// ---- TDLayerColorLoader ----

TDNode* TDLayerColorLoader::createNode(TDNode* /*parent*/, TDBReader* /*reader*/)
{
    // The node made here must be a TDLayerColor: the overrides below cast to that type, and with
    // another type their properties would all fall through to the parent loader.
    return TDLayerColor::create();
}

void TDLayerColorLoader::applyColorProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                            const tdColor3B& color, TDBReader* reader)
{
    TDLayerColor* layer = dynamic_cast<TDLayerColor*>(node);
    if (layer != nullptr && isNamed(propertyName, "color")) {
        layer->setColor(color);
    } else {
        // TDLayerLoader has no colour override of its own, so this call runs the one inherited
        // from TDNodeLoader. Naming the direct parent keeps the chain right if one is added there.
        TDLayerLoader::applyColorProperty(node, parent, propertyName, color, reader);
    }
}

void TDLayerColorLoader::applyByteProperty(TDNode* node, TDNode* parent, const char* propertyName, unsigned char value,
                                           TDBReader* reader)
{
    TDLayerColor* layer = dynamic_cast<TDLayerColor*>(node);
    if (layer != nullptr && isNamed(propertyName, "opacity")) {
        // The value is an unsigned char, so it is within 0 to 255 without a range check.
        layer->setOpacity(value);
    } else {
        TDLayerLoader::applyByteProperty(node, parent, propertyName, value, reader);
    }
}

void TDLayerColorLoader::applyBlendFuncProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                                const tdBlendFunc& blendFunc, TDBReader* reader)
{
    TDLayerColor* layer = dynamic_cast<TDLayerColor*>(node);
    if (layer != nullptr && isNamed(propertyName, "blendFunc")) {
        layer->setBlendFunc(blendFunc);
    } else {
        TDLayerLoader::applyBlendFuncProperty(node, parent, propertyName, blendFunc, reader);
    }
}

// ---- TDLayerGradientLoader ----

TDNode* TDLayerGradientLoader::createNode(TDNode* /*parent*/, TDBReader* /*reader*/)
{
    return TDLayerGradient::create();
}

void TDLayerGradientLoader::applyColorProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                               const tdColor3B& color, TDBReader* reader)
{
    TDLayerGradient* layer = dynamic_cast<TDLayerGradient*>(node);
    // A gradient has two colours, each under its own name. The loader does not derive from
    // TDLayerColorLoader, so a plain "color" is not taken here and goes up the chain.
    if (layer != nullptr && isNamed(propertyName, "startColor")) {
        layer->setStartColor(color);
    } else if (layer != nullptr && isNamed(propertyName, "endColor")) {
        layer->setEndColor(color);
    } else {
        TDLayerLoader::applyColorProperty(node, parent, propertyName, color, reader);
    }
}

void TDLayerGradientLoader::applyByteProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                              unsigned char value, TDBReader* reader)
{
    TDLayerGradient* layer = dynamic_cast<TDLayerGradient*>(node);
    // As with the colours, the two ends are set separately, and a plain "opacity" is passed up.
    if (layer != nullptr && isNamed(propertyName, "startOpacity")) {
        layer->setStartOpacity(value);
    } else if (layer != nullptr && isNamed(propertyName, "endOpacity")) {
        layer->setEndOpacity(value);
    } else {
        TDLayerLoader::applyByteProperty(node, parent, propertyName, value, reader);
    }
}

void TDLayerGradientLoader::applyBlendFuncProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                                   const tdBlendFunc& blendFunc, TDBReader* reader)
{
    TDLayerGradient* layer = dynamic_cast<TDLayerGradient*>(node);
    if (layer != nullptr && isNamed(propertyName, "blendFunc")) {
        layer->setBlendFunc(blendFunc);
    } else {
        TDLayerLoader::applyBlendFuncProperty(node, parent, propertyName, blendFunc, reader);
    }
}

void TDLayerGradientLoader::applyPointProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                               const TDPoint& point, TDBReader* reader)
{
    TDLayerGradient* layer = dynamic_cast<TDLayerGradient*>(node);
    // The point is handed over unchanged as the gradient's direction; no normalising is done here.
    if (layer != nullptr && isNamed(propertyName, "vector")) {
        layer->setVector(point);
    } else {
        TDLayerLoader::applyPointProperty(node, parent, propertyName, point, reader);
    }
}

}  // namespace tide::extension
