#include "engine/core/TDWeakRef.h"

#include <gtest/gtest.h>

namespace tide {
namespace {

TEST(TDWeakRefTest, ReadsTheObjectWhileItLivesAndNullOnceItIsDestroyed)
{
    TDObject* object = new TDObject();
    TDWeakRef first(object);
    TDWeakRef copy = first;
    EXPECT_EQ(object, first.get());
    EXPECT_EQ(1u, object->retainCount());  // a weak reference holds no count
    object->release();
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(nullptr, copy.get());
}

TEST(TDWeakRefTest, OutlivedByItsObjectAndEmptyWhenDefaultOrReset)
{
    TDObject* object = new TDObject();
    {
        TDWeakRef gone(object);
        TDWeakRef assigned;
        assigned = gone;
        TDWeakRef& self = assigned;
        assigned = self;  // self-assignment keeps the reference
        EXPECT_EQ(object, assigned.get());
    }
    TDWeakRef later(object);
    later.reset();
    EXPECT_EQ(nullptr, later.get());
    EXPECT_EQ(nullptr, TDWeakRef().get());
    EXPECT_EQ(nullptr, TDWeakRef(nullptr).get());
    object->release();  // no reference left: the anchor goes with the object
}

}  // namespace
}  // namespace tide
