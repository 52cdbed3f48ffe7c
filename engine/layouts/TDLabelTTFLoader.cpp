/*
 * Builds an empty system-font label and fills it in one property at a time. Each apply method
 * either sets the value on the label or hands the same arguments to TDNodeLoader, so a property is
 * dealt with in one place or the other. Colour, opacity and blending go through helpers that
 * report whether they took the value; the other apply methods cast the node and compare the name
 * themselves.
 */
#include "engine/layouts/TDLabelTTFLoader.h"

#include "engine/render/TDLabelTTF.h"

namespace tide::extension {

TDNode* TDLabelTTFLoader::createNode(TDNode* /*parent*/, TDBReader* /*reader*/)
{
    return TDLabelTTF::create();
}

void TDLabelTTFLoader::applyColorProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                          const tdColor3B& color, TDBReader* reader)
{
    // The helper's result decides the route: true ends the work here, false means the property was
    // not taken and must still reach the base. Dropping the test would apply a handled colour
    // twice.
    if (!applyColorTo(node, propertyName, color)) {
        TDNodeLoader::applyColorProperty(node, parent, propertyName, color, reader);
    }
}

void TDLabelTTFLoader::applyByteProperty(TDNode* node, TDNode* parent, const char* propertyName, unsigned char value,
                                         TDBReader* reader)
{
    if (!applyOpacityTo(node, propertyName, value)) {
        TDNodeLoader::applyByteProperty(node, parent, propertyName, value, reader);
    }
}

void TDLabelTTFLoader::applyBlendFuncProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                              const tdBlendFunc& blendFunc, TDBReader* reader)
{
    if (!applyBlendFuncTo(node, propertyName, blendFunc)) {
        TDNodeLoader::applyBlendFuncProperty(node, parent, propertyName, blendFunc, reader);
    }
}

void TDLabelTTFLoader::applyFontNameProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                             const std::string& fontName, TDBReader* reader)
{
    // The cast gives null for a node that is not a TDLabelTTF, and the null test comes first, so
    // such a node goes to the base whatever the property is called.
    TDLabelTTF* label = dynamic_cast<TDLabelTTF*>(node);
    if (label != nullptr && isNamed(propertyName, "fontName")) {
        label->setFontName(fontName.c_str());
    } else {
        TDNodeLoader::applyFontNameProperty(node, parent, propertyName, fontName, reader);
    }
}

void TDLabelTTFLoader::applyScaledFloatProperty(TDNode* node, TDNode* parent, const char* propertyName, float value,
                                                TDBReader* reader)
{
    TDLabelTTF* label = dynamic_cast<TDLabelTTF*>(node);
    if (label != nullptr && isNamed(propertyName, "fontSize")) {
        label->setFontSize(value);
    } else {
        TDNodeLoader::applyScaledFloatProperty(node, parent, propertyName, value, reader);
    }
}

void TDLabelTTFLoader::applyTextProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                         const std::string& text, TDBReader* reader)
{
    TDLabelTTF* label = dynamic_cast<TDLabelTTF*>(node);
    if (label != nullptr && isNamed(propertyName, "string")) {
        // The text passes as a C string, so it ends at the first zero character even if the
        // std::string is longer.
        label->setString(text.c_str());
    } else {
        TDNodeLoader::applyTextProperty(node, parent, propertyName, text, reader);
    }
}

void TDLabelTTFLoader::applyLabeledIntegerProperty(TDNode* node, TDNode* parent, const char* propertyName, int value,
                                                   TDBReader* reader)
{
    TDLabelTTF* label = dynamic_cast<TDLabelTTF*>(node);
    // Both alignments arrive as plain integers and are told apart by name alone. The label is
    // tested again in the second branch because a null label also fails the first one.
    if (label != nullptr && isNamed(propertyName, "horizontalAlignment")) {
        label->setHorizontalAlignment(value);
    } else if (label != nullptr && isNamed(propertyName, "verticalAlignment")) {
        label->setVerticalAlignment(value);
    } else {
        TDNodeLoader::applyLabeledIntegerProperty(node, parent, propertyName, value, reader);
    }
}

void TDLabelTTFLoader::applySizeProperty(TDNode* node, TDNode* parent, const char* propertyName, const TDSize& size,
                                         TDBReader* reader)
{
    TDLabelTTF* label = dynamic_cast<TDLabelTTF*>(node);
    if (label != nullptr && isNamed(propertyName, "dimensions")) {
        label->setDimensions(size);
    } else {
        TDNodeLoader::applySizeProperty(node, parent, propertyName, size, reader);
    }
}

}  // namespace tide::extension
