#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "net/TDHttpClient.h"

namespace tide::test {

// The most frames a wait steps before it gives up (nearly an hour of game time at 30 frames a
// second): a guard against a wait for something that never comes, far beyond any test's need.
constexpr int kReplyWaitFrames = 100000;

// The longest a wait may last by the clock before it gives up: a hang guard, not a timing. A
// sound road ends its waits in a fraction of it on the busiest machine; a broken one is to fail
// by name within a minute rather than step its frames for a quarter of an hour.
constexpr std::chrono::milliseconds kReplyWaitGuard = std::chrono::seconds(60);

// The clock guard in force: kReplyWaitGuard unless a ReplyWaitGuard stands.
inline std::chrono::milliseconds& replyWaitGuard()
{
    static std::chrono::milliseconds guard = kReplyWaitGuard;
    return guard;
}

// Sets the clock guard of the waits for its scope: for a test of a wait that gives up.
class ReplyWaitGuard {
public:
    explicit ReplyWaitGuard(std::chrono::milliseconds guard) : m_before(replyWaitGuard()) { replyWaitGuard() = guard; }
    ~ReplyWaitGuard() { replyWaitGuard() = m_before; }
    ReplyWaitGuard(const ReplyWaitGuard&) = delete;
    ReplyWaitGuard& operator=(const ReplyWaitGuard&) = delete;

private:
    std::chrono::milliseconds m_before;
};

// Steps frames until done() holds; false when it still does not after kReplyWaitFrames frames
// or once the clock guard has passed, with a test failure at the caller's line naming what was
// awaited (`awaited`, such as "every reply handled") and which bound gave up.
// While a reply is on its way and none waits to be delivered it sleeps until one does (or the
// guard passes), stepping no frame, so the game time a wait takes does not depend on how fast
// the server answers; otherwise each step is a frame (a reply to deliver, or game time the
// caller waits on: a retry, a timer).
inline bool stepUntil(const std::function<bool()>& done, const std::function<void()>& stepFrame,
                      const char* awaited = "the condition waited on here", const char* file = __builtin_FILE(),
                      int line = __builtin_LINE())
{
    using Clock = std::chrono::steady_clock;
    tide::extension::TDHttpClient* http = tide::extension::TDHttpClient::sharedHttpClient();
    const std::chrono::milliseconds guard = replyWaitGuard();
    const Clock::time_point deadline = Clock::now() + guard;
    int frame = 0;
    bool held = false;
    for (; frame < kReplyWaitFrames && !(held = done()); ++frame) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            break;
        }
        if (http->getPendingCount() != 0 && http->getReadyCount() == 0) {
            // Rounded up, so that a wait cut short by the guard is past it.
            http->waitForReply(std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
        }
        stepFrame();
    }
    if (held || done()) {
        return true;
    }
    const std::string bound = frame == kReplyWaitFrames ? std::to_string(kReplyWaitFrames) + " frames"
                                                        : "the hang guard's " + std::to_string(guard.count()) + " ms";
    const std::string message = "gave up waiting for " + std::string(awaited) + ": not there after " + bound + " (" +
                                std::to_string(http->getPendingCount()) + " HTTP requests pending, " +
                                std::to_string(http->getReadyCount()) + " of them answered)";
    // On standard error too: a test capturing standard output for its log would swallow it.
    fprintf(stderr, "%s:%d: %s\n", file, line, message.c_str());
    ADD_FAILURE_AT(file, line) << message;
    return false;
}

}  // namespace tide::test
