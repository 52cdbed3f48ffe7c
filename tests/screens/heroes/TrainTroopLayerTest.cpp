// The troop-training page: the hero chosen on opening and after a sort, the troop's values and
// the level's cost against what the player owns, the checks before training, the replies, and
// the effect after which the values are drawn anew.
#include "screens/heroes/TrainTroopLayer.h"

#include <gtest/gtest.h>

#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "net/TDHttpClient.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/views/CardStrip.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/net/GameServiceTestSupport.h"
#include "tests/screens/heroes/HeroTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/shell/StandinLogin.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/FixtureData.h"
#include "tests/support/StandinServer.h"
#include "tests/support/StandinSession.h"

namespace {

using Names = std::vector<std::string>;
using tide::test::PlayerRecordBuilder;

class TrainTroopLayerTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The folder must be set before the first setReply, which builds its file path from it,
        // and before the server is started on it.
        scenario = sandbox.root() + "scenario/";
        setReply(R"({"code":0,"data":{"error":0}})");
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without a
        // server; TearDown still runs.
        ASSERT_TRUE(server.start(scenario, sandbox.root() + "calls.log")) << server.error();
        setGameServiceScreens(&screens);
        connectRepliesToPlayerRecord();
        shell_test::logInTo(server);

        // The base values from which the tests work out each level: attack 10 and 2 more per level
        // gives 12 at level 1 and 16 at level 3, defence goes from 5 to 6 and 8, and speed stays
        // 3.
        auto troop = std::make_unique<TroopRow>();
        troop->key = "t1";
        troop->index = "1";
        troop->name = "@marines";
        troop->desc = "@marines_desc";
        troop->troop_atk = 10;
        troop->troop_def = 5;
        troop->troop_spd = 3;
        TroopTable.insert(std::move(troop));
        // Level 0 asks for nothing but rum, level 1 for two cards and a scroll; the lists stop at
        // level 2.
        JsonCore::Value levels;
        levels["key"] = JsonCore::Value(std::string("t1"));
        // The top level is 3, yet the two amount lists end at index 1. Level 2 can therefore still
        // be trained but has no entry in them, which one of the checks relies on.
        levels["maxlv"] = JsonCore::Value(3);
        levels["attackplus"] = JsonCore::Value(2);
        levels["defenceplus"] = JsonCore::Value(1);
        levels["speedplus"] = JsonCore::Value(0);
        // The price grows by this amount per level, starting with one share at level 0: 10, then
        // 20 at level 1 and 30 at level 2.
        levels["upgradenum"] = JsonCore::Value(10);
        levels["upgradecardnumtype"] = JsonCore::Value(std::string("rum"));
        levels["upgradecard"] = JsonCore::Value(std::string("mat"));
        levels["upgradescroll"] = JsonCore::Value(std::string("scroll"));
        // Character 7 tells the two lists apart: it is 'c' in "upgradecardnum" and 's' in
        // "upgradescrollnum", so level 1 asks for two cards but one scroll. The amounts are stored
        // as text, and a new list name has to keep this test working.
        for (const char* list : {"upgradecardnum", "upgradescrollnum"}) {
            levels[list].setArray(JsonCore::Array());
            levels[list][0u] = JsonCore::Value(std::string("0"));
            levels[list][1u] = JsonCore::Value(std::string(list[7] == 'c' ? "2" : "1"));
        }
        TroopLvupTable["t1"] = levels;
        tide::test::addCardRow("hero", "@hero", 3);
        tide::test::addCardRow("other", "@other", 2);
        tide::test::addCardRow("mat", "@mat", 2);
        ItemTable["scroll"]["name"] = JsonCore::Value(std::string("@scroll"));
        ItemTable["scroll"]["icon"] = JsonCore::Value(std::string("scroll.png"));
        tide::test::loadShippedTexts();
        tide::test::addTexts({{"@hero", "Mara"},
                              {"@other", "Ione"},
                              {"@mat", "Rook"},
                              {"@scroll", "Drill Scroll"},
                              {"@marines", "Marines"},
                              {"@marines_desc", "Steady"}});
    }
    // The tables are global and outlive a test, so the rows added here or in a test body are
    // cleared before the next one. The base class is torn down last, mirroring SetUp.
    void TearDown() override
    {
        TroopTable.clear();
        TroopLvupTable = JsonCore::Object();
        ItemTable = JsonCore::Object();
        SkillTable = JsonCore::Object();
        ScreenTest::TearDown();
    }

    // The file carries the name of the request it answers, the same name calls() looks for in the
    // log. Writing it again replaces the reply for later presses.
    void setReply(const std::string& json) { sandbox.write(scenario + "rtroop.upgrade_level.json", json); }
    // The frames advance by zero seconds, so replies can be handled while timed effects stand
    // still. That lets a test look at the page after the reply but before the effect has ended.
    bool settle()
    {
        return tide::test::StandinSession::settle([this] { frame(0.0f); });
    }
    // Returns the parameters of every training request since the server started, oldest first.
    // Nothing resets the log within a test, so later expectations must repeat the earlier calls.
    Names calls() const
    {
        Names params;
        for (const std::string& line : server.logLines()) {
            JsonCore::Value entry;
            entry.loadFromString(line);
            if (entry["name"].getString() == "rtroop.upgrade_level") {
                params.push_back(road_test::RecordingRecord::compact(entry["params"]));
            }
        }
        return params;
    }

    // A negative troop level leaves out both troop fields, which is how the tests make material
    // cards. Those cards still have type 1 like the heroes, so they take up places in the strip.
    static JsonCore::Value card(int id, const std::string& key, int level, int troopLevel = 0, int status = 0)
    {
        JsonCore::Value card;
        card["id"] = JsonCore::Value(id);
        card["key"] = JsonCore::Value(key);
        card["type"] = JsonCore::Value(1);
        card["level"] = JsonCore::Value(level);
        card["status"] = JsonCore::Value(status);
        if (troopLevel >= 0) {
            card["tp"] = JsonCore::Value(std::string("t1"));
            card["troop_level"] = JsonCore::Value(troopLevel);
        }
        return card;
    }
    // Each card is filed under its own id as text, so two cards with the same id would leave only
    // the last. Any scrolls come as two stacks, the asked number in item 50 and five more in item
    // 51, to show which stack is counted; with zero scrolls neither exists.
    static void install(const std::vector<JsonCore::Value>& cards, int rum = 100, int scrolls = 1)
    {
        JsonCore::Value section{JsonCore::Object()};
        for (const JsonCore::Value& c : cards) {
            section[std::to_string(RecordView(c)["id"].asInt())] = c;
        }
        PlayerRecordBuilder builder;
        builder.level(20).base("rum", JsonCore::Value(rum)).section("cards", section);
        if (scrolls > 0) {
            builder.item(50, "scroll", scrolls).item(51, "scroll", 5);
        }
        builder.install();
    }
    TrainTroopLayer* openPage()
    {
        TrainTroopLayer* page = openScreen<TrainTroopLayer>(scene);
        frame();
        return page;
    }
    // The index is a place in the strip, not a card id, and it changes its meaning after a sort or
    // when cards leave.
    static bool tapHero(TrainTroopLayer* page, int index)
    {
        return press(nodeAtPath(page->getHeroStrip()->cellAt(index), {0, 2, index}));
    }
    // The values panel: level, attack, defence, speed, gains.
    static Names values(TrainTroopLayer* page)
    {
        return {shownText("TroopLevelLabel"), shownText("AttackLabel"),     shownText("DefenceLabel"),
                shownText("SpeedLabel"),      shownText("AttackGainLabel"), shownText("DefenceGainLabel"),
                shownText("SpeedGainLabel")};
    }

    // Members are destroyed in reverse order, so the server goes before the sandbox that holds its
    // scenario and log.
    tide::test::FileSandbox sandbox;
    tide::test::StandinServer server;
    road_test::RecordingScreens screens;
    std::string scenario;
};

TEST_F(TrainTroopLayerTest, TheFirstHeroIsShownAndTheSelectionFollowsItThroughASort)
{
    install({card(1, "hero", 5, 0), card(2, "other", 30, 1)});
    TrainTroopLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(1, page->selectedHeroId());
    EXPECT_EQ("Mara", shownText("HeroNameLabel"));
    EXPECT_EQ("Marines", shownText("NextTroopNameLabel"));
    EXPECT_EQ("Steady", shownText("TroopDescLabel"));
    EXPECT_EQ("3", shownText("MaxLevelLabel"));
    EXPECT_EQ((Names{"0", "10", "5", "3", "+2", "+1", "+0"}), values(page));

    // By level, highest first: the other hero leads, the shown one stays.
    page->getHeroStrip()->sortCards(4);
    ASSERT_EQ((std::vector<int>{2, 1}),
              (std::vector<int>{page->getHeroStrip()->cardIdAt(0), page->getHeroStrip()->cardIdAt(1)}));
    ASSERT_TRUE(press("onTrainTroopBtn"));
    ASSERT_TRUE(settle());
    // The request still names hero 1, although hero 2 now has the first place: the selection is
    // kept by card id and not by position.
    EXPECT_EQ(Names{R"(["1"])"}, calls());
    ASSERT_TRUE(tapHero(page, 0));
    EXPECT_EQ(2, page->selectedHeroId());
    EXPECT_EQ("Ione", shownText("HeroNameLabel"));
}

TEST_F(TrainTroopLayerTest, TheSkillCaptionShowsOnlyBesideASkill)
{
    // Copying the row keeps everything but the key and the skill equal, so the skill alone can
    // account for the caption. The key is changed before the insert because the table finds its
    // rows by it.
    auto skilled = std::make_unique<TroopRow>(*TroopTable.find("t1"));
    skilled->key = "t2";
    skilled->troop_skill = "charge";
    TroopTable.insert(std::move(skilled));
    SkillTable["charge"]["desc"] = JsonCore::Value(std::string("@charge"));
    tide::test::addTexts({{"@charge", "Charges first"}});
    JsonCore::Value veteran = card(2, "other", 5, 0);
    veteran["tp"] = JsonCore::Value(std::string("t2"));
    install({card(1, "hero", 5, 0), veteran});
    TrainTroopLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ("", shownText("TroopSkillLabel"));
    EXPECT_FALSE(named("TroopSkillCaption")->isVisible()) << "a first-rank troop has no skill";

    ASSERT_TRUE(tapHero(page, 1));
    EXPECT_EQ("Charges first", shownText("TroopSkillLabel"));
    EXPECT_TRUE(named("TroopSkillCaption")->isVisible());
}

TEST_F(TrainTroopLayerTest, WithoutHeroesNothingIsChosenAndTrainingDoesNothing)
{
    install({});
    TrainTroopLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(-1, page->selectedHeroId());
    ASSERT_TRUE(press("onTrainTroopBtn"));
    // Settling first gives a request the time to reach the log, so the empty list below shows that
    // none was sent.
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{}, calls());
    EXPECT_EQ("", overlay_test::tipText());
}

TEST_F(TrainTroopLayerTest, TheCostCountsOnlyFreeLevelOneCopiesAndTheFirstScrollStack)
{
    // Of the three "mat" cards only card 2 counts: card 3 is level 2 and card 4 has status 2.
    // Level 1 needs two, hence 1/2 in the colour for too few. The second stack holds five more
    // scrolls, yet the label must read 1/1.
    install({card(1, "hero", 5, 1), card(2, "mat", 1, -1), card(3, "mat", 2, -1), card(4, "mat", 1, -1, 2),
             card(5, "hero", 1, 0)},
            100, /*scrolls=*/1);
    TrainTroopLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ("20", shownText("CostLabel"));
    EXPECT_EQ(tide::test::shippedText("@rum_name"), shownText("CostCurrencyLabel"));
    EXPECT_TRUE(named("MaterialCardNode")->isVisible());
    EXPECT_EQ("1/2", textAt(named("MaterialCardNode"), {1}));
    EXPECT_EQ("255,160,140", tide::test::colourOf(nodeAtPath(named("MaterialCardNode"), {1})));
    EXPECT_TRUE(named("ScrollNode")->isVisible());
    EXPECT_EQ("1/1", textAt(named("ScrollNode"), {2}));
    EXPECT_EQ("255,255,0", tide::test::colourOf(nodeAtPath(named("ScrollNode"), {2})));

    // Place 4 is card 5, because the three material cards are listed too. Its troop is at level 0,
    // so the price falls from 20 to 10 and the card requirement disappears.
    ASSERT_TRUE(tapHero(page, 4));
    EXPECT_EQ(5, page->selectedHeroId());
    EXPECT_FALSE(named("MaterialCardNode")->isVisible());  // level 0 asks for no card
    EXPECT_EQ("10", shownText("CostLabel"));
}

TEST_F(TrainTroopLayerTest, TheChecksBeforeTrainingComeInOrder)
{
    // Each refused row also fails checks that come later, so the tip proves the order: the
    // top-level row has no rum and no scrolls either, and the row with 19 rum lacks scrolls and
    // cards. Exactly 20 rum is enough at level 1, and 30 at level 2.
    struct Case {
        const char* what;
        int troopLevel, rum, scrolls;
        std::vector<JsonCore::Value> more;
        std::string tip;  // "": no tip, the training is sent
    } cases[] = {
        {"at the top level", 3, 0, 0, {}, tide::test::shippedText("@train_troop_pop_1")},
        {"short of rum", 1, 19, 0, {}, tide::test::shippedText("@no_resource_26")},
        {"short of scrolls", 1, 20, 0, {}, "Not enough Drill Scroll."},
        {"short of cards", 1, 20, 1, {card(2, "mat", 1, -1)}, "Not enough Rook."},
        // A missing level in the lists asks for nothing.
        {"past the lists", 2, 30, 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<JsonCore::Value> cards = c.more;
        cards.push_back(card(1, "hero", 5, c.troopLevel));
        install(cards, c.rum, c.scrolls);
        TrainTroopLayer* page = openPage();
        ASSERT_NE(nullptr, page);
        ASSERT_TRUE(press("onTrainTroopBtn"));
        ASSERT_TRUE(settle());
        // The log grows over the whole loop, so the one row that sends has to stay last; after it,
        // a refused row could no longer expect an empty list.
        EXPECT_EQ(!c.tip.empty() ? Names{} : Names{R"(["1"])"}, calls());
        if (!c.tip.empty()) {
            EXPECT_EQ(c.tip, overlay_test::tipText());
        }
        // The page is taken off the scene so that the next row's presses and labels, which are
        // looked up by name, belong to its own page.
        page->removeFromParentAndCleanup(true);
    }

    // Only rum is the client's to compare: a level costing copper goes to the server as it is.
    TroopLvupTable["t1"]["upgradecardnumtype"] = JsonCore::Value(std::string("copper"));
    // Level 0 costs 10 and the player has no rum, so a page that still compared rum would refuse
    // here. The two calls expected are the loop's last row and this one.
    install({card(1, "hero", 5, 0)}, /*rum=*/0);
    TrainTroopLayer* copperPage = openPage();
    ASSERT_TRUE(press("onTrainTroopBtn"));
    ASSERT_TRUE(settle());
    EXPECT_EQ((Names{R"(["1"])", R"(["1"])"}), calls());
    copperPage->removeFromParentAndCleanup(true);

    // At the top level the gains and costs read nothing.
    install({card(1, "hero", 5, 3)});
    TrainTroopLayer* page = openPage();
    // Three levels of gains are in the values: 10 + 3 * 2 = 16 attack and 5 + 3 * 1 = 8 defence.
    // The gains shown are those of a next level, and there is none.
    EXPECT_EQ((Names{"3", "16", "8", "3", "+0", "+0", "+0"}), values(page));
    EXPECT_EQ("0", shownText("CostLabel"));
    EXPECT_FALSE(named("MaterialCardNode")->isVisible());
    EXPECT_FALSE(named("ScrollNode")->isVisible());
}

TEST_F(TrainTroopLayerTest, TheServersRefusalsAreTold)
{
    // Both replies have code 0 at the top, so the call itself succeeded and the refusal is only in
    // the inner error number.
    const struct {
        const char* reply;
        const char* tip;
    } cases[] = {
        {R"({"code":0,"data":{"error":3}})", "@train_troop_pop_1"},
        {R"({"code":0,"data":{"error":4}})", "@pop_noresources"},
    };
    for (const auto& c : cases) {
        setReply(c.reply);
        // Level 0 with 100 rum passes the page's own checks, so the tip can only come from the
        // reply.
        install({card(1, "hero", 5, 0)});
        TrainTroopLayer* page = openPage();
        ASSERT_TRUE(press("onTrainTroopBtn"));
        ASSERT_TRUE(settle());
        EXPECT_EQ(tide::test::shippedText(c.tip), overlay_test::tipText());
        // A refusal starts no effect: the button is free at once and the troop is still at level
        // 0.
        EXPECT_TRUE(page->isTrainEnabled());
        EXPECT_EQ("0", shownText("TroopLevelLabel"));
        page->removeFromParentAndCleanup(true);
    }
}

TEST_F(TrainTroopLayerTest, AfterTheEffectTheNextLevelShowsAndSpentCardsLeaveTheList)
{
    // Three scrolls and two level 1 copies cover what level 1 asks for, so the second training
    // below passes the page's checks without a new record.
    install({card(1, "hero", 5, 0), card(2, "mat", 1, -1), card(3, "mat", 1, -1)}, 100, 3);
    setReply(R"({"code":0,"data":{"error":0},"notice":{"cards":{"1":{"troop_level":1}}}})");
    TrainTroopLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    ASSERT_TRUE(press("onTrainTroopBtn"));
    ASSERT_TRUE(settle());
    // The reply has arrived, but the button stays locked until the effect is over; otherwise a
    // second press could send the same training again.
    EXPECT_FALSE(page->isTrainEnabled());
    ASSERT_TRUE(press("onTrainTroopBtn"));  // nothing while the effect plays
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{R"(["1"])"}, calls());
    // Lets enough time pass for the effect to end, which is when the button opens and the labels
    // take the new level: attack 10 + 2 = 12 and defence 5 + 1 = 6.
    seconds(1.5f);
    EXPECT_TRUE(page->isTrainEnabled());
    EXPECT_EQ((Names{"1", "12", "6", "3", "+2", "+1", "+0"}), values(page));
    EXPECT_EQ("2/2", textAt(named("MaterialCardNode"), {1}));

    // A level that used cards: the list is read again from the player's cards.
    setReply(R"({"code":0,"data":{"error":0},"notice":{"cards":{"1":{"troop_level":2},"2":null,"3":null}}})");
    // A null in the notice removes that card from the record. Once the effect ends the strip holds
    // hero 1 alone, and the empty place after it reads as id 0.
    ASSERT_TRUE(press("onTrainTroopBtn"));
    ASSERT_TRUE(settle());
    seconds(1.5f);
    EXPECT_EQ(1, page->getHeroStrip()->cardIdAt(0));
    EXPECT_EQ(0, page->getHeroStrip()->cardIdAt(1));
    EXPECT_EQ("2", shownText("TroopLevelLabel"));
    EXPECT_EQ(1, page->selectedHeroId());

    // A hero that left the record gives way to the first listed.
    TroopLvupTable["t1"]["upgradecardnum"][0u] = JsonCore::Value(std::string("1"));
    install({card(1, "hero", 5, 0), card(5, "other", 3, 0), card(6, "mat", 1, -1)}, 100, 3);
    page->removeFromParentAndCleanup(true);
    page = openPage();
    ASSERT_TRUE(tapHero(page, 1));
    EXPECT_EQ(5, page->selectedHeroId());
    // The reply removes the chosen hero along with the material, so the selected id 5 is no longer
    // in the record when the list is rebuilt, and hero 1, the first listed, takes over.
    setReply(R"({"code":0,"data":{"error":0},"notice":{"cards":{"5":null,"6":null}}})");
    ASSERT_TRUE(press("onTrainTroopBtn"));
    ASSERT_TRUE(settle());
    seconds(1.5f);
    EXPECT_TRUE(RecordView(playerRecord().cards)["5"].isNull());
    // Three calls for four presses: the one made while the first effect played sent nothing.
    EXPECT_EQ((Names{R"(["1"])", R"(["1"])", R"(["5"])"}), calls());
    EXPECT_EQ(1, page->selectedHeroId());
    EXPECT_EQ("Mara", shownText("HeroNameLabel"));
}

}  // namespace
