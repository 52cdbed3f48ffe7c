#pragma once

#include <mutex>
#include <string>

namespace standin {

// The stand-in's time, in whole seconds since the epoch, by which the rules count cool-downs and
// holding times: the machine's, or while the scenario has a clock file, the time written in it,
// read at each call, so that a test moves the server's time by writing the file instead of
// waiting. Thread-safe.
class Clock {
public:
    // file: the clock file ("<scenario>/clock.json"); empty for the machine's clock alone.
    explicit Clock(std::string file = std::string());

    // Now. A clock file that is there but holds no whole number of seconds is logged (once
    // while it stays wrong) and the machine's time is taken.
    long long now() const;

private:
    std::string m_file;
    mutable std::mutex m_mutex;
    mutable std::string m_complaint;  // the last problem logged, so that it is told once
};

}  // namespace standin
