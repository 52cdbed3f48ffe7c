/*
 * Sets up menu items: the target called on a press, the enabled switch and, for image items, the
 * pictures of the three states. The image loader adds creation and sprite frames, and leaves names
 * it does not know to the inherited handlers.
 */
#include "engine/layouts/TDMenuItemImageLoader.h"

#include "engine/render/TDMenuItemImage.h"

namespace tide::extension {

// ---- TDMenuItemLoader ----

void TDMenuItemLoader::applyBlockProperty(TDNode* node, TDNode* parent, const char* propertyName, MenuBlockData* block,
                                          TDBReader* reader)
{
    TDMenuItem* item = dynamic_cast<TDMenuItem*>(node);
    if (item != nullptr && isNamed(propertyName, "block")) {
        // A null block still counts as handled: the item's target is left as it was and the base
        // is not asked.
        if (block != nullptr) {
            item->setTarget(block->target, block->selector);
        }
    } else {
        TDNodeLoader::applyBlockProperty(node, parent, propertyName, block, reader);
    }
}

void TDMenuItemLoader::applyCheckProperty(TDNode* node, TDNode* parent, const char* propertyName, bool check,
                                          TDBReader* reader)
{
    TDMenuItem* item = dynamic_cast<TDMenuItem*>(node);
    if (item != nullptr && isNamed(propertyName, "isEnabled")) {
        item->setEnabled(check);
    } else {
        TDNodeLoader::applyCheckProperty(node, parent, propertyName, check, reader);
    }
}

// ---- TDMenuItemImageLoader ----

TDNode* TDMenuItemImageLoader::createNode(TDNode* /*parent*/, TDBReader* /*reader*/)
{
    return TDMenuItemImage::create();
}

void TDMenuItemImageLoader::applySpriteFrameProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                                     TDSpriteFrame* spriteFrame, TDBReader* reader)
{
    TDMenuItemImage* item = dynamic_cast<TDMenuItemImage*>(node);
    using Setter = void (TDMenuItemImage::*)(TDSpriteFrame*);
    // The setter doubles as the record of whether the name was known: it stays null for a name
    // that is not one of the three.
    Setter setter = nullptr;
    if (isNamed(propertyName, "normalSpriteFrame")) {
        setter = &TDMenuItemImage::setNormalSpriteFrame;
    } else if (isNamed(propertyName, "selectedSpriteFrame")) {
        setter = &TDMenuItemImage::setSelectedSpriteFrame;
    } else if (isNamed(propertyName, "disabledSpriteFrame")) {
        setter = &TDMenuItemImage::setDisabledSpriteFrame;
    }
    // An unknown name or a node of another type goes to the base. A known name with a null frame
    // is dropped, so the item keeps the picture it has.
    if (item == nullptr || setter == nullptr) {
        TDNodeLoader::applySpriteFrameProperty(node, parent, propertyName, spriteFrame, reader);
    } else if (spriteFrame != nullptr) {
        (item->*setter)(spriteFrame);
    }
}

}  // namespace tide::extension
