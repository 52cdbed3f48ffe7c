#include "engine/layouts/TDBSequence.h"

#include "engine/core/TDArray.h"
#include "engine/layouts/TDBRetain.h"

namespace tide::extension {

// ---- TDBKeyframe ----

TDBKeyframe* TDBKeyframe::create()
{
    TDBKeyframe* keyframe = new TDBKeyframe();
    keyframe->autorelease();
    return keyframe;
}

TDBKeyframe::~TDBKeyframe()
{
    safeRelease(m_pValue);
}

void TDBKeyframe::setValue(TDObject* value)
{
    assignRetained(m_pValue, value);
}

// ---- TDBSequenceProperty ----

TDBSequenceProperty* TDBSequenceProperty::create()
{
    TDBSequenceProperty* property = new TDBSequenceProperty();
    if (!property->init()) {
        property->release();
        return nullptr;
    }
    property->autorelease();
    return property;
}

TDBSequenceProperty::~TDBSequenceProperty()
{
    safeRelease(m_pKeyframes);
}

bool TDBSequenceProperty::init()
{
    // Owned from the start rather than through the autorelease pool: a large screen has
    // thousands of properties with keyframes.
    TDArray* keyframes = new TDArray();
    assignRetained(m_pKeyframes, keyframes);
    keyframes->release();
    return true;
}

// ---- TDBSequence ----

TDBSequence* TDBSequence::create()
{
    TDBSequence* sequence = new TDBSequence();
    sequence->autorelease();
    return sequence;
}

TDBSequence::~TDBSequence()
{
    safeRelease(m_pCallbackChannel);
    safeRelease(m_pSoundChannel);
}

void TDBSequence::setCallbackChannel(TDBSequenceProperty* channel)
{
    assignRetained(m_pCallbackChannel, channel);
}

void TDBSequence::setSoundChannel(TDBSequenceProperty* channel)
{
    assignRetained(m_pSoundChannel, channel);
}

}  // namespace tide::extension
