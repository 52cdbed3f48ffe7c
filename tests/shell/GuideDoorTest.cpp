/*
 * Calls the free guide functions with step 4 and compares what the recording guide was told with a
 * table. The functions take no guide as an argument; they reach the installed one through its
 * door. What they do depends on two sets in the guide, the unfinished steps and the armed ones.
 * The last test takes the guide away and checks the stand-by that answers instead.
 */
#include "foundation/GuideDoor.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "foundation/Door.h"
#include "tests/support/RecordingGuide.h"

namespace {

// The recording guide, installed while each test lives; work after a step waits for confirm().
class GuideDoorTest : public testing::Test {
protected:
    void SetUp() override { guide.holdSteps = true; }
    tide::test::RecordingGuide guide;
};

using Calls = std::vector<std::string>;

TEST_F(GuideDoorTest, EachWrapperActsOnlyForAGuideThatIsUnfinishedAndWhereAskedArmed)
{
    struct Case {
        bool unfinished;
        bool armed;
        Calls continued, continuedIfArmed, shown, armedAndShown, after;
        bool ranAtOnce;
    };
    // Armed alone is not enough: a finished guide records nothing in either row. Unfinished but
    // unarmed, runAfterGuide leaves the guide alone and runs the work at once; only with both does
    // it hold the work back.
    const Case cases[] = {
        {false, false, {}, {}, {}, {}, {}, true},
        {false, true, {}, {}, {}, {}, {}, true},
        {true, false, {"continue 4"}, {}, {}, {"arm 4", "show 4"}, {}, true},
        {true,
         true,
         {"continue 4"},
         {"continue 4"},
         {"show 4"},
         {"arm 4", "show 4"},
         {"after step", "continue 4 quietly"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unfinished ? "unfinished" : "finished") + (c.armed ? ", armed" : ""));
        guide.unfinished = c.unfinished ? std::set<int>{4} : std::set<int>{};
        // Each wrapper meets the guide as the case sets it (arming one arms the guide).
        const auto callsOf = [&](const std::function<void()>& wrapper) {
            // Without this reset the third row would fail: armAndShowGuideIfUnfinished arms step
            // 4, and runAfterGuide would then defer its work.
            guide.armed = c.armed ? std::set<int>{4} : std::set<int>{};
            guide.calls.clear();
            wrapper();
            return guide.calls;
        };
        EXPECT_EQ(c.continued, callsOf([] { continueGuideIfUnfinished(4); }));
        EXPECT_EQ(c.continuedIfArmed, callsOf([] { continueGuideIfArmed(4); }));
        EXPECT_EQ(c.shown, callsOf([] { showGuideStepIfArmed(4); }));
        EXPECT_EQ(c.armedAndShown, callsOf([] { armAndShowGuideIfUnfinished(4); }));
        bool ran = false;
        EXPECT_EQ(c.after, callsOf([&ran] { runAfterGuide(4, [&ran] { ran = true; }); }));
        EXPECT_EQ(c.ranAtOnce, ran);
        // The held work refers to ran, so it has to run before this pass ends.
        if (!ran) {
            // The guide runs the work once the server has confirmed the step.
            guide.confirm();
            EXPECT_TRUE(ran);
        }
    }
}

TEST_F(GuideDoorTest, WithoutAGuideNothingIsUnfinishedAndDeferredWorkRunsAtOnce)
{
    // With nothing installed the door still gives an object, never null, so callers need no check.
    // It answers no to each question and forgets an arm().
    installDoor<GuideDoor>(nullptr);
    GuideDoor* builtIn = door<GuideDoor>();
    EXPECT_FALSE(builtIn->isUnfinished(2));
    builtIn->arm(2);
    EXPECT_FALSE(builtIn->isArmed(2));
    EXPECT_FALSE(builtIn->isShown());
    EXPECT_EQ("", builtIn->name(2));
    bool ran = false;
    runAfterGuide(2, [&ran] { ran = true; });
    EXPECT_TRUE(ran);
}

}  // namespace
