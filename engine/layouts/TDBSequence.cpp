/*
 * Keeps the keyframes of layout timelines as plain data and makes reference-counted objects of
 * them only on demand. addKeyframe copies a decoded keyframe into its property and retains the
 * value's object; getKeyframes builds TDBKeyframe objects from those copies through
 * TDBKeyframeValue::newObject, and from then on addKeyframe feeds both forms. TDBKeyframeValue::of
 * goes the other way, from object to plain data. Freed property blocks wait on a per-thread list,
 * which operator new tries before the allocator.
 */
#include "engine/layouts/TDBSequence.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif

#include "engine/core/TDArray.h"
#include "engine/layouts/TDBRetain.h"
#include "engine/layouts/TDBValue.h"

namespace tide::extension {

// ---- TDBKeyframeValue ----

float TDBKeyframeValue::floatValue() const
{
    float value;
    // Copies the bit pattern rather than converting the number: bits 0x3F800000 give 1.0f, where a
    // cast would give 1065353216.0f.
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
        // The count is checked before each access, so short arrays yield null here. Floats 10 and
        // 20 followed by a type become the pair x = 10, y = 20, and the type is dropped. An array
        // that does not start with two TDBValues, such as a list of other objects, falls through
        // and is kept as an object.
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
    // No reference is taken, so the value must outlive the result unless addKeyframe stores it,
    // which retains it.
    result.object = value;
    return result;
}

TDObject* TDBKeyframeValue::newObject() const
{
    switch (shape) {
        case TDBValueShape::kPair:
            return TDBPairValue::newPair(x, y);
        case TDBValueShape::kNumber:
            // The static type of each argument picks the newValue overload, and with it the type
            // the new TDBValue carries.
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
            // The wrapper comes back autoreleased; this retain gives the caller a reference of its
            // own, as the newValue and newPair cases do.
            wrapper->retain();
            return wrapper;
        }
        case TDBValueShape::kObject:
            // The one shape that makes no copy: the caller gets another reference to the same
            // shared object.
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

namespace {

// Under the address sanitizer a kept block is poisoned until it is handed out again, so that
// a property used after its release is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define TDB_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TDB_ADDRESS_SANITIZER 1
#endif
#endif

void poison([[maybe_unused]] void* block)
{
#if defined(TDB_ADDRESS_SANITIZER)
    ASAN_POISON_MEMORY_REGION(block, sizeof(TDBSequenceProperty));
#endif
}

void unpoison([[maybe_unused]] void* block)
{
#if defined(TDB_ADDRESS_SANITIZER)
    ASAN_UNPOISON_MEMORY_REGION(block, sizeof(TDBSequenceProperty));
#endif
}

// Blocks kept at most (a few megabytes): the properties of a very large screen. Real screens
// keep far fewer, as many as were alive at once.
constexpr size_t kMostRecycled = 16384;

// Set once this thread's list is gone: properties released later (at exit, say) go straight
// back to the allocator.
thread_local bool t_recyclingOver = false;

// Freed property blocks of this thread, each of sizeof(TDBSequenceProperty) bytes.
class RecycledBlocks {
public:
    ~RecycledBlocks()
    {
        // Set before the blocks go, so that recycledProperties never hands out the dying list. The
        // flag is a plain bool without a destructor, so it can still be read after the list is
        // gone.
        t_recyclingOver = true;
        for (void* block : m_blocks) {
            unpoison(block);
            ::operator delete(block);
        }
    }
    void* take()
    {
        if (m_blocks.empty()) {
            return nullptr;
        }
        void* block = m_blocks.back();
        m_blocks.pop_back();
        unpoison(block);
        return block;
    }
    // False when the list is full.
    bool keep(void* block)
    {
        if (m_blocks.size() >= kMostRecycled) {
            return false;
        }
        if (m_blocks.size() == m_blocks.capacity()) {
            // Called from operator delete, which must not throw: no room, no keeping.
            try {
                // Room is made here so that the push_back below cannot allocate. Capacity grows
                // 64, 128, 256 and so on; on failure the caller frees the block in the ordinary
                // way.
                m_blocks.reserve(std::max<size_t>(64, m_blocks.capacity() * 2));
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        m_blocks.push_back(block);
        poison(block);
        return true;
    }

private:
    std::vector<void*> m_blocks;
};

// Null once the thread's list is gone.
RecycledBlocks* recycledProperties()
{
    if (t_recyclingOver) {
        return nullptr;
    }
    static thread_local RecycledBlocks blocks;
    return &blocks;
}

}  // namespace

void* TDBSequenceProperty::operator new(size_t size)
{
    // The list holds blocks of exactly this size, so a larger derived class must go past it to the
    // global allocator.
    RecycledBlocks* recycled = size == sizeof(TDBSequenceProperty) ? recycledProperties() : nullptr;
    if (void* block = recycled != nullptr ? recycled->take() : nullptr) {
        return block;
    }
    return ::operator new(size);
}

void TDBSequenceProperty::operator delete(void* memory, size_t size)
{
    if (memory == nullptr) {
        return;
    }
    // The destructor is virtual, so size is that of the object's real class and matches what
    // operator new was given. The block joins the list of the releasing thread, whichever thread
    // allocated it.
    RecycledBlocks* recycled = size == sizeof(TDBSequenceProperty) ? recycledProperties() : nullptr;
    if (recycled != nullptr && recycled->keep(memory)) {
        return;
    }
    ::operator delete(memory);
}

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
    // Must choose the same storage as getKeyframeData. Once the vector is in use, the two in-place
    // entries are stale copies whose references moved with them, and releasing both sets would
    // drop each object twice.
    TDBKeyframeData* keyframes = m_moreKeyframes.empty() ? m_keyframes : m_moreKeyframes.data();
    for (size_t index = 0; index < m_nKeyframeCount; ++index) {
        safeRelease(keyframes[index].value.object);
    }
    m_moreKeyframes.clear();
    // With the count at zero a second call releases nothing, so init and the destructor can both
    // call this.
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
    // newObject gave one reference and setValue took another; dropping the first leaves the
    // keyframe as sole owner.
    safeRelease(value);
    return keyframe;
}

}  // namespace

TDArray* TDBSequenceProperty::getKeyframes()
{
    // Built once. Objects that callers add to this array themselves do not show up in
    // getKeyframeData or getKeyframeCount.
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
        // The third keyframe triggers the move: the first two are copied to the vector and the
        // third goes behind them, so the data stays contiguous. No retain is needed for the
        // copies, as the in-place entries no longer count.
        if (m_moreKeyframes.empty()) {
            m_moreKeyframes.assign(m_keyframes, m_keyframes + inPlace);
        }
        m_moreKeyframes.push_back(keyframe);
    }
    ++m_nKeyframeCount;
    if (TDObject* object = keyframe.value.object) {
        object->retain();
    }
    // An array already handed out has to follow the data; before the first getKeyframes there is
    // nothing to update.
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
    // Passing null drops the channel, which is how a sequence without callback keyframes is
    // represented.
    assignRetained(m_pCallbackChannel, channel);
}

void TDBSequence::setSoundChannel(TDBSequenceProperty* channel)
{
    assignRetained(m_pSoundChannel, channel);
}

}  // namespace tide::extension
