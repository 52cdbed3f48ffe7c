#pragma once

#include <functional>
#include <string>

#include "engine/core/TDNode.h"
#include "shell/kit/Retained.h"
#include "shell/kit/ScreenHelper.h"

// Countdowns on a screen, kept by binders instead of a refresh of the screen's own. A binder
// reads an end time (whole seconds since the epoch, as the player record keeps them) and
// shows the seconds left, at once when attached and then every second while its screen is on
// the running scene. Time comes only from the engine's clock (getCurrentSeconds, the
// director's frames), so a test that steps the clock steps every binder.
//
// A binder is a hidden child of its screen (ScreenHelper): the screen owns it, it pauses while
// the screen is off the scene and stops when the screen goes. A tick that comes after the
// screen has gone (or after the binder was taken off it) reaches nothing and stops the binder
// for good. Attach binders once the screen's nodes are bound (onNodeLoaded); a screen that
// empties its own children drops its binders with them. Main thread only.

// The end time a binder follows, read at every tick (the record's value may change with any
// reply).
using EndTimeSource = std::function<int()>;
// The text of a number of seconds left: formatCountdown ("HH:MM:SS"), formatDayCountdown,
// formatBossCountdown (foundation/GameUtils.h) or a screen's own wrapper of one.
using CountdownFormat = std::function<std::string(int seconds)>;

// What the two binders share: the tick and the seconds left.
class TimeBinder : public ScreenHelper {
public:
    // The seconds left at the last tick (negative once the end has passed): what the screen's
    // own checks read, so they agree with what is shown.
    int remaining() const { return m_remaining; }
    // Reads the end time and shows it now, for a screen that knows it moved (a speed-up
    // reply); nothing once the binder has stopped.
    void tickNow();
    // Stops for good; the nodes keep what they show.
    void stop();
    bool isTicking() const { return m_ticking; }

protected:
    // False, logged under what, without a screen or an end time.
    static bool canBind(const char* what, tide::TDNode* screen, const EndTimeSource& endTime);
    // Once joined to its screen: shows the time once (as attached, not as a tick) and ticks
    // every interval seconds (1 but for a refresh's own pace) from now on. Without an end time
    // the seconds left stay 0.
    void start(EndTimeSource endTime, float interval = 1.0f);
    // Shows remaining seconds; fromTick is false for the first showing inside attach.
    virtual void show(int remaining, bool fromTick) = 0;

private:
    void onSecond(float dt);
    void refresh(bool fromTick);

    EndTimeSource m_endTime;
    int m_remaining = 0;
    bool m_ticking = false;
};

// What a countdown label does once its time is up (the seconds left fall below the
// threshold).
enum class CountdownEnd {
    // It shows the text of 0 seconds ("00:00:00") and keeps following the end time.
    ShowZero,
    // It is hidden and stays hidden; the binder keeps following the end time.
    Hide,
    // It keeps its last text and the binder stops.
    Stop,
};

struct CountdownOptions {
    // The fewest seconds left that still count as running: 1 for most countdowns ("below 1" is
    // up), 0 for one that shows "00:00:00" for a second before it ends.
    int threshold = 1;
    CountdownEnd atEnd = CountdownEnd::ShowZero;
    // The text while it runs; formatCountdown when empty.
    CountdownFormat format;
    // Called from a tick, never from inside attach (so the screen may close itself there), when
    // the time is up: once, and again only after the end time has moved into the future and
    // passed again.
    std::function<void()> onEnded;
};

// One label showing the time left until an end time.
class CountdownBinder : public TimeBinder {
public:
    // Binds the label (a system-font or bitmap-font label, held while the binder lives) to the
    // end time on the screen. The binder (borrowed: a child of the screen), or null after a
    // log line when the screen, the label or the end time is missing or the label shows no
    // text.
    static CountdownBinder* attach(tide::TDNode* screen, tide::TDNode* label, EndTimeSource endTime,
                                   CountdownOptions options = CountdownOptions());

    tide::TDNode* label() const { return m_label; }

protected:
    void show(int remaining, bool fromTick) override;

private:
    CountdownBinder() = default;
    void setText(const std::string& text);

    Retained<tide::TDNode> m_label;
    CountdownOptions m_options;
    bool m_endNoticed = false;
};

// A refresh of the screen's own every second, for what no countdown label shows (a mark that
// follows the clock, rows that each count down, a bar that fills with time): called once when
// attached, then every second while the screen is on the running scene, never after it goes. The
// refresh may close the screen. A refresh at another pace names its interval in seconds (the
// chapter interface reads the player's values every 3 s).
class RefreshBinder : public TimeBinder {
public:
    // The binder (borrowed: a child of the screen), or null after a log line without a screen, a
    // refresh or a positive interval.
    static RefreshBinder* attach(tide::TDNode* screen, std::function<void()> refresh, float interval = 1.0f);

protected:
    void show(int remaining, bool fromTick) override;

private:
    RefreshBinder() = default;

    std::function<void()> m_refresh;
};

// The nodes of a cool-down that blocks an action (a building's upgrade, a challenge): the idle
// group (the action's button, the cost) shows while no cool-down runs, the cooling group (the
// speed-up button, the countdown) while one does. Every node may be missing; the cost label and
// the countdown label may be one label showing either text.
struct CooldownNodes {
    tide::TDNode* idleGroup = nullptr;
    tide::TDNode* coolingGroup = nullptr;
    // Shows the cost text while idle.
    tide::TDNode* costLabel = nullptr;
    // Shows formatCountdown of the seconds left while cooling.
    tide::TDNode* countdownLabel = nullptr;
};

// The two groups of a cool-down, switched by the time left: below the threshold the cooling
// group is hidden, the idle group shown and the cost label shows the cost text; otherwise the
// idle group is hidden, the cooling group shown and the countdown label counts down. A group's
// visibility is written only when it changes.
class CooldownGroupBinder : public TimeBinder {
public:
    // The binder (borrowed: a child of the screen), or null after a log line without a screen
    // or an end time. A label node that shows no text is logged and left alone.
    static CooldownGroupBinder* attach(tide::TDNode* screen, const CooldownNodes& nodes, EndTimeSource endTime,
                                       std::string costText, int threshold = 1);

    // Whether the last tick found the cool-down running.
    bool isCooling() const { return m_cooling; }
    // Names the currency the cost is paid in ("copper"): from now on its mark (markCurrency)
    // stands beside the cost while the cost shows, never beside a countdown.
    void markCostCurrency(const std::string& type);

protected:
    void show(int remaining, bool fromTick) override;

private:
    CooldownGroupBinder() = default;

    Retained<tide::TDNode> m_idleGroup;
    Retained<tide::TDNode> m_coolingGroup;
    Retained<tide::TDNode> m_costLabel;
    Retained<tide::TDNode> m_countdownLabel;
    std::string m_costText;
    std::string m_costCurrency;
    int m_threshold = 1;
    bool m_cooling = false;
};
