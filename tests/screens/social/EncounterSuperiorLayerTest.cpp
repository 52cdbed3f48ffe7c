// The encounter superior on a chapter: the taught card, the switch from the not-yet buttons at
// the end of his time, the two thanks with their price check and experience, and the close rules.
#include "screens/social/EncounterSuperiorLayer.h"

#include <gtest/gtest.h>

#include <string>

#include "data/EncounterTables.h"
#include "foundation/GameUtils.h"
#include "net/ReplyFaults.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/RecordView.h"
#include "tests/screens/social/SeaEventTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/LogCapture.h"

namespace social_test {
namespace {

using tide::TDNode;

class EncounterSuperiorLayerTest : public SocialTest {
protected:
    void SetUp() override { SocialTest::SetUp(); }
    // The superior teaching the returning player's card 1 (level 12), his time up in endsIn
    // seconds; an empty list teaches nothing, and card names another entry of the list.
    EncounterSuperiorLayer* openSuperior(int endsIn, bool justFound = false, bool withCard = true,
                                         const char* card = R"({"1": 0})")
    {
        chapter = RecordingChapter::create();
        scene->addChild(chapter);
        EncounterSuperiorLayer::Args args;
        args.encounter["event_id"] = JsonCore::Value("9201");
        // The end is an absolute time on the game's clock. With endsIn 0 it is already reached and
        // the thanks show at once; with 60 the countdown is still running.
        args.encounter["cd_end"] = JsonCore::Value(getCurrentSeconds() + endsIn);
        JsonCore::Array list;
        // Without a card the list is still sent, as an empty array rather than a missing field.
        if (withCard) {
            list.pushBack(json(card));
        }
        args.encounter["list"] = JsonCore::Value(list);
        args.justFound = justFound;
        auto* superior = openForResult<EncounterSuperiorLayer>(chapter, args, chapter->road());
        EXPECT_NE(nullptr, superior);
        frames(2);
        return superior;
    }
    // Takes the light thanks button as the reference and checks the other nodes against it, so a
    // switch that changes just some of them fails here whichever answer the caller wants. Within
    // TeachingPanel child 4 goes with the thanks and child 2 with the waiting.
    static bool thanksShown()
    {
        const bool shown = named("ThanksNode")->isVisible();
        EXPECT_EQ(shown, named("HeavyThanksNode")->isVisible());
        EXPECT_EQ(!shown, named("CannotThanksNode")->isVisible());
        EXPECT_EQ(!shown, named("ConnotHeavyThanksNode")->isVisible());
        EXPECT_EQ(!shown, named("WaitingPanel")->isVisible());
        EXPECT_EQ(shown, named("ReadyPanel")->isVisible());
        EXPECT_EQ(shown, visibleAt(named("TeachingPanel"), {4}));
        EXPECT_EQ(!shown, visibleAt(named("TeachingPanel"), {2}));
        return shown;
    }
    // The lesson's end as the player reads it.
    static std::string gained(const std::string& experience)
    {
        return "The lesson is over: your card gained " + experience + " experience.";
    }
    // Row 12 is the level of the player's card 1. Reading the price from the table keeps the cash
    // cases at the edge when the table's numbers change.
    static int heavyPrice() { return RecordView(EncounterSuperiorTable)["12"]["cost"]["num"].asInt(); }
    RecordingChapter* chapter = nullptr;
};

TEST_F(EncounterSuperiorLayerTest, TheTaughtCardAndItsLevelsRowAreShown)
{
    openSuperior(60);
    const RecordView row = RecordView(EncounterSuperiorTable)["12"];
    // The expectations below take their figures from this row, so the test stops here if it is
    // absent.
    ASSERT_FALSE(row.isNull()) << "the demo's row for the card's level";
    EXPECT_EQ(tide::test::shippedText("@card_name_1001"), shownText("PlayerCardNameLabel"));
    EXPECT_EQ(tide::test::shippedText("@card_name_1001"), textAt(named("TeachingPanel"), {1}));
    EXPECT_EQ("12", textAt(named("TeachingPanel"), {0, 0, 1, 1}));
    EXPECT_FALSE(visibleAt(named("TeachingPanel"), {0, 0, 1, 3}));
    EXPECT_EQ(row["minute"].asText(), shownText("MinuteNumberLabel"));
    EXPECT_EQ(row["exp_1"].asText(), shownText("ExperienceNumberLabel"));
    EXPECT_EQ(std::to_string(heavyPrice()), shownText("ConsumeNumberLabel"));
    // Sixty seconds left read as one minute, which counts on no second having run off since the
    // opening.
    EXPECT_EQ("00:01:00", shownText("SuperiorCDTimeLabel"));
}

TEST_F(EncounterSuperiorLayerTest, AtTheEndOfHisTimeTheThanksReplaceTheNotYetButtonsAndHeStays)
{
    openSuperior(2);
    EXPECT_FALSE(thanksShown());
    // Before the end both buttons answer with the same tip, and no server is started for this
    // test.
    ASSERT_TRUE(press("ConnotThanksBtn"));
    EXPECT_EQ(tide::test::shippedText("@encounter_superior_3"), overlay_test::tipText());
    ASSERT_TRUE(press("ConnotHeavyThanksBtn"));
    EXPECT_EQ(tide::test::shippedText("@encounter_superior_3"), overlay_test::tipText());
    // Three seconds carry the clock one past the end set two seconds ahead, so the switch happens
    // on the open screen without a reopening.
    seconds(3.0f);
    EXPECT_TRUE(thanksShown());
    EXPECT_NE(nullptr, findOpenScreen("EncounterSuperiorLayer"));
    // The switch stays inside the screen: the chapter is asked neither for a list nor for its
    // timer.
    EXPECT_TRUE(chapter->calls.empty());
}

TEST_F(EncounterSuperiorLayerTest, EachThanksTellsItsExperienceAndTheHeavyOneNeedsItsPriceInCash)
{
    startServer();
    reply("rencounter.teach_card", R"({"code": 0, "data": {"error": 0}})");
    const RecordView row = RecordView(EncounterSuperiorTable)["12"];
    struct Case {
        const char* button;
        int cash;
        std::string dialog;
        // A null here marks the case that must send nothing; otherwise the second number tells the
        // light thanks (1) from the heavy one (2).
        const char* params;
    } cases[] = {{"HeavyThanksBtn", heavyPrice() - 1, tide::test::shippedText("@evolve_1"), nullptr},
                 {"HeavyThanksBtn", heavyPrice(), gained(row["exp_2"].asText()), R"(["9201",2])"},
                 {"ThanksBtn", 0, gained(row["exp_1"].asText()), R"(["9201",1])"}};
    // The recorded calls add up over the cases, so the whole history is compared: empty after the
    // refusal, then one entry, then two.
    Names sent;
    for (const Case& c : cases) {
        // One below the price is refused and the exact price is enough, while the light thanks
        // goes through with no cash at all.
        setCash(c.cash);
        openSuperior(0);
        ASSERT_TRUE(thanksShown());
        ASSERT_TRUE(press(c.button));
        // Run in the refused case too, so that a request sent by mistake would be on record before
        // the check.
        ASSERT_TRUE(settle());
        if (c.params != nullptr) {
            sent.push_back(c.params);
        }
        EXPECT_EQ(sent, calls("rencounter.teach_card")) << c.button << " " << c.cash;
        EXPECT_EQ((Names{c.dialog}), overlay_test::dialogTexts());
        ASSERT_TRUE(overlay_test::pressDialog());
        frames(2);
        if (c.params != nullptr) {
            // The confirmation closes him and asks for a fresh list, without the timer.
            EXPECT_EQ(nullptr, findOpenScreen("EncounterSuperiorLayer"));
            EXPECT_EQ((Names{"encounter list"}), chapter->calls);
        } else {
            // A refusal leaves him open, so the case closes him by his own button.
            EXPECT_NE(nullptr, findOpenScreen("EncounterSuperiorLayer"));
            ASSERT_TRUE(press("EncounterSuperiorLayer.CloseBtn"));
            frames(2);
        }
        chapter->removeFromParentAndCleanup(true);
    }
}

TEST_F(EncounterSuperiorLayerTest, AFailedThanksLeavesHimToBeThankedAgain)
{
    startServer();
    reply("rencounter.teach_card", R"({"code": 0, "data": {"error": 3}})");
    openSuperior(0);
    ASSERT_TRUE(press("ThanksBtn"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(tide::test::shippedText("@connect_error_7") + "(rencounter.teach_card:3)", overlay_test::tipText());
    EXPECT_TRUE(overlay_test::dialogTexts().empty());
    // The second press shows that the failed reply has released the button; the count of two below
    // proves that it sent a request again.
    ASSERT_TRUE(press("ThanksBtn")) << "the button still answers";
    ASSERT_TRUE(settle());
    EXPECT_EQ(2u, calls("rencounter.teach_card").size());
}

TEST_F(EncounterSuperiorLayerTest, ClosingAsksForAListOnlyWhenJustMetAndAlwaysRestartsTheTimer)
{
    for (bool justFound : {false, true}) {
        openSuperior(60, justFound);
        ASSERT_TRUE(press("EncounterSuperiorLayer.CloseBtn"));
        frames(2);
        EXPECT_EQ(nullptr, findOpenScreen("EncounterSuperiorLayer"));
        // The order counts as well: for one just met the list is asked for first and the timer
        // restarted after it.
        EXPECT_EQ(justFound ? (Names{"encounter list", "encounter timer"}) : (Names{"encounter timer"}),
                  chapter->calls);
        chapter->removeFromParentAndCleanup(true);
    }
}

TEST_F(EncounterSuperiorLayerTest, AnEmptyListTeachesNoCardButTheThanksAreStillSent)
{
    startServer();
    reply("rencounter.teach_card", R"({"code": 0, "data": {"error": 0}})");
    openSuperior(0, false, false);
    EXPECT_EQ("", shownText("PlayerCardNameLabel"));
    EXPECT_EQ("0", shownText("MinuteNumberLabel"));
    ASSERT_TRUE(press("ThanksBtn"));
    ASSERT_TRUE(settle());
    // The request carries the event's id and the kind of thanks, nothing of the card, so it can go
    // out without one.
    EXPECT_EQ((Names{R"(["9201",1])"}), calls("rencounter.teach_card"));
    // With no card there is no level to choose a table row by, and the experience reads 0.
    EXPECT_EQ((Names{gained("0")}), overlay_test::dialogTexts());
}

TEST_F(EncounterSuperiorLayerTest, AKeyThatIsNoCardIdTeachesNoCardWithOneLineNamingTheRequest)
{
    // Turned into numbers without a check, "x" could pass for 0 and "07" for 7; both keys must be
    // turned down as they are written.
    for (const char* card : {R"({"x": 0})", R"({"07": 0})"}) {
        SCOPED_TRACE(card);
        // Both keys give the same log line, so the remembered faults are dropped before each
        // opening. The capture has to start before the opening as well, since the line is written
        // during it.
        forgetReplyFaults();
        tide::test::LogCapture log;
        openSuperior(60, false, true, card);
        const std::string text = log.text();
        EXPECT_EQ("", shownText("PlayerCardNameLabel")) << "no card 0 (or 7) stands for it";
        EXPECT_NE(std::string::npos, text.find("replies: rencounter.encounter_detail data \"list\"[] is under the key"))
            << text;
    }
}

}  // namespace
}  // namespace social_test
