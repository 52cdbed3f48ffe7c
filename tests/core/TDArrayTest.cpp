/*
 * Pins down how the object array grows, keeps order and counts references, and how the plain C
 * value array manages its room. The array tests run inside an autorelease pool, so an object made
 * by the fixture has one reference from the pool and gains another while an array holds it.
 * Expected retain counts follow from that sum. Tests about destruction order read a shared journal
 * instead of counts.
 */
#include "engine/core/TDArray.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/TDString.h"
#include "tests/support/PooledTest.h"
#include "tests/core/Tracked.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

using test::LogCapture;
using test::Tracked;

class TDArrayTest : public test::PooledTest {
protected:
    // The pool owns the returned object, so a test need not release it, and an object that an
    // array refuses is still freed with the pool.
    Tracked* make(const char* name)
    {
        Tracked* object = new Tracked(name, &journal);
        object->autorelease();
        return object;
    }
    std::vector<std::string> names(TDArray* array)
    {
        std::vector<std::string> result;
        for (TDObject* object : *array) {
            result.push_back(static_cast<Tracked*>(object)->name());
        }
        return result;
    }

    std::vector<std::string> journal;
};

TEST_F(TDArrayTest, CapacityStartsAtOneAndDoubles)
{
    // Room doubles when an append finds the array full: the appends that make the count 2, 3 and 5
    // raise the capacity to 2, 4 and 8, while the fourth still fits in 4.
    TDArray* array = TDArray::create();
    std::vector<unsigned int> capacities;
    for (int i = 0; i < 5; ++i) {
        array->addObject(make("x"));
        capacities.push_back(array->capacity());
    }
    EXPECT_EQ((std::vector<unsigned int>{1, 2, 4, 4, 8}), capacities);
}

TEST_F(TDArrayTest, CreateWithObjectsKeepsOrderAndRefusesNullFirst)
{
    // The argument list ends at the first null, so a null in first place leaves nothing to build
    // an array from and the result is null instead of an empty array.
    EXPECT_EQ(nullptr, TDArray::createWithObjects(nullptr));
    TDArray* array = TDArray::createWithObjects(make("A"), make("B"), make("C"), nullptr);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), names(array));
}

TEST_F(TDArrayTest, RemovingTheMiddleReleasesItOnceAndKeepsOrder)
{
    Tracked* b = make("B");
    TDArray* array = TDArray::createWithObjects(make("A"), b, make("C"), nullptr);
    EXPECT_EQ(2u, b->retainCount());  // the pool's and the array's
    array->removeObjectAtIndex(1);
    EXPECT_EQ((std::vector<std::string>{"A", "C"}), names(array));
    EXPECT_EQ(1u, b->retainCount());
}

TEST_F(TDArrayTest, RemoveWithoutReleaseLeavesTheCount)
{
    Tracked* a = make("A");
    TDArray* array = TDArray::createWithObjects(a, nullptr);
    // Passing false takes the entry out without dropping its reference, which hands that reference
    // to the caller; without a matching release the object would outlive the pool.
    array->removeObject(a, false);
    EXPECT_EQ(0u, array->count());
    EXPECT_EQ(2u, a->retainCount());
    a->release();  // the reference the array gave up is ours now
}

TEST_F(TDArrayTest, ReplaceRetainsTheNewAndReleasesTheOld)
{
    Tracked* b = make("B");
    Tracked* d = make("D");
    TDArray* array = TDArray::createWithObjects(make("A"), b, make("C"), nullptr);
    array->replaceObjectAtIndex(1, d);
    EXPECT_EQ((std::vector<std::string>{"A", "D", "C"}), names(array));
    EXPECT_EQ(2u, d->retainCount());  // the pool's and the array's
    EXPECT_EQ(1u, b->retainCount());
}

TEST_F(TDArrayTest, RemoveAllReleasesFromTheLast)
{
    TDArray* array = TDArray::create();
    for (const char* name : {"A", "B", "C"}) {
        Tracked* object = new Tracked(name, &journal);
        array->addObject(object);
        // Dropping the creator's reference at once leaves the array as sole owner, so each object
        // dies, and writes its name to the journal, at the moment the array releases it.
        object->release();
    }
    array->removeAllObjects();
    EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), journal);
}

TEST_F(TDArrayTest, InsertAllowsTheEndAndShiftsTheRest)
{
    TDArray* array = TDArray::create();
    array->insertObject(make("B"), 0);
    array->insertObject(make("A"), 0);
    // Index 2 equals the count here, which is the highest index an insert accepts and acts as an
    // append.
    array->insertObject(make("C"), 2);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), names(array));
    EXPECT_EQ(1u, array->indexOfObject(array->objectAtIndex(1)));
    EXPECT_EQ(kArrayNotFound, array->indexOfObject(make("Z")));
}

TEST_F(TDArrayTest, CreateWithArrayCopiesEveryString)
{
    TDArray* strings = TDArray::createWithObjects(TDString::create("one"), TDString::create("two"), nullptr);
    TDArray* copy = TDArray::createWithArray(strings);
    ASSERT_EQ(2u, copy->count());
    for (unsigned int i = 0; i < 2; ++i) {
        // Different pointers with equal contents show that the elements were copied and not merely
        // retained.
        EXPECT_NE(strings->objectAtIndex(i), copy->objectAtIndex(i));
        EXPECT_TRUE(copy->objectAtIndex(i)->isEqual(strings->objectAtIndex(i)));
    }
}

TEST_F(TDArrayTest, OutOfRangeIndexesAndNullObjectsAreRefusedWithALogLine)
{
    TDArray* array = TDArray::createWithObjects(make("A"), nullptr);
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* log;
    };
    const Case cases[] = {
        {"read past the end", [&] { EXPECT_EQ(nullptr, array->objectAtIndex(1)); }, "objectAtIndex: index 1"},
        {"remove past the end", [&] { array->removeObjectAtIndex(5); }, "removeObjectAtIndex: index 5"},
        {"insert past the end", [&] { array->insertObject(make("B"), 2); }, "insertObject: refused"},
        {"replace past the end", [&] { array->replaceObjectAtIndex(1, make("B")); }, "replaceObjectAtIndex: refused"},
        {"add null", [&] { array->addObject(nullptr); }, "addObject: null object refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case keeps a line logged by an earlier case from satisfying a
        // later one.
        LogCapture log;
        c.call();
        EXPECT_TRUE(log.contains(c.log)) << log.text();
        EXPECT_EQ(1u, array->count());
    }
}

TEST(TDValueArrayTest, KeepsRoomForTheNextAppend)
{
    tdCArray* values = valueArrayNew(1);
    int a = 0, b = 0, c = 0;
    valueArrayAppendValue(values, &a);
    // The value array grows as soon as an append fills it, not when the next append needs room:
    // one value in a capacity of 1 makes it 2, and two values in 2 make it 4.
    EXPECT_EQ(2, values->capacity);
    valueArrayAppendValue(values, &b);
    EXPECT_EQ(4, values->capacity);
    valueArrayAppendValue(values, &c);
    valueArrayRemoveValue(values, &b);
    ASSERT_EQ(2, values->count);
    EXPECT_EQ(&c, values->items[1]);
    EXPECT_TRUE(valueArrayContainsValue(values, &a));
    EXPECT_FALSE(valueArrayContainsValue(values, &b));
    valueArrayRemoveAllValues(values);
    EXPECT_EQ(0, values->count);
    valueArrayFree(values);
    // Freeing also clears the caller's pointer.
    EXPECT_EQ(nullptr, values);
}

}  // namespace
}  // namespace tide
