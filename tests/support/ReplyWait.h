#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "net/TDHttpClient.h"

namespace tide::test {

// The most polls a wait makes before it gives up. A poll with a reply on its way pauses at
// least 200 us, so the guard is two minutes or more, longer on a slower machine: it only stops
// a test whose server never answers.
constexpr int kReplyWaitPolls = 600000;

// Steps frames until done() holds; false when it still does not after kReplyWaitPolls polls.
// While a reply is on its way and none waits to be delivered no frame passes, so the game time
// a wait takes does not depend on how fast the server answers; otherwise each poll is a frame
// (a reply to deliver, or game time the caller waits on: a retry, a timer).
inline bool stepUntil(const std::function<bool()>& done, const std::function<void()>& stepFrame)
{
    tide::extension::TDHttpClient* http = tide::extension::TDHttpClient::sharedHttpClient();
    for (int poll = 0; poll < kReplyWaitPolls; ++poll) {
        if (done()) {
            return true;
        }
        if (http->getPendingCount() != 0 && http->getReadyCount() == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        stepFrame();
    }
    return done();
}

}  // namespace tide::test
