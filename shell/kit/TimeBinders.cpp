/*
 * Turns an end time into seconds left and hands them to a binder's show, once on attaching and
 * then on a scheduled tick. Each attach checks its arguments, joins a new binder to the screen,
 * fills in its fields and calls start last, because start shows at once. From there both onSecond
 * and tickNow go through refresh. What appears is up to each binder's own show: one label, two
 * switched groups or a plain callback.
 */
#include "shell/kit/TimeBinders.h"

#include <utility>

#include "base/TDLog.h"
#include "engine/render/TDLabelProtocol.h"
#include "foundation/GameUtils.h"
#include "shell/kit/GameResources.h"

using tide::TDNode;

namespace {

tide::TDLabelProtocol* labelOf(TDNode* node)
{
    return dynamic_cast<tide::TDLabelProtocol*>(node);
}

// The node when it shows text; otherwise null after a log line naming its role.
TDNode* textNodeOrNull(const char* what, const char* role, TDNode* node)
{
    if (node != nullptr && labelOf(node) == nullptr) {
        tide::logMessage("%s: the %s node %p shows no text; left alone", what, role, static_cast<void*>(node));
        return nullptr;
    }
    return node;
}

void writeText(TDNode* node, const std::string& text)
{
    if (tide::TDLabelProtocol* label = labelOf(node)) {
        label->setString(text.c_str());
    }
}

void setVisibleIfChanged(TDNode* node, bool visible)
{
    if (node != nullptr && node->isVisible() != visible) {
        node->setVisible(visible);
    }
}

}  // namespace

// ---- TimeBinder ----

bool TimeBinder::canBind(const char* what, TDNode* screen, const EndTimeSource& endTime)
{
    if (screen == nullptr || !endTime) {
        tide::logMessage("%s: %s; nothing is bound", what, screen == nullptr ? "no screen" : "no end time");
        return false;
    }
    return true;
}

void TimeBinder::start(EndTimeSource endTime, float interval)
{
    m_endTime = std::move(endTime);
    m_ticking = true;
    refresh(false);
    // What it showed may have closed the screen: then it stops here.
    if (screen() == nullptr) {
        m_ticking = false;
        return;
    }
    schedule(schedule_selector(TimeBinder::onSecond), interval);
}

void TimeBinder::tickNow()
{
    if (m_ticking) {
        refresh(true);
    }
}

void TimeBinder::stop()
{
    m_ticking = false;
    unschedule(schedule_selector(TimeBinder::onSecond));
}

void TimeBinder::onSecond(float dt)
{
    if (screen() == nullptr) {
        stop();
        return;
    }
    tickNow();
}

void TimeBinder::refresh(bool fromTick)
{
    // Stored before show runs, so a callback that asks remaining() gets the value being shown.
    m_remaining = m_endTime ? secondsUntil(m_endTime()) : 0;
    show(m_remaining, fromTick);
}

// ---- RefreshBinder ----

RefreshBinder* RefreshBinder::attach(TDNode* screen, std::function<void()> refresh, float interval)
{
    constexpr char kWhat[] = "refresh";
    if (!refresh) {
        tide::logMessage("%s: no refresh to call; nothing is bound", kWhat);
        return nullptr;
    }
    // Negated so that NaN, for which the comparison is false, is refused along with zero and
    // negative intervals.
    if (!(interval > 0.0f)) {
        tide::logMessage("%s: an interval of %g s; nothing is bound", kWhat, static_cast<double>(interval));
        return nullptr;
    }
    RefreshBinder* binder = joinNew(new RefreshBinder(), screen, kWhat);
    if (binder != nullptr) {
        binder->m_refresh = std::move(refresh);
        // The empty end time keeps the remaining seconds at 0. canBind would refuse it, so this
        // attach makes its own checks instead.
        binder->start(EndTimeSource(), interval);
    }
    return binder;
}

void RefreshBinder::show(int /*remaining*/, bool /*fromTick*/)
{
    callScreen(m_refresh);
}

// ---- CountdownBinder ----

CountdownBinder* CountdownBinder::attach(TDNode* screen, TDNode* label, EndTimeSource endTime, CountdownOptions options)
{
    constexpr char kWhat[] = "countdown";
    if (label == nullptr || labelOf(label) == nullptr) {
        tide::logMessage("%s: %s; nothing is bound", kWhat, label == nullptr ? "no label" : "the label shows no text");
        return nullptr;
    }
    if (!canBind(kWhat, screen, endTime)) {
        return nullptr;
    }
    CountdownBinder* binder = joinNew(new CountdownBinder(), screen, kWhat);
    binder->m_label.set(label);
    binder->m_options = std::move(options);
    // show calls format without testing it, and calling an empty std::function throws, so the
    // default must be in place before start.
    if (!binder->m_options.format) {
        binder->m_options.format = &formatCountdown;
    }
    binder->start(std::move(endTime));
    return binder;
}

void CountdownBinder::setText(const std::string& text)
{
    writeText(m_label, text);
}

void CountdownBinder::show(int remaining, bool fromTick)
{
    // With a threshold of 1, a remaining 1 still counts as running and 0 is the end; with a
    // threshold of 0, a remaining 0 is still running and -1 is the end. Each running pass clears
    // m_endNoticed, so an end time moved ahead arms onEnded again.
    if (remaining >= m_options.threshold) {
        m_endNoticed = false;
        setText(m_options.format(remaining));
        return;
    }
    if (m_options.atEnd == CountdownEnd::ShowZero) {
        setText(m_options.format(0));
    } else if (m_options.atEnd == CountdownEnd::Hide) {
        m_label->setVisible(false);
    }
    // A time already up at attach leaves here with the flag still clear, so the first tick is what
    // reports the end.
    if (!fromTick || m_endNoticed) {
        return;
    }
    // Set before the callback, so a tickNow made from inside onEnded returns above instead of
    // calling it again. Stopping also comes first, since the binder may be gone afterwards.
    m_endNoticed = true;
    if (m_options.atEnd == CountdownEnd::Stop) {
        stop();
    }
    // The screen may close itself here, taking this binder with it.
    callScreen(m_options.onEnded);
}

// ---- CooldownGroupBinder ----

CooldownGroupBinder* CooldownGroupBinder::attach(TDNode* screen, const CooldownNodes& nodes, EndTimeSource endTime,
                                                 std::string costText, int threshold)
{
    constexpr char kWhat[] = "cool-down groups";
    if (!canBind(kWhat, screen, endTime)) {
        return nullptr;
    }
    CooldownGroupBinder* binder = joinNew(new CooldownGroupBinder(), screen, kWhat);
    binder->m_idleGroup.set(nodes.idleGroup);
    binder->m_coolingGroup.set(nodes.coolingGroup);
    binder->m_costLabel.set(textNodeOrNull(kWhat, "cost label", nodes.costLabel));
    binder->m_countdownLabel.set(textNodeOrNull(kWhat, "countdown label", nodes.countdownLabel));
    binder->m_costText = std::move(costText);
    binder->m_threshold = threshold;
    binder->start(std::move(endTime));
    return binder;
}

void CooldownGroupBinder::markCostCurrency(const std::string& type)
{
    m_costCurrency = type;
    // While cooling only the name is kept; the tick that finds the time up puts the mark on.
    if (!m_cooling) {
        markCurrency(m_costLabel, m_costCurrency);
    }
}

void CooldownGroupBinder::show(int remaining, bool fromTick)
{
    m_cooling = remaining >= m_threshold;
    if (m_cooling) {
        setVisibleIfChanged(m_idleGroup, false);
        setVisibleIfChanged(m_coolingGroup, true);
        writeText(m_countdownLabel, formatCountdown(remaining));
        // When one label serves both texts, its mark is given an empty type for as long as the
        // countdown stands there; the idle branch names the currency again.
        if (m_countdownLabel.get() == m_costLabel.get() && !m_costCurrency.empty()) {
            markCurrency(m_costLabel, std::string());
        }
    } else {
        setVisibleIfChanged(m_coolingGroup, false);
        setVisibleIfChanged(m_idleGroup, true);
        writeText(m_costLabel, m_costText);
        if (!m_costCurrency.empty()) {
            markCurrency(m_costLabel, m_costCurrency);
        }
    }
}
