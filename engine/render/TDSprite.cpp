/*
 * Draws one rectangle of a texture as a quad, in one of two modes. On its own, a sprite keeps the
 * quad in local coordinates and draws it itself. Under a batch node it puts the corners into the
 * batch's space and writes the quad to its slot in the shared atlas, so transform changes only
 * mark the sprite dirty and updateTransform does the work later. Setting a rectangle, flip or
 * frame ends in setTextureRectRotated, which refreshes size, texture coordinates and offset
 * together. Colour and blending depend on whether the texture holds premultiplied alpha.
 */
#include "engine/render/TDSprite.h"

#include <cstddef>
#include <utility>

#include "base/TDLog.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDGLProgram.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDShaderCache.h"
#include "engine/render/TDAnimation.h"
#include "engine/render/TDAnimationCache.h"
#include "engine/render/TDSpriteBatchNode.h"
#include "engine/render/TDSpriteFrame.h"
#include "engine/render/TDSpriteFrameCache.h"
#include "engine/render/TDTexture2D.h"
#include "engine/render/TDTextureCache.h"

namespace tide {

namespace {

// Finishes a two-step construction: init runs on a new sprite holding one reference, which goes to
// the autorelease pool on success or is released on failure, giving null.
template <typename Init>
TDSprite* made(TDSprite* sprite, Init init)
{
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    sprite->release();
    return nullptr;
}

}  // namespace

// ---- factories ----

TDSprite* TDSprite::create()
{
    return made(new TDSprite(), [](TDSprite* s) { return s->init(); });
}

TDSprite* TDSprite::createWithTexture(TDTexture2D* texture)
{
    return made(new TDSprite(), [texture](TDSprite* s) { return s->initWithTexture(texture); });
}

TDSprite* TDSprite::createWithTexture(TDTexture2D* texture, const TDRect& rect)
{
    return made(new TDSprite(), [texture, &rect](TDSprite* s) { return s->initWithTextureRect(texture, rect); });
}

TDSprite* TDSprite::createWithFile(const char* file)
{
    return made(new TDSprite(), [file](TDSprite* s) { return s->initWithFile(file); });
}

TDSprite* TDSprite::createWithFile(const char* file, const TDRect& rect)
{
    return made(new TDSprite(), [file, &rect](TDSprite* s) { return s->initWithFileRect(file, rect); });
}

TDSprite* TDSprite::createWithSpriteFrame(TDSpriteFrame* frame)
{
    if (frame == nullptr) {
        logMessage("TDSprite::createWithSpriteFrame: no frame");
        return nullptr;
    }
    return made(new TDSprite(), [frame](TDSprite* s) { return s->initWithSpriteFrame(frame); });
}

TDSprite::~TDSprite()
{
    safeRelease(m_pobTexture);
}

// ---- initialisers ----

bool TDSprite::init()
{
    return initWithTextureRect(nullptr, kRectZero);
}

bool TDSprite::initWithTextureRectRotated(TDTexture2D* texture, const TDRect& rect, bool rotated)
{
    if (!TDNodeRGBA::init()) {
        return false;
    }
    // Cleared first, because setTexture ignores a batched sprite and the rectangle code would
    // otherwise look to an atlas.
    m_pobBatchNode = nullptr;
    setShaderProgram(TDShaderCache::sharedShaderCache()->getProgram(kShaderPositionTextureColor));
    m_bRecursiveDirty = false;
    setDirty(false);
    m_bOpacityModifyRGB = true;
    m_sBlendFunc = tdBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    m_bFlipX = m_bFlipY = false;
    setAnchorPoint(TDPoint(0.5f, 0.5f));
    m_obOffsetPosition = kPointZero;
    m_bHasChildren = false;
    m_sQuad = QuadV3C4T2{};
    const tdColor4B white{255, 255, 255, 255};
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = white;
    // The texture goes in before the rectangle, since texture coordinates are divided by its pixel
    // size.
    setTexture(texture);
    setTextureRectRotated(rect, rotated, rect.size);
    setBatchNode(nullptr);
    return true;
}

bool TDSprite::initWithTextureRect(TDTexture2D* texture, const TDRect& rect)
{
    return initWithTextureRectRotated(texture, rect, false);
}

bool TDSprite::initWithTexture(TDTexture2D* texture)
{
    TDRect rect;
    if (texture != nullptr) {
        rect.size = texture->getContentSize();
    }
    return initWithTextureRect(texture, rect);
}

bool TDSprite::initWithFile(const char* file)
{
    TDTexture2D* texture = file != nullptr ? TDTextureCache::sharedTextureCache()->addImage(file) : nullptr;
    if (texture == nullptr) {
        logMessage("TDSprite: no texture for %s", file != nullptr ? file : "(null)");
        return false;
    }
    return initWithTexture(texture);
}

bool TDSprite::initWithFileRect(const char* file, const TDRect& rect)
{
    TDTexture2D* texture = file != nullptr ? TDTextureCache::sharedTextureCache()->addImage(file) : nullptr;
    if (texture == nullptr) {
        logMessage("TDSprite: no texture for %s", file != nullptr ? file : "(null)");
        return false;
    }
    return initWithTextureRect(texture, rect);
}

// Goes over the rectangle twice: the first call sets the defaults with the frame taken as upright
// and untrimmed, and setDisplayFrame then applies its rotation, offset and original size.
bool TDSprite::initWithSpriteFrame(TDSpriteFrame* frame)
{
    if (frame == nullptr) {
        logMessage("TDSprite::initWithSpriteFrame: no frame");
        return false;
    }
    const bool result = initWithTextureRect(frame->getTexture(), frame->getRect());
    setDisplayFrame(frame);
    return result;
}

bool TDSprite::initWithSpriteFrameName(const char* spriteFrameName)
{
    TDSpriteFrame* frame = spriteFrameName != nullptr
                               ? TDSpriteFrameCache::sharedSpriteFrameCache()->getSpriteFrame(spriteFrameName)
                               : nullptr;
    if (frame == nullptr) {
        logMessage("TDSprite: no sprite frame named %s", spriteFrameName != nullptr ? spriteFrameName : "(null)");
        return false;
    }
    return initWithSpriteFrame(frame);
}

// ---- the region shown ----

void TDSprite::setTextureRect(const TDRect& rect)
{
    setTextureRectRotated(rect, false, rect.size);
}

// rect is the region in the texture, in points, and may be trimmed; untrimmedSize becomes the
// content size, so a trimmed image keeps its full extent as a node.
void TDSprite::setTextureRectRotated(const TDRect& rect, bool rotated, const TDSize& untrimmedSize)
{
    // setTextureCoords reads this flag and the offset below reads m_obRect, so the flag and
    // setVertexRect both have to come first.
    m_bRectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    TDPoint relativeOffset = m_obUnflippedOffsetPositionFromCenter;
    if (m_bFlipX) {
        relativeOffset.x = -relativeOffset.x;
    }
    if (m_bFlipY) {
        relativeOffset.y = -relativeOffset.y;
    }
    // Centres the trimmed rectangle in the content size and then shifts it. Content 100 wide, a
    // rectangle of 60 and an offset of 5 give 5 + 20 = 25; flipped in x, -5 + 20 = 15.
    m_obOffsetPosition.x = relativeOffset.x + (m_obContentSize.width - m_obRect.size.width) / 2;
    m_obOffsetPosition.y = relativeOffset.y + (m_obContentSize.height - m_obRect.size.height) / 2;

    if (m_pobBatchNode != nullptr) {
        // In a batch the corners need the transform to the batch, so they wait for
        // updateTransform; alone, they stay in local coordinates.
        setDirty(true);
    } else {
        setQuadPositionsFromOffset();
    }
}

void TDSprite::setQuadPositionsFromOffset()
{
    const float x1 = m_obOffsetPosition.x;
    const float y1 = m_obOffsetPosition.y;
    const float x2 = x1 + m_obRect.size.width;
    const float y2 = y1 + m_obRect.size.height;
    m_sQuad.bl.vertices = Vertex3F{x1, y1, 0};
    m_sQuad.br.vertices = Vertex3F{x2, y1, 0};
    m_sQuad.tl.vertices = Vertex3F{x1, y2, 0};
    m_sQuad.tr.vertices = Vertex3F{x2, y2, 0};
}

void TDSprite::setVertexRect(const TDRect& rect)
{
    m_obRect = rect;
}

// Turns the rectangle from points to pixels and then to fractions of the texture. The rectangle's
// y runs downwards in the image, so in the upright case the quad's bottom corners take the larger
// value before any flip.
void TDSprite::setTextureCoords(const TDRect& rect)
{
    const float scale = TDDirector::sharedDirector()->getContentScaleFactor();
    const TDRect pixels(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale,
                        rect.size.height * scale);
    // A batched sprite is drawn with the atlas's texture, so that one gives the size to divide by.
    TDTexture2D* texture = m_pobBatchNode != nullptr ? m_pobTextureAtlas->getTexture() : m_pobTexture;
    if (texture == nullptr) {
        return;
    }
    const float atlasWidth = static_cast<float>(texture->getPixelsWide());
    const float atlasHeight = static_cast<float>(texture->getPixelsHigh());
    if (atlasWidth == 0.0f || atlasHeight == 0.0f) {
        return;  // an empty texture has no coordinates to give
    }

    float left, right, top, bottom;
    // A rotated region lies in the atlas turned 90 degrees clockwise, so it is as wide there as
    // the sprite is high. A 40 x 20 pixel rectangle at (0, 0) of a 100 x 100 texture covers 20 x
    // 40: right = 0.2, bottom = 0.4, and the sprite's lower edge runs from (0, 0) to (0, 0.4).
    if (m_bRectRotated) {
        left = pixels.origin.x / atlasWidth;
        right = (pixels.origin.x + pixels.size.height) / atlasWidth;
        top = pixels.origin.y / atlasHeight;
        bottom = (pixels.origin.y + pixels.size.width) / atlasHeight;
        // The sprite's x axis lies along the atlas's vertical here, so a flip in x swaps top and
        // bottom.
        if (m_bFlipX) {
            std::swap(top, bottom);
        }
        if (m_bFlipY) {
            std::swap(left, right);
        }
        m_sQuad.bl.texCoords = Tex2F{left, top};
        m_sQuad.br.texCoords = Tex2F{left, bottom};
        m_sQuad.tl.texCoords = Tex2F{right, top};
        m_sQuad.tr.texCoords = Tex2F{right, bottom};
    } else {
        left = pixels.origin.x / atlasWidth;
        right = (pixels.origin.x + pixels.size.width) / atlasWidth;
        top = pixels.origin.y / atlasHeight;
        bottom = (pixels.origin.y + pixels.size.height) / atlasHeight;
        if (m_bFlipX) {
            std::swap(left, right);
        }
        if (m_bFlipY) {
            std::swap(top, bottom);
        }
        m_sQuad.bl.texCoords = Tex2F{left, bottom};
        m_sQuad.br.texCoords = Tex2F{right, bottom};
        m_sQuad.tl.texCoords = Tex2F{left, top};
        m_sQuad.tr.texCoords = Tex2F{right, top};
    }
}

void TDSprite::setFlipX(bool flipX)
{
    if (m_bFlipX != flipX) {
        m_bFlipX = flipX;
        // The same rectangle is applied again because a flip changes both the texture coordinates
        // and the side the trim offset falls on.
        setTextureRectRotated(m_obRect, m_bRectRotated, m_obContentSize);
    }
}

void TDSprite::setFlipY(bool flipY)
{
    if (m_bFlipY != flipY) {
        m_bFlipY = flipY;
        setTextureRectRotated(m_obRect, m_bRectRotated, m_obContentSize);
    }
}

// ---- batching ----

TDSpriteBatchNode* TDSprite::getBatchNode()
{
    return m_pobBatchNode;
}

// Joins a batch or, with null, leaves it. Neither the batch nor its atlas is retained here.
// Leaving forgets the atlas slot and puts the corners back into local coordinates, since a batched
// update leaves them in batch space.
void TDSprite::setBatchNode(TDSpriteBatchNode* batchNode)
{
    m_pobBatchNode = batchNode;
    if (batchNode != nullptr) {
        m_transformToBatch = affineTransformMakeIdentity();
        m_pobTextureAtlas = batchNode->getTextureAtlas();
        return;
    }
    m_pobTextureAtlas = nullptr;
    m_uAtlasIndex = kSpriteIndexNotInitialized;
    m_bRecursiveDirty = false;
    setDirty(false);
    setQuadPositionsFromOffset();
}

// m_bRecursiveDirty stops repeats: once the subtree is marked, further changes add no work until
// updateTransform clears it. Children are marked too, because their matrix to the batch includes
// this sprite's.
void TDSprite::markDirtyForBatch()
{
    if (m_pobBatchNode != nullptr && !m_bRecursiveDirty) {
        m_bRecursiveDirty = true;
        setDirty(true);
        if (m_bHasChildren) {
            setDirtyRecursively(true);
        }
    }
}

void TDSprite::setDirtyRecursively(bool dirty)
{
    m_bRecursiveDirty = dirty;
    setDirty(dirty);
    if (m_bHasChildren && m_pChildren != nullptr) {
        for (TDObject* object : *m_pChildren) {
            if (TDSprite* child = dynamic_cast<TDSprite*>(object)) {
                child->setDirtyRecursively(true);
            }
        }
    }
}

// Flags this sprite and the sprites above it, up to the batch node. sortAllChildren turns back at
// an unflagged sprite, so without these flags a change deep in the tree would not be reached. The
// early return also cuts short the repeated walks the recursion would make.
void TDSprite::setReorderChildDirtyRecursively()
{
    if (m_bReorderChildDirty) {
        return;
    }
    m_bReorderChildDirty = true;
    TDNode* node = m_pParent;
    while (node != nullptr && node != static_cast<TDNode*>(m_pobBatchNode)) {
        TDSprite* ancestor = dynamic_cast<TDSprite*>(node);
        if (ancestor == nullptr) {
            break;
        }
        ancestor->setReorderChildDirtyRecursively();
        node = node->getParent();
    }
}

// Brings a dirty sprite's quad up to date in batch space. A parent has to be done before its
// children, because they read its m_transformToBatch and m_bShouldBeHidden; both are settled here
// before the base call at the end.
void TDSprite::updateTransform()
{
    if (isDirty()) {
        TDSprite* parentSprite = nullptr;
        if (m_pParent != nullptr && m_pParent != static_cast<TDNode*>(m_pobBatchNode)) {
            parentSprite = dynamic_cast<TDSprite*>(m_pParent);
        }
        if (!m_bVisible || (parentSprite != nullptr && parentSprite->m_bShouldBeHidden)) {
            // Four corners at one point cover no pixels, so a hidden sprite keeps its atlas slot
            // but shows nothing. The flag passes the hiding on to children, which may be visible
            // themselves.
            m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices = m_sQuad.bl.vertices = Vertex3F{0, 0, 0};
            m_bShouldBeHidden = true;
        } else {
            m_bShouldBeHidden = false;
            const TDAffineTransform t = nodeToParentTransform();
            if (parentSprite == nullptr) {
                m_transformToBatch = t;
            } else {
                m_transformToBatch = affineTransformConcat(t, parentSprite->m_transformToBatch);
            }
            const TDAffineTransform& m = m_transformToBatch;
            const float x1 = m_obOffsetPosition.x;
            const float y1 = m_obOffsetPosition.y;
            const float x2 = x1 + m_obRect.size.width;
            const float y2 = y1 + m_obRect.size.height;
            const float z = m_fVertexZ;
            // Each corner goes through the matrix. With no rotation or scale and a translation of
            // (100, 50), a 40 x 20 rectangle at offset (0, 0) gets bl = (100, 50) and tr = (140,
            // 70).
            m_sQuad.bl.vertices = Vertex3F{m.a * x1 + m.c * y1 + m.tx, m.b * x1 + m.d * y1 + m.ty, z};
            m_sQuad.br.vertices = Vertex3F{m.a * x2 + m.c * y1 + m.tx, m.b * x2 + m.d * y1 + m.ty, z};
            m_sQuad.tl.vertices = Vertex3F{m.a * x1 + m.c * y2 + m.tx, m.b * x1 + m.d * y2 + m.ty, z};
            m_sQuad.tr.vertices = Vertex3F{m.a * x2 + m.c * y2 + m.tx, m.b * x2 + m.d * y2 + m.ty, z};
        }
        if (m_pobTextureAtlas != nullptr && m_uAtlasIndex != kSpriteIndexNotInitialized) {
            m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
        }
        m_bRecursiveDirty = false;
        setDirty(false);
    }
    TDNodeRGBA::updateTransform();
}

// ---- node setters ----

void TDSprite::setVertexZ(float vertexZ)
{
    // This setter and those below follow one pattern: the base stores the value first, then the
    // sprite is marked so that the batch picks it up. Outside a batch the mark does nothing.
    TDNodeRGBA::setVertexZ(vertexZ);
    markDirtyForBatch();
}

void TDSprite::setScaleX(float scaleX)
{
    TDNodeRGBA::setScaleX(scaleX);
    markDirtyForBatch();
}

void TDSprite::setScaleY(float scaleY)
{
    TDNodeRGBA::setScaleY(scaleY);
    markDirtyForBatch();
}

void TDSprite::setScale(float scale)
{
    TDNodeRGBA::setScale(scale);
    markDirtyForBatch();
}

void TDSprite::setPosition(const TDPoint& position)
{
    TDNodeRGBA::setPosition(position);
    markDirtyForBatch();
}

void TDSprite::setSkewX(float skewX)
{
    TDNodeRGBA::setSkewX(skewX);
    markDirtyForBatch();
}

void TDSprite::setSkewY(float skewY)
{
    TDNodeRGBA::setSkewY(skewY);
    markDirtyForBatch();
}

void TDSprite::setAnchorPoint(const TDPoint& anchorPoint)
{
    TDNodeRGBA::setAnchorPoint(anchorPoint);
    markDirtyForBatch();
}

void TDSprite::setVisible(bool visible)
{
    TDNodeRGBA::setVisible(visible);
    markDirtyForBatch();
}

void TDSprite::setRotation(float rotation)
{
    TDNodeRGBA::setRotation(rotation);
    markDirtyForBatch();
}

void TDSprite::setRotationX(float rotationX)
{
    TDNodeRGBA::setRotationX(rotationX);
    markDirtyForBatch();
}

void TDSprite::setRotationY(float rotationY)
{
    TDNodeRGBA::setRotationY(rotationY);
    markDirtyForBatch();
}

void TDSprite::setIgnoreAnchorPointForPosition(bool ignore)
{
    // It moves the quad like any other transform change, so a batch must hear of it.
    TDNodeRGBA::setIgnoreAnchorPointForPosition(ignore);
    markDirtyForBatch();
}

void TDSprite::setZOrder(int zOrder)
{
    // The node base stores the new z before telling the parent, which then sees no change
    // and would never re-sort a batch: the parent is told first and stores it itself.
    if (m_pParent != nullptr) {
        m_pParent->reorderChild(this, zOrder);
    } else {
        storeZOrder(zOrder);
    }
}

// ---- children ----

void TDSprite::addChild(TDNode* child, int zOrder, int tag)
{
    if (child == nullptr) {
        TDNodeRGBA::addChild(child);
        return;
    }
    // A batched child is drawn from the shared atlas, so it must be a sprite the batch accepts.
    // Both checks come before any change, so a refused child is neither attached nor added.
    if (m_pobBatchNode != nullptr) {
        TDSprite* sprite = dynamic_cast<TDSprite*>(child);
        if (sprite == nullptr) {
            logMessage("TDSprite::addChild: a batched sprite takes only sprites as children (child tag %d)", tag);
            return;
        }
        if (!m_pobBatchNode->canAttach(sprite)) {
            return;
        }
        m_pobBatchNode->attachSprite(sprite);
        setReorderChildDirtyRecursively();
    }
    TDNodeRGBA::addChild(child, zOrder, tag);
    m_bHasChildren = true;
}

void TDSprite::reorderChild(TDNode* child, int zOrder)
{
    if (child == nullptr || zOrder == child->getZOrder()) {
        return;
    }
    // One notice is enough until the next sort, hence the test of the flag.
    if (m_pobBatchNode != nullptr && !m_bReorderChildDirty) {
        setReorderChildDirtyRecursively();
        m_pobBatchNode->markReorder(true);
    }
    TDNodeRGBA::reorderChild(child, zOrder);
}

void TDSprite::removeChild(TDNode* child, bool cleanup)
{
    // Ignores a node that is not a child here, so a sprite under another parent is not detached
    // from the batch.
    if (child == nullptr || m_pChildren == nullptr || !m_pChildren->containsObject(child)) {
        return;
    }
    if (m_pobBatchNode != nullptr) {
        if (TDSprite* sprite = dynamic_cast<TDSprite*>(child)) {
            // Detached while the child list still holds it, because the base removal may drop the
            // last reference.
            m_pobBatchNode->detachSprite(sprite);
        }
    }
    TDNodeRGBA::removeChild(child, cleanup);
}

void TDSprite::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_pobBatchNode != nullptr && m_pChildren != nullptr) {
        // Detaching changes no child list, only the batch's descendants and atlas.
        for (TDObject* object : *m_pChildren) {
            if (TDSprite* sprite = dynamic_cast<TDSprite*>(object)) {
                m_pobBatchNode->detachSprite(sprite);
            }
        }
    }
    TDNodeRGBA::removeAllChildrenWithCleanup(cleanup);
    m_bHasChildren = false;
}

// Sorts only when flagged. In a batch it goes on down into the children at once, so the flagged
// part of the subtree is in order when the call returns.
void TDSprite::sortAllChildren()
{
    if (!m_bReorderChildDirty) {
        return;
    }
    TDNodeRGBA::sortAllChildren();
    if (m_pobBatchNode != nullptr && m_pChildren != nullptr) {
        for (TDObject* object : *m_pChildren) {
            static_cast<TDNode*>(object)->sortAllChildren();
        }
    }
    m_bReorderChildDirty = false;
}

// ---- drawing ----

void TDSprite::draw()
{
    if (m_pShaderProgram == nullptr) {
        return;
    }
    enableGLServerState(static_cast<unsigned int>(m_eGLServerState));
    m_pShaderProgram->use();
    m_pShaderProgram->setBuiltinUniforms();
    setGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    bindGLTexture2D(m_pobTexture != nullptr ? m_pobTexture->getName() : 0);
    enableGLVertexAttribs(kVertexAttribFlagPosColorTex);
    constexpr GLsizei kStride = sizeof(V3C4T2);
    // The pointers lead into m_sQuad itself, in client memory, so no array buffer may be bound
    // here and the quad must stay in place until glDrawArrays returns.
    const auto* first = reinterpret_cast<const unsigned char*>(&m_sQuad);
    glVertexAttribPointer(kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, kStride, first + offsetof(V3C4T2, vertices));
    glVertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, kStride,
                          first + offsetof(V3C4T2, texCoords));
    glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, first + offsetof(V3C4T2, colors));
    // The strip takes the four vertices in the order QuadV3C4T2 stores them, so that layout
    // decides the shape.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++g_uNumberOfDraws;
}

// ---- colour ----

void TDSprite::updateColor()
{
    tdColor4B colour{m_tDisplayedColor.r, m_tDisplayedColor.g, m_tDisplayedColor.b, m_cDisplayedOpacity};
    if (m_bOpacityModifyRGB) {
        // Premultiplied colours carry the opacity in each channel, rounded down: red 200 at
        // opacity 128 becomes 200 * 128 / 255 = 100.
        const float alpha = m_cDisplayedOpacity / 255.0f;
        colour.r = static_cast<GLubyte>(static_cast<int>(colour.r * alpha));
        colour.g = static_cast<GLubyte>(static_cast<int>(colour.g * alpha));
        colour.b = static_cast<GLubyte>(static_cast<int>(colour.b * alpha));
    }
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = colour;
    if (m_pobBatchNode != nullptr) {
        // With a slot the whole quad is written to the atlas now; without one the sprite is
        // marked, so that a later updateTransform can write it.
        if (m_uAtlasIndex != kSpriteIndexNotInitialized) {
            m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
        } else {
            setDirty(true);
        }
    }
}

void TDSprite::setOpacity(GLubyte opacity)
{
    // The base call goes first, since updateColor reads the displayed opacity and colour kept
    // there; the three methods below keep the same order.
    TDNodeRGBA::setOpacity(opacity);
    updateColor();
}

void TDSprite::updateDisplayedOpacity(GLubyte parentOpacity)
{
    TDNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void TDSprite::setColor(const tdColor3B& color)
{
    TDNodeRGBA::setColor(color);
    updateColor();
}

void TDSprite::updateDisplayedColor(const tdColor3B& parentColor)
{
    TDNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void TDSprite::setOpacityModifyRGB(bool modify)
{
    if (m_bOpacityModifyRGB != modify) {
        m_bOpacityModifyRGB = modify;
        updateColor();
    }
}

bool TDSprite::isOpacityModifyRGB() const
{
    return m_bOpacityModifyRGB;
}

// ---- texture ----

void TDSprite::updateBlendFunc()
{
    // Keeps blending and vertex colours in step. Premultiplied texels already contain their alpha,
    // so the source factor is GL_ONE and the vertex colour must be multiplied too; otherwise a
    // fading sprite would let the background through without getting darker itself, and so glow.
    // Straight alpha leaves the multiplication to GL_SRC_ALPHA.
    if (m_pobTexture != nullptr && m_pobTexture->hasPremultipliedAlpha()) {
        m_sBlendFunc = tdBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(true);
    } else {
        m_sBlendFunc = tdBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(false);
    }
}

void TDSprite::setTexture(TDTexture2D* texture)
{
    if (m_pobBatchNode != nullptr || texture == m_pobTexture) {
        return;
    }
    if (texture != nullptr) {
        texture->retain();
    }
    safeRelease(m_pobTexture);
    m_pobTexture = texture;
    // Choosing again here overwrites any blend function set earlier, so setBlendFunc must follow
    // setTexture to last.
    updateBlendFunc();
}

TDTexture2D* TDSprite::getTexture()
{
    return m_pobTexture;
}

void TDSprite::setBlendFunc(tdBlendFunc blendFunc)
{
    m_sBlendFunc = blendFunc;
}

tdBlendFunc TDSprite::getBlendFunc()
{
    return m_sBlendFunc;
}

// ---- frames ----

void TDSprite::setDisplayFrame(TDSpriteFrame* frame)
{
    if (frame == nullptr) {
        logMessage("TDSprite::setDisplayFrame: no frame");
        return;
    }
    // The offset is stored first because setTextureRectRotated reads it, and the texture is set
    // before the coordinates that depend on its size.
    m_obUnflippedOffsetPositionFromCenter = frame->getOffset();
    TDTexture2D* texture = frame->getTexture();
    if (texture != m_pobTexture) {
        setTexture(texture);
    }
    m_bRectRotated = frame->isRotated();
    setTextureRectRotated(frame->getRect(), m_bRectRotated, frame->getOriginalSize());
}

bool TDSprite::isFrameDisplayed(TDSpriteFrame* frame)
{
    if (frame == nullptr) {
        return false;
    }
    TDTexture2D* texture = frame->getTexture();
    const GLuint frameName = texture != nullptr ? texture->getName() : 0;
    const GLuint ownName = m_pobTexture != nullptr ? m_pobTexture->getName() : 0;
    // Compares the region, the GL texture name and the trim offset; rotation and untrimmed size
    // play no part. Two missing textures both count as name 0 and so match.
    return frame->getRect().equals(m_obRect) && frameName == ownName &&
           frame->getOffset().equals(m_obUnflippedOffsetPositionFromCenter);
}

TDSpriteFrame* TDSprite::getDisplayFrame()
{
    // The frame is built in pixels while the sprite keeps points, so its measures are multiplied
    // back: at a scale of 2, a 40-point width becomes 80. The result is a frame made from the
    // current state, not the one last set.
    const float scale = TDDirector::sharedDirector()->getContentScaleFactor();
    const TDRect rect(m_obRect.origin.x * scale, m_obRect.origin.y * scale, m_obRect.size.width * scale,
                      m_obRect.size.height * scale);
    return TDSpriteFrame::createWithTextureInPixels(m_pobTexture, rect, m_bRectRotated,
                                                    m_obUnflippedOffsetPositionFromCenter * scale,
                                                    TDSize(m_obContentSize.width * scale, m_obContentSize.height * scale));
}

void TDSprite::setDisplayFrameWithAnimationName(const char* animationName, int frameIndex)
{
    TDAnimation* animation =
        animationName != nullptr ? TDAnimationCache::sharedAnimationCache()->getAnimation(animationName) : nullptr;
    if (animation == nullptr) {
        logMessage("TDSprite: no animation named %s", animationName != nullptr ? animationName : "(null)");
        return;
    }
    TDArray* frames = animation->getFrames();
    const unsigned int count = frames != nullptr ? frames->count() : 0;
    // Valid indices run from 0 to count - 1, and a null frame list counts as empty. On failure the
    // sprite keeps showing what it had.
    if (frameIndex < 0 || static_cast<unsigned int>(frameIndex) >= count) {
        logMessage("TDSprite: animation %s has no frame %d (it has %u)", animationName, frameIndex, count);
        return;
    }
    auto* frame = dynamic_cast<TDAnimationFrame*>(frames->objectAtIndex(static_cast<unsigned int>(frameIndex)));
    if (frame != nullptr) {
        setDisplayFrame(frame->getSpriteFrame());
    }
}

}  // namespace tide
