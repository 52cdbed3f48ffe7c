#pragma once

#include <cstdarg>

#include "engine/core/TDAction.h"
#include "engine/core/TDGeometry.h"
#include "engine/core/TDTypes.h"

namespace tide {

class TDArray;

// Base of the timed actions: turns the elapsed time into the normalised time t, clamped to
// 0..1, and hands it to update. The first step after a start always gives t = 0 and adds no
// time; the step at which the elapsed time reaches the duration gives t = 1 and ends it.
class TDActionInterval : public TDFiniteTimeAction {
public:
    // A duration of exactly 0 becomes FLT_EPSILON, so the action still spans two steps.
    bool initWithDuration(float duration);

    TDObject* copyWithZone(TDZone* zone) override;
    bool isDone() override;
    // Restarts from t = 0.
    void startWithTarget(TDNode* target) override;
    void step(float dt) override;
    TDActionInterval* reverse() override;

    float getElapsed() const { return m_elapsed; }
    bool isFirstTick() const { return m_bFirstTick; }

protected:
    float m_elapsed = 0.0f;
    bool m_bFirstTick = true;
};

// ---- composites: each retains the actions it holds ----

// Two actions one after the other. The first always gets update(1) and stop before the
// second starts, also when one large step jumps over the boundary.
class TDSequence : public TDActionInterval {
public:
    static TDSequence* createWithTwoActions(TDFiniteTimeAction* first, TDFiniteTimeAction* second);
    // Null-terminated. Null for a null first action; one action is padded with an
    // ExtraAction; more are chained from the left: (a, b, c) is ((a, b), c).
    static TDSequence* create(TDFiniteTimeAction* first, ...);
    static TDSequence* createWithVariableList(TDFiniteTimeAction* first, va_list arguments);
    // The same rules over the array's actions; null for an empty array.
    static TDSequence* createWithArray(TDArray* actions);

    ~TDSequence() override;
    bool initWithTwoActions(TDFiniteTimeAction* first, TDFiniteTimeAction* second);

    TDObject* copyWithZone(TDZone* zone) override;
    void startWithTarget(TDNode* target) override;
    void stop() override;
    void update(float t) override;
    // Null unless both actions have a reverse.
    TDActionInterval* reverse() override;

private:
    TDFiniteTimeAction* m_pActions[2] = {nullptr, nullptr};  // retained
    float m_split = 0.0f;
    int m_last = -1;
};

// Two actions at once; the shorter one is padded with a delay so both last as long.
class TDSpawn : public TDActionInterval {
public:
    static TDSpawn* createWithTwoActions(TDFiniteTimeAction* one, TDFiniteTimeAction* two);
    // The argument rules of TDSequence::create.
    static TDSpawn* create(TDFiniteTimeAction* first, ...);
    static TDSpawn* createWithVariableList(TDFiniteTimeAction* first, va_list arguments);
    static TDSpawn* createWithArray(TDArray* actions);

    ~TDSpawn() override;
    bool initWithTwoActions(TDFiniteTimeAction* one, TDFiniteTimeAction* two);

    TDObject* copyWithZone(TDZone* zone) override;
    void startWithTarget(TDNode* target) override;
    void stop() override;
    void update(float t) override;
    TDActionInterval* reverse() override;

private:
    TDFiniteTimeAction* m_pOne = nullptr;  // retained
    TDFiniteTimeAction* m_pTwo = nullptr;  // retained
};

// An action run a number of times in a row; each repetition ends with update(1) and stop
// and the next starts afresh. An instant action runs once per repetition, all at the
// repeat's first update.
class TDRepeat : public TDActionInterval {
public:
    static TDRepeat* create(TDFiniteTimeAction* action, unsigned int times);

    ~TDRepeat() override;
    bool initWithAction(TDFiniteTimeAction* action, unsigned int times);

    TDObject* copyWithZone(TDZone* zone) override;
    void startWithTarget(TDNode* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() override;
    TDActionInterval* reverse() override;

    TDFiniteTimeAction* getInnerAction() const { return m_pInnerAction; }

private:
    float boundaryAfter(unsigned int repetitions) const;

    unsigned int m_uTimes = 0;
    unsigned int m_uTotal = 0;
    float m_fNextDt = 0.0f;
    bool m_bActionInstant = false;
    TDFiniteTimeAction* m_pInnerAction = nullptr;  // retained
};

// Restarts its inner action whenever it is done; never done itself, it ends only when it
// is removed. Inside another composite it does nothing (composites drive parts by update).
class TDRepeatForever : public TDActionInterval {
public:
    static TDRepeatForever* create(TDActionInterval* action);

    ~TDRepeatForever() override;
    bool initWithAction(TDActionInterval* action);

    TDObject* copyWithZone(TDZone* zone) override;
    void startWithTarget(TDNode* target) override;
    void step(float dt) override;
    bool isDone() override;
    TDActionInterval* reverse() override;

    TDActionInterval* getInnerAction() const { return m_pInnerAction; }

private:
    TDActionInterval* m_pInnerAction = nullptr;  // retained
};

// The no-op that pads one-action sequences and spawns; duration 0.
class ExtraAction : public TDFiniteTimeAction {
public:
    static ExtraAction* create();

    // Always a new ExtraAction, whatever the zone carries.
    TDObject* copyWithZone(TDZone* zone) override;
    void update(float t) override;
    void step(float dt) override;
    ExtraAction* reverse() override;
};

// ---- property actions: the start values are taken when the action starts ----

class TDRotateBy : public TDActionInterval {
public:
    // Both axes.
    static TDRotateBy* create(float duration, float deltaAngle);
    static TDRotateBy* create(float duration, float deltaAngleX, float deltaAngleY);

    bool initWithDuration(float duration, float deltaAngleX, float deltaAngleY);
    TDObject* copyWithZone(TDZone* zone) override;
    void startWithTarget(TDNode* target) override;
    void update(float t) override;
    TDActionInterval* reverse() override;

private:
    float m_fAngleX = 0.0f;
    float m_fStartAngleX = 0.0f;
    float m_fAngleY = 0.0f;
    float m_fStartAngleY = 0.0f;
};

// Moves by a delta. Other movement of the node meanwhile carries over, so two moves on one
// node add up.
class TDMoveBy : public TDActionInterval {
public:
    static TDMoveBy* create(float duration, const TDPoint& deltaPosition);

    bool initWithDuration(float duration, const TDPoint& deltaPosition);
    TDObject* copyWithZone(TDZone* zone) override;
    void startWithTarget(TDNode* target) override;
    void update(float t) override;
    TDActionInterval* reverse() override;

protected:
    TDPoint m_positionDelta;
    TDPoint m_startPosition;
    TDPoint m_previousPosition;
};

// Moves to a position; the delta is fixed when it starts.
class TDMoveTo : public TDMoveBy {
public:
    static TDMoveTo* create(float duration, const TDPoint& position);

    bool initWithDuration(float duration, const TDPoint& position);
    TDObject* copyWithZone(TDZone* zone) override;
    void startWithTarget(TDNode* target) override;
    // A move by the negated delta of the last start (zero before any start).
    TDActionInterval* reverse() override;

private:
    TDPoint m_endPosition;
};

// Skews to the given angles, the short way round.
class TDSkewTo : public TDActionInterval {
public:
    static TDSkewTo* create(float duration, float skewX, float skewY);

    TDObject* copyWithZone(TDZone* zone) override;
    void startWithTarget(TDNode* target) override;
    void update(float t) override;
    TDActionInterval* reverse() override;
    virtual bool initWithDuration(float duration, float skewX, float skewY);

private:
    float m_fStartSkewX = 0.0f;
    float m_fStartSkewY = 0.0f;
    float m_fEndSkewX = 0.0f;
    float m_fEndSkewY = 0.0f;
    float m_fDeltaX = 0.0f;
    float m_fDeltaY = 0.0f;
};

class TDScaleTo : public TDActionInterval {
public:
    // Both axes.
    static TDScaleTo* create(float duration, float scale);
    static TDScaleTo* create(float duration, float scaleX, float scaleY);

    bool initWithDuration(float duration, float scaleX, float scaleY);
    TDObject* copyWithZone(TDZone* zone) override;
    void startWithTarget(TDNode* target) override;
    void update(float t) override;
    TDActionInterval* reverse() override;

protected:
    float m_fStartScaleX = 1.0f;
    float m_fStartScaleY = 1.0f;
    float m_fEndScaleX = 1.0f;
    float m_fEndScaleY = 1.0f;
    float m_fDeltaX = 0.0f;
    float m_fDeltaY = 0.0f;
};

// Scales by factors of the scale at start; the end fields hold the factors.
class TDScaleBy : public TDScaleTo {
public:
    static TDScaleBy* create(float duration, float factor);
    static TDScaleBy* create(float duration, float factorX, float factorY);

    TDObject* copyWithZone(TDZone* zone) override;
    void startWithTarget(TDNode* target) override;
    TDActionInterval* reverse() override;
};

// Fades and tints reach the node through its colour interface; other nodes stay as they are.
class TDFadeIn : public TDActionInterval {
public:
    static TDFadeIn* create(float duration);

    TDObject* copyWithZone(TDZone* zone) override;
    void update(float t) override;
    TDActionInterval* reverse() override;
};

class TDFadeOut : public TDActionInterval {
public:
    static TDFadeOut* create(float duration);

    TDObject* copyWithZone(TDZone* zone) override;
    void update(float t) override;
    TDActionInterval* reverse() override;
};

class TDFadeTo : public TDActionInterval {
public:
    static TDFadeTo* create(float duration, GLubyte opacity);

    bool initWithDuration(float duration, GLubyte opacity);
    TDObject* copyWithZone(TDZone* zone) override;
    void startWithTarget(TDNode* target) override;
    void update(float t) override;

private:
    GLubyte m_toOpacity = 0;
    GLubyte m_fromOpacity = 0;
};

class TDTintTo : public TDActionInterval {
public:
    static TDTintTo* create(float duration, GLubyte red, GLubyte green, GLubyte blue);

    bool initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue);
    TDObject* copyWithZone(TDZone* zone) override;
    void startWithTarget(TDNode* target) override;
    void update(float t) override;

private:
    tdColor3B m_to = {0, 0, 0};
    tdColor3B m_from = {0, 0, 0};
};

// Waits.
class TDDelayTime : public TDActionInterval {
public:
    static TDDelayTime* create(float duration);

    TDObject* copyWithZone(TDZone* zone) override;
    void update(float t) override;
    TDActionInterval* reverse() override;
};

}  // namespace tide
