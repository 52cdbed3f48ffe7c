#include "engine/layouts/TDBActions.h"

#include "engine/core/TDNode.h"
#include "engine/layouts/TDBDoors.h"
#include "engine/layouts/TDBRetain.h"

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
    m_fStartAngle = angleOf(target);
    m_fDiffAngle = m_fDstAngle - m_fStartAngle;
}

void TDBRotateTo::update(float t)
{
    if (m_pTarget != nullptr) {
        setAngle(m_pTarget, m_fStartAngle + m_fDiffAngle * t);
    }
}

float TDBRotateTo::angleOf(TDNode* node)
{
    return node->getRotation();
}

void TDBRotateTo::setAngle(TDNode* node, float angle)
{
    node->setRotation(angle);
}

TDBRotateXTo* TDBRotateXTo::create(float duration, float angle)
{
    return createRotation<TDBRotateXTo>(duration, angle);
}

TDObject* TDBRotateXTo::copyWithZone(TDZone* zone)
{
    return copyRotation<TDBRotateXTo>(zone, this, m_fDuration, m_fDstAngle);
}

float TDBRotateXTo::angleOf(TDNode* node)
{
    return node->getRotationX();
}

void TDBRotateXTo::setAngle(TDNode* node, float angle)
{
    node->setRotationX(angle);
}

TDBRotateYTo* TDBRotateYTo::create(float duration, float angle)
{
    return createRotation<TDBRotateYTo>(duration, angle);
}

TDObject* TDBRotateYTo::copyWithZone(TDZone* zone)
{
    return copyRotation<TDBRotateYTo>(zone, this, m_fDuration, m_fDstAngle);
}

float TDBRotateYTo::angleOf(TDNode* node)
{
    return node->getRotationY();
}

void TDBRotateYTo::setAngle(TDNode* node, float angle)
{
    node->setRotationY(angle);
}

// ---- TDBSetSpriteFrame ----

TDBSetSpriteFrame* TDBSetSpriteFrame::create(TDObject* spriteFrame)
{
    TDBSetSpriteFrame* action = new TDBSetSpriteFrame();
    return autoreleased(action, action->initWithSpriteFrame(spriteFrame));
}

TDBSetSpriteFrame::~TDBSetSpriteFrame()
{
    safeRelease(m_pSpriteFrame);
}

bool TDBSetSpriteFrame::initWithSpriteFrame(TDObject* spriteFrame)
{
    assignRetained(m_pSpriteFrame, spriteFrame);
    return true;
}

TDObject* TDBSetSpriteFrame::copyWithZone(TDZone* zone)
{
    TDBSetSpriteFrame* copy = actionCopyTarget<TDBSetSpriteFrame>(zone);
    TDZone carrier(copy);
    TDActionInstant::copyWithZone(&carrier);
    copy->initWithSpriteFrame(m_pSpriteFrame);
    return copy;
}

void TDBSetSpriteFrame::update(float /*t*/)
{
    if (m_pTarget != nullptr && m_pSpriteFrame != nullptr) {
        renderDoor()->setDisplayFrame(m_pTarget, m_pSpriteFrame);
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
    TDActionInterval* inner = static_cast<TDActionInterval*>(m_pInner->copy());
    copy->initWithAction(inner);
    inner->release();
    return copy;
}

void TDBEaseInstant::update(float t)
{
    m_pInner->update(t < 0.0f ? 0.0f : 1.0f);
}

}  // namespace tide::extension
