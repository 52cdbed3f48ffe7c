#pragma once

#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>

namespace standin {

// A seeded share of the game calls goes wrong the ways a poor network or a troubled server
// goes wrong, whatever the scenario says: error codes, HTTP errors, a page that is not a
// reply, a dropped connection, a late answer. The same seed fails the same calls of the same
// sequence. Thread-safe.
class RandomFailures {
public:
    // share: from 0 (never) to 1 (every call).
    RandomFailures(double share, std::uint32_t seed);

    bool enabled() const { return m_share > 0.0; }
    // The next call's fate: null when it goes through as the scenario says, else directives
    // of a scenario entry: a "$fail" (the call fails so, and the scenario keeps its turn) or
    // a "$delay_ms" alone (the scenario's answer, that late).
    nlohmann::json next();

private:
    std::mutex m_mutex;
    std::mt19937 m_random;
    double m_share;
};

}  // namespace standin
