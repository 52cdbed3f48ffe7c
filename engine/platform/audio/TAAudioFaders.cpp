/*
 * Moves one audio property along a curve from a start to an end value, and passes mute and enable
 * switches on to groups of audio objects. A caller feeds modify with progress values; the modifier
 * asks its interpolator for the matching value and hands it to a virtual setter, which the derived
 * classes point at a volume, gain, pan, pitch or master gain. The type check made when a target is
 * taken is what lets those setters cast without testing again. Targets and group members are
 * retained while held, so a fade under way keeps its target alive.
 */
#include "engine/platform/audio/TAAudioFaders.h"

#include <algorithm>
#include <cmath>

#include "base/TDLog.h"
#include "engine/platform/audio/TALongAudioSource.h"
#include "engine/platform/audio/TASoundEngine.h"

using tide::TDObject;

TAFloatInterpolator::TAFloatInterpolator(int interpolationType, float startVal, float endVal)
    : m_interpolationType(interpolationType), m_start(startVal), m_end(endVal)
{
}

float TAFloatInterpolator::interpolate(float t) const
{
    // Written as a negated test so that a NaN progress value also lands on the end value instead
    // of running through a curve.
    if (!(t < 1.0f)) {
        return m_end;
    }
    switch (m_interpolationType) {
        case TAInterpolationLinear:
            return m_start + t * (m_end - m_start);
        case TAInterpolationSmooth: {
            // The curve t * t * (3 - 2t) is flat at both ends: t = 0.25 gives 0.0625 * 2.5 =
            // 0.156, and t = 0.5 gives exactly 0.5.
            float smooth = static_cast<float>(static_cast<double>(t * t) * (3.0 - 2.0 * static_cast<double>(t)));
            return m_start + smooth * (m_end - m_start);
        }
        case TAInterpolationExponential:
            // Rising values start slowly, falling ones drop fast at first. Halfway, a run from 0
            // to 1 has reached 2^-5 - 0.001 = 0.030, while one from 1 to 0 is already down to
            // 0.031. Equal ends take the falling formula, where the zero difference leaves the
            // start value.
            if (m_end > m_start) {
                // At t = 0 the formula would give 2^-10 - 0.001, about -0.00002, a touch off the
                // start, so the start is returned outright.
                if (t == 0.0f) {
                    return m_start;
                }
                return m_start + (powf(2.0f, 10.0f * (t - 1.0f)) - 0.001f) * (m_end - m_start);
            }
            return m_start + (m_end - m_start) * (1.0f - powf(2.0f, -10.0f * t));
        default:
            return 0.0f;
    }
}

TAPropertyModifier::TAPropertyModifier(TDObject* target, int interpolationType, float startVal, float endVal)
{
    // Inside this constructor the virtual type check resolves to the base version, which accepts
    // any object. Derived classes therefore go through the default constructor and call init from
    // their own, when their check is in force.
    init(target, interpolationType, startVal, endVal);
}

TAPropertyModifier::~TAPropertyModifier()
{
    tide::safeRelease(m_target);
    tide::safeRelease(m_interpolator);
}

void TAPropertyModifier::init(TDObject* target, int interpolationType, float startVal, float endVal)
{
    // A refused target changes nothing: an earlier target and curve stay in use, and a newly built
    // modifier keeps null for both, which is why the other methods test for null. A null target is
    // accepted and makes modify do nothing.
    if (target != nullptr && !_allowableType(target)) {
        tide::logMessage("TAPropertyModifier: target %u is not of the kind this modifier changes", target->getID());
        return;
    }
    if (target != nullptr) {
        // Retained before the old target is released, so that passing the same object again cannot
        // destroy it in between.
        target->retain();
    }
    tide::safeRelease(m_target);
    tide::safeRelease(m_interpolator);
    m_target = target;
    m_startValue = startVal;
    m_endValue = endVal;
    m_interpolator = new TAFloatInterpolator(interpolationType, startVal, endVal);
    // The wish to stop belongs to one run and has to be set again after each init.
    m_stopTargetWhenComplete = false;
}

void TAPropertyModifier::modify(float t)
{
    if (m_target == nullptr) {
        return;
    }
    if (t < 1.0f) {
        _setTargetProperty(m_interpolator->interpolate(t));
        return;
    }
    // Each further call with t at 1 or above repeats this, stop included, so the caller should end
    // its updates once the run is complete.
    _setTargetProperty(m_endValue);
    if (m_stopTargetWhenComplete) {
        _stopTarget();
    }
}

void TAPropertyModifier::setStartValue(float value)
{
    m_startValue = value;
    if (m_interpolator != nullptr) {
        m_interpolator->setStart(value);
    }
}

void TAPropertyModifier::setEndValue(float value)
{
    // The value is kept twice: the interpolator uses its copy for the curve, while modify takes
    // the final value from m_endValue. Changing one alone would make the property jump at t = 1.
    m_endValue = value;
    if (m_interpolator != nullptr) {
        m_interpolator->setEnd(value);
    }
}

int TAPropertyModifier::interpolationType() const
{
    return m_interpolator != nullptr ? m_interpolator->interpolationType() : TAInterpolationLinear;
}

void TAPropertyModifier::setInterpolationType(int type)
{
    if (m_interpolator != nullptr) {
        m_interpolator->setInterpolationType(type);
    }
}

void TAPropertyModifier::_setTargetProperty(float /*value*/) {}

float TAPropertyModifier::_getTargetProperty()
{
    return 0.0f;
}

void TAPropertyModifier::_stopTarget() {}

bool TAPropertyModifier::_allowableType(TDObject* /*target*/) const
{
    return true;
}

TALongAudioSourceFader::TALongAudioSourceFader(TALongAudioSource* target, int interpolationType, float startVal,
                                               float endVal)
{
    init(target, interpolationType, startVal, endVal);
}

void TALongAudioSourceFader::_setTargetProperty(float value)
{
    // modify has ruled out a null target before it calls this.
    static_cast<TALongAudioSource*>(target())->setVolume(value);
}

float TALongAudioSourceFader::_getTargetProperty()
{
    return static_cast<TALongAudioSource*>(target())->volume();
}

void TALongAudioSourceFader::_stopTarget()
{
    static_cast<TALongAudioSource*>(target())->pause();
}

bool TALongAudioSourceFader::_allowableType(TDObject* target) const
{
    return dynamic_cast<TALongAudioSource*>(target) != nullptr;
}

TASoundSourceFader::TASoundSourceFader(TASoundSource* target, int interpolationType, float startVal, float endVal)
{
    init(target, interpolationType, startVal, endVal);
}

void TASoundSourceFader::_setTargetProperty(float value)
{
    static_cast<TASoundSource*>(target())->setGain(value);
}

float TASoundSourceFader::_getTargetProperty()
{
    return static_cast<TASoundSource*>(target())->gain();
}

void TASoundSourceFader::_stopTarget()
{
    static_cast<TASoundSource*>(target())->stop();
}

bool TASoundSourceFader::_allowableType(TDObject* target) const
{
    return dynamic_cast<TASoundSource*>(target) != nullptr;
}

// Only the setter and getter differ from the gain fader. The type check and the stop are
// inherited, so a finished pan stops the source if that was asked for.
TASoundSourcePanner::TASoundSourcePanner(TASoundSource* target, int interpolationType, float startVal, float endVal)
    : TASoundSourceFader(target, interpolationType, startVal, endVal)
{
}

void TASoundSourcePanner::_setTargetProperty(float value)
{
    static_cast<TASoundSource*>(target())->setPan(value);
}

float TASoundSourcePanner::_getTargetProperty()
{
    return static_cast<TASoundSource*>(target())->pan();
}

TASoundSourcePitchBender::TASoundSourcePitchBender(TASoundSource* target, int interpolationType, float startVal,
                                                   float endVal)
    : TASoundSourceFader(target, interpolationType, startVal, endVal)
{
}

void TASoundSourcePitchBender::_setTargetProperty(float value)
{
    static_cast<TASoundSource*>(target())->setPitch(value);
}

float TASoundSourcePitchBender::_getTargetProperty()
{
    return static_cast<TASoundSource*>(target())->pitch();
}

TASoundEngineFader::TASoundEngineFader(TASoundEngine* target, int interpolationType, float startVal, float endVal)
{
    init(target, interpolationType, startVal, endVal);
}

void TASoundEngineFader::_setTargetProperty(float value)
{
    static_cast<TASoundEngine*>(target())->setMasterGain(value);
}

float TASoundEngineFader::_getTargetProperty()
{
    return static_cast<TASoundEngine*>(target())->masterGain();
}

void TASoundEngineFader::_stopTarget()
{
    static_cast<TASoundEngine*>(target())->stopAllSounds();
}

bool TASoundEngineFader::_allowableType(TDObject* target) const
{
    return dynamic_cast<TASoundEngine*>(target) != nullptr;
}

TAAudioInterruptTargetGroup::TAAudioInterruptTargetGroup()
{
    // Room for 32 members without reallocation; more can still join.
    m_children.reserve(32);
}

TAAudioInterruptTargetGroup::~TAAudioInterruptTargetGroup()
{
    for (TAAudioInterruptProtocol* child : m_children) {
        // The group keeps protocol pointers, so the cast finds the engine object that holds the
        // count. It succeeds because only targets that passed it were let in.
        dynamic_cast<TDObject*>(child)->release();
    }
}

void TAAudioInterruptTargetGroup::addAudioInterruptTarget(TAAudioInterruptProtocol* target)
{
    auto* object = dynamic_cast<TDObject*>(target);
    // A null target fails the cast too. The group itself is refused because it would hold a
    // reference to itself that only its own destructor gives back.
    if (object == nullptr || object == this) {
        tide::logMessage("TAAudioInterruptTargetGroup: only other engine objects can join the group");
        return;
    }
    target->setMute(m_mute);
    target->setEnabled(m_enabled);
    object->retain();
    // Duplicates are not looked for: a target added twice is retained twice, and each removal
    // takes out one entry.
    m_children.push_back(target);
}

void TAAudioInterruptTargetGroup::removeAudioInterruptTarget(TAAudioInterruptProtocol* target)
{
    auto found = std::find(m_children.begin(), m_children.end(), target);
    if (found == m_children.end()) {
        return;
    }
    // Erased before the release, which may destroy the target, so that the list does not hold a
    // dead pointer.
    m_children.erase(found);
    dynamic_cast<TDObject*>(target)->release();
}

void TAAudioInterruptTargetGroup::setMute(bool muteValue)
{
    if (muteValue == m_mute) {
        return;
    }
    // Stored before the children are told, so a call that comes back round through nested groups
    // finds nothing to change and ends.
    m_mute = muteValue;
    for (TAAudioInterruptProtocol* child : m_children) {
        child->setMute(muteValue);
    }
}

void TAAudioInterruptTargetGroup::setEnabled(bool enabledValue)
{
    // An unchanged value is not passed on, so a child switched by itself keeps its setting until
    // the group's value next changes.
    if (enabledValue == m_enabled) {
        return;
    }
    m_enabled = enabledValue;
    for (TAAudioInterruptProtocol* child : m_children) {
        child->setEnabled(enabledValue);
    }
}
