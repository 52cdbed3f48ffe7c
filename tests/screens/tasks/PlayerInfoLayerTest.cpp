// The player card: its values from the record as a table, the head's fallback, the summon slots
// and the compass on the stepped clock with the "game.hello" a due point asks for, the VIP
// switch, and the ways out to the settings and the VIP screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/ConfigTable.h"
#include "data/StarPowerTables.h"
#include "data/SummonTables.h"
#include "foundation/GameUtils.h"
#include "screens/tasks/PlayerCardFacts.h"
#include "screens/tasks/PlayerInfoLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/NodePaths.h"
#include "tests/screens/activities/ActivitiesTestSupport.h"
#include "tests/shell/ShippedTextLookup.h"

namespace {

using activities_test::ActivitiesTest;

// Checks the player card in two stages: first the player_card rules by themselves on hand-built
// records and rows, then the open card against the record, a stepped clock and a scripted server.
// jsonOf lets the rule tests write JSON with single quotes, which it turns into double quotes
// before parsing, so such text cannot contain an apostrophe. In the screen tests the record must
// be set before openCard, seconds() moves the countdowns, and settle() has to run before the
// effect of a request is checked.
JsonCore::Value jsonOf(std::string text)
{
    std::replace(text.begin(), text.end(), '\'', '"');
    JsonCore::Value value;
    value.loadFromString(text);
    return value;
}

// ---- the rules alone ----

TEST(PlayerCardFactsTest, HitPointsCountOnlyCardsOfTheLineUp)
{
    PlayerRecord record;
    record.cards["1"] = JsonCore::Value(JsonCore::Object());
    record.cards["1"]["max_hp"] = JsonCore::Value(120);
    record.cards["2"] = JsonCore::Value(JsonCore::Object());
    record.cards["2"]["max_hp"] = JsonCore::Value(80);
    // Worked sums: cards 1 and 2 give 120 + 80 = 200, and the 0 of an empty place adds nothing.
    // With card 99, which the record lacks, only the 120 of card 1 counts.
    const struct {
        std::vector<int> lineup;
        int hp;
    } cases[] = {{{1, 2, 0}, 200}, {{1, 99}, 120}, {{}, 0}, {{0, 0}, 0}};
    for (const auto& c : cases) {
        // A fresh array for each case, or the ids of earlier cases would still be counted.
        record.baseLineupInfo = JsonCore::Array();
        for (int id : c.lineup) {
            record.baseLineupInfo.pushBack(JsonCore::Value(id));
        }
        EXPECT_EQ(c.hp, player_card::lineupHitPoints(record)) << c.lineup.size() << " ids";
    }
    // Indexing cards with an unknown key would insert an entry, as the assignments above rely on,
    // so the rule has to look ids up without indexing.
    EXPECT_TRUE(record.cards.find("99") == record.cards.getEnd()) << "an unknown id adds nothing to the record either";
}

TEST(PlayerCardFactsTest, LevelCapAndExperience)
{
    EXPECT_EQ(50, player_card::cardLevelCap(30, 50));
    // At level 30 the cap stops at 60: a maximum of 50 passes unchanged, while 70 is cut down.
    EXPECT_EQ(60, player_card::cardLevelCap(30, 70));
    BuildingCastleLvupTable["12"] = JsonCore::Value(JsonCore::Object());
    // The table holds the experience as a string, and it must come out in the text unchanged.
    BuildingCastleLvupTable["12"]["exp"] = JsonCore::Value("26000");
    EXPECT_EQ("3400 / 26000", player_card::experienceText(3400, 12));
    // A level without a table row leaves the part after the slash blank, and the next check makes
    // sure that asking did not create the row.
    EXPECT_EQ("5 / ", player_card::experienceText(5, 77));
    EXPECT_TRUE(BuildingCastleLvupTable.find("77") == BuildingCastleLvupTable.getEnd());
    // The table is global, so the row made here is removed before other tests can see it.
    BuildingCastleLvupTable.clear();
}

TEST(PlayerCardFactsTest, SummonSlotStates)
{
    using player_card::SlotShows;
    // A fixed time makes the remaining seconds exact: a cd of 999990 gives -10, which is past, and
    // 1018000 gives 18000 still to wait.
    constexpr int kNow = 1000000;
    const struct {
        const char* entry;  // the slot's "free_slot_info" entry, or null
        int tableFree;
        SlotShows shows;
        // Free count minus used count, but only once the wait is over. The first case gives 3 - 1
        // = 2, while the third gives 0 although none of its 3 are used, because 60 seconds remain.
        int freeLeft;
        int remaining;
        int freeAfter;  // the row's free count afterwards
    } cases[] = {
        {"{'free':3,'num':1,'cd':999990}", 1, SlotShows::Free, 2, -10, 3},
        {"{'free':3,'num':3,'cd':1018000}", 1, SlotShows::Waiting, 0, 18000, 3},
        {"{'free':3,'num':0,'cd':1000060}", 1, SlotShows::Waiting, 0, 60, 3},
        {nullptr, 1, SlotShows::Free, 1, 0, 1},
        {nullptr, 0, SlotShows::Unchanged, 0, 0, 0},
        {"{'free':0,'num':0,'cd':0}", 2, SlotShows::Unchanged, 0, -kNow, 0},
    };
    for (const auto& c : cases) {
        // summonSlotState writes the player's free count into the row, so each case needs a new
        // one. In the last case the entry's 0 replaces the table's 2.
        SummonRow row;
        row.key = "slot_2";
        row.free = c.tableFree;
        JsonCore::Object info;
        // Without an entry the map stays empty, and the slot falls back on the table's own free
        // count: 1 shows as free, 0 changes nothing.
        if (c.entry != nullptr) {
            info["slot_2"] = jsonOf(c.entry);
        }
        const player_card::SummonSlotState state = player_card::summonSlotState(row, info, kNow);
        const std::string what = c.entry != nullptr ? c.entry : "no entry";
        EXPECT_EQ(c.shows, state.shows) << what;
        EXPECT_EQ(c.freeLeft, state.freeLeft) << what;
        EXPECT_EQ(c.remaining, state.remaining) << what;
        EXPECT_EQ(c.freeAfter, row.free) << what;
    }
}

// ---- the card on screen ----

class PlayerInfoLayerTest : public ActivitiesTest {
protected:
    void SetUp() override
    {
        ActivitiesTest::SetUp();
        shell_test::useShippedTexts();
        // No point due unless a test makes one.
        record().nextCompassEndTime = getCurrentSeconds() + 600;
        // 3661 seconds is one hour, one minute and one second, so each field of the countdown
        // shows a 1 and a swapped or dropped field is noticed.
        record().finishCompassEndTime = getCurrentSeconds() + 3661;
    }
    PlayerInfoLayer* openCard()
    {
        PlayerInfoLayer* card = openScreen<PlayerInfoLayer>(scene);
        frame();
        return card;
    }
    static tide::TDNode* summonSlot(int slot) { return named(("SummonSlot" + std::to_string(slot)).c_str()); }
    // The frames are children of HeadNode, and the quality itself serves as the child index, from
    // 1 to 6 in these tests.
    static bool headFrameShown(int quality) { return visibleAt(named("HeadNode"), {quality}); }
    // Does nothing but step a frame if the card is already closed. Tests that open the card
    // several times call it in between, so that lookups by name find the new card.
    void closeCard()
    {
        if (tide::TDNode* card = findOpenScreen("PlayerInfoLayer", scene)) {
            card->removeFromParentAndCleanup(true);
        }
        frame();
    }
};

TEST_F(PlayerInfoLayerTest, TheCardShowsTheRecord)
{
    record().level = 30;
    record().cardMaxLevel = 50;
    record().compass = 8;
    record().maxCompass = 10;
    record().modules["match"] = json("{'win_rate':61,'rank':7}");
    PlayerInfoLayer* card = openCard();
    ASSERT_NE(nullptr, card);
    EXPECT_EQ(std::vector<std::string>{}, card->unboundNames());
    EXPECT_EQ(std::vector<std::string>{}, deadControls(card));

    EXPECT_EQ("Captain Mara", shownText("NameLabel"));
    EXPECT_EQ("30", shownText("LevelLabel"));
    EXPECT_EQ("VIP2", shownText("VipLevelLabel"));
    EXPECT_EQ("8/10", shownText("Compasslabel"));
    EXPECT_EQ("40/60", shownText("EnergyLabel"));
    EXPECT_EQ("61%", shownText("WinRateLabel"));
    EXPECT_EQ("Ladder rank 7", shownText("RankingLabel"));
    EXPECT_EQ("50", shownText("CardLevelCapLabel"));
    EXPECT_EQ("30", shownText("LevelValueLabel"));
    // The expected number comes from the rule tested above, so this only checks that the label
    // shows that rule's result.
    EXPECT_EQ(std::to_string(player_card::lineupHitPoints(record())), shownText("HPLabel"));
    EXPECT_EQ("01:01:01", shownText("CompassFullLabel"));
    EXPECT_EQ("00:10:00", shownText("CompassRecoverLabel"));
    // One second takes 3661 to 3660 and 600 to 599, which borrows from the minutes and shows as
    // 00:09:59.
    seconds(1.0f);
    EXPECT_EQ("01:01:00", shownText("CompassFullLabel"));
    EXPECT_EQ("00:09:59", shownText("CompassRecoverLabel"));
}

TEST_F(PlayerInfoLayerTest, TheHeadShowsTheMainCardOrTheFallbackWithoutAFrame)
{
    const int mainCard = record().mainCardId;
    record().cards[std::to_string(mainCard)]["quality"] = JsonCore::Value(3);
    openCard();
    // Goes through every frame, so a second one left visible beside quality 3 would fail too.
    for (int quality = 1; quality <= 6; ++quality) {
        EXPECT_EQ(quality == 3, headFrameShown(quality)) << quality;
    }
    closeCard();

    // The size is taken before the main card is pointed at an id the record does not hold, so that
    // an entry inserted by the lookup would show as a difference.
    const std::size_t cards = record().cards.getSize();
    record().mainCardId = 4711;
    openCard();
    for (int quality = 1; quality <= 6; ++quality) {
        EXPECT_FALSE(headFrameShown(quality)) << quality;
    }
    EXPECT_EQ(cards, record().cards.getSize()) << "looking up a missing card adds none";
}

TEST_F(PlayerInfoLayerTest, SummonSlotsFollowTheClock)
{
    // The demo's first three slots in key order: slot_2, slot_3, slot_4.
    const int now = getCurrentSeconds();
    // Gives the three slots different states: slot_2 has 3 - 1 = 2 free with its wait long past,
    // slot_3 waits two more seconds, and slot_4 has no entry and uses its table row.
    record().freeSlotInfo = json(
                                "{'slot_2':{'free':3,'num':1,'cd':0},"
                                "'slot_3':{'free':1,'num':1,'cd':" +
                                std::to_string(now + 2) + "}}")
                                .getObject();
    openCard();
    const struct {
        int slot;
        bool free;
        const char* text;
    } before[] = {{1, true, "2 free"}, {2, false, "0d 00:00:02"}, {3, true, "1 free"}};
    for (const auto& c : before) {
        // Child 3 holds the free display and child 4 the countdown. Exactly one of them may show,
        // so both are checked.
        EXPECT_EQ(c.free, visibleAt(summonSlot(c.slot), {3})) << c.slot;
        EXPECT_EQ(!c.free, visibleAt(summonSlot(c.slot), {4})) << c.slot;
        EXPECT_EQ(c.text, textAt(summonSlot(c.slot), {c.free ? 3 : 4, 0})) << c.slot;
    }
    EXPECT_EQ(tide::test::shippedText("@summon_name_2"), textAt(summonSlot(1), {0}));
    // The row belongs to the shared SummonTable, so opening the card changes data that other code
    // reads as well.
    EXPECT_EQ(3, SummonTable.find("slot_2")->free) << "the player's free count goes into the table's row";

    // The wait ends, but slot_3's one free summon is used: it waits on; another free comes.
    seconds(3.0f);
    EXPECT_EQ("0d 0:0:0", textAt(summonSlot(2), {4, 0})) << "a passed wait: the day countdown's bare zeros";
    // One unused summon (2 - 1) with a passed wait makes the slot free. The open card picks this
    // up on a later tick, without being reopened.
    record().freeSlotInfo["slot_3"] = json("{'free':2,'num':1,'cd':0}");
    seconds(1.0f);
    EXPECT_TRUE(visibleAt(summonSlot(2), {3}));
    EXPECT_EQ("1 free", textAt(summonSlot(2), {3, 0}));
}

TEST_F(PlayerInfoLayerTest, ADueCompassPointAsksForFreshValuesWhileItStaysDue)
{
    // The first reply leaves the point due (a full compass), the second moves it on.
    startServer({{"game.hello",
                  "[{'code':0,'data':{},'notice':{'base':{'compass':10,'next_compass_cd':0}}},"
                  "{'code':0,'data':{},'notice':{'base':{'compass':10,'next_compass_cd':600}}}]"}});
    // Five seconds in the past makes the point due as soon as the card opens; the label stops at
    // zero and does not go negative.
    record().nextCompassEndTime = getCurrentSeconds() - 5;
    openCard();
    EXPECT_EQ("00:00:00", shownText("CompassRecoverLabel"));
    // The request is not sent at once: none has gone out after 1.4 seconds, and one has by 1.6.
    seconds(1.4f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::vector<std::string>{}, calls());
    seconds(0.2f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::vector<std::string>{"game.hello[]"}, calls());
    EXPECT_EQ("10/10", shownText("Compasslabel"));

    // The first reply's next_compass_cd of 0 keeps the point due, so the card has to ask again
    // within these two seconds.
    seconds(2.0f);
    ASSERT_TRUE(settle());
    EXPECT_EQ((std::vector<std::string>{"game.hello[]", "game.hello[]"}), calls());
    seconds(4.0f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(2u, calls().size()) << "no point due: no further request";
    // The last digit is cut off because it depends on how many seconds have passed since the
    // second reply; 600 less a few seconds still begins 00:09:5.
    EXPECT_EQ("00:09:5", shownText("CompassRecoverLabel").substr(0, 7));
}

TEST_F(PlayerInfoLayerTest, AReplyAfterTheCardClosedCallsNothing)
{
    startServer({{"game.hello", "{'code':0,'data':{},'notice':{'base':{'compass':9}}}"}});
    record().nextCompassEndTime = getCurrentSeconds() - 5;
    openCard();
    // Just long enough for the request to go out. The card is then closed before settle() lets the
    // reply in, so the reply arrives with no card to update.
    seconds(1.6f);
    press("CloseBtn");
    frame();
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::vector<std::string>{"game.hello[]"}, calls());
    EXPECT_EQ(9, record().compass) << "the reply is merged all the same";
    EXPECT_EQ(nullptr, findOpenScreen("PlayerInfoLayer", scene));
}

TEST_F(PlayerInfoLayerTest, TheVipSwitchShowsOrHidesTheVipEntry)
{
    // Only the exact string "1" turns the entry on; an empty value or a word such as "yes" counts
    // as off.
    for (const char* value : {"1", "0", "", "yes"}) {
        // The switch is set before the card opens, and the card is closed after each value, so
        // every value is read by a new card.
        ConfigTable["vip_switch"] = JsonCore::Value(value);
        openCard();
        const bool shown = std::string(value) == "1";
        EXPECT_EQ(shown, named("VipLevelLabel")->isVisible()) << value;
        EXPECT_EQ(shown, visibleAt(named("VipEntryNode"), {0})) << value;
        EXPECT_EQ(shown, visibleAt(named("VipEntryNode"), {1})) << value;
        closeCard();
    }
}

TEST_F(PlayerInfoLayerTest, SettingsAlwaysCloseTheCardAndAMissingVipScreenKeepsIt)
{
    // With no settings screen to load, the card must close all the same.
    standIns.withdraw("SettingLayer");
    openCard();
    ASSERT_TRUE(press("SettingBtn"));
    frame();
    EXPECT_EQ(nullptr, findOpenScreen("PlayerInfoLayer", scene));

    standIns.standIn("SettingLayer");
    openCard();
    ASSERT_TRUE(press("SettingBtn"));
    frame();
    EXPECT_EQ(nullptr, findOpenScreen("PlayerInfoLayer", scene));
    EXPECT_EQ(std::vector<std::string>{"SettingLayer"}, standIns.loaded);

    standIns.withdraw("VipLayer");
    PlayerInfoLayer* card = openCard();
    ASSERT_TRUE(press("ViewVipGiftsBtn"));
    frame();
    // Comparing with the pointer from openCard shows that the same card stayed, not that a new one
    // took its place.
    EXPECT_EQ(card, findOpenScreen("PlayerInfoLayer", scene));

    standIns.standIn("VipLayer");
    // Pressed on the card that survived the failed attempt, which shows that its button still
    // works after a refusal.
    ASSERT_TRUE(press("ViewVipGiftsBtn"));
    frame();
    EXPECT_EQ(nullptr, findOpenScreen("PlayerInfoLayer", scene));
    // The list covers the whole test: the two attempts on withdrawn screens left no entry, and
    // each successful one left exactly one.
    EXPECT_EQ((std::vector<std::string>{"SettingLayer", "VipLayer"}), standIns.loaded);
}

}  // namespace
