#pragma once

#include <string>

#include "engine/core/TDActionEase.h"
#include "engine/core/TDActionInstant.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDNode.h"

namespace tide {
class TDSpriteFrame;
}

namespace tide::extension {

// Shows the frame on the node when the node is a sprite; a node of another class is
// logged and left as it is.
void showDisplayFrame(TDNode* node, TDSpriteFrame* frame);

// Turns the node's rotation linearly to an angle, the long way when the keyframes say so
// (from 0 to 720 turns twice).
class TDBRotateTo : public TDActionInterval {
public:
    static TDBRotateTo* create(float duration, float angle);
    TDBRotateTo();
    bool initWithDuration(float duration, float angle);
    TDObject* copyWithZone(TDZone* zone) override;
    void startWithTarget(TDNode* target) override;
    void update(float t) override;

protected:
    // The angle of the node this action turns.
    typedef float (TDNode::*AngleGetter)() const;
    typedef void (TDNode::*AngleSetter)(float);
    TDBRotateTo(AngleGetter getter, AngleSetter setter);

    float m_fStartAngle = 0.0f;
    float m_fDstAngle = 0.0f;
    float m_fDiffAngle = 0.0f;

private:
    AngleGetter m_getAngle;
    AngleSetter m_setAngle;
};

// The same on the X rotation.
class TDBRotateXTo : public TDBRotateTo {
public:
    static TDBRotateXTo* create(float duration, float angle);
    TDBRotateXTo();
    TDObject* copyWithZone(TDZone* zone) override;
};

// The same on the Y rotation.
class TDBRotateYTo : public TDBRotateTo {
public:
    static TDBRotateYTo* create(float duration, float angle);
    TDBRotateYTo();
    TDObject* copyWithZone(TDZone* zone) override;
};

// Shows a sprite frame on the target sprite (a null frame changes nothing).
class TDBSetSpriteFrame : public TDActionInstant {
public:
    static TDBSetSpriteFrame* create(TDSpriteFrame* spriteFrame);
    ~TDBSetSpriteFrame() override;
    bool initWithSpriteFrame(TDSpriteFrame* spriteFrame);
    TDObject* copyWithZone(TDZone* zone) override;
    void update(float t) override;

private:
    TDSpriteFrame* m_pSpriteFrame = nullptr;  // retained
};

// Plays a sound file once as an effect. Pitch, pan and gain are carried, not applied.
class TDBSoundEffect : public TDActionInstant {
public:
    static TDBSoundEffect* create(const std::string& soundFile, float pitch, float pan, float gain);
    bool initWithSoundFile(const std::string& soundFile, float pitch, float pan, float gain);
    TDObject* copyWithZone(TDZone* zone) override;
    void update(float t) override;

    const std::string& getSoundFile() const { return m_soundFile; }
    float getPitch() const { return m_fPitch; }
    float getPan() const { return m_fPan; }
    float getGain() const { return m_fGain; }

private:
    std::string m_soundFile;
    float m_fPitch = 0.0f;
    float m_fPan = 0.0f;
    float m_fGain = 0.0f;
};

// No easing at all: the inner action jumps to its end at the first update.
class TDBEaseInstant : public TDActionEase {
public:
    static TDBEaseInstant* create(TDActionInterval* action);
    TDObject* copyWithZone(TDZone* zone) override;
    void update(float t) override;
};

}  // namespace tide::extension
