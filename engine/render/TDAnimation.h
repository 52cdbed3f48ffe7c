#pragma once

#include "engine/core/TDObject.h"

namespace tide {

class TDArray;
class TDDictionary;
class TDSpriteFrame;

// One frame of an animation: a sprite frame shown for a number of delay units, with
// optional data attached.
class TDAnimationFrame : public TDObject {
public:
    TDAnimationFrame() = default;
    // Releases the sprite frame and the user info.
    ~TDAnimationFrame() override;

    // Sets the three fields through their setters; true.
    bool initWithSpriteFrame(TDSpriteFrame* spriteFrame, float delayUnits, TDDictionary* userInfo);

    virtual TDSpriteFrame* getSpriteFrame() { return m_pSpriteFrame; }
    // Retains the new frame, releases the old.
    virtual void setSpriteFrame(TDSpriteFrame* spriteFrame);
    virtual float getDelayUnits() const { return m_fDelayUnits; }
    virtual void setDelayUnits(float delayUnits) { m_fDelayUnits = delayUnits; }
    virtual TDDictionary* getUserInfo() { return m_pUserInfo; }
    // Retains the new dictionary (null allowed), releases the old.
    virtual void setUserInfo(TDDictionary* userInfo);

    // A new frame (count 1) with copies of the sprite frame and the user info.
    TDObject* copyWithZone(TDZone* zone) override;

private:
    TDSpriteFrame* m_pSpriteFrame = nullptr;  // retained
    float m_fDelayUnits = 0.0f;
    TDDictionary* m_pUserInfo = nullptr;  // retained; may be null
};

// An ordered list of animation frames, each lasting its delay units, with the seconds per
// unit, a loop count and whether the sprite's earlier frame comes back at the end.
class TDAnimation : public TDObject {
public:
    // Autoreleased; frames may be null (no frames).
    static TDAnimation* create(TDArray* frames, float delayPerUnit, unsigned int loops);

    TDAnimation() = default;
    ~TDAnimation() override;

    // Keeps its own array of the given frames (the frames themselves are shared) and sums
    // their delay units.
    bool initWithAnimationFrames(TDArray* frames, float delayPerUnit, unsigned int loops);

    virtual float getTotalDelayUnits() const { return m_fTotalDelayUnits; }
    virtual float getDelayPerUnit() const { return m_fDelayPerUnit; }
    virtual void setDelayPerUnit(float delayPerUnit) { m_fDelayPerUnit = delayPerUnit; }
    // Seconds: total delay units x delay per unit.
    virtual float getDuration() const { return m_fTotalDelayUnits * m_fDelayPerUnit; }
    virtual TDArray* getFrames() { return m_pFrames; }
    // Retains the new array, releases the old.
    virtual void setFrames(TDArray* frames);
    virtual bool getRestoreOriginalFrame() const { return m_bRestoreOriginalFrame; }
    virtual void setRestoreOriginalFrame(bool restore) { m_bRestoreOriginalFrame = restore; }
    virtual unsigned int getLoops() const { return m_uLoops; }
    virtual void setLoops(unsigned int loops) { m_uLoops = loops; }

    // A new animation (count 1) over the same frames, with the same settings.
    TDObject* copyWithZone(TDZone* zone) override;

private:
    float m_fTotalDelayUnits = 0.0f;
    float m_fDelayPerUnit = 0.0f;
    TDArray* m_pFrames = nullptr;  // retained
    bool m_bRestoreOriginalFrame = false;
    unsigned int m_uLoops = 0;
};

}  // namespace tide
