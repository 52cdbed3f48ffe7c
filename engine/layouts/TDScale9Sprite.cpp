/*
 * Shows one image region at varying sizes by cutting it into nine sprites: corners keep their
 * size, edges stretch along one axis and the centre along both. Setting an image leads to
 * updateWithBatchNode, which cuts the region, fills a batch node with the slices and makes that
 * node a child. A new size only marks the layout as dirty, and visit calls updatePositions before
 * drawing. New cap insets need a new cut, because they change the texture rectangles.
 */
#include "engine/layouts/TDScale9Sprite.h"

#include "base/TDLog.h"
#include "engine/core/TDAction.h"
#include "engine/core/TDArray.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDSpriteBatchNode.h"
#include "engine/render/TDSpriteFrame.h"
#include "engine/render/TDSpriteFrameCache.h"
#include "engine/render/TDTexture2D.h"

namespace tide::extension {

namespace {

// One batch node holds the slices of one cut, nine sprites, so this is all the room it needs.
constexpr unsigned int kSliceCapacity = 9;

// Four zeros stand for a rectangle that was not given: as a region it means the whole texture, as
// cap insets it means a cut in thirds.
bool isZero(const TDRect& rect)
{
    return rect.equals(kRectZero);
}

// Whether every slice of these cap insets has a size of 0 or more.
bool fitsIn(const TDRect& capInsets, const TDSize& region)
{
    return capInsets.origin.x >= 0 && capInsets.origin.y >= 0 && capInsets.size.width >= 0 &&
           capInsets.size.height >= 0 && capInsets.origin.x + capInsets.size.width <= region.width &&
           capInsets.origin.y + capInsets.size.height <= region.height;
}

// A slice: the texture rectangle, stored turned when the region is.
TDSprite* newSlice(TDTexture2D* texture, const TDRect& rect, bool rotated)
{
    TDSprite* slice = new TDSprite();
    slice->initWithTextureRectRotated(texture, rect, rotated);
    return slice;
}

// How much a slice of this extent stretches to fill that length; a slice without extent
// cannot stretch, and must not divide.
float stretch(float length, float extent)
{
    return extent != 0.0f ? length / extent : 0.0f;
}

}  // namespace

TDScale9Sprite* TDScale9Sprite::create()
{
    TDScale9Sprite* sprite = new TDScale9Sprite();
    return autoreleased(sprite, sprite->init());
}

TDScale9Sprite* TDScale9Sprite::create(const char* file)
{
    TDScale9Sprite* sprite = new TDScale9Sprite();
    return autoreleased(sprite, sprite->initWithFile(file));
}

TDScale9Sprite* TDScale9Sprite::createWithRectAndInsets(const char* file, const TDRect& rect, const TDRect& capInsets)
{
    TDScale9Sprite* sprite = new TDScale9Sprite();
    return autoreleased(sprite, sprite->initWithFile(file, rect, capInsets));
}

TDScale9Sprite* TDScale9Sprite::createWithSpriteFrame(TDSpriteFrame* frame)
{
    TDScale9Sprite* sprite = new TDScale9Sprite();
    return autoreleased(sprite, sprite->initWithSpriteFrame(frame));
}

TDScale9Sprite::~TDScale9Sprite()
{
    releaseSlices();
    safeRelease(m_pScale9Image);
}

// Each slice field owns the reference that new gave in newSlice, apart from the batch node's hold
// on its children. This must run before the fields are filled again, or the old sprites would
// leak.
void TDScale9Sprite::releaseSlices()
{
    for (TDSprite** slice : {&m_pTopLeft, &m_pTop, &m_pTopRight, &m_pLeft, &m_pCentre, &m_pRight, &m_pBottomLeft,
                             &m_pBottom, &m_pBottomRight}) {
        safeRelease(*slice);
    }
}

// Walks the batch node's children instead of the nine fields, and does nothing while there is no
// image. That lets the opacity and colour setters be called on an empty sprite.
template <typename Fn>
void TDScale9Sprite::forEachSlice(Fn fn)
{
    if (m_pScale9Image == nullptr || m_pScale9Image->getChildren() == nullptr) {
        return;
    }
    for (TDObject* child : *m_pScale9Image->getChildren()) {
        if (TDRGBAProtocol* slice = dynamic_cast<TDRGBAProtocol*>(child)) {
            fn(slice);
        }
    }
}

// The null batch node skips the cut, which leaves a valid sprite without slices; setSpriteFrame
// can give it an image later.
bool TDScale9Sprite::init()
{
    return TDNodeRGBA::init() && initWithBatchNode(nullptr, kRectZero, kRectZero);
}

bool TDScale9Sprite::initWithBatchNode(TDSpriteBatchNode* batchNode, const TDRect& rect, bool rotated,
                                       const TDRect& capInsets)
{
    if (batchNode != nullptr) {
        updateWithBatchNode(batchNode, rect, rotated, capInsets);
        setAnchorPoint(TDPoint(0.5f, 0.5f));
    }
    m_bPositionsAreDirty = true;
    return true;
}

bool TDScale9Sprite::initWithBatchNode(TDSpriteBatchNode* batchNode, const TDRect& rect, const TDRect& capInsets)
{
    return initWithBatchNode(batchNode, rect, false, capInsets);
}

bool TDScale9Sprite::initWithFile(const char* file, const TDRect& rect, const TDRect& capInsets)
{
    return initWithBatchNode(TDSpriteBatchNode::create(file, kSliceCapacity), rect, capInsets);
}

bool TDScale9Sprite::initWithFile(const char* file, const TDRect& rect)
{
    return initWithFile(file, rect, kRectZero);
}

// The order of the arguments decides what the rectangle means: placed after the file name it is
// the region to cut, placed before it, as here, it is the cap insets of the whole texture.
bool TDScale9Sprite::initWithFile(const TDRect& capInsets, const char* file)
{
    return initWithFile(file, kRectZero, capInsets);
}

bool TDScale9Sprite::initWithFile(const char* file)
{
    return initWithFile(file, kRectZero, kRectZero);
}

bool TDScale9Sprite::initWithSpriteFrame(TDSpriteFrame* frame, const TDRect& capInsets)
{
    if (frame == nullptr) {
        logMessage("TDScale9Sprite: no sprite frame to cut");
        return false;
    }
    // The batch node shares the frame's texture, and the frame's rectangle and rotation go into
    // the cut, so a frame packed in a larger sheet works like a file of its own.
    TDSpriteBatchNode* batch = TDSpriteBatchNode::createWithTexture(frame->getTexture(), kSliceCapacity);
    return initWithBatchNode(batch, frame->getRect(), frame->isRotated(), capInsets);
}

bool TDScale9Sprite::initWithSpriteFrame(TDSpriteFrame* frame)
{
    return initWithSpriteFrame(frame, kRectZero);
}

bool TDScale9Sprite::initWithSpriteFrameName(const char* name, const TDRect& capInsets)
{
    TDSpriteFrame* frame = TDSpriteFrameCache::sharedSpriteFrameCache()->getSpriteFrame(name);
    if (frame == nullptr) {
        logMessage("TDScale9Sprite: no sprite frame named '%s'", name != nullptr ? name : "(null)");
        return false;
    }
    return initWithSpriteFrame(frame, capInsets);
}

bool TDScale9Sprite::initWithSpriteFrameName(const char* name)
{
    return initWithSpriteFrameName(name, kRectZero);
}

// Replaces the image and all nine slices. Content size and preferred size are reset to the
// region's size, so a caller that wants to keep them must save and restore them, as setCapInsets
// does. Without a batch node it returns false before it touches anything.
bool TDScale9Sprite::updateWithBatchNode(TDSpriteBatchNode* batchNode, const TDRect& rect, bool rotated,
                                         const TDRect& capInsets)
{
    if (batchNode == nullptr) {
        logMessage("TDScale9Sprite: no image to cut");
        return false;
    }
    // The new sprites start with their own opacity and colour, so this node's values are kept for
    // them.
    const GLubyte opacity = getOpacity();
    const tdColor3B color = getColor();

    removeAllChildrenWithCleanup(true);
    releaseSlices();
    // setCapInsets passes the current batch node back in, and that one must not be released. A new
    // one is retained before the old one is let go.
    if (batchNode != m_pScale9Image) {
        batchNode->retain();
        safeRelease(m_pScale9Image);
        m_pScale9Image = batchNode;
    }
    // A reused batch node still holds the slices of the last cut, which would be drawn along with
    // the new ones.
    m_pScale9Image->removeAllChildrenWithCleanup(true);

    TDTexture2D* texture = m_pScale9Image->getTexture();
    // Keeps the insets as they were asked for, even when they turn out not to fit;
    // m_capInsetsInternal holds those really used. makeTwin passes on the former and so arrives at
    // the same cut.
    m_capInsets = capInsets;
    // A copy is needed because setCapInsets passes m_spriteRect itself as rect, and that field is
    // written below.
    TDRect region = rect;
    if (isZero(region) && texture != nullptr) {
        region = TDRect(0, 0, texture->getContentSize().width, texture->getContentSize().height);
    }
    m_spriteRect = region;
    m_bSpriteFrameRotated = rotated;
    m_regionSize = region.size;
    m_preferredSize = m_regionSize;
    const float w = region.size.width;
    const float h = region.size.height;
    const TDRect thirds(w / 3, h / 3, w / 3, h / 3);
    // A 30 x 30 region without insets gets (10, 10, 10, 10), which makes nine equal slices.
    m_capInsetsInternal = isZero(capInsets) ? thirds : capInsets;
    if (!fitsIn(m_capInsetsInternal, region.size)) {
        logMessage("TDScale9Sprite: cap insets (%g, %g, %g, %g) do not fit a region of %g x %g; cut in thirds",
                   capInsets.origin.x, capInsets.origin.y, capInsets.size.width, capInsets.size.height, w, h);
        m_capInsetsInternal = thirds;
    }

    // The insets describe the centre slice, and the margins follow from it. With a 40 x 30 region
    // and insets (10, 5, 20, 15), left is 10, top 5, right 40 - 30 = 10 and bottom 30 - 20 = 10.
    const float left = m_capInsetsInternal.origin.x;
    const float top = m_capInsetsInternal.origin.y;
    const float centreWidth = m_capInsetsInternal.size.width;
    const float centreHeight = m_capInsetsInternal.size.height;
    const float right = w - (left + centreWidth);
    const float bottom = h - (top + centreHeight);
    // Relative to the region's top-left corner, as the texture is stored.
    struct Cut {
        // Points at the member field, so that the loop below can store each new sprite in its
        // place.
        TDSprite** slot;
        TDRect rect;
    };
    const Cut cuts[] = {
        {&m_pTopLeft, TDRect(0, 0, left, top)},
        {&m_pTop, TDRect(left, 0, centreWidth, top)},
        {&m_pTopRight, TDRect(left + centreWidth, 0, right, top)},
        {&m_pLeft, TDRect(0, top, left, centreHeight)},
        {&m_pCentre, TDRect(left, top, centreWidth, centreHeight)},
        {&m_pRight, TDRect(left + centreWidth, top, right, centreHeight)},
        {&m_pBottomLeft, TDRect(0, top + centreHeight, left, bottom)},
        {&m_pBottom, TDRect(left, top + centreHeight, centreWidth, bottom)},
        {&m_pBottomRight, TDRect(left + centreWidth, top + centreHeight, right, bottom)},
    };
    // Moves each cut from the region to the texture. For a 40 x 30 region at (100, 200), a bottom
    // right cut of (30, 20, 10, 10) lands at (130, 220). If the region is stored turned, it lands
    // at x = 100 + 30 - 20 - 10 = 100 and y = 200 + 30 = 230. Width and height stay as shown,
    // because the sprite is told about the turn.
    for (const Cut& cut : cuts) {
        TDRect inTexture;
        if (rotated) {
            // The region is stored turned a quarter: its left edge runs along the stored top.
            inTexture = TDRect(region.origin.x + h - cut.rect.origin.y - cut.rect.size.height,
                               region.origin.y + cut.rect.origin.x, cut.rect.size.width, cut.rect.size.height);
        } else {
            inTexture = TDRect(region.origin.x + cut.rect.origin.x, region.origin.y + cut.rect.origin.y,
                               cut.rect.size.width, cut.rect.size.height);
        }
        *cut.slot = newSlice(texture, inTexture, rotated);
    }

    struct Placed {
        TDSprite* slice;
        int z;
        int tag;
    };
    // The centre lies lowest, the edges above it and the corners on top.
    for (const Placed& placed :
         {Placed{m_pCentre, 0, kScale9Centre}, Placed{m_pTop, 1, kScale9Top}, Placed{m_pBottom, 1, kScale9Bottom},
          Placed{m_pLeft, 1, kScale9Left}, Placed{m_pRight, 1, kScale9Right}, Placed{m_pTopLeft, 2, kScale9TopLeft},
          Placed{m_pTopRight, 2, kScale9TopRight}, Placed{m_pBottomLeft, 2, kScale9BottomLeft},
          Placed{m_pBottomRight, 2, kScale9BottomRight}}) {
        m_pScale9Image->addChild(placed.slice, placed.z, placed.tag);
    }

    // Also marks the positions as dirty, so the new slices are laid out at the next visit.
    setContentSize(region.size);
    addChild(m_pScale9Image);

    // What was set before the cut holds for the new slices too.
    forEachSlice([&](TDRGBAProtocol* slice) {
        slice->setOpacity(opacity);
        slice->setColor(color);
    });
    m_bSpritesGenerated = true;
    return true;
}

// Slices are not moved here; several size changes between two frames cost a single layout.
void TDScale9Sprite::setContentSize(const TDSize& size)
{
    TDNodeRGBA::setContentSize(size);
    m_bPositionsAreDirty = true;
}

void TDScale9Sprite::setPreferredSize(const TDSize& size)
{
    setContentSize(size);
    m_preferredSize = size;
}

void TDScale9Sprite::setCapInsets(const TDRect& capInsets)
{
    if (m_pScale9Image == nullptr) {
        // Nothing to cut yet; an image set later starts from its own insets.
        m_capInsets = capInsets;
        return;
    }
    // The cut resets both sizes to the region's. Without saving them, a 30 x 30 image shown at 100
    // x 50 would shrink back to 30 x 30 whenever its insets change.
    const TDSize contentSize = getContentSize();
    const TDSize preferredSize = m_preferredSize;
    updateWithBatchNode(m_pScale9Image, m_spriteRect, m_bSpriteFrameRotated, capInsets);
    setContentSize(contentSize);
    m_preferredSize = preferredSize;
}

// Gives a second sprite cut from the same texture region with the same insets, or null when there
// is no image. It gets a batch node of its own, since this one's holds this sprite's slices. The
// twin starts at the region's size, not at the size set here.
TDScale9Sprite* TDScale9Sprite::makeTwin()
{
    if (m_pScale9Image == nullptr) {
        return nullptr;
    }
    TDSpriteBatchNode* batch = TDSpriteBatchNode::createWithTexture(m_pScale9Image->getTexture(), kSliceCapacity);
    TDScale9Sprite* twin = new TDScale9Sprite();
    return autoreleased(twin, twin->initWithBatchNode(batch, m_spriteRect, m_bSpriteFrameRotated, m_capInsets));
}

void TDScale9Sprite::setInsetLeft(float inset)
{
    m_insetLeft = inset;
    updateCapInsetsFromInsets();
}

void TDScale9Sprite::setInsetTop(float inset)
{
    m_insetTop = inset;
    updateCapInsetsFromInsets();
}

void TDScale9Sprite::setInsetRight(float inset)
{
    m_insetRight = inset;
    updateCapInsetsFromInsets();
}

void TDScale9Sprite::setInsetBottom(float inset)
{
    m_insetBottom = inset;
    updateCapInsetsFromInsets();
}

// Turns four margins into the rectangle of the centre slice. Margins of 10 left, 5 top, 10 right
// and 10 bottom on a 40 x 30 region give (10, 5, 20, 15). Margins that overlap give a negative
// size, which the cut replaces by thirds. Each inset setter comes through here, so with an image
// in place each call makes a full cut.
void TDScale9Sprite::updateCapInsetsFromInsets()
{
    // With all margins at zero the formula below would make the centre the whole region; the empty
    // rectangle asks for thirds instead.
    if (m_insetLeft == 0 && m_insetTop == 0 && m_insetRight == 0 && m_insetBottom == 0) {
        setCapInsets(kRectZero);
        return;
    }
    // The insets are measured on the region as it is shown, turned in its sheet or not:
    // the cut turns the slices itself.
    const TDSize& size = m_spriteRect.size;
    setCapInsets(TDRect(m_insetLeft, m_insetTop, size.width - m_insetLeft - m_insetRight,
                        size.height - m_insetTop - m_insetBottom));
}

void TDScale9Sprite::setSpriteFrame(TDSpriteFrame* frame)
{
    if (frame == nullptr) {
        logMessage("TDScale9Sprite: no sprite frame to show; the image stays");
        return;
    }
    TDSpriteBatchNode* batch = TDSpriteBatchNode::createWithTexture(frame->getTexture(), kSliceCapacity);
    // The new frame is cut in thirds and shown at its own size; a size set earlier must be set
    // again.
    updateWithBatchNode(batch, frame->getRect(), frame->isRotated(), kRectZero);
    // The margins belonged to the old image. If they stayed, the next inset setter would mix them
    // with its new value.
    m_insetLeft = 0;
    m_insetTop = 0;
    m_insetRight = 0;
    m_insetBottom = 0;
}

void TDScale9Sprite::setOpacity(GLubyte opacity)
{
    // The base keeps the value for this node, and updateWithBatchNode reads it back for the slices
    // of a later cut.
    TDNodeRGBA::setOpacity(opacity);
    forEachSlice([opacity](TDRGBAProtocol* slice) { slice->setOpacity(opacity); });
}

void TDScale9Sprite::setColor(const tdColor3B& color)
{
    TDNodeRGBA::setColor(color);
    forEachSlice([&color](TDRGBAProtocol* slice) { slice->setColor(color); });
}

void TDScale9Sprite::setOpacityModifyRGB(bool modify)
{
    m_bOpacityModifyRGB = modify;
    forEachSlice([modify](TDRGBAProtocol* slice) { slice->setOpacityModifyRGB(modify); });
}

void TDScale9Sprite::visit()
{
    // The layout must be done before the base visits the children, or this frame would show the
    // slices at their old places.
    if (m_bPositionsAreDirty) {
        updatePositions();
        m_bPositionsAreDirty = false;
    }
    TDNodeRGBA::visit();
}

// Lays the slices out from the bottom left corner with y going up, while the cuts were measured
// from the top left going down. Before the first cut there are no slices and nothing to place.
void TDScale9Sprite::updatePositions()
{
    if (m_pTopLeft == nullptr || m_pTopRight == nullptr || m_pBottomRight == nullptr || m_pBottomLeft == nullptr ||
        m_pCentre == nullptr) {
        return;
    }
    const TDSize size = getContentSize();
    // The room left between the corners. A 30 x 30 image in thirds shown at 100 x 50 leaves 80 x
    // 30, so the centre is scaled by 8 and 3. The right column then starts at x = 10 + 80 = 90 and
    // the top row at y = 10 + 30 = 40.
    const float sizableWidth = size.width - m_pTopLeft->getContentSize().width - m_pTopRight->getContentSize().width;
    const float sizableHeight =
        size.height - m_pTopLeft->getContentSize().height - m_pBottomRight->getContentSize().height;
    const float centreWidth = m_pCentre->getContentSize().width;
    const float centreHeight = m_pCentre->getContentSize().height;
    const float horizontalScale = stretch(sizableWidth, centreWidth);
    const float verticalScale = stretch(sizableHeight, centreHeight);
    m_pCentre->setScaleX(horizontalScale);
    m_pCentre->setScaleY(verticalScale);
    // A centre without width (or height) leaves the room between the corners empty.
    const float rescaledWidth = centreWidth != 0.0f ? centreWidth * horizontalScale : sizableWidth;
    const float rescaledHeight = centreHeight != 0.0f ? centreHeight * verticalScale : sizableHeight;
    const float leftWidth = m_pBottomLeft->getContentSize().width;
    const float bottomHeight = m_pBottomLeft->getContentSize().height;

    // The positions below are the slices' bottom left corners, which holds only with the anchor at
    // (0, 0). It also makes a scaled slice grow to the right and upwards, away from its position.
    for (TDSprite* slice :
         {m_pTopLeft, m_pTop, m_pTopRight, m_pLeft, m_pCentre, m_pRight, m_pBottomLeft, m_pBottom, m_pBottomRight}) {
        slice->setAnchorPoint(kPointZero);
    }
    m_pBottomLeft->setPosition(TDPoint(0, 0));
    m_pBottomRight->setPosition(TDPoint(leftWidth + rescaledWidth, 0));
    m_pTopLeft->setPosition(TDPoint(0, bottomHeight + rescaledHeight));
    m_pTopRight->setPosition(TDPoint(leftWidth + rescaledWidth, bottomHeight + rescaledHeight));
    m_pLeft->setPosition(TDPoint(0, bottomHeight));
    // Side edges stretch in height only and the top and bottom edges in width only, so a border
    // keeps its thickness.
    m_pLeft->setScaleY(verticalScale);
    m_pRight->setPosition(TDPoint(leftWidth + rescaledWidth, bottomHeight));
    m_pRight->setScaleY(verticalScale);
    m_pBottom->setPosition(TDPoint(leftWidth, 0));
    m_pBottom->setScaleX(horizontalScale);
    m_pTop->setPosition(TDPoint(leftWidth, bottomHeight + rescaledHeight));
    m_pTop->setScaleX(horizontalScale);
    m_pCentre->setPosition(TDPoint(leftWidth, bottomHeight));
}

}  // namespace tide::extension
