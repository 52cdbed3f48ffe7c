// The draw counter of the great summon slot, which the choice and the draw result both show.
#include "screens/cards/SummonSlots.h"

#include <gtest/gtest.h>

namespace {

TEST(SummonSlotsTest, TheCounterMarksDrawsOneFourTenAndEveryTenthAfter)
{
    struct Case {
        int times;
        bool badge;
        int digit;
    };
    const Case cases[] = {
        {-1, false, 0}, {0, true, 0}, {1, false, 2}, {2, false, 1}, {3, true, 0},  {4, false, 5},
        {5, false, 4},  {6, false, 3}, {7, false, 2}, {8, false, 1}, {9, true, 0}, {10, false, 9},
        {13, false, 6}, {18, false, 1}, {19, true, 0}, {20, false, 9}, {29, true, 0}, {101, false, 8},
    };
    for (const Case& c : cases) {
        const summon_slots::DrawCounter counter = summon_slots::drawCounterFor(c.times);
        EXPECT_EQ(c.badge, counter.badge) << "times " << c.times;
        EXPECT_EQ(c.digit, counter.digit) << "times " << c.times;
    }
}

}  // namespace
