/*
 * Checks that the set holds one reference per distinct object, visits its elements by address, and
 * takes its own references when copied.
 */
#include "engine/core/TDSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tide {
namespace {

TEST(TDSetTest, AddingTwiceKeepsOneElementAndOneReference)
{
    TDObject* object = new TDObject();
    TDSet set;
    set.addObject(object);
    set.addObject(object);
    EXPECT_EQ(1, set.count());
    // One reference belongs to the test and one to the set; the second addObject took none.
    EXPECT_EQ(2u, object->retainCount());
    set.removeObject(object);
    EXPECT_EQ(1u, object->retainCount());
    set.removeObject(object);  // absent: nothing happens
    EXPECT_EQ(1u, object->retainCount());
    object->release();
}

TEST(TDSetTest, IteratesInAddressOrderAndCopiesRetainEachElement)
{
    std::vector<TDObject*> objects;
    TDSet set;
    for (int i = 0; i < 4; ++i) {
        objects.push_back(new TDObject());
        set.addObject(objects.back());
    }
    std::vector<TDObject*> visited(set.begin(), set.end());
    // Insertion order plays no part, so code that iterates must not rely on it.
    EXPECT_TRUE(std::is_sorted(visited.begin(), visited.end(), std::less<TDObject*>()));

    TDSet* copy = set.copy();
    EXPECT_EQ(4, copy->count());
    // The test, the set and the copy each hold one.
    EXPECT_EQ(3u, objects[0]->retainCount());
    copy->release();
    EXPECT_EQ(2u, objects[0]->retainCount());
    for (TDObject* object : objects) {
        EXPECT_TRUE(set.containsObject(object));
        // The set's own reference keeps the object alive past this release.
        object->release();
    }
}

}  // namespace
}  // namespace tide
