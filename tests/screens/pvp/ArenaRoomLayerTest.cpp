// The arena room: its labels, the opponents two to a column up to one whose card key is empty,
// every form of the entry's and the new list's replies, the drag test, the purchases of energy
// and of a new list, the ranking's request, the award tiers and the line-up it opens, and the
// daily award badge.
#include "screens/pvp/ArenaRoomLayer.h"

#include <gtest/gtest.h>

#include "data/ArenaTables.h"
#include "engine/layouts/HGHList.h"
#include "screens/pvp/ArenaLayer.h"
#include "screens/pvp/ArenaRandingLayer.h"
#include "screens/pvp/ArenaRewardLayer.h"
#include "screens/pvp/OpponentInfoLayer.h"
#include "tests/screens/pvp/ArenaTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/CorpusRows.h"
#include "tests/support/FixtureData.h"

namespace {

using arena_test::Names;

// The room's prices: a new list costs 10 cash and a purchase brings 5 energy for 20 cash in all,
// not 20 for each point. The op_arenas map turns a player's arena_id into a room key, so arena_id
// 2 means arena_2. The energy numbers are strings and the list's cost is a number, and the room
// has to read both forms.
constexpr char kRoomConfig[] = R"({"rivallist_cost": 10, "op_arenas": {"arena_1": 1, "arena_2": 2, "arena_3": 3},
                                   "energy": {"max_energy": "10", "energy_num": "5", "unit_price": "20"},
                                   "clear_cd_cost": 5})";
// Each row carries what the room shows or passes on: the name is a text key, win feeds
// WinScoreLabel, and group_key picks the award group handed to the reward layer.
constexpr char kRoomRows[] = R"({
    "arena_1": {"key": "arena_1", "name": "@room_1", "unlocklv": 10, "group_key": "award_1", "win": 20},
    "arena_2": {"key": "arena_2", "name": "@room_2", "unlocklv": 12, "group_key": "award_2", "win": 30},
    "arena_3": {"key": "arena_3", "name": "@room_3", "unlocklv": 12, "group_key": "award_3", "win": 40}})";

// An opponent of the list, by name and leading card.
std::string opponent(const std::string& name, const std::string& cardKey)
{
    // The text is spliced in without escaping, so a name or card key holding a quote or a
    // backslash would break the JSON. The uid follows the name: Ann gets u_Ann.
    return R"({"uid": "u_)" + name + R"(", "name": ")" + name + R"(", "level": 9, "card_key": ")" + cardKey + R"("})";
}

// Every test starts in room 2 with Ann, Bo and Cy kept as opponents. No server runs until a test
// calls startServer, so the tests without one must not depend on a reply.
class ArenaRoomLayerTest : public arena_test::ArenaServerTest {
protected:
    // The base class goes first because it loads the demo data; the room tables, texts, player and
    // opponents are then laid over it.
    void SetUp() override
    {
        ArenaServerTest::SetUp();
        installArenaConfig(kRoomConfig, kRoomRows);
        tide::test::addTexts({{"@room_1", "Harbour Ring"}, {"@room_2", "Storm Deck"}, {"@room_3", "Gale Yard"}});
        // The four scores differ from one another, so a label wired to the wrong field shows a
        // wrong number. With tier 1 alone claimed, the daily badge depends on the award table a
        // test installs.
        installPlayer(R"({"arena_id": 2, "daily_score": 55, "issue_score": 310, "issue_rank": 512,
                          "daily_award_info": [1]})",
                      R"({"energy": 40, "max_energy": 60, "cash": 1500})");
        keepOpponents("[" + opponent("Ann", "card_1001") + "," + opponent("Bo", "card_1002") + "," +
                      opponent("Cy", "card_1003") + "]");
    }

    // Opens the room over the fixture's scene and runs one frame before anything is read from it.
    // The check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a
    // value.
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
        // The path and the first child mirror how a cell is built, and nothing is checked on the
        // way. A change to the cell's layout has to be followed here and in the {0, 0} paths that
        // read the name.
        return static_cast<tide::TDNode*>(nodeAtPath(cell, {0, 2})->getChildren()->objectAtIndex(0));
    }
    static HGHList* listOf(ArenaRoomLayer* room) { return openOf<HGHList>(room); }
    // The names of each column's cells, top first.
    static std::vector<Names> columns(ArenaRoomLayer* room)
    {
        // Each cell becomes name@y#tag. Ann@190#0 is the upper cell of a column, holding the
        // list's first opponent; Bo@0#1 stands below her, and Cy@190#2 opens the next column. One
        // comparison thus covers order, place and button tag.
        std::vector<Names> shown;
        tide::TDArray* items = listOf(room)->getContainer()->getChildren();
        // A container without children may hand back a null array, which counts as an empty list
        // and gives no columns.
        for (unsigned i = 0; items != nullptr && i < items->count(); ++i) {
            auto* column = static_cast<tide::TDNode*>(items->objectAtIndex(i));
            Names names;
            for (tide::TDObject* child : *column->getChildren()) {
                auto* cell = static_cast<tide::TDNode*>(child);
                // The height is cut to a whole number so that the expected strings need no
                // fractions.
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
    // The 30 comes from the win value of arena_2, so it also proves that arena_id 2 found the
    // right row; the 10 below is rivallist_cost.
    EXPECT_EQ("30", shownText("WinScoreLabel"));
    EXPECT_EQ("10", shownText("CostGoldLabel"));
    EXPECT_EQ("40/60", shownText("EnergyLabel"));
    // No control of the room may be left without a working handler, so the list of dead ones has
    // to be empty.
    EXPECT_EQ(Names{}, deadControls(openOf<ArenaRoomLayer>()));
}

TEST_F(ArenaRoomLayerTest, TheOpponentsStandTwoToAColumnInTheirPlacesUntilOneWithAnEmptyCardKey)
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
    // A card the table lacks, and a key taken out as unreadable: the fallback head.
    const std::string unknown = opponent("Una", "card_9999");
    const std::string keyless = R"({"uid": "u_Kit", "name": "Kit", "level": 9})";
    // An empty card key ends the list instead of being skipped: in Ann, Bo, Nobody, Cy the last is
    // never shown, although Cy has a good card. A key that is absent altogether is a different
    // case and hides nobody, so the room must tell missing from empty.
    const Case cases[] = {
        {"no opponent", "[]", {}},
        {"three", "[" + a + "," + b + "," + c + "]", {{"Ann@190#0", "Bo@0#1"}, {"Cy@190#2"}}},
        {"an empty card at the top of a column",
         "[" + a + "," + b + "," + none + "," + c + "]",
         {{"Ann@190#0", "Bo@0#1"}}},
        {"an empty card under another: the cell above stays", "[" + a + "," + none + "," + b + "]", {{"Ann@190#0"}}},
        {"an empty card first", "[" + none + "," + a + "]", {}},
        {"a card of no row and a key left out hide nobody",
         "[" + unknown + "," + keyless + "," + c + "]",
         {{"Una@190#0", "Kit@0#1"}, {"Cy@190#2"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        keepOpponents(k.list);
        ArenaRoomLayer* room = openRoom();
        EXPECT_EQ(k.columns, columns(room));
        // The room is taken off the scene so that the next case reads its own room and not this
        // one.
        room->removeFromParentAndCleanup(true);
    }
}

TEST_F(ArenaRoomLayerTest, EveryFormOfTheEntryShowsItsOpponentsAndTheRoomsScores)
{
    startServer();
    // The player is in room 3 here, so the hall's question about his room leads to Gale Yard in
    // every row.
    installPlayer(R"({"arena_id": 3, "daily_score": 55, "issue_score": 310, "issue_rank": 512})",
                  R"({"energy": 40, "max_energy": 60, "cash": 1500})");
    struct Shows {
        std::vector<Names> columns;
        const char* scores;  // today's, the season's and the rank
    };
    // Only the first reply brings a new arena section, which turns the scores into 0 300 15. The
    // other rows must leave 55 310 512 as installed, whatever they do to the opponents.
    const tide::test::ScreenRow<Shows> table[] = {
        {"the room joined: its opponents, and the player's arena section moved to it",
         {{{"Orla Vane@190#0", "Bram Hollis@0#1"}, {"Tamsin Reed@190#2"}}, "0 300 15"}},
        {"no list: the one kept stays", {{{"Ann@190#0", "Bo@0#1"}, {"Cy@190#2"}}, "55 310 512"}},
        {"an empty card key ends the list", {{{"Orla Vane@190#0"}}, "55 310 512"}},
        {"the player among them, without a VIP level", {{{"Captain Mora@190#0"}}, "55 310 512"}},
        {"an empty room", {{}, "55 310 512"}},
    };
    tide::test::forEachRowShown("rarena.enter", table, [&](const tide::test::CorpusRow& row, const Shows& shows) {
        // The list is kept afresh for each row because a reply may replace it, and the row without
        // a list is judged by Ann, Bo and Cy still being there.
        keepOpponents("[" + opponent("Ann", "card_1001") + "," + opponent("Bo", "card_1002") + "," +
                      opponent("Cy", "card_1003") + "]");
        // The reply is set before the hall opens, since the hall sends its request on its own
        // without a press.
        reply("rarena.enter", row.served());
        // The hall after a battle asks for the player's room and opens it with the reply's list.
        auto* hall = openScreen<ArenaLayer>(scene, ArenaLayer::Args{ArenaLayer::kEntryFromBattle});
        ASSERT_NE(nullptr, hall);
        settle();
        // The room is looked for under the hall, as the hall is what opens it once the reply has
        // come.
        ArenaRoomLayer* room = openOf<ArenaRoomLayer>(hall);
        ASSERT_NE(nullptr, room);
        EXPECT_EQ(shows.columns, columns(room));
        EXPECT_EQ(shows.scores, shownText("TodayScoreLabel") + " " + shownText("IssueScoreLabel") + " " +
                                    shownText("IssueRankingLabel"));
        EXPECT_EQ("Gale Yard", shownText("BattleNameLabel"));
        hall->removeFromParentAndCleanup(true);
        // The first row's reply moved the player's arena section, so the player is installed
        // again; otherwise the next row would start from 0 300 15.
        installPlayer(R"({"arena_id": 3, "daily_score": 55, "issue_score": 310, "issue_rank": 512})",
                      R"({"energy": 40, "max_energy": 60, "cash": 1500})");
    });
}

TEST_F(ArenaRoomLayerTest, EveryFormOfANewListShowsItsOpponentsOrKeepsTheOld)
{
    startServer();
    struct Shows {
        std::vector<Names> columns;
        bool refused;  // the request-error tip
    };
    // A reply without a list and a refusal leave the same three opponents on show, so only the tip
    // tells the two apart.
    const tide::test::ScreenRow<Shows> table[] = {
        {"a new list of opponents, paid in cash", {{{"Orla Vane@190#0", "Bram Hollis@0#1"}}, false}},
        {"no list: the one kept stays", {{{"Ann@190#0", "Bo@0#1"}, {"Cy@190#2"}}, false}},
        {"refused: the cash stays", {{{"Ann@190#0", "Bo@0#1"}, {"Cy@190#2"}}, true}},
    };
    tide::test::forEachRowShown("rarena.refurbish", table, [&](const tide::test::CorpusRow& row, const Shows& shows) {
        keepOpponents("[" + opponent("Ann", "card_1001") + "," + opponent("Bo", "card_1002") + "," +
                      opponent("Cy", "card_1003") + "]");
        reply("rarena.refurbish", row.served());
        ArenaRoomLayer* room = openRoom();
        // The press only raises the question. Confirming the dialog sends the request, and settle
        // then waits for the reply, so the three steps cannot change places.
        press("RefurbishOpponentBtn");
        overlay_test::pressDialog();
        settle();
        EXPECT_EQ(shows.columns, columns(room));
        // The request's own name in the tip marks the request-error tip. Both sides are truth
        // values, so a tip that appears without a refusal fails as well.
        EXPECT_EQ(shows.refused, tip().find("rarena.refurbish") != std::string::npos) << tip();
        room->removeFromParentAndCleanup(true);
        // A tip outlives the room that raised it, and one left over would be read as the next
        // row's.
        seconds(6.0f);  // the tips go
    });
}

TEST_F(ArenaRoomLayerTest, ALongNameIsFittedToItsCell)
{
    keepOpponents("[" + opponent("Bartholomew Quillfeather-Saltonstall the Younger", "card_1001") + "]");
    ArenaRoomLayer* room = openRoom();
    // The single opponent is the first child of the first column, reached without checks because
    // the list is known to hold one.
    tide::TDNode* cell = static_cast<tide::TDNode*>(
        static_cast<tide::TDNode*>(listOf(room)->getContainer()->getChildren()->objectAtIndex(0))
            ->getChildren()
            ->objectAtIndex(0));
    tide::TDNode* name = nodeAtPath(cell, {0, 0});
    ASSERT_NE(nullptr, name);
    EXPECT_GE(name->boundingBox().getMinX(), 0.0f);
    EXPECT_LE(name->boundingBox().getMaxX(), cell->getContentSize().width);
    // The name has to be fitted without cutting its string, so the full text must still be
    // readable from the label.
    EXPECT_EQ("Bartholomew Quillfeather-Saltonstall the Younger", textAt(cell, {0, 0})) << "kept whole";
}

TEST_F(ArenaRoomLayerTest, AnOpponentsButtonOpensHisCardUnlessTheListWasDragged)
{
    // With guide 17 unfinished, opening an opponent's card moves the guide on, which lets the test
    // see whether a press was really taken.
    guide.unfinished = {17};
    ArenaRoomLayer* room = openRoom();
    // The number after the sign is the button's tag, the opponent's index in the list, so #2 is Cy
    // at the top of the second column.
    tide::TDNode* button = named("ViewOpponentBtn#2");
    ASSERT_NE(nullptr, button);
    const tide::TDPoint centre = button->convertToWorldSpace(
        tide::TDPoint(button->getContentSize().width / 2, button->getContentSize().height / 2));
    // World heights count from the bottom and touches from the top, so the height is turned over:
    // a centre at 200 is touched at 440.
    const float y = 640 - centre.y;
    // Out 40 points and back: the press ends on the button, but the list has moved.
    touchBegin(centre.x, y);
    touchMove(centre.x - 15, y);
    touchMove(centre.x - 40, y);
    touchMove(centre.x, y);
    touchEnd(centre.x, y);
    frame();
    EXPECT_EQ(nullptr, openOf<OpponentInfoLayer>(room));
    // A press swallowed by a drag must leave the guide alone too, or it would move on with no card
    // open.
    EXPECT_EQ(Names{}, guide.calls);

    seconds(1.0f);  // the list settles
    ASSERT_TRUE(press("ViewOpponentBtn#2"));
    auto* card = openOf<OpponentInfoLayer>(room);
    ASSERT_NE(nullptr, card);
    // The card gets the mode and the index, not the opponent himself, so the index has to match
    // his place in the kept list; 2 leads to Cy.
    EXPECT_EQ(OpponentInfoLayer::kArenaMode, card->args().mode);
    EXPECT_EQ(2, card->args().index);
    EXPECT_EQ("Cy", shownText("NameLabel"));
    EXPECT_EQ(Names{"continue 17"}, guide.calls);
}

TEST_F(ArenaRoomLayerTest, EnergyAndANewListAreBoughtWithEnoughCash)
{
    startServer();
    // Both replies set the cash to 0 through their notice, so each case below has to give the
    // player his cash again.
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
    // Each price is tried exactly and one short: 20 and 10 are enough, 19 and 9 are not. The order
    // of question and check differs: energy asks first and refuses after the confirmation, while a
    // new list checks first, so 9 cash brings no question at all.
    const Case cases[] = {
        {"BuyEnergyBtn", 20, "rarena.buy_energy", "Buy 5 energy for 20 cash?", nullptr},
        {"BuyEnergyBtn", 19, "rarena.buy_energy", "Buy 5 energy for 20 cash?", "@no_resource_21"},
        {"RefurbishOpponentBtn", 10, "rarena.refurbish", "Pay 10 cash for a new list of opponents?", nullptr},
        {"RefurbishOpponentBtn", 9, "rarena.refurbish", nullptr, "@no_resource_20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.cash));
        // The cash is written straight into the live record, before the room opens and before its
        // button is pressed.
        record().cash = c.cash;
        // The server's record of requests grows over all the cases, so only the difference since
        // this point tells whether this case sent one.
        const size_t before = calls(c.request).size();
        ArenaRoomLayer* room = openRoom();
        press(c.button);
        if (c.question != nullptr) {
            EXPECT_EQ(Names{c.question}, dialogs());
            overlay_test::pressDialog();
        }
        // By now no dialog may be open: a confirmed one has closed, and a refusal ahead of the
        // question never raised one.
        EXPECT_EQ(Names{}, dialogs());
        settle();
        // A refused purchase must not reach the server at all, so the count rises by one only in
        // the cases without a refusal.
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
    // The notice brings energy 45 and no maximum, so the label changes its first number and keeps
    // the 60.
    EXPECT_EQ("45/60", shownText("EnergyLabel"));
    EXPECT_EQ(tide::test::shippedText("@no_resource_31"), tip());

    // This success carries a list but no notice; the opponents come from the data part alone.
    reply("rarena.refurbish",
          std::string(R"({"code": 0, "data": {"error": 0, "opp_list": [)") + opponent("Dee", "card_1004") + "]}}");
    press("RefurbishOpponentBtn");
    overlay_test::pressDialog();
    settle();
    EXPECT_EQ((std::vector<Names>{{"Dee@190#0"}}), columns(room));

    // A refusal leaves the list, and a success without opponents rebuilds the kept ones.
    seconds(6.0f);
    // An error inside the data part, with code 0 outside, also counts as a refusal: a tip appears
    // and Dee stays.
    reply("rarena.refurbish", R"({"code": 0, "data": {"error": 4}})");
    press("RefurbishOpponentBtn");
    overlay_test::pressDialog();
    settle();
    EXPECT_NE("", tip());
    EXPECT_EQ((std::vector<Names>{{"Dee@190#0"}}), columns(room));
    // Without opp_list the reply succeeds but names nobody, and the room must not take that for an
    // empty list.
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
    // The failed request comes first, to show that the ranking opens on a good reply and not on
    // the press itself.
    reply("rarena.rank_list", R"({"code": 0, "data": {"error": 2}})");
    press("RankingBtn");
    settle();
    EXPECT_EQ(nullptr, openOf<ArenaRandingLayer>(room));
    EXPECT_NE("", tip());

    reply("rarena.rank_list", R"({"code": 0, "data": {"error": 0, "rank_list": [{"name": "Rhea", "rank": 1}]}})");
    press("RankingBtn");
    settle();
    EXPECT_NE(nullptr, openOf<ArenaRandingLayer>(room));
    // The list is kept in the arena's state as well as shown, one row for the one sent.
    EXPECT_EQ(1u, keptArena().ranking.getSize());
    // Two presses make two requests, each with empty parameters: the ranking is asked for anew
    // every time.
    EXPECT_EQ((Names{"[]", "[]"}), calls("rarena.rank_list"));
}

TEST_F(ArenaRoomLayerTest, TheAwardButtonsAndTheLineupOpenOverTheRoom)
{
    ArenaRoomLayer* room = openRoom();
    struct Case {
        const char* button;
        ArenaRewardLayer::Args args;
    };
    // The first argument is the group_key of room 2, and the second names the award table; the two
    // buttons differ only in that table.
    const Case cases[] = {{"TodayRewardBtn", {"award_2", "daily_award", false}},
                          {"RankingRewardBtn", {"award_2", "top_award", false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        press(c.button);
        auto* rewards = openOf<ArenaRewardLayer>(room);
        ASSERT_NE(nullptr, rewards);
        // The arguments are compared as JSON text, which covers every field that argsToJson writes
        // and prints both sides on a failure.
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
    // The tiers are filed under award_2, the group of the player's room; under another key the
    // room would find none and show no badge.
    ArenaAwardTable["award_2"] = json(R"({"daily_award": [{"lower_daily_limit": 20, "index": "1"},
                                                           {"lower_daily_limit": 40, "index": "2"}]})");
    struct Case {
        int score;
        const char* claimed;
        bool badge;
    };
    // A score of 55 reaches the tiers at 20 and 40. With tier 1 claimed one is still waiting, with
    // both claimed none is, and a score of 10 reaches neither.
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
    // The hall is hidden beforehand so that its visibility afterwards can only come from the room
    // being added.
    hall->setVisible(false);
    openScreen<ArenaRoomLayer>(hall);
    EXPECT_TRUE(hall->isVisible());
    // Closing must take the room out of its parent, not just hide it, hence the count of children.
    press("CloseBtn");
    EXPECT_EQ(0u, hall->getChildrenCount());
}

}  // namespace
