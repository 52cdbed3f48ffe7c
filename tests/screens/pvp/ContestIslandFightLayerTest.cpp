// The island fight: the cards the grade admits, the choice kept through a sort, the copper it
// asks, the reply table with its two self-resolving refusals, a reply without a battle, and the
// battle handed over after the view is saved.
#include "screens/pvp/ContestIslandFightLayer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/TDUserDefault.h"
#include "engine/layouts/TDLayerPanZoom.h"
#include "screens/pvp/ContestIslandPopInfoLayer.h"
#include "screens/pvp/ContestIslandScene.h"
#include "screens/pvp/LoadAllIslandLayer.h"
#include "shell/kit/NodePaths.h"
#include "shell/views/CardStrip.h"
#include "shell/views/SortCardsLayerModule.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneLoadSteps.h"
#include "tests/screens/pvp/IslandTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/support/FixtureData.h"

namespace {

using arena_test::Names;

// Island 1 free, island 3 held by Orla.
constexpr char kRooms[] = R"([{"room_id": "3", "status": 2, "capture_name": "Orla Vane", "capture_second": 900}])";
// A success reply whose battle is null: the server has settled the fight by itself, so the screen
// has nothing to play.
constexpr char kNoBattle[] = R"({"code": 0, "data": {"error": 0, "battle_data": null}})";

// Reaches the fight screen the way a player does: contest scene, island pop-up, then the hold
// button. The fight therefore hangs under the pop-up, and the tests rely on that parent. Server
// answers are written with reply() before the button is pressed, and settle() waits for them to be
// handled.
class ContestIslandFightLayerTest : public island_test::IslandTest {
protected:
    // The fight for the island, over its pop-up, in the grade given.
    ContestIslandFightLayer* openFight(int island, int grade = 1, int copper = 52000)
    {
        // Player and grade are set before the contest is entered, because the scene builds its
        // panel from what it finds on entry.
        tide::test::PlayerRecordBuilder::demoPlayer(true).base("copper", JsonCore::Value(copper)).install();
        // The panel opens on the grade stored here. The room list passed below is the same
        // whatever the grade, so a test with grade 2 changes only which cards are admitted.
        tide::TDUserDefault::sharedUserDefault()->setIntegerForKey("IslandRoomIndex", grade);
        enterContest("copper", gradeOneRooms(kRooms));
        map()->openIslandInfo(island);
        frame();
        press("OnHoldIslandBtn");
        frame();
        auto* fight = openOf<ContestIslandFightLayer>();
        // EXPECT and not ASSERT, since gtest's ASSERT macros need a function returning void. A
        // null pointer is thus handed on to the caller.
        EXPECT_NE(nullptr, fight);
        return fight;
    }
    // Null when the grade admits no card. stripIds and markedCells dereference the result, so they
    // need a fight that offers cards.
    static CardStrip* strip(ContestIslandFightLayer* fight) { return openOf<CardStrip>(fight); }
    // The ids come in the strip's present order, so calling this again after a sort tells where
    // each card has moved.
    static std::vector<int> stripIds(ContestIslandFightLayer* fight)
    {
        std::vector<int> ids;
        const JsonCore::Array& cards = strip(fight)->getCards();
        for (unsigned i = 0; i < cards.getSize(); ++i) {
            ids.push_back(RecordView(cards).at(i)["id"].asInt());
        }
        return ids;
    }
    // The cells whose selection mark shows.
    static std::vector<int> markedCells(ContestIslandFightLayer* fight)
    {
        std::vector<int> marked;
        for (int i = 0; i < static_cast<int>(strip(fight)->getCards().getSize()); ++i) {
            if (visibleAt(strip(fight)->cellAt(i), {0, 3})) {
                marked.push_back(i);
            }
        }
        return marked;
    }
    // The record is shared by the whole process and outlives the screens. A test that fills it has
    // to clear it again.
    static JsonCore::Value& battle() { return BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord; }
    // Puts the fixture's own scene back after the battle scene has taken over. The frames before
    // and after let each change of scene take place.
    void leaveBattle()
    {
        frames(3);
        director->replaceScene(scene);
        frames(3);
    }
};

TEST_F(ContestIslandFightLayerTest, TheFreeHeroCardsOfTheGradesLevelsAreOffered)
{
    ContestIslandFightLayer* fight = openFight(1);
    ASSERT_NE(nullptr, strip(fight));
    std::vector<int> offered = stripIds(fight);
    // The strip's order depends on the sort kind in force, so the ids are sorted before they are
    // compared with the fixed list.
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ((std::vector<int>{4, 5, 6603, 6604, 6605}), offered) << "hero cards, free, levels 0 to 29";
    EXPECT_TRUE(named("CardsGroup")->isVisible());
    EXPECT_FALSE(named("NoCardsGroup")->isVisible());
    EXPECT_EQ("00:30:00", shownText("IslandShowCountdownLabel")) << "the island's training time";
    EXPECT_EQ(strip(fight)->cardIdAt(0), fight->selectedCardId()) << "the first card is chosen";
    EXPECT_EQ(std::vector<int>{0}, markedCells(fight));
    EXPECT_EQ(Names{}, deadControls(fight));
}

TEST_F(ContestIslandFightLayerTest, NoCardOfTheGradesLevelsShowsTheWordAlone)
{
    // Same player as in the first test, but grade 2 asks for levels none of his free heroes has.
    // The strip is then not built at all, and 0 stands for no chosen card.
    ContestIslandFightLayer* fight = openFight(1, 2);
    EXPECT_EQ(nullptr, strip(fight));
    EXPECT_FALSE(named("CardsGroup")->isVisible());
    EXPECT_TRUE(named("NoCardsGroup")->isVisible());
    EXPECT_EQ(0, fight->selectedCardId());
}

TEST_F(ContestIslandFightLayerTest, TheChosenCardKeepsItsMarkThroughASort)
{
    // The sort kind is a global, so it is put back at the end for the tests that follow.
    const int rememberedKind = cardSortKind;
    ContestIslandFightLayer* fight = openFight(1);
    // Cell 3 is the fourth of the five cards offered, so the choice differs from the preselected
    // first one. The condition keeps a missing cell from being passed to nodeAtPath.
    ASSERT_TRUE(press(strip(fight)->cellAt(3) != nullptr ? nodeAtPath(strip(fight)->cellAt(3), {0, 2, 3}) : nullptr));
    const int chosen = strip(fight)->cardIdAt(3);
    EXPECT_EQ(chosen, fight->selectedCardId());
    for (int kind : {0, 1, 2, 3}) {
        SCOPED_TRACE(kind);
        strip(fight)->sortCards(kind);
        const std::vector<int> ids = stripIds(fight);
        // Position of the chosen card in the new order: with ids {5, 6604, 4} and 4 chosen it is
        // 2. A card lost by the sort would give ids.size(), which no marked cell can equal, so the
        // check would fail.
        const int at = static_cast<int>(std::find(ids.begin(), ids.end(), chosen) - ids.begin());
        EXPECT_EQ(std::vector<int>{at}, markedCells(fight));
        EXPECT_EQ(chosen, fight->selectedCardId());
    }
    press("OpenSortMenuBtn");
    EXPECT_TRUE(strip(fight)->getSortMenu()->isVisible());
    cardSortKind = rememberedKind;
}

TEST_F(ContestIslandFightLayerTest, AFightAsksForThreeThousandCopper)
{
    // The two sides of the limit: 2999 is stopped by the screen with a tip and no request, 3000 is
    // sent.
    for (int copper : {2999, 3000}) {
        SCOPED_TRACE(copper);
        ContestIslandFightLayer* fight = openFight(1, 1, copper);
        // A refusal is enough, as only the request matters here. Error 4 also leaves the screen
        // open, so the selected card can still be read after settle().
        reply("island.do_fight", R"({"code": 0, "data": {"error": 4}})");
        press("FightBtn");
        settle();
        if (copper < 3000) {
            EXPECT_EQ("A fight for an island costs at least 3000 copper.", tip());
            EXPECT_TRUE(calls("island.do_fight").empty());
        } else {
            // The parameters are the room status (0 for free), the card, the island as text and
            // the offer. The log covers the whole test, so a single entry also confirms that the
            // round with 2999 copper sent nothing.
            EXPECT_EQ(Names{"[0," + std::to_string(fight->selectedCardId()) + R"(,"1","copper"])"},
                      calls("island.do_fight"));
        }
        // Lets the tip fade, so that the next round does not read this one's text.
        seconds(6.0f);
    }
}

TEST_F(ContestIslandFightLayerTest, RefusalsAreToldAndTheScreenStays)
{
    struct Case {
        int error;
        const char* tip;
    };
    // Error 7 gives the same words as the screen's own copper check. Codes without a text of their
    // own are shown as the request and the number, such as (island.do_fight:9).
    const Case cases[] = {
        {4, "You already hold an island of this grade."},  {5, "That hero is already busy at sea."},
        {6, "This island cannot be fought for right now."}, {10, "This island cannot be fought for right now."},
        {7, "A fight for an island costs at least 3000 copper."}, {9, "(island.do_fight:9)"},
        {11, "(island.do_fight:11)"},  // a held island taken meanwhile is no question
        {12, "(island.do_fight:12)"},  // nor is a free island freed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Error 11 resolves itself only for an island believed free and 12 only for one believed
        // held. Here each meets the opposite status, 11 on held island 3 and 12 on free island 1,
        // and must end as a plain refusal.
        ContestIslandFightLayer* fight = openFight(c.error == 11 ? 3 : 1);
        reply("island.do_fight", R"({"code": 0, "data": {"error": )" + std::to_string(c.error) + "}}");
        press("FightBtn");
        settle();
        // A search for part of the text, because the cases with a bare code list only the piece
        // that names request and number.
        EXPECT_NE(std::string::npos, tip().find(c.tip)) << tip();
        EXPECT_NE(nullptr, fight->getParent());
        EXPECT_EQ(Names{}, dialogs());
        seconds(6.0f);
    }
}

TEST_F(ContestIslandFightLayerTest, AnIslandThatChangedHandsMeanwhileIsFoughtForAgain)
{
    struct Case {
        const char* what;
        int island;
        int error;
        const char* question;  // "" when the fight goes again at once
        const char* tip;
        int firstStatus;
        int secondStatus;
    };
    // firstStatus is what the player saw when he opened the island and secondStatus what the
    // refusal reveals. Error 11 turns 0 into 2 and needs his consent; error 12 turns 2 into 0 and
    // does not.
    const Case cases[] = {
        {"a free island taken: asked, then fought as held", 1, 11,
         "Another captain took this island meanwhile.\nFight him for it?", "", 0, 2},
        {"a held island freed: fought as free at once", 3, 12, "",
         "The island has just been freed: your crew lands at once.", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContestIslandFightLayer* fight = openFight(c.island);
        // Read now, because the fight closes once it is decided and the pointer must not be used
        // after that.
        const std::string card = std::to_string(fight->selectedCardId());
        const std::string room = std::to_string(c.island);
        // Each status has its answer: the refusal, then the fight decided without a battle.
        reply("island.do_fight", "[{\"$when\": [" + std::to_string(c.firstStatus) +
                                     "], \"code\": 0, \"data\": {\"error\": " + std::to_string(c.error) +
                                     "}}, {\"$when\": [" + std::to_string(c.secondStatus) +
                                     "], \"code\": 0, \"data\": {\"error\": 0, \"battle_data\": null}}]");
        // A decided fight asks for the room list again, so that request needs an answer too.
        reply("island.get_list", R"({"code": 0, "data": {"error": 0, "room_list": [], "garrison_cd": 0}})");
        press("FightBtn");
        settle();
        // Without a question both requests have gone out within the settle() above. With one, the
        // second waits for the dialog to be confirmed.
        if (std::string(c.question).empty()) {
            EXPECT_EQ(Names{}, dialogs());
            EXPECT_EQ(c.tip, tip());
        } else {
            EXPECT_EQ(Names{c.question}, dialogs());
            ASSERT_TRUE(overlay_test::pressDialog());
            settle();
        }
        // The log keeps growing from case to case, so just the last two calls are compared. For
        // island 1 they are status 0 followed by status 2, with card, room and offer unchanged.
        const Names sent = calls("island.do_fight");
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ((Names{"[" + std::to_string(c.firstStatus) + "," + card + ",\"" + room + "\",\"copper\"]",
                         "[" + std::to_string(c.secondStatus) + "," + card + ",\"" + room + "\",\"copper\"]"}),
                  Names(sent.end() - 2, sent.end()));
        EXPECT_EQ(nullptr, openOf<ContestIslandFightLayer>()) << "decided without a battle";
        seconds(6.0f);
    }
}

TEST_F(ContestIslandFightLayerTest, AReplyWithoutABattleClosesPopUpAndFightAndAsksForTheList)
{
    ContestIslandFightLayer* fight = openFight(1);
    auto* popup = dynamic_cast<ContestIslandPopInfoLayer*>(fight->getParent());
    ASSERT_NE(nullptr, popup);
    // Holds the pop-up in memory after it leaves the scene, so that its parent can still be asked
    // for. The release at the end balances this.
    popup->retain();
    reply("island.do_fight", kNoBattle);
    reply("island.get_list", R"({"code": 0, "data": {"error": 0, "room_list": [], "garrison_cd": 0}})");
    press("FightBtn");
    settle();
    EXPECT_EQ(nullptr, popup->getParent());
    EXPECT_EQ(nullptr, openOf<ContestIslandFightLayer>());
    EXPECT_EQ(Names{R"([1,"copper"])"}, calls("island.get_list"));
    // A leftover record would be taken for a battle to tell about on the next visit to the
    // contest.
    EXPECT_TRUE(battle().isNull());
    popup->release();
}

TEST_F(ContestIslandFightLayerTest, ABattleIsSavedAndPlayedAsAnIslandBattle)
{
    struct Case {
        int island;
        int result;
        const char* defender;
    };
    // A won fight for a held island and a lost one for a free island. The defender's name comes
    // from the room's capture name and stays empty when nobody holds it.
    for (const Case& c : {Case{3, 1, "Orla Vane"}, Case{1, 0, ""}}) {
        SCOPED_TRACE(c.island);
        openFight(c.island);
        // Inside the permitted zoom range but different from the 0.75 of a first visit, so the
        // saved value can only come from this view.
        map()->sea()->setScale(1.1f);
        // Both replies carry the gain of 700, even the lost one. That shows the screen itself
        // drops it when result is 0.
        reply("island.do_fight", R"({"code": 0, "data": {"error": 0, "add_type": "copper", "add_num": 700,
                                     "battle_data": {"base": {"result": {"result": )" +
                                     std::to_string(c.result) + "}}}}}");
        press("FightBtn");
        settle();
        EXPECT_FLOAT_EQ(1.1f, tide::TDUserDefault::sharedUserDefault()->getFloatForKey("Island_Scale"))
            << "the view is saved first";
        // Type 6 is what the contest panel looks for when it tells the gain after the battle.
        EXPECT_EQ(6, battle()["type"].getInt());
        EXPECT_EQ(c.defender, battle()["defendeName"].getString());
        EXPECT_EQ(c.result == 1, battle().getObject().find("add_type") != battle().getObject().getEnd());
        EXPECT_EQ(c.result == 1 ? 700 : 0, RecordView(battle())["add_num"].asInt()) << "the gain only when won";
        EXPECT_EQ(kSceneKindBattle, currentSceneKind);
        leaveBattle();
        // Cleared before the next round enters the contest, where a won record would bring up its
        // tip.
        battle().setNull();
    }
}

}  // namespace
