#pragma once

#include "engine/layouts/TDControl.h"

namespace tide {
class TDSprite;
}

namespace tide::extension {

// A horizontal slider of three sprites: the track (its width is the travel), the progress
// sprite cut to the thumb's place, and the thumb. A drag sets a value between the minimum
// and the maximum, limited by the allowed bounds, and every value set sends value changed;
// isTouchEnded tells the owner whether a change came from letting go. Main thread only.
class TDControlSlider : public TDControl {
public:
    // Autoreleased, or null when a sprite is missing.
    static TDControlSlider* create(TDSprite* backgroundSprite, TDSprite* progressSprite, TDSprite* thumbSprite);

    TDControlSlider() = default;
    ~TDControlSlider() override;

    // Sized around the track and the thumb; range 0 to 1, value 0. False without all three sprites.
    virtual bool initWithSprites(TDSprite* backgroundSprite, TDSprite* progressSprite, TDSprite* thumbSprite);

    virtual float getValue() const { return m_fValue; }
    // Clamped into the range; sends value changed even when nothing changes.
    virtual void setValue(float value);
    virtual float getMinimumValue() const { return m_fMinimumValue; }
    // Also the lowest value a drag may give; the maximum moves up to stay above it.
    virtual void setMinimumValue(float value);
    virtual float getMaximumValue() const { return m_fMaximumValue; }
    // Also the highest value a drag may give; the minimum moves down to stay below it.
    virtual void setMaximumValue(float value);
    virtual float getMinimumAllowedValue() const { return m_fMinimumAllowedValue; }
    virtual void setMinimumAllowedValue(float value) { m_fMinimumAllowedValue = value; }
    virtual float getMaximumAllowedValue() const { return m_fMaximumAllowedValue; }
    virtual void setMaximumAllowedValue(float value) { m_fMaximumAllowedValue = value; }

    // Each retained; setting one after init does not add it to the slider.
    virtual TDSprite* getThumbSprite() const { return m_pThumbSprite; }
    virtual void setThumbSprite(TDSprite* sprite);
    virtual TDSprite* getProgressSprite() const { return m_pProgressSprite; }
    virtual void setProgressSprite(TDSprite* sprite);
    virtual TDSprite* getBackgroundSprite() const { return m_pBackgroundSprite; }
    virtual void setBackgroundSprite(TDSprite* sprite);

    bool isTouchEnded() const { return m_bTouchEnded; }

    // A disabled slider dims its thumb.
    void setEnabled(bool enabled) override;
    // Moves the thumb to the value and cuts the progress sprite there.
    void needsLayout() override;
    // The bounding box widened by half a thumb on each side.
    bool isTouchInside(TDTouch* touch) override;

    bool tdTouchBegan(TDTouch* touch, TDEvent* event) override;
    void tdTouchMoved(TDTouch* touch, TDEvent* event) override;
    void tdTouchEnded(TDTouch* touch, TDEvent* event) override;
    // Lets go of the thumb without a value change.
    void tdTouchCancelled(TDTouch* touch, TDEvent* event) override;

private:
    // The point in node space, x kept on the track.
    TDPoint locationOnTrack(const TDPoint& nodePoint) const;
    float valueForLocation(const TDPoint& location) const;

    float m_fValue = 0;
    float m_fMinimumValue = 0;
    float m_fMaximumValue = 0;
    float m_fMinimumAllowedValue = 0;
    float m_fMaximumAllowedValue = 0;
    TDSprite* m_pThumbSprite = nullptr;       // retained
    TDSprite* m_pProgressSprite = nullptr;    // retained
    TDSprite* m_pBackgroundSprite = nullptr;  // retained
    bool m_bTouchEnded = false;
};

}  // namespace tide::extension
