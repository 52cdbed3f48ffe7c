// The witch: her two windows shown by where the clock stands, followed every second, the tip
// each claim button gives outside its window, a claim answered with what it adds to the
// player's energy, the refused claim, and a table that lacks the night window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/OperationsTables.h"
#include "screens/activities/ActivityTiaWitchLayer.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "tests/screens/activities/ActivitiesTestSupport.h"

namespace {

using activities_test::ActivitiesTest;

// A section's panel shown and its texts.
struct Window {
    // True when the claim panel is the visible one; windowOf reads it from the panels themselves,
    // not from the record, so it tells what the player sees.
    bool claimPanel;
    std::string description;
    std::string state;  // the state panel's; "" with the claim panel
    // All three parts count, so a right panel with a wrong text still fails the comparison.
    bool operator==(const Window& other) const
    {
        return claimPanel == other.claimPanel && description == other.description && state == other.state;
    }
};

// GoogleTest finds this by the type of its argument, so a failed EXPECT_EQ prints something like
// "state 'noon 12:00-14:00' '@action_4_7_desc'" instead of raw bytes. It has to stay in the same
// namespace as Window.
std::ostream& operator<<(std::ostream& out, const Window& window)
{
    return out << (window.claimPanel ? "claim" : "state") << " '" << window.description << "' '" << window.state << "'";
}

class ActivityTiaWitchLayerTest : public ActivitiesTest {
protected:
    void SetUp() override
    {
        ActivitiesTest::SetUp();
        // The two windows differ in hours and in amount, 50 at noon and 70 at night, so a text or
        // an answer taken from the wrong entry shows up as a wrong number.
        OperationsAction4Table = json(
            "{'action_desc':'@brews','actiontime':["
            "{'action_desc':'@noon','actionbegintime':'12:00','actionendtime':'14:00','type':'energy','key':'energy','"
            "num':'50'},"
            "{'action_desc':'@night','actionbegintime':'18:00','actionendtime':'20:00','type':'energy','key':'energy','"
            "num':'70'}]}");
        // The summary takes the hours of both windows as {0} to {3} and one amount as {4}; each
        // window's own text takes just its two hours. Short texts keep the expected strings easy
        // to work out.
        texts["@brews"] = "{0}-{1} and {2}-{3}, {4} each";
        texts["@noon"] = "noon {0}-{1}";
        texts["@night"] = "night {0}-{1}";
    }
    // The four points are 100, 200, 300 and 400 seconds away; pending is the first the server
    // counted down.
    void witchAt(int pending, const std::string& statuses = "")
    {
        // The clock is read once, so the four points stay exactly 100 seconds apart even if a
        // second passes while the text is built.
        const int now = getCurrentSeconds();
        record().firstOpenWitchSlot = pending;
        // The statuses are spliced in just before the closing brace, so a non-empty value must
        // begin with a comma: ",'status2':0" ends the object as "...,'status2':0}". With the
        // default the record holds no status at all, which some cases rely on.
        record().witch = json("{'0':" + std::to_string(now + 100) + ",'1':" + std::to_string(now + 200) + ",'2':" +
                              std::to_string(now + 300) + ",'3':" + std::to_string(now + 400) + statuses + "}");
    }
    ActivityTiaWitchLayer* openWitch()
    {
        ActivityTiaWitchLayer* witch = openScreen<ActivityTiaWitchLayer>(scene);
        // One frame runs before the screen is handed back, so the tests read it after its first
        // update.
        frame();
        return witch;
    }
    // The answer open over the witch, or null.
    static tide::TDNode* answerOn(ActivityTiaWitchLayer* witch)
    {
        tide::TDNode* answer = nullptr;
        for (tide::TDNode* child : childrenOf(witch)) {
            // A child counts as the answer when it has a node at {1, 0} and a tag other than 0.
            // The loop doesn't stop at a match, so with several the last one is returned.
            answer = nodeAtPath(child, {1, 0}) != nullptr && child->getTag() != 0 ? child : answer;
        }
        return answer;
    }
    static Window windowOf(ActivityTiaWitchLayer* witch, int section)
    {
        // Section 1 is noon and section 2 is night. In each, child 0 is the claim panel and child
        // 1 the state panel.
        tide::TDNode* node = nodeAtPath(witch, {0, section});
        const bool claim = visibleAt(node, {0});
        // Both panels keep the description at child 1, so the path starts with 0 or 1 depending on
        // the panel shown. The text at child 2 is read from the state panel alone.
        return Window{claim, textAt(node, {claim ? 0 : 1, 1}), claim ? "" : textAt(node, {1, 2})};
    }
};

TEST_F(ActivityTiaWitchLayerTest, EachPhaseShowsItsPanels)
{
    const Window noonOpen{true, "noon 12:00-14:00", ""};
    const Window nightOpen{true, "night 18:00-20:00", ""};
    auto noon = [](const char* state) { return Window{false, "noon 12:00-14:00", state}; };
    auto night = [](const char* state) { return Window{false, "night 18:00-20:00", state}; };
    // A window's status matters just while that window is the pending one. In "night open" noon
    // has status 1 and still reads as over (4_8), not as taken (4_6), and with 4 pending both
    // statuses are 0 yet neither window can be claimed.
    const struct {
        const char* what;
        int pending;
        const char* statuses;
        Window noon;
        Window night;
    } cases[] = {
        {"before noon", 0, "", noon("@action_4_7_desc"), night("@action_4_7_desc")},
        {"noon open", 1, ",'status1':0", noonOpen, night("@action_4_7_desc")},
        {"noon taken", 1, ",'status1':1", noon("@action_4_6_desc"), night("@action_4_7_desc")},
        {"between", 2, "", noon("@action_4_8_desc"), night("@action_4_7_desc")},
        {"night open", 3, ",'status1':1,'status2':0", noon("@action_4_8_desc"), nightOpen},
        {"night taken", 3, ",'status2':1", noon("@action_4_8_desc"), night("@action_4_6_desc")},
        {"nothing pending", 4, ",'status1':0,'status2':0", noon("@action_4_8_desc"), night("@action_4_8_desc")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        witchAt(c.pending, c.statuses);
        ActivityTiaWitchLayer* witch = openWitch();
        ASSERT_NE(nullptr, witch);
        EXPECT_EQ(c.noon, windowOf(witch, 1));
        EXPECT_EQ(c.night, windowOf(witch, 2));
        // The single amount in the summary is the first window's 50; the night window's 70 doesn't
        // appear in it.
        EXPECT_EQ("12:00-14:00 and 18:00-20:00, 50 each", shownText("DetialLabel"));
        EXPECT_EQ("@res_gold 180", purseText("GoldNumLabel")) << "named by the text map's key";
        EXPECT_EQ("@res_cash 1500", purseText("DiamondNumLabel"));
        // Each row opens its own witch, so the old one goes first and the next row's lookups by
        // name can't land on it.
        witch->removeFromParentAndCleanup(true);
    }
}

TEST_F(ActivityTiaWitchLayerTest, AWindowOpensWhileTheScreenIsOpen)
{
    // No status is given, so the opening below also shows that a missing status1 counts as not yet
    // claimed.
    witchAt(0);
    ActivityTiaWitchLayer* witch = openWitch();
    ASSERT_NE(nullptr, witch);
    EXPECT_FALSE(windowOf(witch, 1).claimPanel);
    // Noon's point lies 100 seconds ahead, so 101 puts the clock just past it. The second of
    // running time that follows gives the screen its turn to look at the clock again; the record
    // itself is not touched.
    advanceClock(101);
    seconds(1.0f);
    EXPECT_TRUE(windowOf(witch, 1).claimPanel) << "within a second of noon's opening";
}

TEST_F(ActivityTiaWitchLayerTest, OutsideItsWindowEachButtonTipsWhyAndSendsNothing)
{
    // The server would accept a claim, so an empty list of calls at the end can only come from the
    // screen holding the press back.
    startServer({{"ract.get_award_from_witch", "{'code':0,'data':{'error':0}}"}});
    // A window already claimed tips 4_5_pop here, a different text from the 4_6 its panel shows.
    // The buttons pressed are those ending in #3; the tests that do claim press #2.
    const struct {
        int pending;
        const char* statuses;
        const char* button;
        const char* tip;
    } cases[] = {
        {0, "", "NoonObtainEnargyBtn#3", "@action_4_7_desc"},
        {2, "", "NoonObtainEnargyBtn#3", "@action_4_8_desc"},
        {4, "", "NoonObtainEnargyBtn#3", "@action_4_8_desc"},
        {1, ",'status1':1", "NoonObtainEnargyBtn#3", "@action_4_5_pop_desc"},
        {2, "", "NightObtainEnargyBtn#3", "@action_4_7_desc"},
        {4, "", "NightObtainEnargyBtn#3", "@action_4_8_desc"},
        {3, ",'status2':1", "NightObtainEnargyBtn#3", "@action_4_5_pop_desc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " in phase " + std::to_string(c.pending));
        witchAt(c.pending, c.statuses);
        ActivityTiaWitchLayer* witch = openWitch();
        ASSERT_NE(nullptr, witch);
        press(c.button);
        EXPECT_EQ(c.tip, tip());
        witch->removeFromParentAndCleanup(true);
    }
    // Settling once after the last row is enough: a request sent by one of the seven presses would
    // be in the list by then.
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::vector<std::string>{}, calls());
}

TEST_F(ActivityTiaWitchLayerTest, AClaimShowsTheAmountOfItsWindowAndTheClaimedStateFollows)
{
    // The answers are used in turn. The first accepts the claim and its notice sets status2 to 1,
    // the second refuses with error 2.
    startServer(
        {{"ract.get_award_from_witch",
          "[{'code':0,'data':{'error':0},'notice':{'act':{'witch':{'status2':1}}}},{'code':0,'data':{'error':2}}]"}});
    witchAt(3, ",'status2':0");
    // With 10 of 100 there is room for 90, so the night's 70 is shown whole and not cut down by
    // the maximum.
    record().energy = 10;
    record().maxEnergy = 100;
    ActivityTiaWitchLayer* witch = openWitch();
    ASSERT_NE(nullptr, witch);
    press("NightObtainEnargyBtn#2");
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::vector<std::string>{"ract.get_award_from_witch[]"}, calls());
    seconds(0.5f);
    tide::TDNode* answer = answerOn(witch);
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ("70", textAt(answer, {1, 0})) << "the night window's amount";
    EXPECT_EQ(currencyIconPath("energy", CurrencyIcon::Small), amountMarkOf(nodeAtPath(answer, {1, 0})));
    // The notice has already set status2 to 1; the second that passes here lets the screen read it
    // and change panels.
    seconds(1.0f);
    EXPECT_EQ("@action_4_6_desc", windowOf(witch, 2).state);

    // The answer closes first; a second claim is refused with error 2's tip.
    tap(100, 100);
    seconds(0.5f);
    // Putting the status back to 0 by hand brings the claim panel back after the next second.
    // Without it the button of the claim panel couldn't be pressed again and the second answer
    // would not be reached.
    record().witch["status2"] = 0;
    seconds(1.0f);
    press("NightObtainEnargyBtn#2");
    ASSERT_TRUE(settle());
    // The server's refusal gives the same tip as pressing a window that is already claimed.
    EXPECT_EQ("@action_4_5_pop_desc", tip());
}

TEST_F(ActivityTiaWitchLayerTest, TheAnswerNamesTheEnergyTheClaimAddsUpToTheMaximum)
{
    // The answer carries no notice, so the energy in the record stays as the row set it and the
    // amount shown has to be worked out by the screen.
    startServer({{"ract.get_award_from_witch", "{'code':0,'data':{'error':0}}"}});
    // The amount is the smaller of 50 and the room left, never below 0: at 80 of 100 there is room
    // for 20, and at 130 of 100 the room would be -30, which shows as "0".
    const struct {
        int energy;
        int maxEnergy;
        const char* shown;
    } cases[] = {
        {0, 100, "50"},
        {80, 100, "20"},
        {100, 100, "0"},
        {130, 100, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.energy) + " of " + std::to_string(c.maxEnergy));
        // The record is written before the screen opens, and again for each row, so every claim
        // starts with noon open and unclaimed.
        witchAt(1, ",'status1':0");
        record().energy = c.energy;
        record().maxEnergy = c.maxEnergy;
        ActivityTiaWitchLayer* witch = openWitch();
        ASSERT_NE(nullptr, witch);
        press("NoonObtainEnargyBtn#2");
        ASSERT_TRUE(settle());
        seconds(0.5f);
        ASSERT_NE(nullptr, answerOn(witch));
        EXPECT_EQ(c.shown, textAt(answerOn(witch), {1, 0})) << "the noon window pours 50";
        witch->removeFromParentAndCleanup(true);
    }
}

TEST_F(ActivityTiaWitchLayerTest, AWindowTheTableLacksShowsEmptyTextsAndIsNeverClaimed)
{
    startServer({{"ract.get_award_from_witch", "{'code':0,'data':{'error':0}}"}});
    // Night is the last entry, so dropping it from a copy and writing the copy back leaves a table
    // with noon alone.
    JsonCore::Array shorter = OperationsAction4Table["actiontime"].getArray();
    shorter.popBack();
    OperationsAction4Table["actiontime"] = shorter;
    // With a full table this record shows the night window open, as the row "night open" has it,
    // so here the missing entry is the one thing that keeps it shut.
    witchAt(3, ",'status2':0");
    ActivityTiaWitchLayer* witch = openWitch();
    ASSERT_NE(nullptr, witch);
    EXPECT_EQ((Window{false, "", ""}), windowOf(witch, 2));
    // The placeholders for the night hours are filled with nothing, which leaves the bare "-"
    // between them.
    EXPECT_EQ("12:00-14:00 and -, 50 each", shownText("DetialLabel"));
    press("NightObtainEnargyBtn#3");
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::vector<std::string>{}, calls());
}

}  // namespace
