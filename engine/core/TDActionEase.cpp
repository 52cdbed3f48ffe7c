/*
 * Drives an inner interval action along a curve: the clock of TDActionInterval yields t, and
 * update hands a reshaped t to the inner action's update. initWithAction must succeed first,
 * because it takes the inner action's duration and the reference that the other methods use
 * without a check. Start and stop are passed on as they are. Copies wrap a copy of the inner
 * action, and reverse wraps the reversed inner action in a matching ease, with null when the inner
 * action has no reverse. The elastic and back curves leave the range 0..1, so an inner update has
 * to cope with such values.
 */
#include "engine/core/TDActionEase.h"

#include <cmath>

#include "base/TDLog.h"

namespace tide {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDefaultElasticPeriod = 0.3f;
// The overshoot of the back eases and the constants derived from it, in single precision.
constexpr float kBackOvershoot = 1.70158f;
// Each PlusOne constant is its overshoot plus 1. The back curves rely on that to end exactly:
// 2.70158 - 1.70158 = 1 at t = 1, so change both together.
constexpr float kBackOvershootPlusOne = 2.70158f;
// The in-out pair uses a larger overshoot, 1.70158 x 1.525 = 2.5949, because each half of that
// curve is scaled by 0.5.
constexpr float kBackInOutOvershoot = 2.5949094f;
constexpr float kBackInOutOvershootPlusOne = 3.5949094f;

// A copy of the inner action for a copied ease; the ease keeps the only reference.
TDActionInterval* innerCopy(TDActionInterval* inner)
{
    TDActionInterval* copy = static_cast<TDActionInterval*>(inner->copy());
    // Gives up the reference that copy() returned. The retain in initWithAction has to follow
    // before the pool is drained.
    copy->autorelease();
    return copy;
}

// A plain rate or period ease of the same class around a copy of the inner action. The tag
// is not copied.
template <typename T>
TDObject* copyWithParameter(TDZone* zone, TDActionInterval* inner, float parameter)
{
    T* copy = actionCopyTarget<T>(zone);
    copy->initWithAction(innerCopy(inner), parameter);
    return copy;
}

// The same for eases without a parameter. The duration needs no copying, since initWithAction
// reads it from the copied inner action.
template <typename T>
TDObject* copyPlain(TDZone* zone, TDActionInterval* inner)
{
    T* copy = actionCopyTarget<T>(zone);
    copy->initWithAction(innerCopy(inner));
    return copy;
}

// Passes the new ease to autoreleased together with the outcome of initWithAction, which is false
// for a null action.
template <typename T>
T* createPlain(TDActionInterval* action)
{
    T* ease = new T();
    return autoreleased(ease, ease->initWithAction(action));
}

template <typename T>
T* createWithParameter(TDActionInterval* action, float parameter)
{
    T* ease = new T();
    return autoreleased(ease, ease->initWithAction(action, parameter));
}

// Replaces a period of 0 at each update and leaves m_fPeriod alone, so getPeriod, copies and
// reverses still see the 0.
float elasticPeriod(float period)
{
    return period == 0.0f ? kDefaultElasticPeriod : period;
}

}  // namespace

// ---- TDActionEase ----

TDActionEase* TDActionEase::create(TDActionInterval* action)
{
    return createPlain<TDActionEase>(action);
}

TDActionEase::~TDActionEase()
{
    safeRelease(m_pInner);
}

bool TDActionEase::initWithAction(TDActionInterval* action)
{
    // Refused before anything changes, so an ease that already has an inner action keeps it.
    if (action == nullptr) {
        logMessage("TDActionEase: the inner action must not be null");
        return false;
    }
    // The duration is read once, here. A later change to the inner action's duration is not
    // followed.
    initWithDuration(action->getDuration());
    // Retained before the old one is released, so passing the current inner action again cannot
    // destroy it in between.
    action->retain();
    safeRelease(m_pInner);
    m_pInner = action;
    return true;
}

TDObject* TDActionEase::copyWithZone(TDZone* zone)
{
    TDActionEase* copy = actionCopyTarget<TDActionEase>(zone);
    // The carrier makes the base class fill in this copy instead of making a new object, which is
    // why its return value is dropped.
    TDZone carrier(copy);
    TDActionInterval::copyWithZone(&carrier);
    copy->initWithAction(innerCopy(m_pInner));
    return copy;
}

void TDActionEase::startWithTarget(TDNode* target)
{
    TDActionInterval::startWithTarget(target);
    // The inner action works on its own target and start values, so it has to be started on the
    // same node before the first update.
    m_pInner->startWithTarget(target);
}

void TDActionEase::stop()
{
    // The inner action is stopped first, the reverse of the order in startWithTarget.
    m_pInner->stop();
    TDActionInterval::stop();
}

void TDActionEase::update(float t)
{
    m_pInner->update(t);
}

TDActionInterval* TDActionEase::reverse()
{
    // TDActionInterval::reverse returns null unless a class overrides it, and an ease around such
    // an action has no reverse either.
    TDActionInterval* inner = m_pInner->reverse();
    return inner != nullptr ? create(inner) : nullptr;
}

TDActionInterval* TDActionEase::getInnerAction()
{
    return m_pInner;
}

// ---- rate eases ----

bool TDEaseRateAction::initWithAction(TDActionInterval* action, float rate)
{
    if (!TDActionEase::initWithAction(action)) {
        return false;
    }
    m_fRate = rate;
    return true;
}

TDEaseIn* TDEaseIn::create(TDActionInterval* action, float rate)
{
    return createWithParameter<TDEaseIn>(action, rate);
}

TDObject* TDEaseIn::copyWithZone(TDZone* zone)
{
    return copyWithParameter<TDEaseIn>(zone, m_pInner, m_fRate);
}

void TDEaseIn::update(float t)
{
    // A rate above 1 starts slowly: with rate 2, t = 0.5 becomes 0.25.
    m_pInner->update(powf(t, m_fRate));
}

TDActionInterval* TDEaseIn::reverse()
{
    TDActionInterval* inner = m_pInner->reverse();
    // Inverts the exponent and keeps the class: rate 2 comes back as 0.5, which gives the same
    // curve as TDEaseOut with rate 2. The rate must not be 0.
    return inner != nullptr ? create(inner, 1.0f / m_fRate) : nullptr;
}

TDEaseOut* TDEaseOut::create(TDActionInterval* action, float rate)
{
    return createWithParameter<TDEaseOut>(action, rate);
}

TDObject* TDEaseOut::copyWithZone(TDZone* zone)
{
    return copyWithParameter<TDEaseOut>(zone, m_pInner, m_fRate);
}

void TDEaseOut::update(float t)
{
    // With rate 2, t = 0.5 becomes about 0.707. The rate is a divisor here, so it must not be 0.
    m_pInner->update(powf(t, 1.0f / m_fRate));
}

TDActionInterval* TDEaseOut::reverse()
{
    TDActionInterval* inner = m_pInner->reverse();
    return inner != nullptr ? create(inner, 1.0f / m_fRate) : nullptr;
}

TDEaseInOut* TDEaseInOut::create(TDActionInterval* action, float rate)
{
    return createWithParameter<TDEaseInOut>(action, rate);
}

TDObject* TDEaseInOut::copyWithZone(TDZone* zone)
{
    return copyWithParameter<TDEaseInOut>(zone, m_pInner, m_fRate);
}

void TDEaseInOut::update(float t)
{
    // Each half of the time runs its own power curve, scaled to half the way. With rate 2, t =
    // 0.25 gives 0.5 x 0.5^2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
    const float u = t * 2.0f;
    if (u < 1.0f) {
        m_pInner->update(0.5f * powf(u, m_fRate));
    } else {
        m_pInner->update(1.0f - 0.5f * powf(2.0f - u, m_fRate));
    }
}

TDActionInterval* TDEaseInOut::reverse()
{
    TDActionInterval* inner = m_pInner->reverse();
    // The curve is symmetric about its middle, so the reverse keeps the rate as it is.
    return inner != nullptr ? create(inner, m_fRate) : nullptr;
}

// ---- elastic eases ----

bool TDEaseElastic::initWithAction(TDActionInterval* action, float period)
{
    if (!TDActionEase::initWithAction(action)) {
        return false;
    }
    m_fPeriod = period;
    return true;
}

TDEaseElasticIn* TDEaseElasticIn::create(TDActionInterval* action, float period)
{
    return createWithParameter<TDEaseElasticIn>(action, period);
}

TDObject* TDEaseElasticIn::copyWithZone(TDZone* zone)
{
    return copyWithParameter<TDEaseElasticIn>(zone, m_pInner, m_fPeriod);
}

void TDEaseElasticIn::update(float t)
{
    // The ends are passed through untouched. With period 0.3 the formula gives about -0.0005 at t
    // = 0, so the inner action would not start exactly at its beginning.
    if (t == 0.0f || t == 1.0f) {
        m_pInner->update(t);
        return;
    }
    const float period = elasticPeriod(m_fPeriod);
    // A shift of a quarter period puts the sine at -1 when u is 0, so the swing arrives at 1 as t
    // reaches 1.
    const float s = period / 4.0f;
    const float u = t - 1.0f;
    m_pInner->update(-exp2f(10.0f * u) * sinf(2.0f * kPi * (u - s) / period));
}

TDActionInterval* TDEaseElasticIn::reverse()
{
    TDActionInterval* inner = m_pInner->reverse();
    // The out curve is the in curve mirrored, out(t) = 1 - in(1 - t), so the two classes are each
    // other's reverse.
    return inner != nullptr ? TDEaseElasticOut::create(inner, m_fPeriod) : nullptr;
}

TDEaseElasticOut* TDEaseElasticOut::create(TDActionInterval* action, float period)
{
    return createWithParameter<TDEaseElasticOut>(action, period);
}

TDObject* TDEaseElasticOut::copyWithZone(TDZone* zone)
{
    return copyWithParameter<TDEaseElasticOut>(zone, m_pInner, m_fPeriod);
}

void TDEaseElasticOut::update(float t)
{
    // Here the formula misses at the far end: with period 0.3 it gives about 1.0005 at t = 1.
    if (t == 0.0f || t == 1.0f) {
        m_pInner->update(t);
        return;
    }
    const float period = elasticPeriod(m_fPeriod);
    const float s = period / 4.0f;
    m_pInner->update(exp2f(-10.0f * t) * sinf(2.0f * kPi * (t - s) / period) + 1.0f);
}

TDActionInterval* TDEaseElasticOut::reverse()
{
    TDActionInterval* inner = m_pInner->reverse();
    return inner != nullptr ? TDEaseElasticIn::create(inner, m_fPeriod) : nullptr;
}

TDEaseElasticInOut* TDEaseElasticInOut::create(TDActionInterval* action, float period)
{
    return createWithParameter<TDEaseElasticInOut>(action, period);
}

TDObject* TDEaseElasticInOut::copyWithZone(TDZone* zone)
{
    return copyWithParameter<TDEaseElasticInOut>(zone, m_pInner, m_fPeriod);
}

void TDEaseElasticInOut::update(float t)
{
    if (t == 0.0f || t == 1.0f) {
        m_pInner->update(t);
        return;
    }
    if (m_fPeriod == 0.0f) {
        // Kept from now on, in copies and reverses too.
        m_fPeriod = kDefaultElasticPeriod * 1.5f;
    }
    // u runs from -1 to 1, and its sign picks the half. Both formulas give 0.5 at u = 0, so the
    // halves join without a jump.
    const float u = t * 2.0f - 1.0f;
    const float s = m_fPeriod / 4.0f;
    if (u < 0.0f) {
        m_pInner->update(-0.5f * exp2f(10.0f * u) * sinf(2.0f * kPi * (u - s) / m_fPeriod));
    } else {
        m_pInner->update(exp2f(-10.0f * u) * sinf(2.0f * kPi * (u - s) / m_fPeriod) * 0.5f + 1.0f);
    }
}

TDActionInterval* TDEaseElasticInOut::reverse()
{
    TDActionInterval* inner = m_pInner->reverse();
    return inner != nullptr ? create(inner, m_fPeriod) : nullptr;
}

// ---- bounce eases ----

float TDEaseBounce::bounceTime(float t)
{
    // The limits are compared in double, so a t next to one is sorted by the unrounded quotient.
    // The first parabola reaches 1 at t = 1 / 2.75, because 7.5625 is 2.75 squared.
    const double wide = static_cast<double>(t);
    if (wide < 1 / 2.75) {
        return 7.5625f * t * t;
    }
    if (wide < 2 / 2.75) {
        // u is the distance from the low point of this bounce. For t = 0.5 it is about -0.045, and
        // the result is 0.0156 + 0.75 = 0.7656.
        const float u = t - 1.5f / 2.75f;
        return 7.5625f * u * u + 0.75f;
    }
    if (wide < 2.5 / 2.75) {
        const float u = t - 2.25f / 2.75f;
        return 7.5625f * u * u + 0.9375f;
    }
    const float u = t - 2.625f / 2.75f;
    return 7.5625f * u * u + 0.984375f;
}

TDEaseBounceIn* TDEaseBounceIn::create(TDActionInterval* action)
{
    return createPlain<TDEaseBounceIn>(action);
}

TDObject* TDEaseBounceIn::copyWithZone(TDZone* zone)
{
    return copyPlain<TDEaseBounceIn>(zone, m_pInner);
}

void TDEaseBounceIn::update(float t)
{
    // The bounce curve turned round in time and value, so the small bounces come first and t = 0
    // still gives 0.
    m_pInner->update(1.0f - bounceTime(1.0f - t));
}

TDActionInterval* TDEaseBounceIn::reverse()
{
    TDActionInterval* inner = m_pInner->reverse();
    return inner != nullptr ? TDEaseBounceOut::create(inner) : nullptr;
}

TDEaseBounceOut* TDEaseBounceOut::create(TDActionInterval* action)
{
    return createPlain<TDEaseBounceOut>(action);
}

TDObject* TDEaseBounceOut::copyWithZone(TDZone* zone)
{
    return copyPlain<TDEaseBounceOut>(zone, m_pInner);
}

void TDEaseBounceOut::update(float t)
{
    m_pInner->update(bounceTime(t));
}

TDActionInterval* TDEaseBounceOut::reverse()
{
    TDActionInterval* inner = m_pInner->reverse();
    return inner != nullptr ? TDEaseBounceIn::create(inner) : nullptr;
}

TDEaseBounceInOut* TDEaseBounceInOut::create(TDActionInterval* action)
{
    return createPlain<TDEaseBounceInOut>(action);
}

TDObject* TDEaseBounceInOut::copyWithZone(TDZone* zone)
{
    return copyPlain<TDEaseBounceInOut>(zone, m_pInner);
}

void TDEaseBounceInOut::update(float t)
{
    // The first half plays the bounce-in curve, the second the bounce-out curve, each at double
    // speed and half height: t = 0.25 gives about 0.117 and t = 0.75 about 0.883.
    if (t < 0.5f) {
        m_pInner->update((1.0f - bounceTime(1.0f - t * 2.0f)) * 0.5f);
    } else {
        m_pInner->update(bounceTime(t * 2.0f - 1.0f) * 0.5f + 0.5f);
    }
}

TDActionInterval* TDEaseBounceInOut::reverse()
{
    TDActionInterval* inner = m_pInner->reverse();
    return inner != nullptr ? create(inner) : nullptr;
}

// ---- back eases ----

TDEaseBackIn* TDEaseBackIn::create(TDActionInterval* action)
{
    return createPlain<TDEaseBackIn>(action);
}

TDObject* TDEaseBackIn::copyWithZone(TDZone* zone)
{
    return copyPlain<TDEaseBackIn>(zone, m_pInner);
}

void TDEaseBackIn::update(float t)
{
    // Negative until t passes 1.70158 / 2.70158, about 0.63, which pulls the inner action behind
    // its start: t = 0.5 gives about -0.088.
    m_pInner->update(t * t * (kBackOvershootPlusOne * t - kBackOvershoot));
}

TDActionInterval* TDEaseBackIn::reverse()
{
    TDActionInterval* inner = m_pInner->reverse();
    return inner != nullptr ? TDEaseBackOut::create(inner) : nullptr;
}

TDEaseBackOut* TDEaseBackOut::create(TDActionInterval* action)
{
    return createPlain<TDEaseBackOut>(action);
}

TDObject* TDEaseBackOut::copyWithZone(TDZone* zone)
{
    return copyPlain<TDEaseBackOut>(zone, m_pInner);
}

void TDEaseBackOut::update(float t)
{
    // The in curve mirrored about its end, so it runs past 1 before settling: t = 0.5 gives about
    // 1.088.
    const float u = t - 1.0f;
    m_pInner->update(u * u * (kBackOvershootPlusOne * u + kBackOvershoot) + 1.0f);
}

TDActionInterval* TDEaseBackOut::reverse()
{
    TDActionInterval* inner = m_pInner->reverse();
    return inner != nullptr ? TDEaseBackIn::create(inner) : nullptr;
}

TDEaseBackInOut* TDEaseBackInOut::create(TDActionInterval* action)
{
    return createPlain<TDEaseBackInOut>(action);
}

TDObject* TDEaseBackInOut::copyWithZone(TDZone* zone)
{
    return copyPlain<TDEaseBackInOut>(zone, m_pInner);
}

void TDEaseBackInOut::update(float t)
{
    const float u = t * 2.0f;
    // The halves meet at 0.5: with u = 1 the second branch has v = -1 and gives 0.5 x (-3.5949 +
    // 2.5949) + 1.
    if (u < 1.0f) {
        m_pInner->update(0.5f * u * u * (kBackInOutOvershootPlusOne * u - kBackInOutOvershoot));
    } else {
        const float v = u - 2.0f;
        m_pInner->update(0.5f * v * v * (kBackInOutOvershootPlusOne * v + kBackInOutOvershoot) + 1.0f);
    }
}

TDActionInterval* TDEaseBackInOut::reverse()
{
    TDActionInterval* inner = m_pInner->reverse();
    return inner != nullptr ? create(inner) : nullptr;
}

}  // namespace tide
