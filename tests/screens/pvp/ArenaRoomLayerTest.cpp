// The arena room: its labels, the opponents two to a column, the drag test, the purchases of
// energy and of a new list, the ranking's request, the award tiers and the line-up it opens,
// and the daily award badge.
#include "screens/pvp/ArenaRoomLayer.h"

#include <gtest/gtest.h>

#include "data/ArenaTables.h"
#include "engine/layouts/HGHList.h"
#include "screens/pvp/ArenaRandingLayer.h"
#include "screens/pvp/ArenaRewardLayer.h"
#include "screens/pvp/OpponentInfoLayer.h"
#include "tests/screens/pvp/ArenaTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"

namespace {

using arena_test::Names;

constexpr char kRoomConfig[] = R"({"rivallist_cost": 10, "op_arenas": {"arena_1": 1, "arena_2": 2},
                                   "energy": {"max_energy": "10", "energy_num": "5", "unit_price": "20"},
                                   "clear_cd_cost": 5})";
constexpr char kRoomRows[] = R"({
    "arena_1": {"key": "arena_1", "name": "@room_1", "unlocklv": 10, "group_key": "award_1", "win": 20},
    "arena_2": {"key": "arena_2", "name": "@room_2", "unlocklv": 12, "group_key": "award_2", "win": 30}})";

// An opponent of the list, by name and leading card.
std::string opponent(const std::string& name, const std::string& cardKey)
{
    return R"({"uid": "u_)" + name + R"(", "name": ")" + name + R"(", "level": 9, "card_key": ")" + cardKey + R"("})";
}

class ArenaRoomLayerTest : public arena_test::ArenaServerTest {
protected:
    void SetUp() override
    {
        ArenaServerTest::SetUp();
        installArenaConfig(kRoomConfig, kRoomRows);
        tide::test::addTexts({{"@room_1", "Harbour Ring"}, {"@room_2", "Storm Deck"}});
        installPlayer(R"({"arena_id": 2, "daily_score": 55, "issue_score": 310, "issue_rank": 512,
                          "daily_award_info": [1]})",
                      R"({"energy": 40, "max_energy": 60, "cash": 1500})");
        keepOpponents("[" + opponent("Ann", "card_1001") + "," + opponent("Bo", "card_1002") + "," +
                      opponent("Cy", "card_1003") + "]");
    }

    ArenaRoomLayer* openRoom()
    {
        ArenaRoomLayer* room = openScreen<ArenaRoomLayer>(scene);
        EXPECT_NE(nullptr, room);
        frame();
        return room;
    }
    // A cell's button, tagged with its opponent's place in the list.
    static tide::TDNode* buttonOf(tide::TDNode* cell)
    {
        return static_cast<tide::TDNode*>(nodeAtPath(cell, {0, 2})->getChildren()->objectAtIndex(0));
    }
    static HGHList* listOf(ArenaRoomLayer* room) { return openOf<HGHList>(room); }
    // The names of each column's cells, top first.
    static std::vector<Names> columns(ArenaRoomLayer* room)
    {
        std::vector<Names> shown;
        tide::TDArray* items = listOf(room)->getContainer()->getChildren();
        for (unsigned i = 0; items != nullptr && i < items->count(); ++i) {
            auto* column = static_cast<tide::TDNode*>(items->objectAtIndex(i));
            Names names;
            for (tide::TDObject* child : *column->getChildren()) {
                auto* cell = static_cast<tide::TDNode*>(child);
                names.push_back(textAt(cell, {0, 0}) + "@" + std::to_string(static_cast<int>(cell->getPositionY())) +
                                "#" + std::to_string(buttonOf(cell)->getTag()));
            }
            shown.push_back(names);
        }
        return shown;
    }
};

TEST_F(ArenaRoomLayerTest, TheRoomTellsItsNameTheScoresAndTheEnergy)
{
    openRoom();
    EXPECT_EQ("Storm Deck", shownText("BattleNameLabel"));
    EXPECT_EQ("55", shownText("TodayScoreLabel"));
    EXPECT_EQ("310", shownText("IssueScoreLabel"));
    EXPECT_EQ("512", shownText("IssueRankingLabel"));
    EXPECT_EQ("30", shownText("WinScoreLabel"));
    EXPECT_EQ("10", shownText("CostGoldLabel"));
    EXPECT_EQ("40/60", shownText("EnergyLabel"));
    EXPECT_EQ(Names{}, deadControls(openOf<ArenaRoomLayer>()));
}

TEST_F(ArenaRoomLayerTest, TheOpponentsStandTwoToAColumnEachInHisPlaceOneWithoutALeadingCardToo)
{
    struct Case {
        const char* name;
        std::string list;
        std::vector<Names> columns;
    };
    const std::string a = opponent("Ann", "card_1001");
    const std::string b = opponent("Bo", "card_1002");
    const std::string c = opponent("Cy", "card_1003");
    const std::string none = opponent("Nobody", "");
    const Case cases[] = {
        {"no opponent", "[]", {}},
        {"three", "[" + a + "," + b + "," + c + "]", {{"Ann@190#0", "Bo@0#1"}, {"Cy@190#2"}}},
        // He shows the fallback head, and no opponent after him is hidden.
        {"an empty card in a column",
         "[" + a + "," + b + "," + none + "," + c + "]",
         {{"Ann@190#0", "Bo@0#1"}, {"Nobody@190#2", "Cy@0#3"}}},
        {"an empty card under another",
         "[" + a + "," + none + "," + b + "]",
         {{"Ann@190#0", "Nobody@0#1"}, {"Bo@190#2"}}},
        {"an empty card first", "[" + none + "," + a + "]", {{"Nobody@190#0", "Ann@0#1"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        keepOpponents(k.list);
        ArenaRoomLayer* room = openRoom();
        EXPECT_EQ(k.columns, columns(room));
        room->removeFromParentAndCleanup(true);
    }
}

TEST_F(ArenaRoomLayerTest, AnOpponentsButtonOpensHisCardUnlessTheListWasDragged)
{
    guide.unfinished = {17};
    ArenaRoomLayer* room = openRoom();
    tide::TDNode* button = named("ViewOpponentBtn#2");
    ASSERT_NE(nullptr, button);
    const tide::TDPoint centre = button->convertToWorldSpace(
        tide::TDPoint(button->getContentSize().width / 2, button->getContentSize().height / 2));
    const float y = 640 - centre.y;
    // Out 40 points and back: the press ends on the button, but the list has moved.
    touchBegin(centre.x, y);
    touchMove(centre.x - 15, y);
    touchMove(centre.x - 40, y);
    touchMove(centre.x, y);
    touchEnd(centre.x, y);
    frame();
    EXPECT_EQ(nullptr, openOf<OpponentInfoLayer>(room));
    EXPECT_EQ(Names{}, guide.calls);

    seconds(1.0f);  // the list settles
    ASSERT_TRUE(press("ViewOpponentBtn#2"));
    auto* card = openOf<OpponentInfoLayer>(room);
    ASSERT_NE(nullptr, card);
    EXPECT_EQ(OpponentInfoLayer::kArenaMode, card->args().mode);
    EXPECT_EQ(2, card->args().index);
    EXPECT_EQ("Cy", shownText("NameLabel"));
    EXPECT_EQ(Names{"continue 17"}, guide.calls);
}

TEST_F(ArenaRoomLayerTest, EnergyAndANewListAreBoughtWithEnoughCash)
{
    startServer();
    reply("rarena.buy_energy", R"({"code": 0, "data": {"error": 0}, "notice": {"base": {"energy": 45, "cash": 0}}})");
    reply("rarena.refurbish", std::string(R"({"code": 0, "data": {"error": 0, "opp_list": [)") +
                                  opponent("Dee", "card_1004") + R"(]}, "notice": {"base": {"cash": 0}}})");
    struct Case {
        const char* button;
        int cash;
        const char* request;
        const char* question;  // asked before or after the cash check
        const char* refusal;   // its key
    };
    const Case cases[] = {
        {"BuyEnergyBtn", 20, "rarena.buy_energy", "Buy 5 energy for 20 cash?", nullptr},
        {"BuyEnergyBtn", 19, "rarena.buy_energy", "Buy 5 energy for 20 cash?", "@no_resource_21"},
        {"RefurbishOpponentBtn", 10, "rarena.refurbish", "Pay 10 cash for a new list of opponents?", nullptr},
        {"RefurbishOpponentBtn", 9, "rarena.refurbish", nullptr, "@no_resource_20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.cash));
        record().cash = c.cash;
        const size_t before = calls(c.request).size();
        ArenaRoomLayer* room = openRoom();
        press(c.button);
        if (c.question != nullptr) {
            EXPECT_EQ(Names{c.question}, dialogs());
            overlay_test::pressDialog();
        }
        EXPECT_EQ(Names{}, dialogs());
        settle();
        EXPECT_EQ(before + (c.refusal == nullptr ? 1 : 0), calls(c.request).size());
        if (c.refusal != nullptr) {
            EXPECT_EQ(tide::test::shippedText(c.refusal), tip());
        }
        room->removeFromParentAndCleanup(true);
        seconds(6.0f);  // the tips go
    }
}

TEST_F(ArenaRoomLayerTest, ThePurchaseRepliesShowWhatTheyBrought)
{
    startServer();
    ArenaRoomLayer* room = openRoom();
    reply("rarena.buy_energy",
          R"({"code": 0, "data": {"error": 0}, "notice": {"base": {"energy": 45, "cash": 1480}}})");
    press("BuyEnergyBtn");
    overlay_test::pressDialog();
    settle();
    EXPECT_EQ("45/60", shownText("EnergyLabel"));
    EXPECT_EQ(tide::test::shippedText("@no_resource_31"), tip());

    reply("rarena.refurbish",
          std::string(R"({"code": 0, "data": {"error": 0, "opp_list": [)") + opponent("Dee", "card_1004") + "]}}");
    press("RefurbishOpponentBtn");
    overlay_test::pressDialog();
    settle();
    EXPECT_EQ((std::vector<Names>{{"Dee@190#0"}}), columns(room));

    // A refusal leaves the list, and a success without opponents rebuilds the kept ones.
    seconds(6.0f);
    reply("rarena.refurbish", R"({"code": 0, "data": {"error": 4}})");
    press("RefurbishOpponentBtn");
    overlay_test::pressDialog();
    settle();
    EXPECT_NE("", tip());
    EXPECT_EQ((std::vector<Names>{{"Dee@190#0"}}), columns(room));
    reply("rarena.refurbish", R"({"code": 0, "data": {"error": 0}})");
    press("RefurbishOpponentBtn");
    overlay_test::pressDialog();
    settle();
    EXPECT_EQ((std::vector<Names>{{"Dee@190#0"}}), columns(room));
}

TEST_F(ArenaRoomLayerTest, TheRankingIsAskedForAndOpensOverTheRoom)
{
    startServer();
    ArenaRoomLayer* room = openRoom();
    reply("rarena.rank_list", R"({"code": 0, "data": {"error": 2}})");
    press("RankingBtn");
    settle();
    EXPECT_EQ(nullptr, openOf<ArenaRandingLayer>(room));
    EXPECT_NE("", tip());

    reply("rarena.rank_list", R"({"code": 0, "data": {"error": 0, "rank_list": [{"name": "Rhea", "rank": 1}]}})");
    press("RankingBtn");
    settle();
    EXPECT_NE(nullptr, openOf<ArenaRandingLayer>(room));
    EXPECT_EQ(1u, keptArena().ranking.getSize());
    EXPECT_EQ((Names{"[]", "[]"}), calls("rarena.rank_list"));
}

TEST_F(ArenaRoomLayerTest, TheAwardButtonsAndTheLineupOpenOverTheRoom)
{
    ArenaRoomLayer* room = openRoom();
    struct Case {
        const char* button;
        ArenaRewardLayer::Args args;
    };
    const Case cases[] = {{"TodayRewardBtn", {"award_2", "daily_award", false}},
                          {"RankingRewardBtn", {"award_2", "top_award", false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        press(c.button);
        auto* rewards = openOf<ArenaRewardLayer>(room);
        ASSERT_NE(nullptr, rewards);
        EXPECT_EQ(argsToJson(c.args), argsToJson(rewards->args()));
        rewards->removeFromParentAndCleanup(true);
    }
    press("ArenaLineupBtn");
    EXPECT_EQ(Names{"LineupLayer"}, standIns.loaded);
    auto* lineup = openOf<tide::test::StandInScreen>(room);
    ASSERT_NE(nullptr, lineup);
    JsonCore::Object mode;
    mode["mode"] = 0;
    EXPECT_EQ(ScreenArgs(mode), lineup->args) << "the line-up's own mode";
}

TEST_F(ArenaRoomLayerTest, TheDailyBadgeShowsWhileAReachedTierWaits)
{
    ArenaAwardTable["award_2"] = json(R"({"daily_award": [{"lower_daily_limit": 20, "index": "1"},
                                                           {"lower_daily_limit": 40, "index": "2"}]})");
    struct Case {
        int score;
        const char* claimed;
        bool badge;
    };
    for (const Case& c : {Case{55, "[1]", true}, Case{55, "[1, 2]", false}, Case{10, "[]", false}}) {
        SCOPED_TRACE(std::to_string(c.score) + " " + c.claimed);
        installPlayer(std::string(R"({"arena_id": 2, "daily_score": )") + std::to_string(c.score) +
                      R"(, "daily_award_info": )" + c.claimed + "}");
        ArenaRoomLayer* room = openRoom();
        EXPECT_EQ(c.badge, named("DailyAwardBadge")->isVisible());
        room->removeFromParentAndCleanup(true);
    }
}

TEST_F(ArenaRoomLayerTest, AddedToAHiddenHallTheRoomShowsIt)
{
    tide::TDLayer* hall = tide::TDLayer::create();
    scene->addChild(hall);
    hall->setVisible(false);
    openScreen<ArenaRoomLayer>(hall);
    EXPECT_TRUE(hall->isVisible());
    press("CloseBtn");
    EXPECT_EQ(0u, hall->getChildrenCount());
}

}  // namespace
