/*
 * Finite actions that the animation manager builds from keyframes: turning a node to an angle,
 * swapping a sprite's frame, playing a sound, and an ease that jumps to the end. The three
 * rotations share one update and differ in the getter and setter given to their constructors.
 * Instances come from the static create methods, which init a new object and hand it over
 * autoreleased. Copying fills either the object the zone carries or a new one, then runs the
 * class's own init again, so the state of a run is not carried over.
 */
#include "engine/layouts/TDBActions.h"

#include "base/TDLog.h"
#include "engine/core/TDNode.h"
#include "engine/layouts/TDBDoors.h"
#include "engine/layouts/TDBRetain.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDSpriteFrame.h"

namespace tide::extension {

namespace {

template <typename T>
T* createRotation(float duration, float angle)
{
    T* action = new T();
    return autoreleased(action, action->initWithDuration(duration, angle));
}

// A copy of the source rotation (tag included) into the zone's object or a new T.
template <typename T>
TDObject* copyRotation(TDZone* zone, TDBRotateTo* source, float duration, float angle)
{
    // The carrier zone makes the base class fill this copy instead of making an object of its own.
    // The call names TDActionInterval because a virtual call would come back to the rotation's
    // copyWithZone and recurse without end.
    T* copy = actionCopyTarget<T>(zone);
    TDZone carrier(copy);
    source->TDActionInterval::copyWithZone(&carrier);
    copy->initWithDuration(duration, angle);
    return copy;
}

}  // namespace

// ---- rotations ----

TDBRotateTo* TDBRotateTo::create(float duration, float angle)
{
    return createRotation<TDBRotateTo>(duration, angle);
}

// X and Y variants pass their own accessor pair to the protected constructor, so one
// startWithTarget and one update serve all three.
TDBRotateTo::TDBRotateTo() : TDBRotateTo(&TDNode::getRotation, &TDNode::setRotation) {}

TDBRotateTo::TDBRotateTo(AngleGetter getter, AngleSetter setter) : m_getAngle(getter), m_setAngle(setter) {}

bool TDBRotateTo::initWithDuration(float duration, float angle)
{
    TDActionInterval::initWithDuration(duration);
    m_fDstAngle = angle;
    return true;
}

TDObject* TDBRotateTo::copyWithZone(TDZone* zone)
{
    return copyRotation<TDBRotateTo>(zone, this, m_fDuration, m_fDstAngle);
}

void TDBRotateTo::startWithTarget(TDNode* target)
{
    TDActionInterval::startWithTarget(target);
    // Read at the start, not at creation, so the turn begins from wherever the node is by then.
    // The difference is not wrapped: from 350 to 10 it is -340, and halfway the node stands at 350
    // - 170 = 180.
    m_fStartAngle = (target->*m_getAngle)();
    m_fDiffAngle = m_fDstAngle - m_fStartAngle;
}

void TDBRotateTo::update(float t)
{
    if (m_pTarget != nullptr) {
        (m_pTarget->*m_setAngle)(m_fStartAngle + m_fDiffAngle * t);
    }
}

TDBRotateXTo* TDBRotateXTo::create(float duration, float angle)
{
    return createRotation<TDBRotateXTo>(duration, angle);
}

TDBRotateXTo::TDBRotateXTo() : TDBRotateTo(&TDNode::getRotationX, &TDNode::setRotationX) {}

TDObject* TDBRotateXTo::copyWithZone(TDZone* zone)
{
    return copyRotation<TDBRotateXTo>(zone, this, m_fDuration, m_fDstAngle);
}

TDBRotateYTo* TDBRotateYTo::create(float duration, float angle)
{
    return createRotation<TDBRotateYTo>(duration, angle);
}

TDBRotateYTo::TDBRotateYTo() : TDBRotateTo(&TDNode::getRotationY, &TDNode::setRotationY) {}

TDObject* TDBRotateYTo::copyWithZone(TDZone* zone)
{
    return copyRotation<TDBRotateYTo>(zone, this, m_fDuration, m_fDstAngle);
}

// ---- TDBSetSpriteFrame ----

void showDisplayFrame(TDNode* node, TDSpriteFrame* frame)
{
    // A null node fails the cast as well, which is why the log line tests it before asking for a
    // tag.
    TDSprite* sprite = dynamic_cast<TDSprite*>(node);
    if (sprite == nullptr) {
        logMessage("TDBAnimationManager: a display frame for a node that is no sprite (tag %d); ignored",
                   node != nullptr ? node->getTag() : 0);
        return;
    }
    if (frame != nullptr) {
        sprite->setDisplayFrame(frame);
    }
}

TDBSetSpriteFrame* TDBSetSpriteFrame::create(TDSpriteFrame* spriteFrame)
{
    TDBSetSpriteFrame* action = new TDBSetSpriteFrame();
    return autoreleased(action, action->initWithSpriteFrame(spriteFrame));
}

TDBSetSpriteFrame::~TDBSetSpriteFrame()
{
    safeRelease(m_pSpriteFrame);
}

bool TDBSetSpriteFrame::initWithSpriteFrame(TDSpriteFrame* spriteFrame)
{
    assignRetained(m_pSpriteFrame, spriteFrame);
    return true;
}

TDObject* TDBSetSpriteFrame::copyWithZone(TDZone* zone)
{
    TDBSetSpriteFrame* copy = actionCopyTarget<TDBSetSpriteFrame>(zone);
    TDZone carrier(copy);
    TDActionInstant::copyWithZone(&carrier);
    // Both actions share one frame object, and the copy takes its own reference to it.
    copy->initWithSpriteFrame(m_pSpriteFrame);
    return copy;
}

void TDBSetSpriteFrame::update(float /*t*/)
{
    if (m_pTarget != nullptr && m_pSpriteFrame != nullptr) {
        showDisplayFrame(m_pTarget, m_pSpriteFrame);
    }
}

// ---- TDBSoundEffect ----

TDBSoundEffect* TDBSoundEffect::create(const std::string& soundFile, float pitch, float pan, float gain)
{
    TDBSoundEffect* action = new TDBSoundEffect();
    return autoreleased(action, action->initWithSoundFile(soundFile, pitch, pan, gain));
}

bool TDBSoundEffect::initWithSoundFile(const std::string& soundFile, float pitch, float pan, float gain)
{
    m_soundFile = soundFile;
    m_fPitch = pitch;
    m_fPan = pan;
    m_fGain = gain;
    return true;
}

TDObject* TDBSoundEffect::copyWithZone(TDZone* zone)
{
    TDBSoundEffect* copy = actionCopyTarget<TDBSoundEffect>(zone);
    TDZone carrier(copy);
    TDActionInstant::copyWithZone(&carrier);
    copy->initWithSoundFile(m_soundFile, m_fPitch, m_fPan, m_fGain);
    return copy;
}

void TDBSoundEffect::update(float /*t*/)
{
    audioDoor()->playEffect(m_soundFile);
}

// ---- TDBEaseInstant ----

TDBEaseInstant* TDBEaseInstant::create(TDActionInterval* action)
{
    TDBEaseInstant* ease = new TDBEaseInstant();
    return autoreleased(ease, ease->initWithAction(action));
}

TDObject* TDBEaseInstant::copyWithZone(TDZone* zone)
{
    TDBEaseInstant* copy = actionCopyTarget<TDBEaseInstant>(zone);
    // The inner action is copied too, since it keeps the state of its run. The reference from
    // copy() is given up once the new ease holds the action.
    TDActionInterval* inner = static_cast<TDActionInterval*>(m_pInner->copy());
    copy->initWithAction(inner);
    inner->release();
    return copy;
}

void TDBEaseInstant::update(float t)
{
    // Time 0 already counts as the end: updates at 0, 0.3 and 1 all pass 1 to the inner action,
    // and a negative time passes 0.
    m_pInner->update(t < 0.0f ? 0.0f : 1.0f);
}

}  // namespace tide::extension
