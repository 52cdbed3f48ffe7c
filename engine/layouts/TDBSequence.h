#pragma once

#include <string>

#include "engine/core/TDObject.h"

namespace tide {
class TDArray;
}

namespace tide::extension {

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
class TDBSequenceProperty : public TDObject {
public:
    // Null when init fails.
    static TDBSequenceProperty* create();
    ~TDBSequenceProperty() override;

    // Creates the empty keyframe array.
    virtual bool init();

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    // A property type id of the layout format.
    int getType() const { return m_nType; }
    void setType(int type) { m_nType = type; }
    // Of TDBKeyframe.
    TDArray* getKeyframes() const { return m_pKeyframes; }

private:
    std::string m_name;
    int m_nType = 0;
    TDArray* m_pKeyframes = nullptr;  // retained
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
