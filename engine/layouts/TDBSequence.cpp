#include "engine/layouts/TDBSequence.h"

#include <cstring>

#include "engine/core/TDArray.h"
#include "engine/layouts/TDBRetain.h"
#include "engine/layouts/TDBValue.h"

namespace tide::extension {

// ---- TDBKeyframeValue ----

float TDBKeyframeValue::floatValue() const
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TDBKeyframeValue TDBKeyframeValue::of(TDObject* value)
{
    TDBKeyframeValue result;
    if (value == nullptr) {
        return result;
    }
    if (const auto* pair = dynamic_cast<TDBPairValue*>(value)) {
        result.shape = TDBValueShape::kPair;
        result.x = pair->getX();
        result.y = pair->getY();
        return result;
    }
    if (const auto* number = dynamic_cast<TDBValue*>(value)) {
        result.shape = TDBValueShape::kNumber;
        result.numberType = static_cast<uint8_t>(number->getType());
        result.bits = number->getIntValue();
        return result;
    }
    if (const auto* color = dynamic_cast<tdColor3BWapper*>(value)) {
        result.shape = TDBValueShape::kColor;
        result.color = color->getColor();
        return result;
    }
    // [x, y] or [x, y, type] of numbers.
    if (auto* array = dynamic_cast<TDArray*>(value)) {
        TDBValue* first = array->count() > 0 ? dynamic_cast<TDBValue*>(array->objectAtIndex(0)) : nullptr;
        TDBValue* second = array->count() > 1 ? dynamic_cast<TDBValue*>(array->objectAtIndex(1)) : nullptr;
        if (first != nullptr && second != nullptr) {
            result.shape = TDBValueShape::kPair;
            result.x = first->getFloatValue();
            result.y = second->getFloatValue();
            return result;
        }
    }
    result.shape = TDBValueShape::kObject;
    result.object = value;
    return result;
}

TDObject* TDBKeyframeValue::newObject() const
{
    switch (shape) {
        case TDBValueShape::kPair:
            return TDBPairValue::newPair(x, y);
        case TDBValueShape::kNumber:
            switch (numberType) {
                case TDBValue::kFloatValue:
                    return TDBValue::newValue(floatValue());
                case TDBValue::kBoolValue:
                    return TDBValue::newValue(bits == 1);
                case TDBValue::kUnsignedCharValue:
                    return TDBValue::newValue(byteValue());
                default:
                    return TDBValue::newValue(static_cast<int>(bits));
            }
        case TDBValueShape::kColor: {
            TDObject* wrapper = tdColor3BWapper::create(color);
            wrapper->retain();
            return wrapper;
        }
        case TDBValueShape::kObject:
            if (object != nullptr) {
                object->retain();
            }
            return object;
        case TDBValueShape::kNone:
            break;
    }
    return nullptr;
}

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
    releaseKeyframeData();
    safeRelease(m_pKeyframes);
}

bool TDBSequenceProperty::init()
{
    releaseKeyframeData();
    safeRelease(m_pKeyframes);
    return true;
}

void TDBSequenceProperty::releaseKeyframeData()
{
    TDBKeyframeData* keyframes = m_moreKeyframes.empty() ? m_keyframes : m_moreKeyframes.data();
    for (size_t index = 0; index < m_nKeyframeCount; ++index) {
        safeRelease(keyframes[index].value.object);
    }
    m_moreKeyframes.clear();
    m_nKeyframeCount = 0;
}

namespace {

TDBKeyframe* newKeyframeObject(const TDBKeyframeData& data)
{
    TDBKeyframe* keyframe = TDBKeyframe::create();
    keyframe->setTime(data.time);
    keyframe->setEasingType(data.easingType);
    keyframe->setEasingOpt(data.easingOpt);
    TDObject* value = data.value.newObject();
    keyframe->setValue(value);
    safeRelease(value);
    return keyframe;
}

}  // namespace

TDArray* TDBSequenceProperty::getKeyframes()
{
    if (m_pKeyframes == nullptr) {
        // Owned from the start rather than through the autorelease pool.
        m_pKeyframes = new TDArray();
        const TDBKeyframeData* keyframes = getKeyframeData();
        for (size_t index = 0; index < m_nKeyframeCount; ++index) {
            m_pKeyframes->addObject(newKeyframeObject(keyframes[index]));
        }
    }
    return m_pKeyframes;
}

void TDBSequenceProperty::addKeyframe(const TDBKeyframeData& keyframe)
{
    const size_t inPlace = sizeof m_keyframes / sizeof m_keyframes[0];
    if (m_nKeyframeCount < inPlace) {
        m_keyframes[m_nKeyframeCount] = keyframe;
    } else {
        if (m_moreKeyframes.empty()) {
            m_moreKeyframes.assign(m_keyframes, m_keyframes + inPlace);
        }
        m_moreKeyframes.push_back(keyframe);
    }
    ++m_nKeyframeCount;
    if (TDObject* object = keyframe.value.object) {
        object->retain();
    }
    if (m_pKeyframes != nullptr) {
        m_pKeyframes->addObject(newKeyframeObject(keyframe));
    }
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
