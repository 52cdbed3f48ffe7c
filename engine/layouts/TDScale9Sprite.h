#pragma once

#include "engine/core/TDNodeRGBA.h"

namespace tide {
class TDSprite;
class TDSpriteFrame;
}  // namespace tide

namespace tide::extension {

// An image region drawn at any size: here the whole region stretched over the content size.
class TDScale9Sprite : public TDNodeRGBA {
public:
    // An empty sprite, autoreleased.
    static TDScale9Sprite* create();
    // Null for a null frame.
    static TDScale9Sprite* createWithSpriteFrame(TDSpriteFrame* frame);

    ~TDScale9Sprite() override;

    bool init() override;
    virtual bool initWithSpriteFrame(TDSpriteFrame* frame);
    void setContentSize(const TDSize& size) override;
    virtual void setPreferredSize(const TDSize& size);
    virtual TDSize getPreferredSize() const { return m_preferredSize; }

private:
    TDSprite* m_image = nullptr;  // child
    TDSize m_originalSize;
    TDSize m_preferredSize;
};

}  // namespace tide::extension
