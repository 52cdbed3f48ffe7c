/*
 * Makes the images of a three-state sprite item from file names or sprite frames and hands them to
 * the inherited set-up and slot setters, which do the replacing, sizing and showing. Both ways of
 * initialising end in initWithNormalSprite(), and a null file name travels there as a null image.
 */
#include "engine/render/TDMenuItemImage.h"

#include "engine/render/TDSprite.h"

namespace tide {

namespace {

TDSprite* spriteOfFile(const char* file)
{
    return file != nullptr ? TDSprite::createWithFile(file) : nullptr;
}

}  // namespace

TDMenuItemImage* TDMenuItemImage::create()
{
    TDMenuItemImage* item = new TDMenuItemImage();
    item->init();
    item->autorelease();
    return item;
}

bool TDMenuItemImage::init()
{
    return initWithNormalSprite(nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool TDMenuItemImage::initWithNormalImage(const char* normalImage, const char* selectedImage, const char* disabledImage,
                                          TDObject* target, SEL_MenuHandler selector)
{
    return initWithNormalSprite(spriteOfFile(normalImage), spriteOfFile(selectedImage), spriteOfFile(disabledImage),
                                target, selector);
}

void TDMenuItemImage::setNormalSpriteFrame(TDSpriteFrame* frame)
{
    // A new sprite differs from the node in the slot, so setting the same frame again still
    // replaces the image.
    setNormalImage(TDSprite::createWithSpriteFrame(frame));
}

void TDMenuItemImage::setSelectedSpriteFrame(TDSpriteFrame* frame)
{
    setSelectedImage(TDSprite::createWithSpriteFrame(frame));
}

void TDMenuItemImage::setDisabledSpriteFrame(TDSpriteFrame* frame)
{
    setDisabledImage(TDSprite::createWithSpriteFrame(frame));
}

}  // namespace tide
