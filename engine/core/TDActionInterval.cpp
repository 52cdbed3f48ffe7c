/*
 * Runs actions over time: step turns elapsed seconds into a t from 0 to 1, and update uses t to
 * move, turn, scale, skew, fade or tint the node. startWithTarget must come first, because it
 * resets the clock and captures the start values that update builds on. Sequences, spawns and
 * counted repeats drive their parts through update with a local t, so the clocks of those parts
 * stand still, while the endless repeat steps its inner action. Composites hold a reference to
 * each part, and longer lists become nested pairs.
 */
#include "engine/core/TDActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "base/TDLog.h"
#include "engine/core/TDActionInstant.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDNodeRGBA.h"

namespace tide {

namespace {

// Colour arithmetic is done in float and stored as the low eight bits of the value
// truncated toward zero (an overshooting ease wraps, as it always has).
GLubyte truncatedByte(float value)
{
    // Written so that a NaN fails the test too. Converting a NaN or a value outside the range of
    // int is undefined, so both give 0.
    if (!(fabsf(value) < 2.0e9f)) {
        return 0;
    }
    // For example, 280.5 becomes 280 and is stored as 24, and -10 is stored as 246.
    return static_cast<GLubyte>(static_cast<int>(value) & 0xff);
}

// A composite's own copy of a part: the composite keeps the only reference.
template <typename T>
T* copyOf(T* action)
{
    return static_cast<T*>(action->copy());
}

// Chains the parts into nested pairs from the left: ((a, b), c), ... A lone part is paired
// with an action that does nothing, so the result is always a composite. Parts is not empty.
template <typename Composite>
Composite* chainInPairs(const std::vector<TDFiniteTimeAction*>& parts)
{
    if (parts.size() == 1) {
        return Composite::createWithTwoActions(parts[0], ExtraAction::create());
    }
    TDFiniteTimeAction* chain = parts[0];
    for (size_t i = 1; i < parts.size(); ++i) {
        chain = Composite::createWithTwoActions(chain, parts[i]);
    }
    // The cast holds because the loop has run at least once, so chain is a pair made by Composite
    // and no longer parts[0].
    return static_cast<Composite*>(chain);
}

// The parts of a null-terminated argument list, or none when the first is null.
std::vector<TDFiniteTimeAction*> partsOf(TDFiniteTimeAction* first, va_list arguments)
{
    std::vector<TDFiniteTimeAction*> parts;
    // Reading stops at the first null, so callers must end the list with a null pointer; otherwise
    // va_arg reads past the arguments.
    for (TDFiniteTimeAction* part = first; part != nullptr; part = va_arg(arguments, TDFiniteTimeAction*)) {
        parts.push_back(part);
    }
    return parts;
}

// The elements of an array as they stand (null ones included), or none for a null array.
std::vector<TDFiniteTimeAction*> partsOf(TDArray* actions)
{
    std::vector<TDFiniteTimeAction*> parts;
    if (actions != nullptr) {
        for (unsigned int i = 0; i < actions->count(); ++i) {
            // The cast is not checked, so the array may hold only finite-time actions. A null
            // element is turned down later by initWithTwoActions.
            parts.push_back(static_cast<TDFiniteTimeAction*>(actions->objectAtIndex(i)));
        }
    }
    return parts;
}

}  // namespace

// ---- TDActionInterval ----

bool TDActionInterval::initWithDuration(float duration)
{
    // A duration of 0 becomes the smallest usable step, so that step and the share calculations of
    // the composites do not divide by 0.
    m_fDuration = duration == 0.0f ? FLT_EPSILON : duration;
    m_elapsed = 0.0f;
    m_bFirstTick = true;
    return true;
}

TDObject* TDActionInterval::copyWithZone(TDZone* zone)
{
    TDActionInterval* copy = actionCopyTarget<TDActionInterval>(zone);
    TDZone carrier(copy);
    TDFiniteTimeAction::copyWithZone(&carrier);
    // Gives the copy its duration and a fresh clock. Progress is not copied, so the copy has to be
    // started on its own.
    copy->initWithDuration(m_fDuration);
    return copy;
}

bool TDActionInterval::isDone()
{
    // Goes by the action's own clock, which only step moves forward. A part that a composite
    // drives through update stays at 0 and does not count as done here.
    return m_elapsed >= m_fDuration;
}

void TDActionInterval::startWithTarget(TDNode* target)
{
    TDFiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0f;
    m_bFirstTick = true;
}

void TDActionInterval::step(float dt)
{
    // The first step drops its dt, so the action shows its start state whatever time went by
    // before. With a duration of 2 and steps of 0.5, t runs 0, 0.25, 0.5 and so on.
    if (m_bFirstTick) {
        m_bFirstTick = false;
        m_elapsed = 0.0f;
    } else {
        m_elapsed += dt;
    }
    // The divisor is held at FLT_EPSILON or more, which also covers a zero or negative duration
    // set without initWithDuration.
    float t = m_elapsed / (FLT_EPSILON > m_fDuration ? FLT_EPSILON : m_fDuration);
    // Not below 1 covers a NaN too.
    if (!(t < 1.0f)) {
        t = 1.0f;
    } else if (t <= 0.0f) {
        t = 0.0f;
    }
    update(t);
}

TDActionInterval* TDActionInterval::reverse()
{
    // Null means that there is no reverse. The composites and eases check for it and return null
    // themselves.
    return nullptr;
}

// ---- TDSequence ----

TDSequence* TDSequence::createWithTwoActions(TDFiniteTimeAction* first, TDFiniteTimeAction* second)
{
    TDSequence* sequence = new TDSequence();
    return autoreleased(sequence, sequence->initWithTwoActions(first, second));
}

TDSequence* TDSequence::create(TDFiniteTimeAction* first, ...)
{
    va_list arguments;
    va_start(arguments, first);
    TDSequence* sequence = createWithVariableList(first, arguments);
    va_end(arguments);
    return sequence;
}

TDSequence* TDSequence::createWithVariableList(TDFiniteTimeAction* first, va_list arguments)
{
    std::vector<TDFiniteTimeAction*> parts = partsOf(first, arguments);
    return parts.empty() ? nullptr : chainInPairs<TDSequence>(parts);
}

TDSequence* TDSequence::createWithArray(TDArray* actions)
{
    std::vector<TDFiniteTimeAction*> parts = partsOf(actions);
    return parts.empty() ? nullptr : chainInPairs<TDSequence>(parts);
}

TDSequence::~TDSequence()
{
    safeRelease(m_pActions[0]);
    safeRelease(m_pActions[1]);
}

bool TDSequence::initWithTwoActions(TDFiniteTimeAction* first, TDFiniteTimeAction* second)
{
    // Checked before any change, so a failed call leaves the sequence with the parts it had.
    if (first == nullptr || second == nullptr) {
        logMessage("TDSequence: both actions are needed (first %p, second %p)", static_cast<void*>(first),
                   static_cast<void*>(second));
        return false;
    }
    initWithDuration(first->getDuration() + second->getDuration());
    // Both new parts are retained before the old ones go, since the same action may be in both
    // pairs.
    first->retain();
    second->retain();
    safeRelease(m_pActions[0]);
    safeRelease(m_pActions[1]);
    m_pActions[0] = first;
    m_pActions[1] = second;
    return true;
}

TDObject* TDSequence::copyWithZone(TDZone* zone)
{
    TDSequence* copy = actionCopyTarget<TDSequence>(zone);
    TDZone carrier(copy);
    TDActionInterval::copyWithZone(&carrier);
    TDFiniteTimeAction* first = copyOf(m_pActions[0]);
    TDFiniteTimeAction* second = copyOf(m_pActions[1]);
    copy->initWithTwoActions(first, second);
    // initWithTwoActions has retained the copies, so the references from copyOf are given back
    // here and the sequence is left as their one owner.
    first->release();
    second->release();
    return copy;
}

void TDSequence::startWithTarget(TDNode* target)
{
    TDActionInterval::startWithTarget(target);
    // The share of the whole time that belongs to the first part: parts of 1 and 3 seconds give
    // 0.25.
    m_split = m_pActions[0]->getDuration() / m_fDuration;
    // -1 means that neither part has been started. After that m_last holds the index of the part
    // updated last.
    m_last = -1;
}

void TDSequence::stop()
{
    // Only the part in m_last has been started and not stopped yet; the other one is already
    // finished or was never begun.
    if (m_last != -1) {
        m_pActions[m_last]->stop();
    }
    TDActionInterval::stop();
}

// Picks the part that t falls in, finishes the other one if needed, and passes on t rescaled to
// the chosen part. With a split of 0.25, t = 0.5 reaches the second part as 0.25 / 0.75 = 0.333.
void TDSequence::update(float t)
{
    int found = 0;
    float localTime = 0.0f;
    if (t < m_split) {
        found = 0;
        // A first part without duration has no inside, so it gets its end value instead of a
        // division by 0. This needs a t below 0, as an overshooting ease can give.
        localTime = m_split != 0.0f ? t / m_split : 1.0f;
        if (m_last == 1) {
            // Time went back into the first half: rewind the second.
            m_pActions[1]->update(0.0f);
            m_pActions[1]->stop();
        }
    } else {
        found = 1;
        // A split of 1 means that the second part takes no time, so it goes straight to its end.
        localTime = m_split == 1.0f ? 1.0f : (t - m_split) / (1.0f - m_split);
        // This happens at the first update when the first part has no duration, such as a
        // call-back: the split is 0 and even t = 0 lands in the second part.
        if (m_last == -1) {
            // The first half was jumped over: it still runs to its end.
            m_pActions[0]->startWithTarget(m_pTarget);
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        } else if (m_last == 0) {
            // The first part was last updated somewhere before its end, so it is brought to
            // exactly 1 before it stops and the second part starts.
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        }
    }
    // Keeps an instant from taking effect again at each further update, since its isDone is true
    // from the start. A counted repeat that has run out is skipped in the same way.
    if (found == m_last && m_pActions[found]->isDone()) {
        return;
    }
    // A part is started when time enters it and not earlier, so the second part captures the state
    // that the first one left behind.
    if (found != m_last) {
        m_pActions[found]->startWithTarget(m_pTarget);
    }
    m_pActions[found]->update(localTime);
    m_last = found;
}

TDActionInterval* TDSequence::reverse()
{
    TDFiniteTimeAction* second = m_pActions[1]->reverse();
    TDFiniteTimeAction* first = m_pActions[0]->reverse();
    if (first == nullptr || second == nullptr) {
        return nullptr;
    }
    // The order is swapped as well as each part reversed: a then b becomes reversed b, then
    // reversed a.
    return createWithTwoActions(second, first);
}

// ---- TDSpawn ----

TDSpawn* TDSpawn::createWithTwoActions(TDFiniteTimeAction* one, TDFiniteTimeAction* two)
{
    TDSpawn* spawn = new TDSpawn();
    return autoreleased(spawn, spawn->initWithTwoActions(one, two));
}

TDSpawn* TDSpawn::create(TDFiniteTimeAction* first, ...)
{
    va_list arguments;
    va_start(arguments, first);
    TDSpawn* spawn = createWithVariableList(first, arguments);
    va_end(arguments);
    return spawn;
}

TDSpawn* TDSpawn::createWithVariableList(TDFiniteTimeAction* first, va_list arguments)
{
    std::vector<TDFiniteTimeAction*> parts = partsOf(first, arguments);
    return parts.empty() ? nullptr : chainInPairs<TDSpawn>(parts);
}

TDSpawn* TDSpawn::createWithArray(TDArray* actions)
{
    std::vector<TDFiniteTimeAction*> parts = partsOf(actions);
    return parts.empty() ? nullptr : chainInPairs<TDSpawn>(parts);
}

TDSpawn::~TDSpawn()
{
    safeRelease(m_pOne);
    safeRelease(m_pTwo);
}

bool TDSpawn::initWithTwoActions(TDFiniteTimeAction* one, TDFiniteTimeAction* two)
{
    if (one == nullptr || two == nullptr) {
        logMessage("TDSpawn: both actions are needed (one %p, two %p)", static_cast<void*>(one),
                   static_cast<void*>(two));
        return false;
    }
    const float d1 = one->getDuration();
    const float d2 = two->getDuration();
    initWithDuration(std::max(d1, d2));
    // The shorter part is followed by a delay, so both last equally long and can share one t. For
    // 3 and 1 seconds, the second becomes a sequence of itself and a 2 second delay.
    if (d1 > d2) {
        two = TDSequence::createWithTwoActions(two, TDDelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        one = TDSequence::createWithTwoActions(one, TDDelayTime::create(d2 - d1));
    }
    // Retained only now, because one and two may have been replaced by the padded sequences above.
    one->retain();
    two->retain();
    safeRelease(m_pOne);
    safeRelease(m_pTwo);
    m_pOne = one;
    m_pTwo = two;
    return true;
}

TDObject* TDSpawn::copyWithZone(TDZone* zone)
{
    TDSpawn* copy = actionCopyTarget<TDSpawn>(zone);
    TDZone carrier(copy);
    TDActionInterval::copyWithZone(&carrier);
    TDFiniteTimeAction* one = copyOf(m_pOne);
    TDFiniteTimeAction* two = copyOf(m_pTwo);
    // The stored parts already include their padding, so parts of equal duration are taken over
    // unchanged.
    copy->initWithTwoActions(one, two);
    one->release();
    two->release();
    return copy;
}

void TDSpawn::startWithTarget(TDNode* target)
{
    TDActionInterval::startWithTarget(target);
    m_pOne->startWithTarget(target);
    m_pTwo->startWithTarget(target);
}

void TDSpawn::stop()
{
    m_pOne->stop();
    m_pTwo->stop();
    TDActionInterval::stop();
}

void TDSpawn::update(float t)
{
    // The same t fits both parts, since initWithTwoActions made them equally long. The first part
    // goes first, so the second one wins if both set the same property.
    m_pOne->update(t);
    m_pTwo->update(t);
}

TDActionInterval* TDSpawn::reverse()
{
    TDFiniteTimeAction* one = m_pOne->reverse();
    TDFiniteTimeAction* two = m_pTwo->reverse();
    if (one == nullptr || two == nullptr) {
        return nullptr;
    }
    // Padding is reversed along with its part: one second of action and a 2 second delay become
    // the delay and then the reversed action, so both parts still end together.
    return createWithTwoActions(one, two);
}

// ---- TDRepeat ----

TDRepeat* TDRepeat::create(TDFiniteTimeAction* action, unsigned int times)
{
    TDRepeat* repeat = new TDRepeat();
    return autoreleased(repeat, repeat->initWithAction(action, times));
}

TDRepeat::~TDRepeat()
{
    safeRelease(m_pInnerAction);
}

bool TDRepeat::initWithAction(TDFiniteTimeAction* action, unsigned int times)
{
    if (action == nullptr) {
        logMessage("TDRepeat: the action to repeat must not be null (times %u)", times);
        return false;
    }
    // Three repetitions of a 2 second action last 6 seconds. A total of 0, as with an instant, is
    // raised by initWithDuration.
    initWithDuration(action->getDuration() * static_cast<float>(times));
    m_uTimes = times;
    m_uTotal = 0;
    action->retain();
    safeRelease(m_pInnerAction);
    m_pInnerAction = action;
    // Noted once, so update can take the path without time shares for an instant.
    m_bActionInstant = dynamic_cast<TDActionInstant*>(action) != nullptr;
    return true;
}

TDObject* TDRepeat::copyWithZone(TDZone* zone)
{
    TDRepeat* copy = actionCopyTarget<TDRepeat>(zone);
    TDZone carrier(copy);
    TDActionInterval::copyWithZone(&carrier);
    TDFiniteTimeAction* inner = copyOf(m_pInnerAction);
    // Also sets the count of finished repetitions to 0, so the copy starts from the beginning
    // whatever this action has done.
    copy->initWithAction(inner, m_uTimes);
    inner->release();
    return copy;
}

float TDRepeat::boundaryAfter(unsigned int repetitions) const
{
    // The last boundary is exactly 1: summed shares drift (ten of 0.1 make more than 1, so
    // t, clamped to 1, would never pass it and the repeat would never end).
    if (repetitions >= m_uTimes) {
        return 1.0f;
    }
    // Each repetition covers the same share of the whole: with four of them, the first ends at
    // 0.25 and the second at 0.5.
    return static_cast<float>(repetitions) * (m_pInnerAction->getDuration() / m_fDuration);
}

void TDRepeat::startWithTarget(TDNode* target)
{
    m_uTotal = 0;
    // m_fNextDt is the t at which the running repetition ends. It has to be set again here because
    // a previous run has moved it on.
    m_fNextDt = boundaryAfter(1);
    TDActionInterval::startWithTarget(target);
    m_pInnerAction->startWithTarget(target);
}

void TDRepeat::stop()
{
    m_pInnerAction->stop();
    TDActionInterval::stop();
}

void TDRepeat::update(float t)
{
    if (m_bActionInstant) {
        // No time passes inside an instant: every repetition happens at the first update.
        for (; m_uTotal < m_uTimes; ++m_uTotal) {
            if (m_uTotal > 0) {
                // The first start was made by startWithTarget, so only the later repetitions need
                // one here.
                m_pInnerAction->startWithTarget(m_pTarget);
            }
            m_pInnerAction->update(1.0f);
            m_pInnerAction->stop();
        }
        return;
    }
    if (m_uTimes > 0 && m_uTotal == m_uTimes) {
        // Every repetition has run and the inner action is stopped: an overshooting ease
        // swinging back must not drive it (a stopped composite would restart its parts on
        // no node).
        return;
    }
    if (t < m_fNextDt) {
        // Inside the current repetition the fraction of t x times is its local time: with four
        // repetitions, t = 0.4 gives 1.6 and passes on 0.6.
        m_pInnerAction->update(fmodf(t * static_cast<float>(m_uTimes), 1.0f));
        return;
    }
    // One long step may cross several boundaries, and each repetition crossed is still run to its
    // end and restarted. The comparison is strict, so a t exactly on a boundary still belongs to
    // the repetition that ends there.
    while (m_fNextDt < t && m_uTotal < m_uTimes) {
        ++m_uTotal;
        if (m_uTotal == m_uTimes) {
            // The last repetition ends below, once, without a restart.
            break;
        }
        m_pInnerAction->update(1.0f);
        m_pInnerAction->stop();
        m_pInnerAction->startWithTarget(m_pTarget);
        m_fNextDt = boundaryAfter(m_uTotal + 1);
    }
    // With t exactly 1 the loop above does not count the last repetition, whose boundary is also
    // 1, so it is counted here.
    if (t >= 1.0f && m_uTotal < m_uTimes) {
        ++m_uTotal;
    }
    if (m_uTotal == m_uTimes) {
        m_pInnerAction->update(1.0f);
        m_pInnerAction->stop();
    } else {
        // Local time in the repetition just entered: with four repetitions and t = 0.3, the next
        // boundary is 0.5 and the result is (0.3 - 0.25) / 0.25 = 0.2.
        const float share = m_pInnerAction->getDuration() / m_fDuration;
        // An inner action without duration has no time inside a repetition.
        m_pInnerAction->update(share > 0.0f ? (t - (m_fNextDt - share)) / share : 1.0f);
    }
}

bool TDRepeat::isDone()
{
    // Counts repetitions instead of reading the clock, so the repeat is not done before its last
    // repetition has been ended and stopped.
    return m_uTotal == m_uTimes;
}

TDActionInterval* TDRepeat::reverse()
{
    TDFiniteTimeAction* inner = m_pInnerAction->reverse();
    // Each repetition is reversed by itself and the count stays the same.
    return inner != nullptr ? create(inner, m_uTimes) : nullptr;
}

// ---- TDRepeatForever ----

TDRepeatForever* TDRepeatForever::create(TDActionInterval* action)
{
    TDRepeatForever* repeat = new TDRepeatForever();
    return autoreleased(repeat, repeat->initWithAction(action));
}

TDRepeatForever::~TDRepeatForever()
{
    safeRelease(m_pInnerAction);
}

bool TDRepeatForever::initWithAction(TDActionInterval* action)
{
    if (action == nullptr) {
        logMessage("TDRepeatForever: the action to repeat must not be null");
        return false;
    }
    // Retained before the old action is released, so the same action may be set again.
    action->retain();
    safeRelease(m_pInnerAction);
    m_pInnerAction = action;
    // Its own duration stays 0: it never ends by time.
    m_fDuration = 0.0f;
    m_elapsed = 0.0f;
    m_bFirstTick = true;
    return true;
}

TDObject* TDRepeatForever::copyWithZone(TDZone* zone)
{
    TDRepeatForever* copy = actionCopyTarget<TDRepeatForever>(zone);
    TDZone carrier(copy);
    TDActionInterval::copyWithZone(&carrier);
    TDActionInterval* inner = copyOf(m_pInnerAction);
    // Has to come after the base copy, which sets a duration through initWithDuration and so turns
    // 0 into FLT_EPSILON. This call puts the 0 back.
    copy->initWithAction(inner);
    inner->release();
    return copy;
}

void TDRepeatForever::startWithTarget(TDNode* target)
{
    TDActionInterval::startWithTarget(target);
    m_pInnerAction->startWithTarget(target);
}

void TDRepeatForever::step(float dt)
{
    // The inner action is stepped and not just updated, so it keeps its own clock and isDone works
    // for it.
    m_pInnerAction->step(dt);
    if (m_pInnerAction->isDone()) {
        // The time beyond the end is carried into the next round, so the loop does not lag: a 1
        // second action at 1.3 restarts and continues at 0.3.
        const float overshoot = m_pInnerAction->getElapsed() - m_pInnerAction->getDuration();
        m_pInnerAction->startWithTarget(m_pTarget);
        // The first step after a start ignores its dt, so an empty step uses it up. Otherwise the
        // overshoot would be lost.
        m_pInnerAction->step(0.0f);
        m_pInnerAction->step(overshoot);
    }
}

bool TDRepeatForever::isDone()
{
    return false;
}

TDActionInterval* TDRepeatForever::reverse()
{
    TDActionInterval* inner = m_pInnerAction->reverse();
    return inner != nullptr ? create(inner) : nullptr;
}

// ---- ExtraAction ----

ExtraAction* ExtraAction::create()
{
    ExtraAction* action = new ExtraAction();
    action->autorelease();
    return action;
}

TDObject* ExtraAction::copyWithZone(TDZone* zone)
{
    // There is nothing to fill in, so the zone is not used and the caller gets a new object that
    // it owns.
    return new ExtraAction();
}

void ExtraAction::update(float t) {}

void ExtraAction::step(float dt) {}

ExtraAction* ExtraAction::reverse()
{
    return create();
}

// ---- TDRotateBy ----

TDRotateBy* TDRotateBy::create(float duration, float deltaAngle)
{
    return create(duration, deltaAngle, deltaAngle);
}

TDRotateBy* TDRotateBy::create(float duration, float deltaAngleX, float deltaAngleY)
{
    TDRotateBy* action = new TDRotateBy();
    return autoreleased(action, action->initWithDuration(duration, deltaAngleX, deltaAngleY));
}

bool TDRotateBy::initWithDuration(float duration, float deltaAngleX, float deltaAngleY)
{
    TDActionInterval::initWithDuration(duration);
    m_fAngleX = deltaAngleX;
    m_fAngleY = deltaAngleY;
    return true;
}

TDObject* TDRotateBy::copyWithZone(TDZone* zone)
{
    TDRotateBy* copy = actionCopyTarget<TDRotateBy>(zone);
    TDZone carrier(copy);
    TDActionInterval::copyWithZone(&carrier);
    copy->initWithDuration(m_fDuration, m_fAngleX, m_fAngleY);
    return copy;
}

void TDRotateBy::startWithTarget(TDNode* target)
{
    TDActionInterval::startWithTarget(target);
    // The angles are read at each start, so running the action again turns the node further from
    // where it then stands.
    m_fStartAngleX = target->getRotationX();
    m_fStartAngleY = target->getRotationY();
}

void TDRotateBy::update(float t)
{
    if (m_pTarget == nullptr) {
        return;
    }
    // Worked out from the start angle and not from the last one, so rounding does not add up. A
    // rotation set by other code meanwhile is overwritten.
    m_pTarget->setRotationX(m_fStartAngleX + m_fAngleX * t);
    m_pTarget->setRotationY(m_fStartAngleY + m_fAngleY * t);
}

TDActionInterval* TDRotateBy::reverse()
{
    // Turns by the opposite angles from wherever the node is when the reverse starts; the start
    // angles are not carried over.
    return create(m_fDuration, -m_fAngleX, -m_fAngleY);
}

// ---- TDMoveBy and TDMoveTo ----

TDMoveBy* TDMoveBy::create(float duration, const TDPoint& deltaPosition)
{
    TDMoveBy* action = new TDMoveBy();
    return autoreleased(action, action->initWithDuration(duration, deltaPosition));
}

bool TDMoveBy::initWithDuration(float duration, const TDPoint& deltaPosition)
{
    TDActionInterval::initWithDuration(duration);
    m_positionDelta = deltaPosition;
    return true;
}

TDObject* TDMoveBy::copyWithZone(TDZone* zone)
{
    TDMoveBy* copy = actionCopyTarget<TDMoveBy>(zone);
    TDZone carrier(copy);
    TDActionInterval::copyWithZone(&carrier);
    // The qualified call makes sure that the delta is stored even when the copy is a TDMoveTo,
    // whose own initWithDuration stores an end position.
    copy->TDMoveBy::initWithDuration(m_fDuration, m_positionDelta);
    return copy;
}

void TDMoveBy::startWithTarget(TDNode* target)
{
    TDActionInterval::startWithTarget(target);
    // Both begin at the node's position, so the first update finds no outside movement.
    m_previousPosition = m_startPosition = target->getPosition();
}

void TDMoveBy::update(float t)
{
    if (m_pTarget == nullptr) {
        return;
    }
    // Whatever else moved the node since the last update carries over.
    const TDPoint current = m_pTarget->getPosition();
    // For example, after this action set x to 50, other code moves the node to 60. The start
    // shifts by 10, so two moves can run on one node and their effects add up.
    m_startPosition = m_startPosition + (current - m_previousPosition);
    const TDPoint position = m_startPosition + m_positionDelta * t;
    m_pTarget->setPosition(position);
    // Remembers what was set here, so the next update can tell its own movement from that of
    // others.
    m_previousPosition = position;
}

TDActionInterval* TDMoveBy::reverse()
{
    return TDMoveBy::create(m_fDuration, TDPoint(-m_positionDelta.x, -m_positionDelta.y));
}

TDMoveTo* TDMoveTo::create(float duration, const TDPoint& position)
{
    TDMoveTo* action = new TDMoveTo();
    return autoreleased(action, action->initWithDuration(duration, position));
}

bool TDMoveTo::initWithDuration(float duration, const TDPoint& position)
{
    TDActionInterval::initWithDuration(duration);
    m_endPosition = position;
    return true;
}

TDObject* TDMoveTo::copyWithZone(TDZone* zone)
{
    TDMoveTo* copy = actionCopyTarget<TDMoveTo>(zone);
    TDZone carrier(copy);
    TDMoveBy::copyWithZone(&carrier);
    // Restores the end position, which the TDMoveBy copy does not know of.
    copy->initWithDuration(m_fDuration, m_endPosition);
    // The delta is taken at start, and what a start captures is not copied.
    copy->m_positionDelta = TDPoint();
    return copy;
}

void TDMoveTo::startWithTarget(TDNode* target)
{
    TDMoveBy::startWithTarget(target);
    // Turns the target position into a delta, after which TDMoveBy::update does the work. An
    // outside move during the run also shifts where the node ends up.
    m_positionDelta = m_endPosition - target->getPosition();
}

TDActionInterval* TDMoveTo::reverse()
{
    // Uses the delta taken at the last start, so the action has to be started first; the result
    // leads back along that way and not to a fixed position.
    return TDMoveBy::reverse();
}

// ---- TDSkewTo ----

TDSkewTo* TDSkewTo::create(float duration, float skewX, float skewY)
{
    TDSkewTo* action = new TDSkewTo();
    return autoreleased(action, action->initWithDuration(duration, skewX, skewY));
}

bool TDSkewTo::initWithDuration(float duration, float skewX, float skewY)
{
    TDActionInterval::initWithDuration(duration);
    m_fEndSkewX = skewX;
    m_fEndSkewY = skewY;
    return true;
}

TDObject* TDSkewTo::copyWithZone(TDZone* zone)
{
    TDSkewTo* copy = actionCopyTarget<TDSkewTo>(zone);
    TDZone carrier(copy);
    TDActionInterval::copyWithZone(&carrier);
    copy->initWithDuration(m_fDuration, m_fEndSkewX, m_fEndSkewY);
    return copy;
}

namespace {

// The short way round: a delta beyond half a turn goes the other way.
float wrappedDelta(float delta)
{
    // A start of 350 and an end of 10 give -340, which becomes 20. At most one full turn is
    // corrected, so much larger deltas stay beyond half a turn.
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    if (delta < -180.0f) {
        delta += 360.0f;
    }
    return delta;
}

}  // namespace

void TDSkewTo::startWithTarget(TDNode* target)
{
    TDActionInterval::startWithTarget(target);
    m_fStartSkewX = fmodf(target->getSkewX(), 180.0f);
    // The delta is taken from the reduced start value, so the two belong together and update has
    // to use both.
    m_fDeltaX = wrappedDelta(m_fEndSkewX - m_fStartSkewX);
    m_fStartSkewY = fmodf(target->getSkewY(), 360.0f);
    m_fDeltaY = wrappedDelta(m_fEndSkewY - m_fStartSkewY);
}

void TDSkewTo::update(float t)
{
    if (m_pTarget == nullptr) {
        return;
    }
    m_pTarget->setSkewX(m_fStartSkewX + m_fDeltaX * t);
    m_pTarget->setSkewY(m_fStartSkewY + m_fDeltaY * t);
}

TDActionInterval* TDSkewTo::reverse()
{
    // The start skew is known only once the action runs, so there is nothing to build a reverse
    // from.
    return nullptr;
}

// ---- TDScaleTo and TDScaleBy ----

TDScaleTo* TDScaleTo::create(float duration, float scale)
{
    return create(duration, scale, scale);
}

TDScaleTo* TDScaleTo::create(float duration, float scaleX, float scaleY)
{
    TDScaleTo* action = new TDScaleTo();
    return autoreleased(action, action->initWithDuration(duration, scaleX, scaleY));
}

bool TDScaleTo::initWithDuration(float duration, float scaleX, float scaleY)
{
    TDActionInterval::initWithDuration(duration);
    m_fEndScaleX = scaleX;
    m_fEndScaleY = scaleY;
    return true;
}

TDObject* TDScaleTo::copyWithZone(TDZone* zone)
{
    TDScaleTo* copy = actionCopyTarget<TDScaleTo>(zone);
    TDZone carrier(copy);
    TDActionInterval::copyWithZone(&carrier);
    copy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    return copy;
}

void TDScaleTo::startWithTarget(TDNode* target)
{
    TDActionInterval::startWithTarget(target);
    m_fStartScaleX = target->getScaleX();
    m_fStartScaleY = target->getScaleY();
    // The end scale is absolute, so the way to it depends on the scale the node has at the start.
    m_fDeltaX = m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fEndScaleY - m_fStartScaleY;
}

void TDScaleTo::update(float t)
{
    if (m_pTarget == nullptr) {
        return;
    }
    m_pTarget->setScaleX(m_fStartScaleX + m_fDeltaX * t);
    m_pTarget->setScaleY(m_fStartScaleY + m_fDeltaY * t);
}

TDActionInterval* TDScaleTo::reverse()
{
    // Like the skew, this holds just an absolute end value and has no reverse. TDScaleBy does have
    // one.
    return nullptr;
}

TDScaleBy* TDScaleBy::create(float duration, float factor)
{
    return create(duration, factor, factor);
}

TDScaleBy* TDScaleBy::create(float duration, float factorX, float factorY)
{
    TDScaleBy* action = new TDScaleBy();
    return autoreleased(action, action->initWithDuration(duration, factorX, factorY));
}

TDObject* TDScaleBy::copyWithZone(TDZone* zone)
{
    TDScaleBy* copy = actionCopyTarget<TDScaleBy>(zone);
    TDZone carrier(copy);
    // TDScaleBy adds no fields of its own, so the base copy, which carries over both factors, is
    // enough.
    TDScaleTo::copyWithZone(&carrier);
    return copy;
}

void TDScaleBy::startWithTarget(TDNode* target)
{
    TDScaleTo::startWithTarget(target);
    // Here the end scale fields hold factors, so the deltas from the base class are replaced: a
    // start of 2 and a factor of 3 give 2 x 3 - 2 = 4, ending at 6.
    m_fDeltaX = m_fStartScaleX * m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fStartScaleY * m_fEndScaleY - m_fStartScaleY;
}

TDActionInterval* TDScaleBy::reverse()
{
    // The inverse factors undo the scaling, 3 becoming 1/3, so a factor must not be 0 when the
    // action is to be reversed.
    return create(m_fDuration, 1.0f / m_fEndScaleX, 1.0f / m_fEndScaleY);
}

// ---- fades and tints ----

namespace {

// Gives null for a null node and for one without opacity and colour, so the fades and tints leave
// such nodes alone.
TDRGBAProtocol* colourOf(TDNode* node)
{
    return dynamic_cast<TDRGBAProtocol*>(node);
}

// One opacity or colour channel at t of the way from one value to another.
GLubyte byteBetween(GLubyte from, GLubyte to, float t)
{
    // Subtracted as signed values, since the change is negative when the channel falls: from 200
    // to 50 at t = 0.25 gives 200 - 37.5, stored as 162.
    const float change = static_cast<float>(static_cast<int>(to) - static_cast<int>(from));
    return truncatedByte(static_cast<float>(from) + change * t);
}

}  // namespace

TDFadeIn* TDFadeIn::create(float duration)
{
    TDFadeIn* action = new TDFadeIn();
    return autoreleased(action, action->initWithDuration(duration));
}

TDObject* TDFadeIn::copyWithZone(TDZone* zone)
{
    TDFadeIn* copy = actionCopyTarget<TDFadeIn>(zone);
    TDZone carrier(copy);
    TDActionInterval::copyWithZone(&carrier);
    return copy;
}

void TDFadeIn::update(float t)
{
    if (TDRGBAProtocol* rgba = colourOf(m_pTarget)) {
        // Runs from 0 whatever opacity the node had, so a node that is partly visible jumps to
        // transparent at the first update.
        rgba->setOpacity(truncatedByte(255.0f * t));
    }
}

TDActionInterval* TDFadeIn::reverse()
{
    return TDFadeOut::create(m_fDuration);
}

TDFadeOut* TDFadeOut::create(float duration)
{
    TDFadeOut* action = new TDFadeOut();
    return autoreleased(action, action->initWithDuration(duration));
}

TDObject* TDFadeOut::copyWithZone(TDZone* zone)
{
    TDFadeOut* copy = actionCopyTarget<TDFadeOut>(zone);
    TDZone carrier(copy);
    TDActionInterval::copyWithZone(&carrier);
    return copy;
}

void TDFadeOut::update(float t)
{
    if (TDRGBAProtocol* rgba = colourOf(m_pTarget)) {
        // The fade in run backwards, starting from full opacity: t = 0.5 gives 127.5, stored as
        // 127.
        rgba->setOpacity(truncatedByte(255.0f * (1.0f - t)));
    }
}

TDActionInterval* TDFadeOut::reverse()
{
    return TDFadeIn::create(m_fDuration);
}

TDFadeTo* TDFadeTo::create(float duration, GLubyte opacity)
{
    TDFadeTo* action = new TDFadeTo();
    return autoreleased(action, action->initWithDuration(duration, opacity));
}

bool TDFadeTo::initWithDuration(float duration, GLubyte opacity)
{
    TDActionInterval::initWithDuration(duration);
    m_toOpacity = opacity;
    return true;
}

TDObject* TDFadeTo::copyWithZone(TDZone* zone)
{
    TDFadeTo* copy = actionCopyTarget<TDFadeTo>(zone);
    TDZone carrier(copy);
    TDActionInterval::copyWithZone(&carrier);
    copy->initWithDuration(m_fDuration, m_toOpacity);
    return copy;
}

void TDFadeTo::startWithTarget(TDNode* target)
{
    TDActionInterval::startWithTarget(target);
    if (TDRGBAProtocol* rgba = colourOf(target)) {
        // The start opacity comes from the node, so this fade begins without a jump, unlike
        // TDFadeIn and TDFadeOut.
        m_fromOpacity = rgba->getOpacity();
    }
}

void TDFadeTo::update(float t)
{
    if (TDRGBAProtocol* rgba = colourOf(m_pTarget)) {
        rgba->setOpacity(byteBetween(m_fromOpacity, m_toOpacity, t));
    }
}

TDTintTo* TDTintTo::create(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    TDTintTo* action = new TDTintTo();
    return autoreleased(action, action->initWithDuration(duration, red, green, blue));
}

bool TDTintTo::initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    TDActionInterval::initWithDuration(duration);
    m_to = tdc3(red, green, blue);
    return true;
}

TDObject* TDTintTo::copyWithZone(TDZone* zone)
{
    TDTintTo* copy = actionCopyTarget<TDTintTo>(zone);
    TDZone carrier(copy);
    TDActionInterval::copyWithZone(&carrier);
    copy->initWithDuration(m_fDuration, m_to.r, m_to.g, m_to.b);
    return copy;
}

void TDTintTo::startWithTarget(TDNode* target)
{
    TDActionInterval::startWithTarget(target);
    if (TDRGBAProtocol* rgba = colourOf(target)) {
        // The start colour is captured here and stays fixed, so update blends between two constant
        // colours.
        m_from = rgba->getColor();
    }
}

void TDTintTo::update(float t)
{
    TDRGBAProtocol* rgba = colourOf(m_pTarget);
    if (rgba == nullptr) {
        return;
    }
    // Each channel is blended by itself from its own start value, so all three arrive at t = 1
    // together.
    rgba->setColor(
        tdc3(byteBetween(m_from.r, m_to.r, t), byteBetween(m_from.g, m_to.g, t), byteBetween(m_from.b, m_to.b, t)));
}

// ---- TDDelayTime ----

TDDelayTime* TDDelayTime::create(float duration)
{
    TDDelayTime* action = new TDDelayTime();
    return autoreleased(action, action->initWithDuration(duration));
}

TDObject* TDDelayTime::copyWithZone(TDZone* zone)
{
    TDDelayTime* copy = actionCopyTarget<TDDelayTime>(zone);
    TDZone carrier(copy);
    TDActionInterval::copyWithZone(&carrier);
    return copy;
}

// Waiting needs no work on the node: the inherited clock, or the composite around it, lets the
// time pass.
void TDDelayTime::update(float t) {}

TDActionInterval* TDDelayTime::reverse()
{
    // A delay is its own reverse, but a new one is made so that a reversed sequence does not share
    // it with the original.
    return create(m_fDuration);
}

}  // namespace tide
