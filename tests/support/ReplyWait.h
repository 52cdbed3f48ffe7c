#pragma once

#include <functional>

#include "net/TDHttpClient.h"

namespace tide::test {

// The most frames a wait steps before it gives up (nearly an hour of game time at 30 frames a
// second): a guard against a wait for something that never comes, far beyond any test's need.
constexpr int kReplyWaitFrames = 100000;

// Steps frames until done() holds; false when it still does not after kReplyWaitFrames frames.
// While a reply is on its way and none waits to be delivered it sleeps until one does, stepping
// no frame, so the game time a wait takes does not depend on how fast the server answers;
// otherwise each step is a frame (a reply to deliver, or game time the caller waits on: a retry,
// a timer).
inline bool stepUntil(const std::function<bool()>& done, const std::function<void()>& stepFrame)
{
    tide::extension::TDHttpClient* http = tide::extension::TDHttpClient::sharedHttpClient();
    for (int frame = 0; frame < kReplyWaitFrames; ++frame) {
        if (done()) {
            return true;
        }
        if (http->getPendingCount() != 0 && http->getReadyCount() == 0) {
            http->waitForReply();
        }
        stepFrame();
    }
    return done();
}

}  // namespace tide::test
