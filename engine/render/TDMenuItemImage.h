#pragma once

#include "engine/render/TDMenuItemSprite.h"

namespace tide {

class TDSpriteFrame;

// The sprite item of layouts and screens: its images are sprites made from files or
// sprite frames.
class TDMenuItemImage : public TDMenuItemSprite {
public:
    // Autoreleased, without images, target or selector.
    static TDMenuItemImage* create();

    TDMenuItemImage() = default;

    bool init() override;
    // A sprite per file name given (null names give no image); a file that cannot be
    // loaded gives no image either (logged).
    bool initWithNormalImage(const char* normalImage, const char* selectedImage, const char* disabledImage,
                             TDObject* target, SEL_MenuHandler selector);

    // A new sprite of the frame becomes the image of the slot.
    void setNormalSpriteFrame(TDSpriteFrame* frame);
    void setSelectedSpriteFrame(TDSpriteFrame* frame);
    void setDisabledSpriteFrame(TDSpriteFrame* frame);
};

}  // namespace tide
