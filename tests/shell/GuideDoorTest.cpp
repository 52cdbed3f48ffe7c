#include "foundation/GuideDoor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/Door.h"

namespace {

// A guide whose kinds are unfinished and armed as the case says; notes what it is asked.
class RecordingGuide : public GuideDoor {
public:
    bool isUnfinished(int kind) override { return unfinished.count(kind) != 0; }
    bool isArmed(int kind) override { return armed.count(kind) != 0; }
    void armAndShow(int kind) override { calls.push_back("arm " + std::to_string(kind)); }
    void showStep(int kind) override { calls.push_back("show " + std::to_string(kind)); }
    void continueGuide(int kind, bool playVoice) override
    {
        calls.push_back("continue " + std::to_string(kind) + (playVoice ? " voiced" : " silent"));
    }
    void runAfterStep(std::function<void()> done) override
    {
        calls.push_back("after step");
        pending = std::move(done);
    }
    std::set<int> unfinished;
    std::set<int> armed;
    std::vector<std::string> calls;
    std::function<void()> pending;
};

class GuideDoorTest : public testing::Test {
protected:
    void SetUp() override { installDoor<GuideDoor>(&guide); }
    void TearDown() override { installDoor<GuideDoor>(nullptr); }
    RecordingGuide guide;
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
    const Case cases[] = {
        {false, false, {}, {}, {}, {}, {}, true},
        {false, true, {}, {}, {}, {}, {}, true},
        {true, false, {"continue 4 voiced"}, {}, {}, {"arm 4"}, {}, true},
        {true,
         true,
         {"continue 4 voiced"},
         {"continue 4 voiced"},
         {"show 4"},
         {"arm 4"},
         {"after step", "continue 4 silent"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unfinished ? "unfinished" : "finished") + (c.armed ? ", armed" : ""));
        guide.unfinished = c.unfinished ? std::set<int>{4} : std::set<int>{};
        guide.armed = c.armed ? std::set<int>{4} : std::set<int>{};
        guide.calls.clear();
        continueGuideIfUnfinished(4);
        EXPECT_EQ(c.continued, guide.calls);
        guide.calls.clear();
        continueGuideIfArmed(4);
        EXPECT_EQ(c.continuedIfArmed, guide.calls);
        guide.calls.clear();
        showGuideStepIfArmed(4);
        EXPECT_EQ(c.shown, guide.calls);
        guide.calls.clear();
        armAndShowGuideIfUnfinished(4);
        EXPECT_EQ(c.armedAndShown, guide.calls);
        guide.calls.clear();
        bool ran = false;
        runAfterGuide(4, [&ran] { ran = true; });
        EXPECT_EQ(c.after, guide.calls);
        EXPECT_EQ(c.ranAtOnce, ran);
        if (!ran) {
            // The guide runs the work once the server has confirmed the step.
            ASSERT_TRUE(guide.pending);
            guide.pending();
            EXPECT_TRUE(ran);
        }
    }
}

TEST_F(GuideDoorTest, WithoutAGuideNothingIsUnfinishedAndDeferredWorkRunsAtOnce)
{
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
