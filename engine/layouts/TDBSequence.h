#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/TDObject.h"
#include "engine/core/TDTypes.h"

namespace tide {
class TDArray;
}

namespace tide::extension {

// The shape of a keyframe value: what TDBKeyframe would hold as an object.
enum class TDBValueShape : uint8_t {
    kNone,    // no value (a property type without one, a sprite frame that did not load)
    kPair,    // x and y (a TDBPairValue)
    kNumber,  // one 32-bit slot of a TDBValue type (bits, numberType)
    kColor,   // a three-byte colour (a tdColor3BWapper)
    kObject,  // any other object (a sprite frame), borrowed
};

// A keyframe value as plain data, so that thousands of them cost no objects.
struct TDBKeyframeValue {
    TDBValueShape shape = TDBValueShape::kNone;
    uint8_t numberType = 0;  // TDBValue::Type of a number
    tdColor3B color = {0, 0, 0};
    float x = 0.0f;
    float y = 0.0f;
    int32_t bits = 0;  // a number's slot, read as TDBValue reads it
    TDObject* object = nullptr;

    // The slot as TDBValue's getters read it.
    float floatValue() const;
    unsigned char byteValue() const { return static_cast<unsigned char>(bits & 0xff); }
    bool boolValue() const { return bits == 1; }
    // The same value from an object (a base value, a keyframe object); the object borrowed.
    static TDBKeyframeValue of(TDObject* value);
    // A new object holding the value (one reference to the caller), or null for none.
    TDObject* newObject() const;
};

// A keyframe of an animated property as the reader decodes it.
struct TDBKeyframeData {
    float time = 0.0f;
    int easingType = 0;
    float easingOpt = 0.0f;
    TDBKeyframeValue value;
};

// One keyframe of an animated property or of a callback or sound channel: a value (owned)
// at a time in seconds from the start of its sequence, with the easing towards the next.
class TDBKeyframe : public TDObject {
public:
    static TDBKeyframe* create();
    ~TDBKeyframe() override;

    // Null for property types without keyframe values.
    TDObject* getValue() const { return m_pValue; }
    // Retained; the old value released.
    void setValue(TDObject* value);
    float getTime() const { return m_fTime; }
    void setTime(float time) { m_fTime = time; }
    int getEasingType() const { return m_nEasingType; }
    void setEasingType(int type) { m_nEasingType = type; }
    // The rate or period of the easing types that take one; 0 otherwise.
    float getEasingOpt() const { return m_fEasingOpt; }
    void setEasingOpt(float option) { m_fEasingOpt = option; }

private:
    TDObject* m_pValue = nullptr;  // retained
    float m_fTime = 0.0f;
    int m_nEasingType = 0;
    float m_fEasingOpt = 0.0f;
};

// The keyframes of one property of one node in one sequence, in file order. A callback or
// sound channel of a sequence is one of these whose name and type stay unset.
//
// A node property's keyframes are kept as plain data (addKeyframe), which is what the
// timelines play: a large screen has thousands, and an object for each keyframe and value
// cost more than the rest of its reading. The keyframe array is made from them when first
// asked for; a channel's keyframes, whose values are arrays of texts, live in the array alone.
class TDBSequenceProperty : public TDObject {
public:
    // Null when init fails.
    static TDBSequenceProperty* create();
    ~TDBSequenceProperty() override;

    // A large screen makes and drops thousands at once: their memory is kept for the next
    // ones on a list of the thread's own rather than going back to the allocator each time.
    static void* operator new(size_t size);
    static void operator delete(void* memory, size_t size);

    // Empties the keyframes.
    virtual bool init();

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    // A property type id of the layout format.
    int getType() const { return m_nType; }
    void setType(int type) { m_nType = type; }
    // Of TDBKeyframe: the data keyframes as objects (made on the first call) followed by
    // whatever was added to the array itself.
    TDArray* getKeyframes();

    // Appends a keyframe; its value's object (if any) is retained.
    void addKeyframe(const TDBKeyframeData& keyframe);
    // The keyframes added with addKeyframe, in order: getKeyframeCount() of them.
    const TDBKeyframeData* getKeyframeData() const
    {
        return m_moreKeyframes.empty() ? m_keyframes : m_moreKeyframes.data();
    }
    size_t getKeyframeCount() const { return m_nKeyframeCount; }

private:
    void releaseKeyframeData();

    std::string m_name;
    int m_nType = 0;
    // The usual two keyframes in place; with more, all of them move to m_moreKeyframes.
    TDBKeyframeData m_keyframes[2];
    std::vector<TDBKeyframeData> m_moreKeyframes;
    size_t m_nKeyframeCount = 0;
    TDArray* m_pKeyframes = nullptr;  // retained; made on demand
};

// A named timeline of a layout: its length, its id, the sequence that follows it, and its
// callback and sound channels (null when they have no keyframes).
class TDBSequence : public TDObject {
public:
    static TDBSequence* create();
    ~TDBSequence() override;

    float getDuration() const { return m_fDuration; }
    void setDuration(float duration) { m_fDuration = duration; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    int getSequenceId() const { return m_nSequenceId; }
    void setSequenceId(int id) { m_nSequenceId = id; }
    // -1 when none follows.
    int getChainedSequenceId() const { return m_nChainedSequenceId; }
    void setChainedSequenceId(int id) { m_nChainedSequenceId = id; }
    TDBSequenceProperty* getCallbackChannel() const { return m_pCallbackChannel; }
    // Retained; the old channel released.
    void setCallbackChannel(TDBSequenceProperty* channel);
    TDBSequenceProperty* getSoundChannel() const { return m_pSoundChannel; }
    void setSoundChannel(TDBSequenceProperty* channel);

private:
    float m_fDuration = 0.0f;
    std::string m_name;
    int m_nSequenceId = 0;
    int m_nChainedSequenceId = 0;
    TDBSequenceProperty* m_pCallbackChannel = nullptr;  // retained
    TDBSequenceProperty* m_pSoundChannel = nullptr;     // retained
};

}  // namespace tide::extension
