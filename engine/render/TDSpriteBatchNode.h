#pragma once

#include "engine/core/TDNode.h"
#include "engine/render/TDTextureProtocol.h"

namespace tide {

class TDArray;
class TDSprite;
class TDTexture2D;
class TDTextureAtlas;

// Draws any number of sprites over one texture with a single draw call. Sprites added to it,
// and all their sprite descendants, keep their quads in the batch node's atlas in drawing
// order; the batch node refreshes the dirty ones and draws the atlas in one go, and never
// visits its children. Reordering is lazy: it happens in the next visit. Main thread only.
class TDSpriteBatchNode : public TDNode, public TDTextureProtocol {
public:
    // Autoreleased; a capacity of 0 means 29.
    static TDSpriteBatchNode* createWithTexture(TDTexture2D* texture, unsigned int capacity = 0);
    // Over the texture cache's texture for the file; null (logged) when it cannot be loaded.
    static TDSpriteBatchNode* create(const char* file, unsigned int capacity = 0);

    TDSpriteBatchNode() = default;
    // Returns the sprites to self-rendering, then releases the atlas and the descendants.
    ~TDSpriteBatchNode() override;

    // A null texture is taken as one without premultiplied alpha.
    virtual bool initWithTexture(TDTexture2D* texture, unsigned int capacity);
    // Over a new empty texture.
    bool init() override;

    // Children must be sprites; anything else is refused with a log line. The shorter forms
    // of the node base come here with the child's own z order and tag.
    using TDNode::addChild;
    void addChild(TDNode* child, int zOrder, int tag) override;
    using TDNode::removeChild;
    void removeChild(TDNode* child, bool cleanup) override;
    using TDNode::removeAllChildrenWithCleanup;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(TDNode* child, int zOrder) override;
    // Sorts the sprites by z and rewrites the atlas in drawing order, when a reorder is pending.
    void sortAllChildren() override;
    // Refreshes the children's quads, then one draw of the atlas.
    void draw() override;
    // Sorts, transforms and draws; the children are not visited.
    void visit() override;

    // Puts the sprite and its descendants at the end of the atlas (growing it when full).
    void attachSprite(TDSprite* sprite);
    // Takes the sprite and its descendants out of the atlas.
    void detachSprite(TDSprite* sprite);
    // Whether the atlas can still take the sprite and its sprite descendants (16-bit
    // indices bound it); logs when it cannot.
    bool canAttach(TDSprite* sprite);
    void markReorder(bool reorder) { m_bReorderChildDirty = reorder; }

    TDTextureAtlas* getTextureAtlas() { return m_pobTextureAtlas; }
    // Every sprite of the batch in atlas order: a sprite's atlas index is its place here.
    TDArray* getDescendants() { return m_pobDescendants; }

    TDTexture2D* getTexture() override;
    // A texture without premultiplied alpha blends with GL_SRC_ALPHA; a premultiplied one
    // takes GL_ONE back from it (any other pair the caller set stays).
    void setTexture(TDTexture2D* texture) override;
    void setBlendFunc(tdBlendFunc blendFunc) override;
    tdBlendFunc getBlendFunc() override;

private:
    bool addsSprite(TDNode* child, int tag);
    void assignAtlasIndex(TDSprite* sprite, unsigned int* runningIndex);
    void placeSprite(TDSprite* sprite, unsigned int* runningIndex);
    void swapAtlasSlots(unsigned int oldIndex, unsigned int newIndex);

    TDTextureAtlas* m_pobTextureAtlas = nullptr;  // owned
    tdBlendFunc m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    TDArray* m_pobDescendants = nullptr;  // owned; holds a reference to each sprite
};

}  // namespace tide
