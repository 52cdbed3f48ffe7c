// The guide's step reports against the stand-in server: what "rguide.step" carries, what the
// reply moves on (the step callback first, then the progress, then the next step), a refused
// report, a reply nobody waits for any more, the voice lines, the skip and a conversation's end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/GuideTables.h"
#include "engine/core/TDLayer.h"
#include "engine/core/TDScheduler.h"
#include "screens/city/NewbieGuide.h"
#include "screens/city/NewbieGuideLayer.h"
#include "foundation/GuideDoor.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/common/ScreenFacets.h"
#include "shell/kit/RecordView.h"
#include "tests/net/GameServiceTestSupport.h"
#include "tests/screens/city/GuideTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/StandinLogin.h"
#include "tests/support/CatalogueStandIns.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandinServer.h"

namespace guide_test {
namespace {

using Names = std::vector<std::string>;

// A story dialogue as the chapters will build it: it keeps the end callback it is given.
class FakeDialogue : public tide::TDLayer, public StoryDialogue {
public:
    // The dialogue is handed to the autorelease pool, so the caller does not own it. It lives on
    // only if a parent takes it before the pool drains.
    static FakeDialogue* create()
    {
        auto* dialogue = new FakeDialogue();
        dialogue->init();
        dialogue->autorelease();
        return dialogue;
    }
    // Nothing here calls the callback. The test does so itself through ended, to play the moment
    // the conversation finishes.
    void setDialogEndCallback(std::function<void()> callback) override { ended = std::move(callback); }
    std::function<void()> ended;
};

// Each test drives the real overlay against a local server. A report is sent at once but its reply
// is handled only while settle pumps, so whatever is checked before settle is the waiting state
// and whatever is checked after it is the result.
class GuideReportTest : public GuideTest {
protected:
    void SetUp() override
    {
        GuideTest::SetUp();
        scenario = sandbox.root() + "scenario/";
        // An accepted report. The inner error decides: the refused reply used further down also
        // has code 0 and differs only in error 3. The path in scenario has to be set first,
        // because setReply writes there.
        setReply(R"({"code":0,"data":{"error":0}})");
        // A failed ASSERT leaves SetUp here, so no login is tried against a server that did not
        // start.
        ASSERT_TRUE(server.start(scenario, sandbox.root() + "calls.log")) << server.error();
        setGameServiceScreens(&screens);
        shell_test::logInTo(server);
    }
    // The file is named after the call it answers. A test may write it again after the server has
    // started, as long as it does so before the report goes out.
    void setReply(const std::string& json) { sandbox.write(scenario + "rguide.step.json", json); }
    static bool settle() { return road_test::pumpUntilAnswered(); }
    // Picks out the step reports alone, so the calls made by the login do not disturb the
    // comparisons.
    Names stepCalls() const { return road_test::loggedParams(server, "rguide.step"); }
    // The overlay on the kind's step after stepsDone, armed.
    NewbieGuideLayer* armedAt(int stepsDone)
    {
        // Progress counts finished steps, so the overlay shows step stepsDone + 1: armedAt(1)
        // stands on step 2, whose id is 12. Both the progress and the arming have to be in place
        // before the overlay is shown.
        setProgress(kGuideName, stepsDone);
        armGuide(kGuide);
        return showGuide();
    }
    // Leaves out the drag highlight, which not every step has; the tests check it separately where
    // it matters.
    static bool displayShown(NewbieGuideLayer* guide)
    {
        return shown(guide->getHighLightNode()) && shown(guide->getArrowDirectionNode());
    }

    std::string scenario;
    tide::test::StandinServer server;
    road_test::RecordingScreens screens;
};

TEST_F(GuideReportTest, AReportCarriesTheGuideAndTheStepIdAndItsReplyShowsTheNextStep)
{
    NewbieGuideLayer* guide = armedAt(1);
    ASSERT_NE(nullptr, guide);
    // The second argument says whether the next step may speak; it has no part in the report
    // itself.
    guide->continueGuide(kGuide, true);
    EXPECT_EQ(1u, guide->pendingReplyCount());
    EXPECT_TRUE(screens.loadingVisible);
    EXPECT_FALSE(shown(guide->getHighLightNode()) || shown(guide->getHighLightDragNode()) ||
                 shown(guide->getArrowDirectionNode()))
        << "hidden until the reply";

    ASSERT_TRUE(settle());
    // Progress 1 means step 2 is the one being finished, so id 12 is sent. Only the reply moves
    // the progress to 2 and brings up step 3.
    EXPECT_EQ(Names{R"(["guide_new_main_01",12])"}, stepCalls());
    EXPECT_EQ(2, guideProgressOf(kGuideName));
    EXPECT_EQ(2, guide->progress());
    EXPECT_TRUE(displayShown(guide));
    EXPECT_TRUE(shown(guide->getHighLightDragNode())) << "step 3, the drag";
}

TEST_F(GuideReportTest, WorkWaitingForTheStepRunsOnceBeforeTheProgressMovesAndTheNextStepShows)
{
    NewbieGuideLayer* guide = armedAt(1);
    ASSERT_NE(nullptr, guide);
    int runs = 0;
    int progressSeen = -1;
    bool onTheOldStep = false;
    // This call keeps the work as the step callback and also sends the report: the test makes no
    // continueGuide call before the first settle, yet id 12 is logged at the end. The lambda
    // records what it sees while it runs, which is the only way to prove the order. It should find
    // progress 1 and the touch hint of step 2, not yet the drag hint of step 3.
    runAfterGuide(kGuide, [&] {
        ++runs;
        progressSeen = guideProgressOf(kGuideName);
        onTheOldStep = shown(hint(NewbieGuideLayer::kTouchHintTag)) && !shown(hint(NewbieGuideLayer::kDragHintTag));
    });
    EXPECT_FALSE(guide->isVisible()) << "the overlay hides while the work waits";
    EXPECT_EQ(0, runs);

    ASSERT_TRUE(settle());
    EXPECT_EQ(1, runs);
    EXPECT_EQ(1, progressSeen);
    EXPECT_TRUE(onTheOldStep);
    EXPECT_EQ(2, guideProgressOf(kGuideName));
    EXPECT_TRUE(guide->isVisible() && displayShown(guide)) << "the next step shows";
    EXPECT_TRUE(shown(hint(NewbieGuideLayer::kDragHintTag)));
    EXPECT_FALSE(guide->hasStepCallback());

    // A second report, for step 3 with id 13, shows that the callback was dropped after its first
    // run.
    guide->continueGuide(kGuide, true);
    ASSERT_TRUE(settle());
    EXPECT_EQ(1, runs) << "once only";
    EXPECT_EQ((Names{R"(["guide_new_main_01",12])", R"(["guide_new_main_01",13])"}), stepCalls());
}

TEST_F(GuideReportTest, ARefusedReportOffersTheWayBackToLoginAndKeepsTheStep)
{
    // Written before the report is sent, so it replaces the accepting reply from SetUp.
    setReply(R"({"code":0,"data":{"error":3}})");
    NewbieGuideLayer* guide = armedAt(1);
    ASSERT_NE(nullptr, guide);
    bool ran = false;
    guide->setStepCallback([&ran] { ran = true; });
    guide->continueGuide(kGuide, false);
    ASSERT_TRUE(settle());

    EXPECT_EQ(Names{"@connect_error_8"}, overlay_test::dialogTexts());
    EXPECT_FALSE(ran);
    // The work is kept along with the step, since nothing was accepted: it has neither run nor
    // been thrown away.
    EXPECT_TRUE(guide->hasStepCallback());
    EXPECT_EQ(1, guideProgressOf(kGuideName));
    EXPECT_EQ(guide, overlay());
    EXPECT_TRUE(displayShown(guide));
    // Checked before the button is pressed, so that the reload counted below can only come from
    // the player's answer to the dialog.
    EXPECT_EQ(0, screens.reloads);
    ASSERT_TRUE(overlay_test::pressDialog());
    EXPECT_EQ(1, screens.reloads) << "its button returns to login";
}

TEST_F(GuideReportTest, AReplyAfterTheOverlayWentCallsNothing)
{
    NewbieGuideLayer* guide = armedAt(1);
    ASSERT_NE(nullptr, guide);
    bool ran = false;
    guide->setStepCallback([&ran] { ran = true; });
    guide->continueGuide(kGuide, true);
    // The scene changes under it.
    guide->removeFromParentAndCleanup(true);
    // The frame and the pool drain let go of any references still held after the removal, so the
    // overlay is really gone before the reply is handled.
    frame();
    drainPool();
    ASSERT_FALSE(NewbieGuideLayer::isShown());

    ASSERT_TRUE(settle());
    // The report did reach the server. The reply finds no overlay waiting, so the callback stays
    // unused and the local progress remains at 1.
    EXPECT_EQ(1u, stepCalls().size());
    EXPECT_FALSE(ran);
    EXPECT_EQ(1, guideProgressOf(kGuideName));
    EXPECT_FALSE(NewbieGuideLayer::isShown());
}

TEST_F(GuideReportTest, WithNothingToReportNothingIsSentAndTheOverlayStepsAside)
{
    // A kind not armed.
    setProgress(kGuideName, 1);
    // Showing the overlay does not arm the guide, so the continue below has nothing to report and
    // simply removes it.
    ASSERT_NE(nullptr, showGuide());
    overlay()->continueGuide(kGuide, true);
    EXPECT_EQ(nullptr, overlay());

    // An overlay that has shown no step: the work it holds goes ahead.
    armGuide(kGuide);
    // Fetched directly and not through showGuide, so it has no guide name or step yet. That is why
    // the log line expected below carries an empty name.
    NewbieGuideLayer* fresh = NewbieGuideLayer::sharedNewbieGuideLayer();
    ASSERT_NE(nullptr, fresh);
    int runs = 0;
    fresh->setStepCallback([&runs] { ++runs; });
    // Has to exist before continueGuide, as it can only catch lines written during its lifetime.
    tide::test::LogCapture log;
    fresh->continueGuide(kGuide, true);
    EXPECT_TRUE(log.contains("no step 1 of guide \"\" to report")) << log.text();
    EXPECT_EQ(1, runs);
    EXPECT_EQ(nullptr, overlay());

    // A skip to a step the guide lacks.
    GuideTable[kGuideName]["max_step"] = JsonCore::Value(9);
    NewbieGuideLayer* guide = showGuide();
    ASSERT_NE(nullptr, guide);
    guide->getSkipButton()->sendActionsForControlEvents(tide::extension::kTDControlEventTouchUpInside);
    ASSERT_TRUE(overlay_test::pressDialog());
    EXPECT_EQ(nullptr, overlay());

    // Pumped before the log is read, so a report sent by mistake in one of the three cases would
    // have had time to arrive.
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{}, stepCalls());
    EXPECT_EQ(0, screens.shows);
}

TEST_F(GuideReportTest, AStepSpeaksOnlyWhenTheLastContinueAllowedIt)
{
    NewbieGuideLayer* guide = showGuide();  // a new overlay may speak
    ASSERT_NE(nullptr, guide);
    EXPECT_TRUE(voicePlayed("voice_1"));
    auto* message = dynamic_cast<AlertDialog*>(guide->getChildByTag(AlertDialog::kTag));
    ASSERT_NE(nullptr, message);
    // Next reports the message's step, id 11, and lets the following step speak, although this
    // test has not armed the guide yet.
    message->getNextButton()->sendActionsForControlEvents(tide::extension::kTDControlEventTouchUpInside);
    ASSERT_TRUE(settle());
    EXPECT_EQ(nullptr, guide->getChildByTag(AlertDialog::kTag)) << "Next closes the message";
    EXPECT_TRUE(voicePlayed("voice_2"));

    // Unlike the message's own button, continueGuide reports only for an armed guide, so without
    // this line id 12 would not be sent.
    armGuide(kGuide);
    // With false the progress still moves to 2 and step 3 follows, but its voice line stays
    // silent.
    guide->continueGuide(kGuide, false);
    ASSERT_TRUE(settle());
    EXPECT_EQ(2, guideProgressOf(kGuideName));
    EXPECT_FALSE(voicePlayed("voice_3"));
    EXPECT_EQ((Names{R"(["guide_new_main_01",11])", R"(["guide_new_main_01",12])"}), stepCalls());
}

TEST_F(GuideReportTest, ASkipReportsTheSkipStepAndGoesOnFromThere)
{
    NewbieGuideLayer* guide = armedAt(1);
    ASSERT_NE(nullptr, guide);
    // The button only opens a question with OK and Cancel; the report goes out once the dialog is
    // confirmed.
    guide->getSkipButton()->sendActionsForControlEvents(tide::extension::kTDControlEventTouchUpInside);
    ASSERT_EQ(Names{"@pop_skip_guide"}, overlay_test::dialogTexts());
    EXPECT_EQ(kAlertDialogModeOkCancel, overlay_test::openDialogs().back()->getMode());
    ASSERT_TRUE(overlay_test::pressDialog());

    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{R"(["guide_new_main_01",13])"}, stepCalls()) << "step 3, the skip step";
    // The progress jumps from 1 to 3 without a report for step 2, because the skip step's own
    // number becomes the progress.
    EXPECT_EQ(3, guideProgressOf(kGuideName));
    EXPECT_EQ("@wide_text", hintText(NewbieGuideLayer::kTouchHintTag)) << "step 4 shows";
}

TEST_F(GuideReportTest, AConversationStepOpensTheStoryDialogueWhoseEndReportsIt)
{
    tide::test::CatalogueStandIns standIns;
    standIns.withdraw("MissionDialogLayer");
    tide::TDObject* owner = nullptr;
    std::string script;
    int mode = -1;
    FakeDialogue* dialogue = nullptr;
    ScreenEntry entry;
    entry.name = "MissionDialogLayer";
    // The arguments are read inside load because they belong to the creation under way. The
    // results go into locals captured by reference, so the entry may only be used while this test
    // runs.
    entry.load = [&](tide::TDObject* loadOwner) -> tide::TDNode* {
        owner = loadOwner;
        script = RecordView(screenArgsInCreation())["scriptKey"].asText();
        mode = RecordView(screenArgsInCreation())["mode"].asInt();
        dialogue = FakeDialogue::create();
        return dialogue;
    };
    entry.isInstance = [](tide::TDNode* node) { return dynamic_cast<FakeDialogue*>(node) != nullptr; };
    entry.openFixture = [](tide::TDNode*) -> tide::TDNode* { return nullptr; };
    ScreenCatalogue::shared().replace(std::move(entry));

    // Four steps done puts the overlay on step 5, the conversation, which opens during this call.
    // The catalogue entry therefore has to be in place before it.
    NewbieGuideLayer* guide = armedAt(4);
    ASSERT_NE(nullptr, guide);
    ASSERT_NE(nullptr, dialogue);
    EXPECT_EQ(guide, owner);
    EXPECT_EQ("talk_1", script);
    EXPECT_EQ(1, mode) << "a guide's conversation";
    EXPECT_EQ(guide, dialogue->getParent());
    // The catcher counts touches that get past the overlay, and the tap must not reach it while
    // the conversation is open.
    tapAt(480, 320);
    EXPECT_EQ(0, catcher->caught) << "the conversation holds every touch";
    // An ASSERT, because calling an empty std::function on the next step would throw.
    ASSERT_TRUE(dialogue->ended);

    dialogue->ended();  // after its last line
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{R"(["guide_new_main_01",15])"}, stepCalls());
    EXPECT_EQ(5, guideProgressOf(kGuideName));
    EXPECT_EQ(nullptr, overlay()) << "the last step done, the overlay goes";
    // Finishing the last step also disarms the guide, on top of removing the overlay.
    EXPECT_FALSE(isGuideArmed(kGuide));
}

}  // namespace
}  // namespace guide_test
