#pragma once

#include "engine/core/TDGeometry.h"
#include "engine/core/TDNodeRGBA.h"

namespace tide {
class TDSprite;
class TDSpriteBatchNode;
class TDSpriteFrame;
}  // namespace tide

namespace tide::extension {

// Tags (and z orders) of the nine slices inside the sprite's batch node.
enum TDScale9SliceTag : int {
    kScale9Centre = 0,
    kScale9Top = 1,
    kScale9Left = 2,
    kScale9Right = 3,
    kScale9Bottom = 4,
    kScale9TopRight = 5,
    kScale9TopLeft = 6,
    kScale9BottomRight = 7,
    kScale9BottomLeft = 8,
};

// One image region drawn at any size without distorting its borders: cap insets cut the
// region into a 3 x 3 grid; corners keep their size, edges stretch along one axis and the
// centre along both. The nine slices are sprites of one batch node (one draw call), placed
// on the first draw after a size change. Without cap insets each slice is a third of the
// region. Colour and opacity pass on to the slices. Main thread only.
class TDScale9Sprite : public TDNodeRGBA {
public:
    // Each returns an autoreleased sprite, or null when its initialiser fails.
    // No image: draws nothing, takes colour, opacity and size.
    static TDScale9Sprite* create();
    static TDScale9Sprite* create(const char* file);
    static TDScale9Sprite* createWithRectAndInsets(const char* file, const TDRect& rect, const TDRect& capInsets);
    static TDScale9Sprite* createWithSpriteFrame(TDSpriteFrame* frame);

    TDScale9Sprite() = default;
    ~TDScale9Sprite() override;

    bool init() override;
    // Slices are placed again on the next draw.
    void setContentSize(const TDSize& size) override;
    void visit() override;
    void setOpacity(GLubyte opacity) override;
    void setColor(const tdColor3B& color) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return m_bOpacityModifyRGB; }

    virtual const TDSize& getRegionSize() const { return m_regionSize; }
    virtual const TDSize& getPreferredSize() const { return m_preferredSize; }
    // Also the content size.
    virtual void setPreferredSize(const TDSize& size);
    virtual const TDRect& getCapInsets() const { return m_capInsets; }
    // Cuts the image again; the size stays.
    virtual void setCapInsets(const TDRect& capInsets);
    // Distances from the region's edges (the layouts' form); each turns all four into cap insets.
    virtual float getInsetLeft() const { return m_insetLeft; }
    virtual void setInsetLeft(float inset);
    virtual float getInsetTop() const { return m_insetTop; }
    virtual void setInsetTop(float inset);
    virtual float getInsetRight() const { return m_insetRight; }
    virtual void setInsetRight(float inset);
    virtual float getInsetBottom() const { return m_insetBottom; }
    virtual void setInsetBottom(float inset);

    // rect is the region in the batch's texture (zero: the whole texture), rotated when it
    // is stored turned in its sheet; capInsets relative to the region (zero: thirds).
    // Without a batch the sprite has no image. True.
    virtual bool initWithBatchNode(TDSpriteBatchNode* batchNode, const TDRect& rect, bool rotated,
                                   const TDRect& capInsets);
    virtual bool initWithBatchNode(TDSpriteBatchNode* batchNode, const TDRect& rect, const TDRect& capInsets);
    // A file that cannot be loaded leaves the sprite without an image (logged).
    virtual bool initWithFile(const char* file, const TDRect& rect, const TDRect& capInsets);
    virtual bool initWithFile(const char* file, const TDRect& rect);
    virtual bool initWithFile(const TDRect& capInsets, const char* file);
    virtual bool initWithFile(const char* file);
    // False for a null frame.
    virtual bool initWithSpriteFrame(TDSpriteFrame* frame, const TDRect& capInsets);
    virtual bool initWithSpriteFrame(TDSpriteFrame* frame);
    // False when the sprite-frame cache has no frame of that name.
    virtual bool initWithSpriteFrameName(const char* name, const TDRect& capInsets);
    virtual bool initWithSpriteFrameName(const char* name);
    // Cuts the region of the batch's texture into new slices (the old ones go); the
    // content size becomes the region's. False without a batch.
    virtual bool updateWithBatchNode(TDSpriteBatchNode* batchNode, const TDRect& rect, bool rotated,
                                     const TDRect& capInsets);
    // The frame's region with default cap insets; the four insets become 0. Null is refused.
    virtual void setSpriteFrame(TDSpriteFrame* frame);
    // A new sprite cut from the same image region with the same cap insets, at the region's
    // size, in its own colour and opacity (white, opaque); autoreleased, or null when this one
    // has no image.
    TDScale9Sprite* makeTwin();

private:
    // Places the slices for the content size.
    void updatePositions();
    void updateCapInsetsFromInsets();
    void releaseSlices();
    // Calls fn on every slice of the batch.
    template <typename Fn>
    void forEachSlice(Fn fn);

    TDSize m_regionSize;
    TDSize m_preferredSize;
    TDRect m_capInsets;
    float m_insetLeft = 0;
    float m_insetTop = 0;
    float m_insetRight = 0;
    float m_insetBottom = 0;
    bool m_bSpritesGenerated = false;
    TDRect m_spriteRect;
    bool m_bSpriteFrameRotated = false;
    TDRect m_capInsetsInternal;
    bool m_bPositionsAreDirty = false;
    TDSpriteBatchNode* m_pScale9Image = nullptr;  // retained
    TDSprite* m_pTopLeft = nullptr;               // retained, like the eight below
    TDSprite* m_pTop = nullptr;
    TDSprite* m_pTopRight = nullptr;
    TDSprite* m_pLeft = nullptr;
    TDSprite* m_pCentre = nullptr;
    TDSprite* m_pRight = nullptr;
    TDSprite* m_pBottomLeft = nullptr;
    TDSprite* m_pBottom = nullptr;
    TDSprite* m_pBottomRight = nullptr;
    bool m_bOpacityModifyRGB = false;
};

}  // namespace tide::extension
