// The newbie guide's rules: kinds and names, the armed flags, and when a guide still has a step
// for the player; read from the guide table and the player record without writing either.
#include "screens/city/NewbieGuide.h"

#include <gtest/gtest.h>

#include <string>

#include "data/GuideTables.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/screens/city/GuideTestSupport.h"
#include "tests/state/RecordTestSupport.h"

namespace guide_test {
namespace {

// Gives a value as text, so that a whole table or progress object can be compared before and after
// the calls under test.
std::string written(const JsonCore::Value& value)
{
    return tide::test::jsonText(value);
}

TEST(NewbieGuideRulesTest, KindsOneToThirtyTwoNameTheirGuidesAndOthersNone)
{
    EXPECT_EQ("guide_01", getGuideName(1));
    EXPECT_EQ("guide_new_main_01", getGuideName(2));
    EXPECT_EQ("guide_raid_event", getGuideName(23));
    EXPECT_EQ("guide_love", getGuideName(32));
    // 0 and 33 lie just outside the valid range 1 to 32. Arming such a kind has to do nothing, so
    // its flag still reads false straight after armGuide.
    for (const int outside : {0, 33, -1}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ("", getGuideName(outside));
        armGuide(outside);
        EXPECT_FALSE(isGuideArmed(outside));
        disarmGuide(outside);
    }
    // Both ends of the range are armed together. Kind 32 stays armed past disarmGuide(1) in this
    // sequence, so that disarmAllGuides has a flag to clear.
    armGuide(1);
    armGuide(32);
    EXPECT_TRUE(isGuideArmed(1) && isGuideArmed(32));
    disarmGuide(1);
    EXPECT_FALSE(isGuideArmed(1));
    disarmAllGuides();
    EXPECT_FALSE(isGuideArmed(32));
}

TEST(NewbieGuideRulesTest, AGuideIsUnfinishedWhileItsProgressIsBelowItsStepCount)
{
    struct Case {
        const char* what;
        int guideSwitch;
        int isGuide;
        int kind;
        int progress;  // in the kind's guide; -1: the record has none
        bool unfinished;
        // Asking can change the flag: a guide that is finished or not in the table is disarmed by
        // isGuideUnfinished. With the switch off or a player outside the guides the answer is also
        // false, but the flag stays.
        bool armedAfter;
    };
    const Case cases[] = {
        {"the switch off", 0, 0, kGuide, 0, false, true},
        {"a player outside the guides", 1, 1, kGuide, 0, false, true},
        {"no progress yet", 1, 0, kGuide, -1, true, true},
        {"one step below the count", 1, 0, kGuide, 4, true, true},
        {"at the count", 1, 0, kGuide, 5, false, false},
        {"past the count", 1, 0, kGuide, 9, false, false},
        {"a guide the table lacks", 1, 0, 9, 0, false, false},
        {"kind 0", 1, 0, 0, 0, false, false},
        {"kind 33", 1, 0, 33, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The switch is written into the global table, so each case starts from a fresh fixture.
        GuideTable = fixtureGuides().getObject();
        GuideTable["switch"] = JsonCore::Value(c.guideSwitch);
        PlayerRecord& record = PlayerLoadData::sharedPlayerLoadData()->record;
        record = PlayerRecord();
        record.isGuide = c.isGuide;
        // A progress of -1 leaves the key out altogether, which must count as unfinished just as a
        // stored 4 of 5 does.
        if (c.progress >= 0) {
            record.guideProgress[getGuideName(c.kind)] = JsonCore::Value(c.progress);
        }
        const std::string tableBefore = written(JsonCore::Value(GuideTable));
        const std::string progressBefore = written(JsonCore::Value(record.guideProgress));
        // The flags outlive a pass of the loop, so the earlier case's flag is cleared before this
        // one is armed.
        disarmAllGuides();
        armGuide(c.kind);

        EXPECT_EQ(c.unfinished, isGuideUnfinished(c.kind));
        // armGuide ignores kinds 0 and 33, so their flag is false whatever the question does.
        EXPECT_EQ(c.armedAfter && c.kind >= 1 && c.kind <= 32, isGuideArmed(c.kind));
        // A lookup that added a missing key would show up here, for example in the case without
        // progress.
        EXPECT_EQ(tableBefore, written(JsonCore::Value(GuideTable)));
        EXPECT_EQ(progressBefore, written(JsonCore::Value(record.guideProgress)));
    }
    // The step after the last and the steps of an unknown guide read as nothing and stay absent.
    const std::string tableBefore = written(JsonCore::Value(GuideTable));
    // The fixture's guide has five steps, so step 6 is the first one past its end.
    EXPECT_TRUE(guideStep(kGuideName, 6).isNull());
    EXPECT_TRUE(guideStep("guide_smithy", 1).isNull());
    EXPECT_TRUE(guideStep("", 1).isNull());
    EXPECT_EQ(0, guideSkipStep("guide_smithy"));
    EXPECT_EQ(tableBefore, written(JsonCore::Value(GuideTable)));
    EXPECT_EQ(5, guideStepCount(kGuideName));
    EXPECT_EQ(3, guideSkipStep(kGuideName));
}

}  // namespace
}  // namespace guide_test
