#pragma once

#include <sys/time.h>

#include <functional>

namespace tide {

// Fills tv (when not null) with the current time of day; tz is ignored. Always returns 0.
// The time comes from the clock source, which tests replace to step time without sleeping.
int getTimeOfDay(struct timeval* tv, void* tz);

using ClockSource = std::function<struct timeval()>;

// Replaces the clock that getTimeOfDay reads; an empty source restores the system clock.
void setClockSource(ClockSource source);

}  // namespace tide
