/*
 * Keeps two parallel lists, the descendants array and the atlas quads, in which one index stands
 * for the same sprite, and draws the quads together. Adding appends a sprite and its sprite
 * descendants to the end of both lists without regard to drawing order; removing closes the gaps.
 * The next visit restores the order through sortAllChildren, which swaps entries in both lists at
 * once. Only then does draw let the sprites write their quads at their atlas indices and hand the
 * atlas to the GPU.
 */
#include "engine/render/TDSpriteBatchNode.h"

#include <utility>

#include "base/TDLog.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDGLProgram.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDGrid.h"
#include "engine/core/TDMatrix.h"
#include "engine/core/TDShaderCache.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDTexture2D.h"
#include "engine/render/TDTextureAtlas.h"
#include "engine/render/TDTextureCache.h"

namespace tide {

namespace {

constexpr unsigned int kDefaultCapacity = 29;

// The sprite and every sprite below it.
unsigned int spriteCount(TDSprite* sprite)
{
    // Children that are not sprites are skipped with everything below them, just as attachSprite
    // skips them, so the result is the number of quads an attach will need. A sprite with two
    // sprite children, one of which has a sprite child of its own, gives 1 + 1 + 2 = 4.
    unsigned int count = 1;
    if (TDArray* children = sprite->getChildren()) {
        for (TDObject* object : *children) {
            if (TDSprite* child = dynamic_cast<TDSprite*>(object)) {
                count += spriteCount(child);
            }
        }
    }
    return count;
}

}  // namespace

TDSpriteBatchNode* TDSpriteBatchNode::createWithTexture(TDTexture2D* texture, unsigned int capacity)
{
    TDSpriteBatchNode* batch = new TDSpriteBatchNode();
    if (batch->initWithTexture(texture, capacity)) {
        batch->autorelease();
        return batch;
    }
    // A failed batch never reaches the autorelease pool, so the reference from new is given back
    // here.
    batch->release();
    return nullptr;
}

TDSpriteBatchNode* TDSpriteBatchNode::create(const char* file, unsigned int capacity)
{
    // A null name never reaches the cache; it ends in the same log line and null result as a file
    // that fails to load.
    TDTexture2D* texture = file != nullptr ? TDTextureCache::sharedTextureCache()->addImage(file) : nullptr;
    if (texture == nullptr) {
        logMessage("TDSpriteBatchNode: no texture for %s", file != nullptr ? file : "(null)");
        return nullptr;
    }
    return createWithTexture(texture, capacity);
}

TDSpriteBatchNode::~TDSpriteBatchNode()
{
    // A sprite held elsewhere outlives the batch: it must not keep writing into the atlas.
    if (m_pobDescendants != nullptr) {
        // The array's references keep the listed sprites alive during this loop. It has to run
        // before the atlas is released, because the sprites only borrow that pointer.
        for (TDObject* object : *m_pobDescendants) {
            static_cast<TDSprite*>(object)->setBatchNode(nullptr);
        }
    }
    safeRelease(m_pobTextureAtlas);
    safeRelease(m_pobDescendants);
}

bool TDSpriteBatchNode::init()
{
    TDTexture2D* texture = new TDTexture2D();
    const bool result = initWithTexture(texture, 0);
    // Gives back the reference from new, whether or not initialisation succeeded.
    texture->release();
    return result;
}

bool TDSpriteBatchNode::initWithTexture(TDTexture2D* texture, unsigned int capacity)
{
    m_blendFunc = tdBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    if (capacity == 0) {
        capacity = kDefaultCapacity;
    }
    if (capacity > kTextureAtlasMaxQuads) {
        logMessage("TDSpriteBatchNode: a capacity of %u is past the atlas limit; %u taken", capacity,
                   kTextureAtlasMaxQuads);
        capacity = kTextureAtlasMaxQuads;
    }
    safeRelease(m_pobTextureAtlas);
    m_pobTextureAtlas = new TDTextureAtlas();
    if (!m_pobTextureAtlas->initWithTextureCapacity(texture, capacity)) {
        safeRelease(m_pobTextureAtlas);
        return false;
    }
    if (texture == nullptr || !texture->hasPremultipliedAlpha()) {
        m_blendFunc = tdBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
    safeRelease(m_pChildren);
    // Created even while the batch is empty, because draw and removeChild use the array without a
    // null test.
    m_pChildren = TDArray::createWithCapacity(capacity);
    m_pChildren->retain();
    safeRelease(m_pobDescendants);
    m_pobDescendants = TDArray::createWithCapacity(capacity);
    m_pobDescendants->retain();
    setShaderProgram(TDShaderCache::sharedShaderCache()->getProgram(kShaderPositionTextureColor));
    return true;
}

// ---- drawing ----

void TDSpriteBatchNode::visit()
{
    if (!m_bVisible) {
        return;
    }
    matrixStackPush();
    // Read once, so that beforeDraw and afterDraw stay paired within one visit.
    const bool gridActive = m_pGrid != nullptr && m_pGrid->isActive();
    if (gridActive) {
        m_pGrid->beforeDraw();
        transformAncestors();
    }
    // Must come before draw: sprites write their quads by atlas index, and the atlas is drawn in
    // index order.
    sortAllChildren();
    transform();
    draw();
    if (gridActive) {
        m_pGrid->afterDraw(this);
    }
    matrixStackPop();
    m_uOrderOfArrival = 0;
}

void TDSpriteBatchNode::draw()
{
    if (m_pobTextureAtlas->getTotalQuads() == 0) {
        return;
    }
    enableGLServerState(static_cast<unsigned int>(m_eGLServerState));
    if (m_pShaderProgram != nullptr) {
        m_pShaderProgram->use();
        m_pShaderProgram->setBuiltinUniforms();
    }
    for (TDObject* child : *m_pChildren) {
        // Only direct children are called here; a batched sprite passes the update on to its own
        // children. Done after drawQuads, it would make changes show one frame late.
        static_cast<TDNode*>(child)->updateTransform();
    }
    setGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    m_pobTextureAtlas->drawQuads();
}

// ---- children ----

bool TDSpriteBatchNode::addsSprite(TDNode* child, int tag)
{
    if (child == nullptr) {
        TDNode::addChild(child);  // logs the misuse
        return false;
    }
    TDSprite* sprite = dynamic_cast<TDSprite*>(child);
    if (sprite == nullptr) {
        logMessage("TDSpriteBatchNode::addChild: only sprites can be batched (child tag %d)", tag);
        return false;
    }
    if (sprite->getParent() != nullptr) {
        logMessage("TDSpriteBatchNode::addChild: the sprite (tag %d) already has a parent", tag);
        return false;
    }
    return canAttach(sprite);
}

void TDSpriteBatchNode::addChild(TDNode* child, int zOrder, int tag)
{
    // The tests all run before the base class takes the child, so a refused sprite leaves the
    // child list and the atlas as they were.
    if (!addsSprite(child, tag)) {
        return;
    }
    TDNode::addChild(child, zOrder, tag);
    attachSprite(static_cast<TDSprite*>(child));
}

bool TDSpriteBatchNode::canAttach(TDSprite* sprite)
{
    // The whole subtree is counted up front, so that an attach does not run out of room halfway.
    // With room for 3 more, a sprite with two sprite descendants fits and one with three is
    // refused.
    const unsigned int needed = spriteCount(sprite);
    const unsigned int held = m_pobDescendants->count();
    if (needed > kTextureAtlasMaxQuads - held) {
        logMessage("TDSpriteBatchNode: %u more sprites do not fit beside %u (at most %u in one batch)", needed, held,
                   kTextureAtlasMaxQuads);
        return false;
    }
    return true;
}

void TDSpriteBatchNode::attachSprite(TDSprite* sprite)
{
    // The sprite goes to the end whatever its z order, so a sort is made due for the next visit.
    m_bReorderChildDirty = true;
    sprite->setBatchNode(this);
    // Makes the next updateTransform recompute the quad for the batch; the one inserted below only
    // reserves the slot until then.
    sprite->setDirty(true);
    if (m_pobTextureAtlas->getTotalQuads() == m_pobTextureAtlas->getCapacity()) {
        // Grows by about a third: 29 becomes 30 * 4 / 3 = 40. Without the + 1, integer division
        // would leave a capacity of 1 or 2 unchanged, and the insert below would find no free
        // slot.
        unsigned int grown = (m_pobTextureAtlas->getCapacity() + 1) * 4 / 3;
        if (grown > kTextureAtlasMaxQuads) {
            grown = kTextureAtlasMaxQuads;
        }
        m_pobTextureAtlas->resizeCapacity(grown);
    }
    m_pobDescendants->addObject(sprite);
    // The sprite has just been appended, so the last place is its own. The quad goes into the same
    // slot, which keeps both lists parallel.
    const unsigned int index = m_pobDescendants->count() - 1;
    sprite->setAtlasIndex(index);
    m_pobTextureAtlas->insertQuad(&sprite->getQuad(), index);
    if (TDArray* children = sprite->getChildren()) {
        for (TDObject* object : *children) {
            if (TDSprite* child = dynamic_cast<TDSprite*>(object)) {
                attachSprite(child);
            }
        }
    }
}

void TDSpriteBatchNode::detachSprite(TDSprite* sprite)
{
    // The atlas index is read while the sprite still belongs to the batch, before setBatchNode
    // returns it to self-rendering.
    m_pobTextureAtlas->removeQuadAt(sprite->getAtlasIndex());
    sprite->setBatchNode(nullptr);
    const unsigned int position = m_pobDescendants->indexOfObject(sprite);
    if (position != kArrayNotFound) {
        m_pobDescendants->removeObjectAtIndex(position);
        // Every sprite behind the gap moves down by one. With A, B, C and D at 0 to 3, detaching B
        // leaves C at 1 and D at 2.
        for (unsigned int i = position; i < m_pobDescendants->count(); ++i) {
            auto* later = static_cast<TDSprite*>(m_pobDescendants->data->items[i]);
            later->setAtlasIndex(later->getAtlasIndex() - 1);
        }
    }
    // Children follow after their parent's gap is closed, so the index each one passes to
    // removeQuadAt is already the shifted one.
    if (TDArray* children = sprite->getChildren()) {
        for (TDObject* object : *children) {
            if (TDSprite* child = dynamic_cast<TDSprite*>(object)) {
                detachSprite(child);
            }
        }
    }
}

void TDSpriteBatchNode::reorderChild(TDNode* child, int zOrder)
{
    if (child == nullptr || zOrder == child->getZOrder()) {
        return;
    }
    TDNode::reorderChild(child, zOrder);
}

void TDSpriteBatchNode::removeChild(TDNode* child, bool cleanup)
{
    // Only a direct child gets past this test, which also makes the cast below valid. Detaching
    // comes first, while the child list still holds its reference to the sprite.
    if (child == nullptr || !m_pChildren->containsObject(child)) {
        return;
    }
    detachSprite(static_cast<TDSprite*>(child));
    TDNode::removeChild(child, cleanup);
}

void TDSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    // The sprites leave the batch while the array still keeps them alive; both lists are emptied
    // together afterwards.
    for (TDObject* object : *m_pobDescendants) {
        static_cast<TDSprite*>(object)->setBatchNode(nullptr);
    }
    TDNode::removeAllChildrenWithCleanup(cleanup);
    m_pobDescendants->removeAllObjects();
    m_pobTextureAtlas->removeAllQuads();
}

// ---- ordering ----

void TDSpriteBatchNode::sortAllChildren()
{
    if (!m_bReorderChildDirty) {
        return;
    }
    // Indices are handed out by walking sorted children, so the batch's own level is sorted first
    // and then the levels below each child.
    TDNode::sortAllChildren();
    if (m_pChildren->count() > 0) {
        for (TDObject* object : *m_pChildren) {
            static_cast<TDNode*>(object)->sortAllChildren();
        }
        // One counter runs through the whole tree, so each subtree continues where the previous
        // one stopped.
        unsigned int runningIndex = 0;
        for (TDObject* object : *m_pChildren) {
            assignAtlasIndex(static_cast<TDSprite*>(object), &runningIndex);
        }
    }
    m_bReorderChildDirty = false;
}

void TDSpriteBatchNode::placeSprite(TDSprite* sprite, unsigned int* runningIndex)
{
    // Slots below the running index are final. With A at 0 and B at 1 but B to be drawn first, B
    // takes 0 and the swap gives A index 1; when A's turn comes, its index already matches and
    // nothing moves.
    const unsigned int oldIndex = sprite->getAtlasIndex();
    sprite->setAtlasIndex(*runningIndex);
    sprite->setOrderOfArrival(0);
    if (oldIndex != *runningIndex) {
        swapAtlasSlots(oldIndex, *runningIndex);
    }
    ++*runningIndex;
}

void TDSpriteBatchNode::assignAtlasIndex(TDSprite* sprite, unsigned int* runningIndex)
{
    // Children with a negative z order are drawn behind their parent, the others in front.
    // Starting at 5 with children of z -1, 0 and 2, the first child gets 5, the sprite 6 and the
    // other two 7 and 8.
    TDArray* children = sprite->getChildren();
    if (children == nullptr || children->count() == 0) {
        placeSprite(sprite, runningIndex);
        return;
    }
    bool placed = false;
    if (static_cast<TDNode*>(children->data->items[0])->getZOrder() >= 0) {
        placeSprite(sprite, runningIndex);
        placed = true;
    }
    for (TDObject* object : *children) {
        TDSprite* child = static_cast<TDSprite*>(object);
        if (!placed && child->getZOrder() >= 0) {
            placeSprite(sprite, runningIndex);
            placed = true;
        }
        assignAtlasIndex(child, runningIndex);
    }
    // Reached unplaced only when every child has a negative z order; the sprite then comes after
    // them all.
    if (!placed) {
        placeSprite(sprite, runningIndex);
    }
}

void TDSpriteBatchNode::swapAtlasSlots(unsigned int oldIndex, unsigned int newIndex)
{
    const unsigned int count = m_pobDescendants->count();
    // Both lists are checked, since the swaps below index their raw storage directly.
    if (oldIndex >= count || newIndex >= count || oldIndex >= m_pobTextureAtlas->getTotalQuads() ||
        newIndex >= m_pobTextureAtlas->getTotalQuads()) {
        logMessage("TDSpriteBatchNode: atlas slots %u and %u are not both in use", oldIndex, newIndex);
        return;
    }
    TDObject** items = m_pobDescendants->data->items;
    auto* displaced = static_cast<TDSprite*>(items[newIndex]);
    // The caller has already given the moving sprite its new index, so only the displaced one is
    // updated here. Quads move with their sprites because a sprite that is not dirty will not
    // write its quad again.
    displaced->setAtlasIndex(oldIndex);
    std::swap(items[oldIndex], items[newIndex]);
    QuadV3C4T2* quads = m_pobTextureAtlas->getQuads();
    std::swap(quads[oldIndex], quads[newIndex]);
}

// ---- texture ----

TDTexture2D* TDSpriteBatchNode::getTexture()
{
    return m_pobTextureAtlas->getTexture();
}

void TDSpriteBatchNode::setTexture(TDTexture2D* texture)
{
    m_pobTextureAtlas->setTexture(texture);
    // This replaces a blend the caller set earlier too, so a custom blend for such a texture has
    // to be set after the texture.
    if (texture == nullptr || !texture->hasPremultipliedAlpha()) {
        m_blendFunc = tdBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    } else if (m_blendFunc.src == GL_SRC_ALPHA && m_blendFunc.dst == GL_ONE_MINUS_SRC_ALPHA) {
        // The straight-alpha blend a former texture chose would darken premultiplied colours
        // twice; a blend the caller chose is kept.
        m_blendFunc = tdBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    }
}

void TDSpriteBatchNode::setBlendFunc(tdBlendFunc blendFunc)
{
    m_blendFunc = blendFunc;
}

tdBlendFunc TDSpriteBatchNode::getBlendFunc()
{
    return m_blendFunc;
}

}  // namespace tide
