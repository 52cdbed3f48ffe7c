#pragma once

#include "engine/core/TDAffineTransform.h"
#include "engine/core/TDGeometry.h"
#include "engine/core/TDObject.h"

namespace tide {

class TDAction;
class TDActionManager;
class TDArray;
class TDCamera;
class TDGLProgram;
class TDGridBase;
class TDScheduler;
class TDTouch;

// Tag of a node that has none.
constexpr int kNodeTagInvalid = -1;

// An element of the scene tree: a 2-D transform relative to its parent, a z order among
// its siblings, a tag, and the children it owns. Its timers, update and actions run through
// the director's scheduler and action manager and are paused while the node is not part of
// the running scene.
// Angles are in degrees (clockwise), lengths in points.
class TDNode : public TDObject {
public:
    // A new node, autoreleased; null when init fails.
    static TDNode* create();

    // Takes (and retains) the director's scheduler and action manager.
    TDNode();
    // Children lose their parent but get no exit or cleanup calls.
    ~TDNode() override;

    virtual bool init();

    virtual void setZOrder(int zOrder);
    // Stores the z order without asking the parent to reorder.
    virtual void storeZOrder(int zOrder);
    virtual int getZOrder() const;
    virtual void setVertexZ(float vertexZ);
    virtual float getVertexZ() const;
    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const;
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const;
    // Both axes.
    virtual void setScale(float scale);
    // The X scale.
    virtual float getScale() const;
    // Every other position setter goes through this one.
    virtual void setPosition(const TDPoint& position);
    virtual const TDPoint& getPosition() const;
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const;
    virtual void setPositionY(float y);
    virtual float getPositionY() const;
    virtual void setSkewX(float skewX);
    virtual float getSkewX() const;
    virtual void setSkewY(float skewY);
    virtual float getSkewY() const;
    // A fraction of the content size.
    virtual void setAnchorPoint(const TDPoint& anchorPoint);
    virtual const TDPoint& getAnchorPoint() const;
    virtual const TDPoint& getAnchorPointInPoints() const;
    virtual void setContentSize(const TDSize& contentSize);
    virtual const TDSize& getContentSize() const;
    virtual void setVisible(bool visible);
    virtual bool isVisible() const;
    // Both axes.
    virtual void setRotation(float rotation);
    // The X rotation.
    virtual float getRotation() const;
    virtual void setRotationX(float rotationX);
    virtual float getRotationX() const;
    virtual void setRotationY(float rotationY);
    virtual float getRotationY() const;
    virtual void setOrderOfArrival(unsigned int orderOfArrival);
    virtual unsigned int getOrderOfArrival() const;
    virtual void setGLServerState(int glServerState);
    virtual int getGLServerState() const;
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const;

    // The child is retained; a child that already has a parent must be removed from it first.
    virtual void addChild(TDNode* child);
    virtual void addChild(TDNode* child, int zOrder);
    virtual void addChild(TDNode* child, int zOrder, int tag);
    // Null until the first child arrives.
    virtual TDArray* getChildren();
    virtual void setParent(TDNode* parent);
    virtual TDNode* getParent();
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(TDNode* child);
    // A node that is not a child is ignored. With cleanup its timers and update go for good.
    virtual void removeChild(TDNode* child, bool cleanup);
    virtual void removeChildByTag(int tag);
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Marks the children for sorting; the child moves at the next sort.
    virtual void reorderChild(TDNode* child, int zOrder);
    // Sorts by z order, then order of arrival, when a reorder is pending.
    virtual void sortAllChildren();
    virtual TDGridBase* getGrid();
    virtual void setGrid(TDGridBase* grid);
    virtual int getTag() const;
    virtual void setTag(int tag);
    // Not owned.
    virtual void* getUserData();
    virtual void setUserData(void* userData);
    virtual TDObject* getUserObject();
    // Retained.
    virtual void setUserObject(TDObject* userObject);
    virtual TDGLProgram* getShaderProgram();
    // Retained.
    virtual void setShaderProgram(TDGLProgram* shaderProgram);
    // Creates the camera on first request.
    virtual TDCamera* getCamera();
    virtual bool isRunning() const;

    // Life cycle: each passes to the children in child order.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Ends the node's actions and scheduled work for good, then the children's.
    virtual void cleanup();

    // Draws the node itself; the base draws nothing.
    virtual void draw();
    // Applies the transform and draws the node and its children in z order.
    virtual void visit();

    // The old manager first drops this node's actions.
    virtual void setActionManager(TDActionManager* actionManager);
    virtual TDActionManager* getActionManager();
    // The old scheduler first drops this node's timers and update; null is refused with a log line.
    virtual void setScheduler(TDScheduler* scheduler);
    virtual TDScheduler* getScheduler();

    virtual void updateTransform();
    virtual TDAffineTransform nodeToParentTransform();
    virtual TDAffineTransform parentToNodeTransform();
    virtual TDAffineTransform nodeToWorldTransform();
    virtual TDAffineTransform worldToNodeTransform();

    // The first child with the tag, or null.
    TDNode* getChildByTag(int tag);
    unsigned int getChildrenCount() const;
    TDRect boundingBox();

    // Starts the action on this node (paused while the node is not running); returns it.
    TDAction* runAction(TDAction* action);
    void stopAllActions();
    void stopAction(TDAction* action);
    void stopActionByTag(int tag);
    // The first of this node's actions with the tag, or null.
    TDAction* getActionByTag(int tag);
    unsigned int numberOfRunningActions();

    // Scheduling through the node's scheduler; paused while the node is not running.
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();

    TDPoint convertToNodeSpace(const TDPoint& worldPoint);
    TDPoint convertToWorldSpace(const TDPoint& nodePoint);
    TDPoint convertToNodeSpaceAR(const TDPoint& worldPoint);
    TDPoint convertTouchToNodeSpace(TDTouch* touch);
    TDPoint convertTouchToNodeSpaceAR(TDTouch* touch);

    // Multiplies the current model-view matrix by this node's transform (and camera).
    void transform();
    // Applies the transforms of all ancestors, outermost first.
    void transformAncestors();
    // The camera when one was made, without making one.
    TDCamera* peekCamera() const { return m_pCamera; }

protected:
    // Removal without the membership test: exit calls, cleanup when asked, then release.
    void detachChild(TDNode* child, bool cleanup);
    void insertChild(TDNode* child, int zOrder);

    float m_fRotationX = 0.0f;
    float m_fRotationY = 0.0f;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    float m_fVertexZ = 0.0f;
    TDPoint m_obPosition;
    float m_fSkewX = 0.0f;
    float m_fSkewY = 0.0f;
    TDPoint m_obAnchorPointInPoints;
    TDPoint m_obAnchorPoint;
    TDSize m_obContentSize;
    TDAffineTransform m_sTransform{};
    TDAffineTransform m_sInverse{};
    TDCamera* m_pCamera = nullptr;  // owned, made on first request
    TDGridBase* m_pGrid = nullptr;  // retained
    int m_nZOrder = 0;
    TDArray* m_pChildren = nullptr;  // retained, made on the first child
    TDNode* m_pParent = nullptr;     // borrowed
    int m_nTag = kNodeTagInvalid;
    void* m_pUserData = nullptr;              // borrowed
    TDObject* m_pUserObject = nullptr;        // retained
    TDGLProgram* m_pShaderProgram = nullptr;  // retained
    int m_eGLServerState = 0;
    unsigned int m_uOrderOfArrival = 0;
    TDScheduler* m_pScheduler = nullptr;          // retained
    TDActionManager* m_pActionManager = nullptr;  // retained
    bool m_bRunning = false;
    bool m_bTransformDirty = true;
    bool m_bInverseDirty = true;
    bool m_bVisible = true;
    bool m_bIgnoreAnchorPointForPosition = false;
    bool m_bReorderChildDirty = false;
};

}  // namespace tide
