#pragma once

#include <vector>

#include "engine/core/TDObject.h"
#include "engine/platform/audio/TAAudioProtocols.h"

class TALongAudioSource;
class TASoundEngine;
class TASoundSource;

// Gradual changes and grouped switching for the audio kit. Nothing here keeps time: the
// caller drives a modifier with its own progress values, say from a scheduled update.

enum TAInterpolationType {
    TAInterpolationLinear = 0,
    TAInterpolationSmooth = 1,
    TAInterpolationExponential = 2,
};

// Maps a progress value in 0..1 onto the range from start to end along a curve.
class TAFloatInterpolator : public tide::TDObject {
public:
    TAFloatInterpolator(int interpolationType, float startVal, float endVal);

    // The end value from t = 1 on; 0 for an unknown curve.
    float interpolate(float t) const;

    float start() const { return m_start; }
    void setStart(float start) { m_start = start; }
    float end() const { return m_end; }
    void setEnd(float end) { m_end = end; }
    int interpolationType() const { return m_interpolationType; }
    void setInterpolationType(int type) { m_interpolationType = type; }

private:
    int m_interpolationType;
    float m_start;
    float m_end;
};

// Applies a curve to one property of one audio object (retained). The base class has no
// property: its operations do nothing.
class TAPropertyModifier : public tide::TDObject {
public:
    TAPropertyModifier(tide::TDObject* target, int interpolationType, float startVal, float endVal);
    ~TAPropertyModifier() override;

    // Takes a new target and curve; a target of the wrong kind is refused with a log line.
    void init(tide::TDObject* target, int interpolationType, float startVal, float endVal);
    // Before t = 1 the property follows the curve; from t = 1 on it takes the end value and,
    // when asked, the target is stopped.
    void modify(float t);

    float startValue() const { return m_startValue; }
    void setStartValue(float value);
    float endValue() const { return m_endValue; }
    void setEndValue(float value);
    int interpolationType() const;
    void setInterpolationType(int type);
    bool stopTargetWhenComplete() const { return m_stopTargetWhenComplete; }
    void setStopTargetWhenComplete(bool stop) { m_stopTargetWhenComplete = stop; }
    tide::TDObject* target() const { return m_target; }

protected:
    TAPropertyModifier() = default;

    virtual void _setTargetProperty(float value);
    virtual float _getTargetProperty();
    virtual void _stopTarget();
    // Whether the object is of the kind the modifier is made for.
    virtual bool _allowableType(tide::TDObject* target) const;

private:
    tide::TDObject* m_target = nullptr;             // retained
    TAFloatInterpolator* m_interpolator = nullptr;  // owned
    float m_startValue = 0.0f;
    float m_endValue = 0.0f;
    bool m_stopTargetWhenComplete = false;
};

// The volume of a music source; stopping pauses it.
class TALongAudioSourceFader : public TAPropertyModifier {
public:
    TALongAudioSourceFader(TALongAudioSource* target, int interpolationType, float startVal, float endVal);

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    bool _allowableType(tide::TDObject* target) const override;
};

// The gain of an effect source.
class TASoundSourceFader : public TAPropertyModifier {
public:
    TASoundSourceFader(TASoundSource* target, int interpolationType, float startVal, float endVal);

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    bool _allowableType(tide::TDObject* target) const override;
};

// The pan of an effect source.
class TASoundSourcePanner : public TASoundSourceFader {
public:
    TASoundSourcePanner(TASoundSource* target, int interpolationType, float startVal, float endVal);

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
};

// The pitch of an effect source.
class TASoundSourcePitchBender : public TASoundSourceFader {
public:
    TASoundSourcePitchBender(TASoundSource* target, int interpolationType, float startVal, float endVal);

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
};

// The master gain of the sound engine; stopping stops every sound.
class TASoundEngineFader : public TAPropertyModifier {
public:
    TASoundEngineFader(TASoundEngine* target, int interpolationType, float startVal, float endVal);

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    bool _allowableType(tide::TDObject* target) const override;
};

// Passes mute and enable switches to a set of audio objects (engine objects, retained).
class TAAudioInterruptTargetGroup : public tide::TDObject, public TAAudioInterruptProtocol {
public:
    TAAudioInterruptTargetGroup();
    ~TAAudioInterruptTargetGroup() override;

    // The member first takes the group's current switches.
    void addAudioInterruptTarget(TAAudioInterruptProtocol* target);
    void removeAudioInterruptTarget(TAAudioInterruptProtocol* target);

    bool mute() override { return m_mute; }
    void setMute(bool muteValue) override;
    bool enabled() override { return m_enabled; }
    void setEnabled(bool enabledValue) override;

private:
    std::vector<TAAudioInterruptProtocol*> m_children;  // each retained as an engine object
    bool m_mute = false;
    bool m_enabled = true;
};
