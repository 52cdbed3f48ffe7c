/*
 * Maintains a tree of scene nodes and turns each node's position, rotation, scale, skew and anchor
 * into a matrix for drawing and coordinate conversion. Geometry setters store a value and raise
 * two dirty flags; the cached matrices are rebuilt on the next request. Adding or reordering a
 * child marks the array unsorted, and visit sorts it before drawing on a pushed matrix. Enter and
 * exit calls walk down the tree, resuming and pausing the node's work in the scheduler and action
 * manager, while cleanup removes that work. Actions and timers added before onEnter are registered
 * paused.
 */
#include "engine/core/TDNode.h"

#include <cmath>
#include <vector>

#include "base/TDLog.h"
#include "engine/core/TDAction.h"
#include "engine/core/TDActionManager.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDCamera.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDGLProgram.h"
#include "engine/core/TDGrid.h"
#include "engine/core/TDMatrix.h"
#include "engine/core/TDScheduler.h"
#include "engine/core/TDTouch.h"

namespace tide {

namespace {

// Stamps every insertion or reordering of a child; ties among equal z go to the latest.
unsigned int g_globalOrderOfArrival = 1;

constexpr float kDegreesToRadians = 0.017453292f;

// The children as they stand when a life-cycle walk starts, held for the walk so that
// a callback that changes the tree cannot pull a node out from under it.
class ChildrenSnapshot {
public:
    explicit ChildrenSnapshot(TDArray* children)
    {
        // A node that has had no child has no array either; the snapshot then stays empty and the
        // walk does nothing.
        if (children == nullptr) {
            return;
        }
        m_nodes.reserve(children->count());
        for (TDObject* child : *children) {
            child->retain();
            m_nodes.push_back(static_cast<TDNode*>(child));
        }
    }
    // Drops the holds taken in the constructor; a node removed during the walk may be destroyed
    // here.
    ~ChildrenSnapshot()
    {
        for (TDNode* node : m_nodes) {
            node->release();
        }
    }
    // A copy would hold the same pointers without its own retains, so the two destructors would
    // release each node twice.
    ChildrenSnapshot(const ChildrenSnapshot&) = delete;
    ChildrenSnapshot& operator=(const ChildrenSnapshot&) = delete;

    const std::vector<TDNode*>& nodes() const { return m_nodes; }

private:
    std::vector<TDNode*> m_nodes;
};

}  // namespace

// The reference from new is handed to the autorelease pool, so a caller that wants to keep the
// node must retain it. When init fails, that reference is dropped here instead.
TDNode* TDNode::create()
{
    TDNode* node = new TDNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    node->release();
    return nullptr;
}

TDNode::TDNode()
{
    TDDirector* director = TDDirector::sharedDirector();
    m_pScheduler = director->getScheduler();
    m_pScheduler->retain();
    m_pActionManager = director->getActionManager();
    m_pActionManager->retain();
}

// Each release here pairs with a retain or a new made elsewhere in the class. Parent links are
// cleared before the child array goes, because a child retained by someone else outlives this node
// and would keep a dangling pointer.
TDNode::~TDNode()
{
    safeRelease(m_pActionManager);
    safeRelease(m_pScheduler);
    // Released, not deleted: a grid or transition may still hold the camera.
    safeRelease(m_pCamera);
    safeRelease(m_pGrid);
    safeRelease(m_pShaderProgram);
    safeRelease(m_pUserObject);
    if (m_pChildren != nullptr) {
        for (TDObject* child : *m_pChildren) {
            static_cast<TDNode*>(child)->setParent(nullptr);
        }
    }
    safeRelease(m_pChildren);
}

bool TDNode::init()
{
    return true;
}

// Stores the value first so that it also works without a parent. With a parent, the child gets a
// new arrival stamp even if the value is unchanged, which moves it above siblings of equal z at
// the next sort.
void TDNode::setZOrder(int zOrder)
{
    storeZOrder(zOrder);
    if (m_pParent != nullptr) {
        m_pParent->reorderChild(this, zOrder);
    }
}

void TDNode::storeZOrder(int zOrder)
{
    m_nZOrder = zOrder;
}

int TDNode::getZOrder() const
{
    return m_nZOrder;
}

// Raises no dirty flag: the depth is not part of the cached 2-D transform, and transform() reads
// it afresh on each call.
void TDNode::setVertexZ(float vertexZ)
{
    m_fVertexZ = vertexZ;
}

float TDNode::getVertexZ() const
{
    return m_fVertexZ;
}

void TDNode::setScaleX(float scaleX)
{
    m_fScaleX = scaleX;
    // The forward matrix and its inverse are rebuilt separately, so a change has to flag both;
    // flagging one would leave the other stale.
    m_bTransformDirty = m_bInverseDirty = true;
}

float TDNode::getScaleX() const
{
    return m_fScaleX;
}

void TDNode::setScaleY(float scaleY)
{
    m_fScaleY = scaleY;
    m_bTransformDirty = m_bInverseDirty = true;
}

float TDNode::getScaleY() const
{
    return m_fScaleY;
}

void TDNode::setScale(float scale)
{
    m_fScaleX = m_fScaleY = scale;
    m_bTransformDirty = m_bInverseDirty = true;
}

float TDNode::getScale() const
{
    return m_fScaleX;
}

void TDNode::setPosition(const TDPoint& position)
{
    m_obPosition = position;
    m_bTransformDirty = m_bInverseDirty = true;
}

const TDPoint& TDNode::getPosition() const
{
    return m_obPosition;
}

void TDNode::setPosition(float x, float y)
{
    setPosition(TDPoint(x, y));
}

void TDNode::getPosition(float* x, float* y) const
{
    // Either pointer may be null when the caller wants just one coordinate.
    if (x != nullptr) {
        *x = m_obPosition.x;
    }
    if (y != nullptr) {
        *y = m_obPosition.y;
    }
}

void TDNode::setPositionX(float x)
{
    setPosition(TDPoint(x, m_obPosition.y));
}

float TDNode::getPositionX() const
{
    return m_obPosition.x;
}

void TDNode::setPositionY(float y)
{
    setPosition(TDPoint(m_obPosition.x, y));
}

float TDNode::getPositionY() const
{
    return m_obPosition.y;
}

void TDNode::setSkewX(float skewX)
{
    m_fSkewX = skewX;
    m_bTransformDirty = m_bInverseDirty = true;
}

float TDNode::getSkewX() const
{
    return m_fSkewX;
}

void TDNode::setSkewY(float skewY)
{
    m_fSkewY = skewY;
    m_bTransformDirty = m_bInverseDirty = true;
}

float TDNode::getSkewY() const
{
    return m_fSkewY;
}

void TDNode::setAnchorPoint(const TDPoint& anchorPoint)
{
    if (anchorPoint.equals(m_obAnchorPoint)) {
        return;
    }
    m_obAnchorPoint = anchorPoint;
    // The anchor in points depends on both the fraction and the content size, so both setters
    // recompute it. A size of 200 x 100 with anchor (0.5, 0.5) gives (100, 50).
    m_obAnchorPointInPoints =
        TDPoint(m_obContentSize.width * m_obAnchorPoint.x, m_obContentSize.height * m_obAnchorPoint.y);
    m_bTransformDirty = m_bInverseDirty = true;
}

const TDPoint& TDNode::getAnchorPoint() const
{
    return m_obAnchorPoint;
}

const TDPoint& TDNode::getAnchorPointInPoints() const
{
    return m_obAnchorPointInPoints;
}

void TDNode::setContentSize(const TDSize& contentSize)
{
    if (contentSize.equals(m_obContentSize)) {
        return;
    }
    m_obContentSize = contentSize;
    m_obAnchorPointInPoints =
        TDPoint(m_obContentSize.width * m_obAnchorPoint.x, m_obContentSize.height * m_obAnchorPoint.y);
    // A new size shifts the anchor in points, and with it the translation, even though position
    // and scale are unchanged.
    m_bTransformDirty = m_bInverseDirty = true;
}

const TDSize& TDNode::getContentSize() const
{
    return m_obContentSize;
}

void TDNode::setVisible(bool visible)
{
    m_bVisible = visible;
}

bool TDNode::isVisible() const
{
    return m_bVisible;
}

void TDNode::setRotation(float rotation)
{
    m_fRotationX = m_fRotationY = rotation;
    m_bTransformDirty = m_bInverseDirty = true;
}

float TDNode::getRotation() const
{
    return m_fRotationX;
}

void TDNode::setRotationX(float rotationX)
{
    m_fRotationX = rotationX;
    m_bTransformDirty = m_bInverseDirty = true;
}

float TDNode::getRotationX() const
{
    return m_fRotationX;
}

void TDNode::setRotationY(float rotationY)
{
    m_fRotationY = rotationY;
    m_bTransformDirty = m_bInverseDirty = true;
}

float TDNode::getRotationY() const
{
    return m_fRotationY;
}

void TDNode::setOrderOfArrival(unsigned int orderOfArrival)
{
    m_uOrderOfArrival = orderOfArrival;
}

unsigned int TDNode::getOrderOfArrival() const
{
    return m_uOrderOfArrival;
}

void TDNode::setGLServerState(int glServerState)
{
    m_eGLServerState = glServerState;
}

int TDNode::getGLServerState() const
{
    return m_eGLServerState;
}

void TDNode::setIgnoreAnchorPointForPosition(bool ignore)
{
    if (ignore != m_bIgnoreAnchorPointForPosition) {
        m_bIgnoreAnchorPointForPosition = ignore;
        m_bTransformDirty = m_bInverseDirty = true;
    }
}

bool TDNode::isIgnoreAnchorPointForPosition() const
{
    return m_bIgnoreAnchorPointForPosition;
}

// ---- children ----

void TDNode::addChild(TDNode* child)
{
    if (child == nullptr) {
        logMessage("TDNode::addChild: the child must not be null (parent tag %d)", m_nTag);
        return;
    }
    // The shorter overloads fill in the child's own z order and tag and end in the three-argument
    // version, so a subclass can intercept them all by overriding that one.
    addChild(child, child->m_nZOrder, child->m_nTag);
}

void TDNode::addChild(TDNode* child, int zOrder)
{
    if (child == nullptr) {
        logMessage("TDNode::addChild: the child must not be null (parent tag %d)", m_nTag);
        return;
    }
    addChild(child, zOrder, child->m_nTag);
}

void TDNode::addChild(TDNode* child, int zOrder, int tag)
{
    if (child == nullptr) {
        logMessage("TDNode::addChild: the child must not be null (parent tag %d)", m_nTag);
        return;
    }
    // The array is made on demand and retained here; the destructor gives that reference back.
    if (m_pChildren == nullptr) {
        m_pChildren = TDArray::createWithCapacity(4);
        m_pChildren->retain();
    }
    insertChild(child, zOrder);
    child->m_nTag = tag;
    child->setParent(this);
    child->setOrderOfArrival(g_globalOrderOfArrival++);
    // Tag, parent and arrival stamp are set before these calls, so the child's callbacks see it
    // fully attached. If this node is not running, the child enters later, together with its
    // parent.
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Appends at the end and leaves the real position to the next sort. The child array must already
// exist. The z order is stored directly, so no parent is asked to reorder.
void TDNode::insertChild(TDNode* child, int zOrder)
{
    m_bReorderChildDirty = true;
    m_pChildren->addObject(child);
    child->storeZOrder(zOrder);
}

TDArray* TDNode::getChildren()
{
    return m_pChildren;
}

unsigned int TDNode::getChildrenCount() const
{
    return m_pChildren != nullptr ? m_pChildren->count() : 0;
}

void TDNode::setParent(TDNode* parent)
{
    m_pParent = parent;
}

TDNode* TDNode::getParent()
{
    return m_pParent;
}

// Looks at direct children only, in array order. Since nodes start with kNodeTagInvalid, searching
// for that value finds the first untagged child.
TDNode* TDNode::getChildByTag(int tag)
{
    if (m_pChildren == nullptr) {
        return nullptr;
    }
    for (TDObject* object : *m_pChildren) {
        TDNode* child = static_cast<TDNode*>(object);
        if (child != nullptr && child->m_nTag == tag) {
            return child;
        }
    }
    return nullptr;
}

void TDNode::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void TDNode::removeFromParentAndCleanup(bool cleanup)
{
    if (m_pParent != nullptr) {
        // The parent may hold the last reference, so this node can be destroyed by the call;
        // nothing may touch its members afterwards.
        m_pParent->removeChild(this, cleanup);
    }
}

void TDNode::removeChild(TDNode* child)
{
    removeChild(child, true);
}

void TDNode::removeChild(TDNode* child, bool cleanup)
{
    // The membership test keeps this node from sending exit calls to, or clearing the parent of, a
    // node that belongs elsewhere.
    if (m_pChildren == nullptr || child == nullptr || !m_pChildren->containsObject(child)) {
        return;
    }
    detachChild(child, cleanup);
}

void TDNode::removeChildByTag(int tag)
{
    removeChildByTag(tag, true);
}

void TDNode::removeChildByTag(int tag, bool cleanup)
{
    TDNode* child = getChildByTag(tag);
    if (child != nullptr) {
        removeChild(child, cleanup);
    }
}

void TDNode::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void TDNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_pChildren == nullptr || m_pChildren->count() == 0) {
        return;
    }
    // The snapshot's retains keep the children alive through their callbacks and past the emptying
    // of the array, until this function returns.
    ChildrenSnapshot snapshot(m_pChildren);
    for (TDNode* child : snapshot.nodes()) {
        if (m_bRunning) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        child->setParent(nullptr);
    }
    m_pChildren->removeAllObjects();
}

void TDNode::detachChild(TDNode* child, bool cleanup)
{
    // Exit comes before cleanup, so the child's work is first paused and then removed. Without
    // cleanup it stays registered but paused, and resumes if the child enters again.
    if (m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // The parent link is cleared first because removing the child from the array may release its
    // last reference.
    child->setParent(nullptr);
    m_pChildren->removeObject(child);
}

void TDNode::reorderChild(TDNode* child, int zOrder)
{
    if (child == nullptr) {
        return;
    }
    m_bReorderChildDirty = true;
    child->setOrderOfArrival(g_globalOrderOfArrival++);
    // Uses storeZOrder because setZOrder would call the parent's reorderChild again and recurse
    // without end.
    child->storeZOrder(zOrder);
}

void TDNode::sortAllChildren()
{
    if (!m_bReorderChildDirty) {
        return;
    }
    // Insertion sort: linear on an already sorted array, and stable.
    const int length = static_cast<int>(m_pChildren->count());
    // The pointers are moved within the array's own storage, so the sort changes no reference
    // counts.
    TDObject** items = m_pChildren->data->items;
    for (int i = 1; i < length; ++i) {
        TDNode* moving = static_cast<TDNode*>(items[i]);
        int j = i - 1;
        // Shifts larger entries one place right until the slot for the moving child is found. With
        // z orders 0, 2, -1, the last child passes 2 and then 0, giving -1, 0, 2.
        while (j >= 0) {
            TDNode* before = static_cast<TDNode*>(items[j]);
            const bool goesBefore =
                moving->m_nZOrder < before->m_nZOrder ||
                (moving->m_nZOrder == before->m_nZOrder && moving->m_uOrderOfArrival < before->m_uOrderOfArrival);
            if (!goesBefore) {
                break;
            }
            items[j + 1] = before;
            --j;
        }
        items[j + 1] = moving;
    }
    m_bReorderChildDirty = false;
}

// ---- owned objects ----

TDGridBase* TDNode::getGrid()
{
    return m_pGrid;
}

void TDNode::setGrid(TDGridBase* grid)
{
    // Retains the new grid before releasing the old one; in the opposite order, passing the grid
    // already held could destroy it before it is stored again.
    if (grid != nullptr) {
        grid->retain();
    }
    safeRelease(m_pGrid);
    m_pGrid = grid;
}

int TDNode::getTag() const
{
    return m_nTag;
}

void TDNode::setTag(int tag)
{
    m_nTag = tag;
}

void* TDNode::getUserData()
{
    return m_pUserData;
}

void TDNode::setUserData(void* userData)
{
    m_pUserData = userData;
}

TDObject* TDNode::getUserObject()
{
    return m_pUserObject;
}

void TDNode::setUserObject(TDObject* userObject)
{
    // Same retain-before-release order as in setGrid, so setting the current object again does no
    // harm.
    if (userObject != nullptr) {
        userObject->retain();
    }
    safeRelease(m_pUserObject);
    m_pUserObject = userObject;
}

TDGLProgram* TDNode::getShaderProgram()
{
    return m_pShaderProgram;
}

void TDNode::setShaderProgram(TDGLProgram* shaderProgram)
{
    // Retain first, as in setGrid, for the case where the same program is passed again.
    if (shaderProgram != nullptr) {
        shaderProgram->retain();
    }
    safeRelease(m_pShaderProgram);
    m_pShaderProgram = shaderProgram;
}

TDCamera* TDNode::getCamera()
{
    if (m_pCamera == nullptr) {
        m_pCamera = new TDCamera();
    }
    return m_pCamera;
}

bool TDNode::isRunning() const
{
    return m_bRunning;
}

// ---- life cycle ----

void TDNode::onEnter()
{
    // Children enter before this node's own timers and actions resume, and isRunning() still
    // reports false for this node while they do.
    ChildrenSnapshot snapshot(m_pChildren);
    for (TDNode* child : snapshot.nodes()) {
        child->onEnter();
    }
    m_pScheduler->resumeTarget(this);
    // The action manager can be null after setActionManager(nullptr), whereas setScheduler refuses
    // null, so the scheduler needs no test.
    if (m_pActionManager != nullptr) {
        m_pActionManager->resumeTarget(this);
    }
    m_bRunning = true;
}

void TDNode::onEnterTransitionDidFinish()
{
    ChildrenSnapshot snapshot(m_pChildren);
    for (TDNode* child : snapshot.nodes()) {
        child->onEnterTransitionDidFinish();
    }
}

void TDNode::onExitTransitionDidStart()
{
    ChildrenSnapshot snapshot(m_pChildren);
    for (TDNode* child : snapshot.nodes()) {
        child->onExitTransitionDidStart();
    }
}

// Runs opposite to onEnter: the node pauses its own work first and then passes the call down. Work
// is paused rather than removed, so the node can enter again later.
void TDNode::onExit()
{
    m_pScheduler->pauseTarget(this);
    if (m_pActionManager != nullptr) {
        m_pActionManager->pauseTarget(this);
    }
    // Cleared before the walk, so a child added from an exit callback gets no enter calls.
    m_bRunning = false;
    ChildrenSnapshot snapshot(m_pChildren);
    for (TDNode* child : snapshot.nodes()) {
        child->onExit();
    }
}

void TDNode::cleanup()
{
    stopAllActions();
    unscheduleAllSelectors();
    ChildrenSnapshot snapshot(m_pChildren);
    for (TDNode* child : snapshot.nodes()) {
        child->cleanup();
    }
}

// ---- drawing ----

void TDNode::draw() {}

void TDNode::visit()
{
    // Returns before the push, so the matrix stack stays balanced; the whole subtree is skipped,
    // whatever the children's own visibility.
    if (!m_bVisible) {
        return;
    }
    matrixStackPush();
    // Read once so that beforeDraw and afterDraw stay paired even if the grid's active state
    // changes while the children draw.
    const bool gridActive = m_pGrid != nullptr && m_pGrid->isActive();
    if (gridActive) {
        m_pGrid->beforeDraw();
    }
    // Comes after beforeDraw, so the grid's preparation runs before this node's matrix is
    // multiplied in.
    transform();

    if (m_pChildren != nullptr && m_pChildren->count() > 0) {
        sortAllChildren();
        unsigned int i = 0;
        // Children with negative z are drawn behind the node. With z orders -1, 0 and 3, this loop
        // visits -1 and stops at 0; the node draws itself, and the second loop continues from the
        // same index with 0 and 3.
        for (; i < m_pChildren->count(); ++i) {
            TDNode* child = static_cast<TDNode*>(m_pChildren->data->items[i]);
            if (child == nullptr || child->m_nZOrder >= 0) {
                break;
            }
            child->visit();
        }
        draw();
        for (; i < m_pChildren->count(); ++i) {
            TDNode* child = static_cast<TDNode*>(m_pChildren->data->items[i]);
            if (child != nullptr) {
                child->visit();
            }
        }
    } else {
        draw();
    }

    // Drawn siblings compare equal again, so the next one added or reordered goes on top.
    m_uOrderOfArrival = 0;

    if (gridActive) {
        m_pGrid->afterDraw(this);
    }
    // Undoes this node's transform so that the next sibling starts from the parent's matrix.
    matrixStackPop();
}

void TDNode::transform()
{
    const TDAffineTransform t = nodeToParentTransform();
    Matrix4 matrix;
    mat4Identity(&matrix);
    // In column-major order a and b fill the first column, c and d the second, and the translation
    // the fourth, at indices 12 to 14. The depth enters as the z translation.
    matrix.mat[0] = t.a;
    matrix.mat[1] = t.b;
    matrix.mat[4] = t.c;
    matrix.mat[5] = t.d;
    matrix.mat[12] = t.tx;
    matrix.mat[13] = t.ty;
    matrix.mat[14] = m_fVertexZ;
    matrixStackMultiply(&matrix);

    // The camera is left out while a grid is active. Otherwise it is applied around the anchor:
    // move there, locate the camera, move back; a zero anchor skips both moves.
    if (m_pCamera != nullptr && !(m_pGrid != nullptr && m_pGrid->isActive())) {
        const bool translate = m_obAnchorPointInPoints.x != 0.0f || m_obAnchorPointInPoints.y != 0.0f;
        if (translate) {
            matrixStackTranslate(m_obAnchorPointInPoints.x, m_obAnchorPointInPoints.y, 0);
        }
        m_pCamera->locate();
        if (translate) {
            matrixStackTranslate(-m_obAnchorPointInPoints.x, -m_obAnchorPointInPoints.y, 0);
        }
    }
}

// Recurses to the root before multiplying, so outer transforms come first. This node's own
// transform is not applied.
void TDNode::transformAncestors()
{
    if (m_pParent != nullptr) {
        m_pParent->transformAncestors();
        m_pParent->transform();
    }
}

void TDNode::updateTransform()
{
    if (m_pChildren == nullptr) {
        return;
    }
    for (TDObject* child : *m_pChildren) {
        static_cast<TDNode*>(child)->updateTransform();
    }
}

TDAffineTransform TDNode::nodeToParentTransform()
{
    if (m_bTransformDirty) {
        float x = m_obPosition.x;
        float y = m_obPosition.y;
        // Adds the anchor offset that is subtracted further down, so an unscaled, unrotated node
        // has its origin at the position. Rotation and scale still pivot on the anchor.
        if (m_bIgnoreAnchorPointForPosition) {
            x += m_obAnchorPointInPoints.x;
            y += m_obAnchorPointInPoints.y;
        }
        float cx = 1, sx = 0, cy = 1, sy = 0;
        if (m_fRotationX != 0.0f || m_fRotationY != 0.0f) {
            // The sign turns clockwise degrees into the counter-clockwise angle that cos and sin
            // expect with y pointing up. A rotation of 90 on both axes gives sine -1, and the
            // point (1, 0) maps to (0, -1).
            const float radiansX = -kDegreesToRadians * m_fRotationX;
            const float radiansY = -kDegreesToRadians * m_fRotationY;
            cx = std::cos(radiansX);
            sx = std::sin(radiansX);
            cy = std::cos(radiansY);
            sy = std::sin(radiansY);
        }
        const bool needsSkew = m_fSkewX != 0.0f || m_fSkewY != 0.0f;
        const float ax = m_obAnchorPointInPoints.x;
        const float ay = m_obAnchorPointInPoints.y;
        // Folds the anchor into the translation so that the anchor lands on the position. With
        // scale 2, anchor (50, 25) in points and position (100, 100), x becomes 0 and y becomes
        // 50; the anchor then maps to (100, 100).
        if (!needsSkew && !m_obAnchorPointInPoints.equals(kPointZero)) {
            x += cy * -ax * m_fScaleX + -sx * -ay * m_fScaleY;
            y += sy * -ax * m_fScaleX + cx * -ay * m_fScaleY;
        }
        m_sTransform = affineTransformMake(cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY, cx * m_fScaleY, x, y);
        if (needsSkew) {
            const TDAffineTransform skew = affineTransformMake(1.0f, std::tan(m_fSkewY * kDegreesToRadians),
                                                               std::tan(m_fSkewX * kDegreesToRadians), 1.0f, 0, 0);
            // Skew acts in the node's own space, before scale and rotation. A skewX of 45 has
            // tangent 1 and moves (0, 10) to (10, 10).
            m_sTransform = affineTransformConcat(skew, m_sTransform);
            // With skew the anchor offset must pass through the skew as well, so it is applied to
            // the finished matrix rather than in the earlier step.
            if (!m_obAnchorPointInPoints.equals(kPointZero)) {
                m_sTransform = affineTransformTranslate(m_sTransform, -ax, -ay);
            }
        }
        // Clears its own flag only; the inverse may still be out of date and has its own flag.
        m_bTransformDirty = false;
    }
    return m_sTransform;
}

TDAffineTransform TDNode::parentToNodeTransform()
{
    if (m_bInverseDirty) {
        // Goes through nodeToParentTransform so that a pending forward rebuild happens before the
        // inversion.
        m_sInverse = affineTransformInvert(nodeToParentTransform());
        m_bInverseDirty = false;
    }
    return m_sInverse;
}

// Concatenates from this node up to the root. The result is not cached, because a moved ancestor
// does not flag its descendants. A plain child at (10, 5) in a plain parent at (100, 0) ends up at
// (110, 5). Cameras and vertex z play no part here, nor in the conversions built on it.
TDAffineTransform TDNode::nodeToWorldTransform()
{
    TDAffineTransform t = nodeToParentTransform();
    for (TDNode* p = m_pParent; p != nullptr; p = p->getParent()) {
        t = affineTransformConcat(t, p->nodeToParentTransform());
    }
    return t;
}

TDAffineTransform TDNode::worldToNodeTransform()
{
    return affineTransformInvert(nodeToWorldTransform());
}

// The result is in the parent's coordinates and comes from this node's content size alone;
// children that reach outside it do not count.
TDRect TDNode::boundingBox()
{
    const TDRect rect(0, 0, m_obContentSize.width, m_obContentSize.height);
    return rectApplyAffineTransform(rect, nodeToParentTransform());
}

// ---- scheduling ----

void TDNode::setActionManager(TDActionManager* actionManager)
{
    if (actionManager == m_pActionManager) {
        return;
    }
    // Must run while the old manager is still stored, since stopAllActions acts on the current
    // one. Passing null afterwards leaves the node without a manager.
    stopAllActions();
    if (actionManager != nullptr) {
        actionManager->retain();
    }
    safeRelease(m_pActionManager);
    m_pActionManager = actionManager;
}

TDActionManager* TDNode::getActionManager()
{
    return m_pActionManager;
}

TDAction* TDNode::runAction(TDAction* action)
{
    if (action == nullptr) {
        logMessage("TDNode::runAction: the action must not be null (node %p, tag %d)", static_cast<void*>(this),
                   m_nTag);
        return nullptr;
    }
    if (m_pActionManager == nullptr) {
        logMessage("TDNode::runAction: node %p (tag %d) has no action manager", static_cast<void*>(this), m_nTag);
        // The action is returned even though it was not started, so a non-null result does not
        // prove that it runs.
        return action;
    }
    // An action added before the node enters is registered paused; onEnter resumes it.
    m_pActionManager->addAction(action, this, !m_bRunning);
    return action;
}

void TDNode::stopAllActions()
{
    if (m_pActionManager != nullptr) {
        m_pActionManager->removeAllActionsFromTarget(this);
    }
}

void TDNode::stopAction(TDAction* action)
{
    if (m_pActionManager != nullptr) {
        m_pActionManager->removeAction(action);
    }
}

void TDNode::stopActionByTag(int tag)
{
    if (m_pActionManager != nullptr) {
        m_pActionManager->removeActionByTag(tag, this);
    }
}

TDAction* TDNode::getActionByTag(int tag)
{
    return m_pActionManager != nullptr ? m_pActionManager->getActionByTag(tag, this) : nullptr;
}

unsigned int TDNode::numberOfRunningActions()
{
    return m_pActionManager != nullptr ? m_pActionManager->numberOfRunningActionsInTarget(this) : 0;
}

void TDNode::setScheduler(TDScheduler* scheduler)
{
    if (scheduler == m_pScheduler) {
        return;
    }
    // Every schedule and life-cycle call goes through the scheduler, so a node never goes without one.
    if (scheduler == nullptr) {
        logMessage("TDNode::setScheduler: the scheduler must not be null (node %p, tag %d)", static_cast<void*>(this),
                   m_nTag);
        return;
    }
    // Timers are dropped, not moved to the new scheduler, so the caller has to schedule them
    // again. Left behind, they would stay registered in a scheduler this node no longer reaches.
    m_pScheduler->unscheduleAllForTarget(this);
    scheduler->retain();
    safeRelease(m_pScheduler);
    m_pScheduler = scheduler;
}

TDScheduler* TDNode::getScheduler()
{
    return m_pScheduler;
}

void TDNode::scheduleUpdateWithPriority(int priority)
{
    m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}

void TDNode::unscheduleUpdate()
{
    m_pScheduler->unscheduleUpdateForTarget(this);
}

void TDNode::schedule(SEL_SCHEDULE selector)
{
    schedule(selector, 0.0f);
}

void TDNode::schedule(SEL_SCHEDULE selector, float interval)
{
    m_pScheduler->scheduleSelector(selector, this, interval, kRepeatForever, 0.0f, !m_bRunning);
}

void TDNode::scheduleOnce(SEL_SCHEDULE selector, float delay)
{
    // Interval and repeat count are both 0, so the whole wait is carried by the delay argument.
    m_pScheduler->scheduleSelector(selector, this, 0.0f, 0, delay, !m_bRunning);
}

void TDNode::unschedule(SEL_SCHEDULE selector)
{
    if (selector == nullptr) {
        return;
    }
    m_pScheduler->unscheduleSelector(selector, this);
}

void TDNode::unscheduleAllSelectors()
{
    m_pScheduler->unscheduleAllForTarget(this);
}

// ---- coordinates ----

TDPoint TDNode::convertToNodeSpace(const TDPoint& worldPoint)
{
    return pointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

TDPoint TDNode::convertToWorldSpace(const TDPoint& nodePoint)
{
    return pointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

// Measures from the anchor instead of the node's origin. For a node of 100 x 100 with anchor (0.5,
// 0.5), a world point on its centre gives (0, 0).
TDPoint TDNode::convertToNodeSpaceAR(const TDPoint& worldPoint)
{
    return convertToNodeSpace(worldPoint) - m_obAnchorPointInPoints;
}

TDPoint TDNode::convertTouchToNodeSpace(TDTouch* touch)
{
    // A null touch gives kPointZero, the same value as a touch exactly on the node's origin.
    if (touch == nullptr) {
        return kPointZero;
    }
    return convertToNodeSpace(touch->getLocation());
}

TDPoint TDNode::convertTouchToNodeSpaceAR(TDTouch* touch)
{
    if (touch == nullptr) {
        return kPointZero;
    }
    return convertToNodeSpaceAR(touch->getLocation());
}

}  // namespace tide
