/*
 * Reads the time of day through one replaceable function object, falling back to gettimeofday
 * while that object is empty.
 */
#include "base/TDTime.h"

#include <utility>

namespace tide {

namespace {
ClockSource& clockSource()
{
    // Built on first use, whichever function calls first.
    static ClockSource source;
    return source;
}
}  // namespace

int getTimeOfDay(struct timeval* tv, void* /*tz*/)
{
    if (tv == nullptr) {
        return 0;
    }
    const ClockSource& source = clockSource();
    if (source) {
        *tv = source();
    } else {
        gettimeofday(tv, nullptr);
    }
    return 0;
}

void setClockSource(ClockSource source)
{
    clockSource() = std::move(source);
}

}  // namespace tide
