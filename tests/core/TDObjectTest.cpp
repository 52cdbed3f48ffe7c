/*
 * Checks reference counts and the stack of autorelease pools that delivers postponed releases.
 * Tracked objects write their name to a journal when they are destroyed, so a test can see both
 * the moment and the order of destruction. The usual path is to push a pool, autorelease into the
 * current one, and pop to carry out the releases it owes. The pool manager is shared and its
 * bottom pool survives a pop, so the tests that compare poolCount with fixed values need a manager
 * that starts without pools.
 */
#include "engine/core/TDObject.h"

#include <gtest/gtest.h>

#include "engine/core/TDAutoreleasePool.h"
#include "engine/core/TDPoolManager.h"
#include "tests/core/Tracked.h"

namespace tide {
namespace {

using test::Tracked;

TEST(TDObjectTest, NewObjectHasOneReferenceNoAutoreleaseAndTheNextId)
{
    TDObject* first = new TDObject();
    TDObject* second = new TDObject();
    EXPECT_EQ(1u, second->retainCount());
    EXPECT_EQ(0u, second->autoreleaseCount());
    // This holds only while no other TDObject is created between the two allocations.
    EXPECT_EQ(first->getID() + 1, second->getID());
    first->release();
    second->release();
}

TEST(TDObjectTest, ReleaseAtZeroDestroys)
{
    std::vector<std::string> journal;
    Tracked* object = new Tracked("a", &journal);
    object->retain();
    object->release();
    // The count went 1, 2, 1, so the object is still alive here; the next release takes it to
    // zero.
    EXPECT_TRUE(journal.empty());
    object->release();
    EXPECT_EQ(std::vector<std::string>{"a"}, journal);
}

TEST(TDObjectTest, PlainObjectHasNoCopyAndEqualityIsIdentity)
{
    TDObject a;
    TDObject b;
    // The base class gives null instead of a copy, so code that copies a TDObject of unknown type
    // must be ready for null.
    EXPECT_EQ(nullptr, a.copy());
    EXPECT_TRUE(a.isEqual(&a));
    EXPECT_FALSE(a.isEqual(&b));
}

TEST(TDPoolTest, UnretainedAutoreleasedObjectDiesAtThePop)
{
    std::vector<std::string> journal;
    TDPoolManager::sharedPoolManager()->push();
    (new Tracked("a", &journal))->autorelease();
    // Autorelease only notes a release that is owed; the reference itself stays until the pop.
    EXPECT_TRUE(journal.empty());
    TDPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(std::vector<std::string>{"a"}, journal);
}

TEST(TDPoolTest, RetainedObjectSurvivesThePopWithOneReference)
{
    std::vector<std::string> journal;
    TDPoolManager::sharedPoolManager()->push();
    Tracked* object = new Tracked("a", &journal);
    object->autorelease();
    object->retain();
    // The count is 2 before the pop, one from creation and one from retain. The pop takes one and
    // clears the autorelease count, leaving a reference that the test must release itself.
    TDPoolManager::sharedPoolManager()->pop();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(1u, object->retainCount());
    EXPECT_EQ(0u, object->autoreleaseCount());
    object->release();
}

TEST(TDPoolTest, TwiceAutoreleasedObjectStandsTwiceAndGetsTwoReleases)
{
    std::vector<std::string> journal;
    TDPoolManager* manager = TDPoolManager::sharedPoolManager();
    manager->push();
    Tracked* object = new Tracked("a", &journal);
    // Two autoreleases owe two releases, so a second reference is needed to cover them: the count
    // is 2, and the pop brings it to 0.
    object->retain();
    object->autorelease();
    object->autorelease();
    EXPECT_EQ(2u, object->autoreleaseCount());
    EXPECT_EQ(2u, manager->getCurrentPool()->count());
    manager->pop();
    EXPECT_EQ(std::vector<std::string>{"a"}, journal);
}

TEST(TDPoolTest, ReleasingThePoolsOnlyReferenceDestroysAtOnceAndThePopSkipsIt)
{
    std::vector<std::string> journal;
    TDPoolManager* manager = TDPoolManager::sharedPoolManager();
    manager->push();
    Tracked* object = new Tracked("a", &journal);
    object->autorelease();
    // Pooling adds no reference of its own, so the count is still 1 and this release destroys the
    // object. Its pool entry must vanish with it, or the pop would release a dead object.
    object->release();
    EXPECT_EQ(std::vector<std::string>{"a"}, journal);
    EXPECT_EQ(0u, manager->getCurrentPool()->count());
    manager->pop();
    EXPECT_EQ(1u, journal.size());
}

TEST(TDPoolTest, ObjectsAreReleasedInReverseOrderOfAutorelease)
{
    std::vector<std::string> journal;
    TDPoolManager::sharedPoolManager()->push();
    for (const char* name : {"A", "B", "C"}) {
        (new Tracked(name, &journal))->autorelease();
    }
    TDPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), journal);
}

TEST(TDPoolTest, PopKeepsTheBottomPoolAndDropsAnyOther)
{
    TDPoolManager* manager = TDPoolManager::sharedPoolManager();
    manager->push();
    TDAutoreleasePool* bottom = manager->getCurrentPool();
    // The bottom pool is drained but kept, so the same pointer is current afterwards.
    manager->pop();
    EXPECT_EQ(1u, manager->poolCount());
    EXPECT_EQ(bottom, manager->getCurrentPool());

    // This pool lies above the bottom one, so the following pop removes it altogether.
    manager->push();
    manager->pop();
    EXPECT_EQ(1u, manager->poolCount());
    EXPECT_EQ(bottom, manager->getCurrentPool());
}

TEST(TDPoolTest, AutoreleaseWithoutAPoolPushesOneOnDemand)
{
    TDPoolManager* manager = TDPoolManager::sharedPoolManager();
    EXPECT_EQ(nullptr, manager->getCurrentPool());
    std::vector<std::string> journal;
    (new Tracked("a", &journal))->autorelease();
    EXPECT_EQ(1u, manager->poolCount());
    // A later push stacks above it; the first pop drains and drops the top only.
    manager->push();
    (new Tracked("b", &journal))->autorelease();
    manager->pop();
    EXPECT_EQ(std::vector<std::string>{"b"}, journal);
    // Now the pool made on demand is on top, and draining it finally releases a.
    manager->pop();
    EXPECT_EQ((std::vector<std::string>{"b", "a"}), journal);
}

TEST(TDPoolTest, PopWithoutAnyPoolDoesNothing)
{
    TDPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(0u, TDPoolManager::sharedPoolManager()->poolCount());
}

TEST(TDPoolTest, PurgeReleasesEverythingStillPooled)
{
    std::vector<std::string> journal;
    TDPoolManager::sharedPoolManager()->push();
    (new Tracked("a", &journal))->autorelease();
    TDPoolManager::sharedPoolManager()->push();
    (new Tracked("b", &journal))->autorelease();
    // The purge empties the pools from the bottom up, so a goes before b, although popping twice
    // would have destroyed b first.
    TDPoolManager::purgePoolManager();
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), journal);
}

TEST(TDPoolTest, DestructorReleasingAnotherPooledObjectDuringDrainIsSafe)
{
    // An owner autoreleased first holds an object autoreleased later: the drain
    // releases the later one first, then the owner's destructor releases it again.
    std::vector<std::string> journal;
    struct Owner : Tracked {
        Owner(std::vector<std::string>* j, TDObject* held) : Tracked("owner", j), m_held(held) { held->retain(); }
        ~Owner() override { m_held->release(); }
        TDObject* m_held;
    };
    TDPoolManager::sharedPoolManager()->push();
    Tracked* held = new Tracked("held", &journal);
    (new Owner(&journal, held))->autorelease();
    held->autorelease();
    // held has two references, from creation and from the owner. The drain takes it from 2 to 1
    // and then destroys the owner, whose destructor body releases held to 0. The journal shows
    // held first because the Tracked base destructor runs only after that body.
    TDPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ((std::vector<std::string>{"held", "owner"}), journal);
}

}  // namespace
}  // namespace tide
