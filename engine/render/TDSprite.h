#pragma once

#include "engine/core/TDAffineTransform.h"
#include "engine/core/TDNodeRGBA.h"
#include "engine/render/TDTextureAtlas.h"
#include "engine/render/TDTextureProtocol.h"

namespace tide {

class TDSpriteBatchNode;
class TDSpriteFrame;
class TDTexture2D;

// Atlas index of a sprite that is in no atlas.
constexpr unsigned int kSpriteIndexNotInitialized = 0xFFFFFFFF;

// A node that shows a rectangle of a texture, possibly stored turned by 90 degrees,
// placed by its offset inside its untrimmed size, tinted and faded by its displayed colour
// and opacity and mirrored on either axis. Self-rendering it draws its own quad with one
// call; batched, its quad lives in a batch node's atlas and the sprite only keeps that
// entry current (the batch node draws it). Rects are in points. Main thread only.
class TDSprite : public TDNodeRGBA, public TDTextureProtocol {
public:
    // Each returns an autoreleased sprite, or null when initialisation fails.
    static TDSprite* create();
    static TDSprite* createWithTexture(TDTexture2D* texture);
    static TDSprite* createWithTexture(TDTexture2D* texture, const TDRect& rect);
    // The texture cache's texture for the file; null when it cannot be loaded.
    static TDSprite* createWithFile(const char* file);
    static TDSprite* createWithFile(const char* file, const TDRect& rect);
    // Null for a null frame.
    static TDSprite* createWithSpriteFrame(TDSpriteFrame* frame);

    TDSprite() = default;
    ~TDSprite() override;

    // ---- node overrides ----
    // No texture and an empty rect.
    bool init() override;
    void setVertexZ(float vertexZ) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    using TDNodeRGBA::setPosition;
    void setPosition(const TDPoint& position) override;
    void setSkewX(float skewX) override;
    void setSkewY(float skewY) override;
    void setAnchorPoint(const TDPoint& anchorPoint) override;
    void setVisible(bool visible) override;
    void setRotation(float rotation) override;
    void setRotationX(float rotationX) override;
    void setRotationY(float rotationY) override;
    void setIgnoreAnchorPointForPosition(bool ignore) override;
    // Reorders through the parent, so that a batch sees the change.
    void setZOrder(int zOrder) override;
    // Batched, a child must be a sprite: it joins the batch's atlas with its descendants.
    // The shorter forms of the node base come here with the child's own z order and tag.
    using TDNodeRGBA::addChild;
    void addChild(TDNode* child, int zOrder, int tag) override;
    using TDNodeRGBA::removeChild;
    void removeChild(TDNode* child, bool cleanup) override;
    using TDNodeRGBA::removeAllChildrenWithCleanup;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(TDNode* child, int zOrder) override;
    void sortAllChildren() override;
    // Self-rendering only: the quad with one draw call.
    void draw() override;
    // Batched only: recomputes the quad when dirty and writes it to the atlas, then the children's.
    void updateTransform() override;

    // ---- colour ----
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    void setColor(const tdColor3B& color) override;
    void updateDisplayedColor(const tdColor3B& parentColor) override;
    // Vertex colours premultiplied by opacity.
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override;

    // ---- initialisers ----
    virtual bool initWithTexture(TDTexture2D* texture);
    virtual bool initWithTextureRect(TDTexture2D* texture, const TDRect& rect);
    // The designated initialiser.
    virtual bool initWithTextureRectRotated(TDTexture2D* texture, const TDRect& rect, bool rotated);
    // False for a null frame.
    virtual bool initWithSpriteFrame(TDSpriteFrame* frame);
    // False (logged) when the sprite-frame cache has no such frame.
    virtual bool initWithSpriteFrameName(const char* spriteFrameName);
    virtual bool initWithFile(const char* file);
    virtual bool initWithFileRect(const char* file, const TDRect& rect);

    // ---- texture protocol ----
    // Ignored while batched (the batch node's texture rules).
    void setTexture(TDTexture2D* texture) override;
    TDTexture2D* getTexture() override;
    void setBlendFunc(tdBlendFunc blendFunc) override;
    tdBlendFunc getBlendFunc() override;

    // ---- batching ----
    virtual TDSpriteBatchNode* getBatchNode();
    // Set by the batch node; null returns the sprite to self-rendering.
    virtual void setBatchNode(TDSpriteBatchNode* batchNode);
    unsigned int getAtlasIndex() const { return m_uAtlasIndex; }
    void setAtlasIndex(unsigned int atlasIndex) { m_uAtlasIndex = atlasIndex; }
    TDTextureAtlas* getTextureAtlas() const { return m_pobTextureAtlas; }
    void setTextureAtlas(TDTextureAtlas* textureAtlas) { m_pobTextureAtlas = textureAtlas; }
    const QuadV3C4T2& getQuad() const { return m_sQuad; }
    const TDAffineTransform& getTransformToBatch() const { return m_transformToBatch; }

    // ---- the region shown ----
    // Unrotated, untrimmed.
    virtual void setTextureRect(const TDRect& rect);
    virtual void setTextureRectRotated(const TDRect& rect, bool rotated, const TDSize& untrimmedSize);
    // Stores the rect only.
    virtual void setVertexRect(const TDRect& rect);
    const TDRect& getTextureRect() const { return m_obRect; }
    bool isTextureRectRotated() const { return m_bRectRotated; }
    const TDPoint& getOffsetPosition() const { return m_obOffsetPosition; }

    // ---- frames ----
    virtual void setDisplayFrame(TDSpriteFrame* frame);
    virtual bool isFrameDisplayed(TDSpriteFrame* frame);
    // A new autoreleased frame describing what the sprite shows.
    virtual TDSpriteFrame* getDisplayFrame();
    // The frame at index of the named animation of the animation cache; a missing animation
    // or an index past its frames is logged and changes nothing.
    virtual void setDisplayFrameWithAnimationName(const char* animationName, int frameIndex);

    virtual bool isDirty() const { return m_bDirty; }
    virtual void setDirty(bool dirty) { m_bDirty = dirty; }
    virtual void setTextureCoords(const TDRect& rect);
    // Blending and premultiplication that suit the texture.
    virtual void updateBlendFunc();
    virtual void setReorderChildDirtyRecursively();
    virtual void setDirtyRecursively(bool dirty);

    void setFlipX(bool flipX);
    bool isFlipX() const { return m_bFlipX; }
    void setFlipY(bool flipY);
    bool isFlipY() const { return m_bFlipY; }

protected:
    void updateColor();
    // Batched: marks this sprite, and once per change its sprite descendants, dirty.
    void markDirtyForBatch();
    // The self-rendering quad's positions from the offset and the rect size.
    void setQuadPositionsFromOffset();

    TDTextureAtlas* m_pobTextureAtlas = nullptr;  // borrowed: the batch node's
    unsigned int m_uAtlasIndex = kSpriteIndexNotInitialized;
    TDSpriteBatchNode* m_pobBatchNode = nullptr;  // borrowed
    bool m_bDirty = false;
    bool m_bRecursiveDirty = false;
    bool m_bHasChildren = false;
    bool m_bShouldBeHidden = false;
    TDAffineTransform m_transformToBatch = kAffineTransformIdentity;
    tdBlendFunc m_sBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    TDTexture2D* m_pobTexture = nullptr;  // retained
    TDRect m_obRect;
    bool m_bRectRotated = false;
    TDPoint m_obOffsetPosition;
    TDPoint m_obUnflippedOffsetPositionFromCenter;
    QuadV3C4T2 m_sQuad = {};
    bool m_bOpacityModifyRGB = true;
    bool m_bFlipX = false;
    bool m_bFlipY = false;
};

}  // namespace tide
