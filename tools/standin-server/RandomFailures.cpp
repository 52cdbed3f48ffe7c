#include "tools/standin-server/RandomFailures.h"

#include <algorithm>

namespace standin {

namespace {

using nlohmann::json;

// The longest late answer: longer than a player waits, shorter than the client's read timeout.
constexpr int kMostDelayMs = 4000;

// What the failures are. Code 4 is not among them: it is the server telling the player to
// leave, and the client ends the game on it, which no network trouble does.
json failure(std::size_t kind)
{
    switch (kind) {
        case 0:
            return {{"$fail", "code"}, {"code", 1}};  // worth a retry
        case 1:
            return {{"$fail", "code"}, {"code", 2}};  // back to login
        case 2:
            return {{"$fail", "code"}, {"code", 3}};  // back to login
        case 3:
            return {{"$fail", "code"}, {"code", 9}};  // a code the client does not know
        case 4:
            return {{"$fail", "status"}, {"status", 500}};
        case 5:
            return {{"$fail", "status"}, {"status", 404}};
        case 6:
            return {{"$fail", "text"}, {"text", "<html>bad gateway</html>"}};
        default:
            return {{"$fail", "drop"}};
    }
}

constexpr std::size_t kFailureKinds = 8;

}  // namespace

RandomFailures::RandomFailures(double share, std::uint32_t seed) : m_random(seed), m_share(std::clamp(share, 0.0, 1.0))
{
}

nlohmann::json RandomFailures::next()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Whole draws of the generator only, so a seed means the same on every library.
    const double roll = static_cast<double>(m_random()) / (static_cast<double>(std::mt19937::max()) + 1.0);
    if (roll >= m_share) {
        return json();
    }
    // One kind more than the failures: the late answer.
    const std::size_t kind = m_random() % (kFailureKinds + 1);
    if (kind == kFailureKinds) {
        return {{"$delay_ms", static_cast<int>(m_random() % kMostDelayMs) + 1}};
    }
    return failure(kind);
}

}  // namespace standin
