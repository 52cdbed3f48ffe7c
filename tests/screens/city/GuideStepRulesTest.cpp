// The guide overlay's step rules without a screen: what a step shows and whether it speaks, the
// box through which touches reach the game, and what a report sends.
#include "screens/city/GuideStepRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/screens/QuotedJson.h"

namespace {

using guide_steps::StepKind;

TEST(GuideStepRules, AStepShowsByItsTypeAndSpeaksOnlyWithAVoiceAndLeave)
{
    struct Case {
        const char* type;
        StepKind kind;
    };
    // Types match by exact spelling: "Touch" with a capital and the empty string both give
    // Nothing, the same answer as a type no step uses.
    const Case cases[] = {{"pop", StepKind::Message},         {"touch", StepKind::Touch},   {"drag", StepKind::Drag},
                          {"dialog", StepKind::Conversation}, {"Touch", StepKind::Nothing}, {"", StepKind::Nothing}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.kind, guide_steps::kindOf(quotedJson(std::string("{'type':'") + c.type + "'}"))) << c.type;
    }
    // An empty record has no type to read and must fall to Nothing as well, so a missing step is
    // drawn as no step.
    EXPECT_EQ(StepKind::Nothing, guide_steps::kindOf(RecordView()));

    // Speaking needs both conditions at once: is_sound equal to 1 and the second argument true.
    // The value 2 stays silent, so the field is not a plain non-zero flag.
    EXPECT_TRUE(guide_steps::speaks(quotedJson("{'is_sound':1}"), true));
    EXPECT_FALSE(guide_steps::speaks(quotedJson("{'is_sound':1}"), false));
    EXPECT_FALSE(guide_steps::speaks(quotedJson("{'is_sound':2}"), true));
    // The limit itself is excluded: 9.99 still shows the frame and 10.0 does not.
    EXPECT_TRUE(guide_steps::touchFrameShown(9.99));
    EXPECT_FALSE(guide_steps::touchFrameShown(10.0)) << "a box as wide as a screen region shows no frame";
}

TEST(GuideStepRules, TheTouchBoxIsTheScaledFrameCentredOnTheStepTruncatedTowardZero)
{
    struct Case {
        const char* what;
        const char* step;
        float scaleY;
        std::optional<tide::TDRect> box;
    };
    // The frame is 40 x 30, drawn at (1, scaleY).
    const Case cases[] = {
        {"a touch step", "{'type':'touch','touch':{'box_size':1.5,'box_x':100,'box_y':50}}", 2.0f,
         tide::TDRect(70, 5, 60, 90)},
        {"a drag step reads its own area", "{'type':'drag','drag':{'box_size':1,'box_x':20,'box_y':20}}", 1.0f,
         tide::TDRect(0, 5, 40, 30)},
        {"left of the origin: -7.5 truncates to -7", "{'type':'touch','touch':{'box_size':0.625,'box_x':5,'box_y':0}}",
         1.0f, tide::TDRect(-7, -9, 25, 18)},
        {"a message step has none", "{'type':'pop','touch':{'box_size':1,'box_x':5,'box_y':5}}", 1.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // For the first case the size is 40 * 1.5 * 1 = 60 by 30 * 1.5 * 2 = 90, which puts the
        // origin at 100 - 30 = 70 and 50 - 45 = 5. In the third, 25 x 18.75 gives an origin of
        // (-7.5, -9.375); flooring would turn that into (-8, -10), truncation gives (-7, -9).
        const std::optional<tide::TDRect> box =
            guide_steps::touchBoxOf(quotedJson(c.step), tide::TDSize(40, 30), 1.0f, c.scaleY);
        // This has to be an ASSERT: with a box on one side only, the comparisons below would read
        // an empty optional.
        ASSERT_EQ(c.box.has_value(), box.has_value());
        if (box.has_value()) {
            EXPECT_EQ(c.box->origin.x, box->origin.x);
            EXPECT_EQ(c.box->origin.y, box->origin.y);
            EXPECT_EQ(c.box->size.width, box->size.width);
            EXPECT_EQ(c.box->size.height, box->size.height);
        }
    }
}

TEST(GuideStepRules, ATouchReachesTheGameOnlyInsideTheNextStepsBoxWhileTheGuideHasStepsLeft)
{
    // With the 40 x 40 frame at scale 1 the box runs from 80 to 120 on both axes, so (130, 100)
    // misses it by its x alone.
    const JsonCore::Value touch = quotedJson("{'type':'touch','touch':{'box_size':1,'box_x':100,'box_y':100}}");
    const JsonCore::Value pop = quotedJson("{'type':'pop'}");
    struct Case {
        const char* what;
        int progress;
        const JsonCore::Value& step;
        tide::TDPoint point;
        bool reaches;
    };
    // The guide has 5 steps. The finished case reuses the point that passes at progress 2, so the
    // progress alone turns the answer round.
    const Case cases[] = {
        {"inside", 2, touch, {100, 100}, true},
        {"outside", 2, touch, {130, 100}, false},
        {"the guide is done", 5, touch, {100, 100}, false},
        {"a message step holds every touch", 2, pop, {100, 100}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.reaches,
                  guide_steps::touchReachesGame(c.progress, 5, c.step, tide::TDSize(40, 40), 1.0f, 1.0f, c.point))
            << c.what;
    }
}

TEST(GuideStepRules, AReportSendsTheGuidesNameAndTheStepsNumberAndNothingWithoutEither)
{
    const std::optional<JsonCore::Array> report = guide_steps::reportOf("main", quotedJson("{'per_step':7}"));
    ASSERT_TRUE(report.has_value());
    // The order in the array matters: the guide's name at 0, the step's per_step at 1.
    ASSERT_EQ(2u, report->getSize());
    EXPECT_EQ("main", RecordView(*report).at(0).asText());
    EXPECT_EQ(7, RecordView(*report).at(1).asInt());
    EXPECT_FALSE(guide_steps::reportOf("", quotedJson("{'per_step':7}")).has_value());
    EXPECT_FALSE(guide_steps::reportOf("main", RecordView()).has_value());
    // A skip stores one less than the number it is given, so that one step is still left to show.
    EXPECT_EQ(11, guide_steps::progressForSkip(12));
}

}  // namespace
