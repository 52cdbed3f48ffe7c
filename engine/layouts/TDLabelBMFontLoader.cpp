/*
 * Makes bitmap-font labels and applies their colour, opacity, blending, font file and text.
 * Colour, opacity and blending go through shared helpers that report whether they took the
 * property; font file and text are matched here by type and name. What is not taken goes to
 * TDNodeLoader with its arguments unchanged.
 */
#include "engine/layouts/TDLabelBMFontLoader.h"

#include "engine/render/TDLabelBMFont.h"

namespace tide::extension {

TDNode* TDLabelBMFontLoader::createNode(TDNode* /*parent*/, TDBReader* /*reader*/)
{
    // Created without font or text; both arrive later as properties.
    return TDLabelBMFont::create();
}

void TDLabelBMFontLoader::applyColorProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                             const tdColor3B& color, TDBReader* reader)
{
    // The helper does the setting itself, so a true result means the work is done and the base
    // loader must not see the property.
    if (!applyColorTo(node, propertyName, color)) {
        TDNodeLoader::applyColorProperty(node, parent, propertyName, color, reader);
    }
}

void TDLabelBMFontLoader::applyByteProperty(TDNode* node, TDNode* parent, const char* propertyName, unsigned char value,
                                            TDBReader* reader)
{
    if (!applyOpacityTo(node, propertyName, value)) {
        TDNodeLoader::applyByteProperty(node, parent, propertyName, value, reader);
    }
}

void TDLabelBMFontLoader::applyBlendFuncProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                                 const tdBlendFunc& blendFunc, TDBReader* reader)
{
    if (!applyBlendFuncTo(node, propertyName, blendFunc)) {
        TDNodeLoader::applyBlendFuncProperty(node, parent, propertyName, blendFunc, reader);
    }
}

void TDLabelBMFontLoader::applyFontFileProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                                const std::string& fontFile, TDBReader* reader)
{
    TDLabelBMFont* label = dynamic_cast<TDLabelBMFont*>(node);
    if (label != nullptr && isNamed(propertyName, "fntFile")) {
        // The pointer is good only while fontFile lives.
        label->setFntFile(fontFile.c_str());
    } else {
        TDNodeLoader::applyFontFileProperty(node, parent, propertyName, fontFile, reader);
    }
}

void TDLabelBMFontLoader::applyTextProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                            const std::string& text, TDBReader* reader)
{
    TDLabelBMFont* label = dynamic_cast<TDLabelBMFont*>(node);
    if (label != nullptr && isNamed(propertyName, "string")) {
        // Passed as a C string, so the text ends at its first zero byte.
        label->setString(text.c_str());
    } else {
        TDNodeLoader::applyTextProperty(node, parent, propertyName, text, reader);
    }
}

}  // namespace tide::extension
