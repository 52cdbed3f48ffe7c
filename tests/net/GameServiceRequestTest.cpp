/*
 * Tests a request object by itself, with nothing sent: its starting values, the array it builds
 * for a call, how it holds its callback target and what its destruction does. The objects are
 * reference counted, so each test releases what it creates, and the moment of release is often
 * what is tested.
 */
#include "net/GameServiceRequest.h"

#include <gtest/gtest.h>

#include "net/GameService.h"
#include "tests/net/GameServiceTestSupport.h"

using road_test::Receiver;
using road_test::Watched;

namespace {

TEST(GameServiceRequestTest, StartsAtAttemptOneWithLoadingShownAndNoCallback)
{
    auto* request = new GameServiceRequest();
    EXPECT_EQ(1, request->getAttemptCount());
    EXPECT_TRUE(request->getShowLoading());
    EXPECT_EQ("", request->getName());
    EXPECT_EQ(0u, request->getParams().getSize());
    EXPECT_EQ(nullptr, request->getTarget());
    EXPECT_EQ(nullptr, request->getHandler());
    request->release();
}

TEST(GameServiceRequestTest, CallArrayIsTheNameFollowedByTheParameters)
{
    auto* request = new GameServiceRequest();
    request->setName("rcard.evolve");
    EXPECT_EQ("[\"rcard.evolve\"]", road_test::RecordingRecord::compact(JsonCore::Value(request->buildCallArray())));
    request->getParams().pushBack(JsonCore::Value(12));
    request->getParams().pushBack(JsonCore::Value(3));
    EXPECT_EQ("[\"rcard.evolve\",12,3]",
              road_test::RecordingRecord::compact(JsonCore::Value(request->buildCallArray())));
    EXPECT_EQ(2u, request->getParams().getSize());  // the parameters themselves are untouched
    request->release();
}

TEST(GameServiceRequestTest, RetainedTargetLivesUntilTheRequestGoesAndIsReleasedOnce)
{
    int destroyed = 0;
    auto* target = new Watched(&destroyed);
    auto* request = new GameServiceRequest();
    // The last argument false makes the request retain the target, so the release below leaves the
    // request as its only owner.
    request->setCallback(target, gameservice_selector(Watched::onReply), false);
    target->release();
    EXPECT_EQ(0, destroyed);
    EXPECT_EQ(target, request->getTarget());
    request->release();
    EXPECT_EQ(1, destroyed);
}

TEST(GameServiceRequestTest, UnretainedTargetReadsNullOnceDestroyed)
{
    int destroyed = 0;
    auto* target = new Watched(&destroyed);
    auto* request = new GameServiceRequest();
    // With true the target is not retained and its count stays at 1; the request has to notice the
    // destruction and answer null.
    request->setCallback(target, gameservice_selector(Watched::onReply), true);
    EXPECT_EQ(1u, target->retainCount());
    EXPECT_EQ(target, request->getTarget());
    target->release();
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(nullptr, request->getTarget());
    request->release();
}

// The flag is cleared by destroying a request of any kind, even one never sent, so it does not
// tell whether others are still out.
TEST(GameServiceRequestTest, DestroyingAnyRequestClearsTheInFlightFlag)
{
    requestInFlight = true;
    auto* neverSent = new GameServiceRequest();
    neverSent->release();
    EXPECT_FALSE(requestInFlight);
}

}  // namespace
