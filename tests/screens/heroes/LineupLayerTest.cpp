// The line-up from its built layout against the stand-in server: the formation list and the
// working line-up built from the saved one, the board, drops through the drag-and-drop menus,
// the buttons and their saves, the hint mark and the formation guide.
#include "screens/heroes/LineupLayer.h"

#include "screens/heroes/HeroBGLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/CardTables.h"
#include "data/GuideTables.h"
#include "data/JobTables.h"
#include "data/TextMap.h"
#include "engine/layouts/HGVList.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "foundation/ScreenGlobals.h"
#include "net/TDHttpClient.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/views/CardStrip.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/net/GameServiceTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/shell/StandinLogin.h"
#include "tests/support/CatalogueStandIns.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/FixtureData.h"
#include "tests/support/RecordingGuide.h"
#include "tests/support/StandinServer.h"
#include "tests/support/StandinSession.h"

namespace tide::test {
namespace {

using Names = std::vector<std::string>;
using Board = std::map<int, int>;

// The live record, not a copy, so it shows what the replies have merged so far.
PlayerRecord& lineupPlayer()
{
    return PlayerLoadData::sharedPlayerLoadData()->record;
}

JsonCore::Value ints(std::initializer_list<int> values)
{
    JsonCore::Array array;
    for (int value : values) {
        array.pushBack(JsonCore::Value(value));
    }
    return JsonCore::Value(array);
}

// Adds a formation whose two lists run in parallel: the box at an index opens at the level of the
// same index. For f1 the fifth box is number 5 and opens at level 20. The order of the boxes is
// the order in which heroes are placed and saved, and it need not be ascending.
void addFormation(const std::string& key, std::initializer_list<int> boxes, std::initializer_list<int> levels)
{
    JsonCore::Value row;
    row["formatkey"] = key;
    row["name"] = "@" + key;
    row["icon"] = key + ".png";
    row["formbox"] = ints(boxes);
    row["unlocklevel"] = ints(levels);
    FormationTable[key] = row;
}

// Derives level, hit points and score from the id, so a number on the screen tells which card it
// came from. Card 2 has level 12 and score 200; card 1 has 901 hit points.
JsonCore::Value hero(int id, const std::string& key, int status)
{
    JsonCore::Value card;
    card["id"] = id;
    card["key"] = key;
    card["type"] = 1;
    card["level"] = 10 + id;
    card["status"] = status;
    card["troop_level"] = 2;
    card["tp"] = "101";
    card["max_hp"] = 900 + id;
    card["score"] = 100 * id;
    return card;
}

// The player: Anna (1, the leader) and Bert and Cato on the Line's first three of its four open
// boxes 2, 4, 6, 8; Dora shares Anna's role, Gus Bert's; Emil and Fynn are the only ones of
// role 4.
class LineupTest : public ScreenTest {
protected:
    // Builds the default player out of members, but does not install it yet; open() does that, so
    // a test can change the parts first. The doors, the tables and the login are in place by then.
    void SetUp() override
    {
        ScreenTest::SetUp();
        installDoor<GuideDoor>(&guides);
        addFormation("f1", {2, 4, 6, 8, 5}, {1, 5, 10, 15, 20});
        addFormation("f2", {5, 1, 3}, {8, 12, 18});
        addFormation("f3", {1, 2, 3}, {20, 24, 28});
        int role = 1;
        for (const char* key : {"anna", "bert", "cato", "emil"}) {
            addCardRow(key, std::string("@") + key, 2).role = role++;
        }
        addCardRow("dora", "@dora", 2).role = 1;
        addCardRow("gus", "@gus", 2).role = 2;
        addCardRow("fynn", "@fynn", 2).role = 4;
        loadShippedTexts();
        addTexts({{"@anna", "Anna"}, {"@f1", "Line"}, {"@f2", "Wedge"}, {"@f3", "Crescent"}});
        MenuUnlockTable["love"] = 10;
        cards = {hero(1, "anna", 2), hero(2, "bert", 2), hero(3, "cato", 2), hero(4, "dora", 0),
                 hero(5, "emil", 0), hero(6, "gus", 0),  hero(7, "fynn", 5)};
        // f1 has four of its five boxes open and f2 one of three; f3 has no entry at all and
        // counts as locked.
        lineups["f1"]["unlock_count"] = 4;
        lineups["f2"]["unlock_count"] = 1;
        // One affection slot is unlocked and empty. Tests put a card id here to fill it, which
        // matters for the role rule of the board and for the hint mark.
        friendship["1"]["is_unlock"] = 1;
        friendship["1"]["card_id"] = 0;
        baseInfo = ints({1, 2, 3, 0, 0});

        // setReply builds its file names from this path, so it has to be set before the first
        // reply is written.
        scenario = sandbox.root() + "scenario/";
        setReply("rplayer.set_lineup", R"({"code":0,"data":{"error":0}})");
        setReply("rplayer.set_main_card", R"({"code":0,"data":{"error":0},"notice":{"base":{"main_card_id":2}}})");
        ASSERT_TRUE(server.start(scenario, sandbox.root() + "calls.log")) << server.error();
        setGameServiceScreens(&screens);
        connectRepliesToPlayerRecord();
        shell_test::logInTo(server);
        standIns.standIn("AffectionLayer");
    }
    // The guide door points at a member of this fixture and must be cleared before the fixture
    // dies. The formation and menu tables are global, so they are emptied lest the next test find
    // these rows.
    void TearDown() override
    {
        installDoor<GuideDoor>(nullptr);
        FormationTable = JsonCore::Object();
        MenuUnlockTable = JsonCore::Value();
        standIns.restore();
        resetScreenGlobals(ScreenGlobalsGroup::MainCity);
        ScreenTest::TearDown();
    }

    // Turns the members into the player's record at the moment of the call. A change to cards,
    // lineups, friendship or baseInfo has no effect on the record until the player is installed
    // again.
    void installPlayer(int level = 12, const std::string& baseKey = "f1")
    {
        JsonCore::Value section{JsonCore::Object()};
        for (const JsonCore::Value& card : cards) {
            section[std::to_string(RecordView(card)["id"].asInt())] = card;
        }
        JsonCore::Value module;
        module["friendship"] = friendship;
        PlayerRecordBuilder()
            .level(level)
            .base("main_card_id", JsonCore::Value(1))
            .base("base_lineup_key", JsonCore::Value(baseKey))
            .base("base_lineup_info", baseInfo)
            .section("cards", section)
            .section("lineups", lineups)
            .section("module", module)
            .install();
    }
    // Installs a fresh record and opens the line-up on it, so loops over cases start from the
    // saved line-up each time. The extra frame lets the screen draw before anything is read.
    LineupLayer* open(int level = 12, const std::string& baseKey = "f1")
    {
        installPlayer(level, baseKey);
        LineupLayer* lineup = openScreen<LineupLayer>(scene);
        frame();
        return lineup;
    }
    void setReply(const std::string& request, const std::string& json)
    {
        sandbox.write(scenario + request + ".json", json);
    }
    // Runs frames of zero length until the requests have been answered, then one ordinary frame so
    // the screen can act on the replies. False means the session did not come to rest, and tests
    // assert on it.
    bool settle()
    {
        if (!tide::test::StandinSession::settle([this] { frame(0.0f); })) {
            return false;
        }
        frame();
        return true;
    }
    Names callsOf(const std::string& request) const { return road_test::loggedParams(server, request); }

    // The working line-up as box number to card id. An open box without a hero is present with 0,
    // while a locked box has no entry; the two must not be confused when boards are compared.
    static Board board(LineupLayer* lineup)
    {
        Board placed;
        const JsonCore::Object& working = lineup->rules().lineup();
        for (auto it = working.getBegin(); it != working.getEnd(); ++it) {
            placed[std::stoi(it->first)] = RecordView(it->second).asInt();
        }
        return placed;
    }
    // The ids in the form a save sends them: one per open box in the formation's own order, with 0
    // for an empty box.
    static std::vector<int> param(LineupLayer* lineup)
    {
        std::vector<int> ids;
        const JsonCore::Array params = lineup->rules().lineupParam();
        for (unsigned i = 0; i < params.getSize(); ++i) {
            ids.push_back(RecordView(params).at(i).asInt());
        }
        return ids;
    }
    static TDNode* place(LineupLayer* lineup, int number) { return nodeAtPath(named("LineupNode"), {number}); }
    // Cards move in the strip when it is sorted, so a cell is found by asking each one for its
    // card id. An unknown id is recorded as a failure and returns -1.
    static int cellIndex(LineupLayer* lineup, int cardId)
    {
        for (int i = 0; i < static_cast<int>(lineup->getCards().getSize()); ++i) {
            if (lineup->getStrip()->cardIdAt(i) == cardId) {
                return i;
            }
        }
        ADD_FAILURE() << "no cell for card " << cardId;
        return -1;
    }
    // The slot that starts a drag sits on a path whose last step is the index of the cell itself,
    // so the index is needed twice.
    static TDNode* cellSlot(LineupLayer* lineup, int cardId)
    {
        const int index = cellIndex(lineup, cardId);
        return nodeAtPath(lineup->getStrip()->cellAt(index), {0, 100, index});
    }
    // The cards whose cells show the mark of the status, and whose drag slot is off.
    static std::vector<int> marked(LineupLayer* lineup, int status)
    {
        std::vector<int> ids;
        for (int i = 0; i < static_cast<int>(lineup->getCards().getSize()); ++i) {
            TDNode* cell = lineup->getStrip()->cellAt(i);
            // The status is also the path step of its mark: 2 for heroes in the line-up, 5 for
            // Fynn's status. Asking for one status leaves cells with another mark out.
            if (visibleAt(cell, {0, 1, 3, status})) {
                ids.push_back(lineup->getStrip()->cardIdAt(i));
                auto* slot = dynamic_cast<TDMenuItem*>(nodeAtPath(cell, {0, 100, i}));
                EXPECT_TRUE(slot != nullptr && !slot->isEnabled()) << "the slot of a marked card stays on";
            }
        }
        // The strip's order depends on the sort in force; ordering by id makes the result
        // comparable with a fixed list.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // A finger dragging from one node to another, the board redrawn after.
    void drag(TDNode* from, TDNode* to)
    {
        // These assertions end only this helper and not the test that called it, so a missing node
        // shows up as a failure here and the test goes on with the board unchanged.
        ASSERT_NE(nullptr, from);
        ASSERT_NE(nullptr, to);
        const TDPoint start = viewCentreOf(from);
        const TDPoint end = viewCentreOf(to);
        touchBegin(start.x, start.y);
        // The drag begins with a short move along y before the finger goes to its target. A move
        // in this direction alone is enough to start dragging, as CloseWaitsWhileAHeroIsDragged
        // shows.
        touchMove(start.x, start.y - 40);
        touchMove(end.x, end.y);
        touchEnd(end.x, end.y);
        frames(2);
    }
    static std::string tip() { return overlay_test::tipText(); }

    tide::test::RecordingGuide guides;
    std::vector<JsonCore::Value> cards;
    JsonCore::Value lineups;
    JsonCore::Value friendship;
    // The saved line-up: one card id per place, 0 for an empty one. It may be longer than the
    // number of open boxes.
    JsonCore::Value baseInfo;
    CatalogueStandIns standIns;
    // Declared before the server, which reads its replies and writes its log inside this folder.
    // Members are destroyed in reverse order, so the server goes first.
    FileSandbox sandbox;
    StandinServer server;
    road_test::RecordingScreens screens;
    std::string scenario;
};

// With k2, k4 and k5 open and k4 in use, k4 leads, the other open ones follow from the back as k5
// and k2, and the locked k1 and k3 close the list in table order.
TEST_F(LineupTest, FormationsListTheCurrentOneThenTheOpenOnesBackwardsThenTheLockedOnes)
{
    FormationTable = JsonCore::Object();
    for (const char* key : {"k1", "k2", "k3", "k4", "k5"}) {
        addFormation(key, {1}, {1});
    }
    lineups = JsonCore::Value();
    for (const char* key : {"k2", "k4", "k5"}) {
        lineups[key]["unlock_count"] = 1;
    }
    baseInfo = ints({1});
    addTexts({{"@k1", "k1"}, {"@k2", "k2"}, {"@k3", "k3"}, {"@k4", "k4"}, {"@k5", "k5"}});
    LineupLayer* lineup = open(12, "k4");
    ASSERT_NE(nullptr, lineup);
    Names order;
    for (TDObject* child : *lineup->getFormationList()->getContainer()->getChildren()) {
        auto* cell = static_cast<TDNode*>(child);
        order.push_back(textAt(cell, {0, 3}) + (visibleAt(cell, {0, 1}) ? " locked" : "") +
                        (visibleAt(cell, {0, 2}) ? " chosen" : ""));
    }
    EXPECT_EQ((Names{"k4 chosen", "k5", "k2", "k1 locked", "k3 locked"}), order);
}

// The number of open boxes against the number of saved places decides how the heroes are laid out.
// With {2, 3, 1, 0} on three boxes there are more places than boxes, so leader 1 moves to the
// front and 2 and 3 follow; with five of each, {2, 1, 3, 0, 0} stays as saved.
TEST_F(LineupTest, TheWorkingLineupTakesTheSavedHeroesOnTheFormationsOpenBoxes)
{
    struct Case {
        int unlock;
        std::initializer_list<int> base;
        Board board;
    };
    const Case cases[] = {
        // Fewer boxes than saved heroes: the leader first, then the others in their order.
        {1, {1, 2, 3, 0, 0}, {{2, 1}}},
        {3, {2, 3, 1, 0}, {{2, 1}, {4, 2}, {6, 3}}},
        {4, {1, 2, 3, 0, 0}, {{2, 1}, {4, 2}, {6, 3}, {8, 0}}},
        // As many boxes as saved places: the saved order as it stands.
        {5, {2, 1, 3, 0, 0}, {{2, 2}, {4, 1}, {6, 3}, {8, 0}, {5, 0}}},
        // A count beyond the formation's boxes stops at its last box.
        {9, {1, 2, 3, 0, 0}, {{2, 1}, {4, 2}, {6, 3}, {8, 0}, {5, 0}}},
        {0, {1, 2, 3}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlock);
        lineups["f1"]["unlock_count"] = c.unlock;
        baseInfo = ints(c.base);
        LineupLayer* lineup = open();
        ASSERT_NE(nullptr, lineup);
        EXPECT_EQ(c.board, board(lineup));
        std::vector<int> expected;
        // The expected ids follow the formation's box order, not the ascending keys of the map.
        // For the full board box 5 comes last, where the map would put it before 6 and 8.
        for (int box : {2, 4, 6, 8, 5}) {
            if (c.board.count(box) != 0) {
                expected.push_back(c.board.at(box));
            }
        }
        EXPECT_EQ(expected, param(lineup));
        lineup->removeFromParentAndCleanup(true);
    }
}

// Covers all nine places at once. Places 2, 4 and 6 hold heroes, 8 is open and empty, 5 belongs to
// the formation but is locked, and the other four are outside it and show the blank as well as the
// lock.
TEST_F(LineupTest, TheBoardShowsHeroesTheLeaderMarkLocksWithTheirLevelsAndBlanks)
{
    LineupLayer* lineup = open();
    ASSERT_NE(nullptr, lineup);
    for (int p = 1; p <= 9; ++p) {
        SCOPED_TRACE(p);
        TDNode* at = place(lineup, p);
        const bool used = p == 2 || p == 4 || p == 6 || p == 8 || p == 5;
        const bool holds = p == 2 || p == 4 || p == 6;
        EXPECT_EQ(!used, visibleAt(at, {2}));
        EXPECT_EQ(!used || p == 5, visibleAt(at, {1})) << "of the formation's boxes only the fifth is locked";
        EXPECT_EQ(holds, visibleAt(at, {3}));
        // The leader's mark lies deep inside the card drawn on a place. Anna leads and stands on
        // 2, so it must show there and nowhere else.
        EXPECT_EQ(p == 2, visibleAt(at, {3, 0, 0, 1, 3, 99}));
        // The picture and the drag slot are separate nodes. A place that shows a hero must also
        // hold it as content for dragging, and an empty one must not.
        EXPECT_EQ(holds, nodeAtPath(at, {0, 0}) != nullptr &&
                             static_cast<HGDroppableMenuItemImage*>(nodeAtPath(at, {0, 0}))->getContent() != nullptr);
    }
    EXPECT_EQ("20 Lv.", textAt(place(lineup, 5), {1, 0}));
    EXPECT_EQ("12", textAt(place(lineup, 4), {3, 0, 0, 1, 1})) << "Bert's level on his card";
    // The cells of the saved heroes carry their mark, the others are free to drag.
    EXPECT_EQ((std::vector<int>{1, 2, 3}), marked(lineup, 2));
    EXPECT_EQ((std::vector<int>{7}), marked(lineup, 5));
    // 100 + 200 + 300 for cards 1, 2 and 3.
    EXPECT_EQ("600", shownText("FightLabel")) << "the scores of the saved heroes";
    EXPECT_EQ("Anna", shownText("HeroNameLabel")) << "the first card of the list";
}

// A locked formation can be looked at but not used. Its boxes show the levels at which they open,
// 24 for box 2, and neither a sort nor a drop may change the board or send a save.
TEST_F(LineupTest, ALockedFormationShowsEveryBoxLockedAndTakesNoHero)
{
    LineupLayer* lineup = open();
    ASSERT_NE(nullptr, lineup);
    ASSERT_TRUE(press("ViewFormationBtn#2"));  // the Crescent, last and locked
    frame();
    EXPECT_EQ("f3", lineup->rules().formationKey());
    for (int p : {1, 2, 3}) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(visibleAt(place(lineup, p), {1}));
        EXPECT_FALSE(visibleAt(place(lineup, p), {3}));
    }
    EXPECT_EQ("24 Lv.", textAt(place(lineup, 2), {1, 0}));
    EXPECT_TRUE(visibleAt(place(lineup, 5), {2}));
    // Sorting waits for an open formation.
    ASSERT_TRUE(press("OpenSortButton"));
    ASSERT_TRUE(press("LineupLayer.SortCardsBtnCallBack#3"));
    EXPECT_EQ(shippedText("@unlock_formation"), tip());
    // Place 1 is one of the Crescent's boxes, so the drop is turned down for the lock and not for
    // lying outside the formation.
    drag(cellSlot(lineup, 5), named("LineupLayer.Positions01Droppable"));
    EXPECT_EQ(Board{}, board(lineup));
    EXPECT_EQ(std::vector<int>{}, param(lineup));
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{}, callsOf("rplayer.set_lineup"));
}

// Each case starts from the saved board and makes real drags. The rule on roles looks at the board
// as it would be after the drop: Gus may take Bert's place though both have role 2, and he may
// also join once Bert has left, but Dora cannot stand beside Anna.
TEST_F(LineupTest, DropsFollowTheRulesOfTheBoardAndMarkTheCards)
{
    enum From { Cell, Place };
    struct Drop {
        From from;
        int source;  // a card id for a cell, else a place
        int target;  // a place, or 0 for the card area
    };
    struct Case {
        const char* name;
        std::vector<Drop> drops;
        Board board;
        std::string tip;
        std::vector<int> marked;
    };
    // The board as opened, and the expected result wherever a drop is turned down.
    const Board saved{{2, 1}, {4, 2}, {6, 3}, {8, 0}};
    const Case cases[] = {
        {"a hero onto an open place", {{Cell, 5, 8}}, {{2, 1}, {4, 2}, {6, 3}, {8, 5}}, "", {1, 2, 3, 5}},
        {"a hero replacing another", {{Cell, 5, 4}}, {{2, 1}, {4, 5}, {6, 3}, {8, 0}}, "", {1, 3, 5}},
        {"a hero onto the leader's place", {{Cell, 5, 2}}, saved, "", {1, 2, 3}},
        {"a hero of a role on the board", {{Cell, 4, 8}}, saved, shippedText("@pop_formation_1"), {1, 2, 3}},
        {"a hero of the role of a slotted hero", {{Cell, 5, 8}}, saved, shippedText("@pop_formation_1"), {1, 2, 3}},
        {"a hero replacing one of its role", {{Cell, 6, 4}}, {{2, 1}, {4, 6}, {6, 3}, {8, 0}}, "", {1, 3, 6}},
        {"a swap", {{Place, 4, 6}}, {{2, 1}, {4, 3}, {6, 2}, {8, 0}}, "", {1, 2, 3}},
        {"the leader's swap", {{Place, 2, 8}}, {{2, 0}, {4, 2}, {6, 3}, {8, 1}}, "", {1, 2, 3}},
        {"a hero onto a locked box", {{Place, 4, 5}}, saved, "", {1, 2, 3}},
        {"the leader off the board", {{Place, 2, 0}}, saved, shippedText("@pop_formation_2"), {1, 2, 3}},
        {"a hero off the board", {{Place, 4, 0}}, {{2, 1}, {4, 0}, {6, 3}, {8, 0}}, "", {1, 3}},
        {"a hero off and another on", {{Place, 4, 0}, {Cell, 6, 8}}, {{2, 1}, {4, 0}, {6, 3}, {8, 6}}, "", {1, 3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The word "slotted" in a case's name puts Fynn into the affection slot. He shares role 4
        // with Emil, so Emil is refused on a place he could otherwise take. Renaming that case
        // changes its setup.
        friendship["1"]["card_id"] = std::string(c.name).find("slotted") != std::string::npos ? 7 : 0;
        LineupLayer* lineup = open();
        ASSERT_NE(nullptr, lineup);
        for (const Drop& drop : c.drops) {
            TDNode* from = drop.from == Cell ? cellSlot(lineup, drop.source)
                                             : named("Positions0" + std::to_string(drop.source) + "Droppable");
            TDNode* to = drop.target == 0 ? named("HeroCardsAreaDroppable")
                                          : named("Positions0" + std::to_string(drop.target) + "Droppable");
            drag(from, to);
        }
        EXPECT_EQ(c.board, board(lineup));
        EXPECT_EQ(c.tip, tip());
        EXPECT_EQ(c.marked, marked(lineup, 2));
        // The working line-up and the drawn board are checked separately, since a drop could
        // change the first and leave the old card on the screen.
        for (const auto& [p, id] : c.board) {
            EXPECT_EQ(id > 0, visibleAt(place(lineup, p), {3})) << "place " << p << " drawn again";
        }
        lineup->removeFromParentAndCleanup(true);
        seconds(3.0f);  // the tip goes
    }
}

// Done closes only after an accepted save, refresh stays whatever the reply, and close leaves even
// when the server refuses. Error 7 has a text of its own; error 5 falls back to the general one
// with the request's name and the code added.
TEST_F(LineupTest, SavingClosesOrStaysByButtonAndReply)
{
    struct Case {
        const char* button;
        std::string reply;
        bool stays;
        std::string tip;
    };
    const Case cases[] = {
        {"EnsureBtn", R"({"code":0,"data":{"error":0}})", false, ""},
        {"RefreshBtn", R"({"code":0,"data":{"error":0}})", true, ""},
        {"CloseBtn", R"({"code":0,"data":{"error":0}})", false, ""},
        {"EnsureBtn", R"({"code":0,"data":{"error":7}})", true, shippedText("@pop_formation_1")},
        {"RefreshBtn", R"({"code":0,"data":{"error":7}})", true, shippedText("@pop_formation_1")},
        {"CloseBtn", R"({"code":0,"data":{"error":7}})", false, shippedText("@pop_formation_1")},
        {"EnsureBtn", R"({"code":0,"data":{"error":5}})", true,
         shippedText("@connect_error_7") + "(rplayer.set_lineup:5)"},
        {"CloseBtn", R"({"code":0,"data":{"error":5}})", false,
         shippedText("@connect_error_7") + "(rplayer.set_lineup:5)"},
    };
    int saves = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.reply);
        setReply("rplayer.set_lineup", c.reply);
        LineupLayer* lineup = open();
        ASSERT_NE(nullptr, lineup);
        ASSERT_TRUE(press(c.button));
        ASSERT_TRUE(settle());
        // The log grows over all cases, so the total must rise by exactly one with each press.
        EXPECT_EQ(++saves, static_cast<int>(callsOf("rplayer.set_lineup").size()));
        // Four ids for the four open boxes, although the saved line-up has five places.
        EXPECT_EQ(R"(["f1",[1,2,3,0],"base"])", callsOf("rplayer.set_lineup").back());
        EXPECT_EQ(c.stays, lineup->getParent() != nullptr);
        EXPECT_EQ(c.tip, tip());
        if (lineup->getParent() != nullptr) {
            lineup->removeFromParentAndCleanup(true);
        }
        seconds(3.0f);
    }
}

// With no hero on the board there is nothing to send, so the buttons act without waiting for a
// reply. Refresh is pressed before Done on the same screen to show that it does not leave a state
// behind that would keep Done from closing.
TEST_F(LineupTest, AnEmptyLineupIsNotSavedCloseLeavesAndRefreshStays)
{
    baseInfo = ints({});
    LineupLayer* lineup = open();
    ASSERT_NE(nullptr, lineup);
    ASSERT_TRUE(press("RefreshBtn"));
    EXPECT_EQ(scene, lineup->getParent());
    ASSERT_TRUE(press("EnsureBtn"));
    EXPECT_EQ(nullptr, lineup->getParent()) << "a refresh that saved nothing leaves Done its meaning";
    lineup = open();
    ASSERT_TRUE(press("CloseBtn"));
    EXPECT_EQ(nullptr, lineup->getParent());
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{}, callsOf("rplayer.set_lineup"));
}

TEST_F(LineupTest, CloseWaitsWhileAHeroIsDragged)
{
    LineupLayer* lineup = open();
    ASSERT_NE(nullptr, lineup);
    const TDPoint start = viewCentreOf(cellSlot(lineup, 5));
    touchBegin(start.x, start.y);
    touchMove(start.x, start.y - 60);
    ASSERT_TRUE(lineup->isDragging());
    // The event goes straight to the control because the finger is still down on the dragged hero;
    // a tap would need a second touch.
    static_cast<extension::TDControl*>(named("CloseButton"))
        ->sendActionsForControlEvents(extension::kTDControlEventTouchUpInside);
    EXPECT_EQ(scene, lineup->getParent());
    touchEnd(start.x, start.y - 60);
    // Letting go ends the drag, but the earlier close is not made up for: no save follows.
    EXPECT_FALSE(lineup->isDragging());
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{}, callsOf("rplayer.set_lineup"));
}

// Opening sorts the strip once by itself, and that must not reach the server. A sort the player
// asks for saves the board first. Levels are 10 plus the id, so with the lowest first card 1
// stands at index 0 and card 7 at index 6.
TEST_F(LineupTest, ALaterSortSavesFirstButTheFirstAtOpeningDoesNot)
{
    LineupLayer* lineup = open();
    ASSERT_NE(nullptr, lineup);
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{}, callsOf("rplayer.set_lineup"));
    ASSERT_TRUE(press("OpenSortButton"));
    ASSERT_TRUE(press("LineupLayer.SortCardsBtnCallBack#3"));  // level, lowest first
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{R"(["f1",[1,2,3,0],"base"])"}, callsOf("rplayer.set_lineup"));
    EXPECT_EQ(1, lineup->getStrip()->cardIdAt(0)) << "the lowest level first";
    EXPECT_EQ(7, lineup->getStrip()->cardIdAt(6));
}

// What counts is where the shown hero was picked. Right after opening, the first card of the list
// is shown and is turned down with a tip; the same button works once Bert has been tapped on place
// 4.
TEST_F(LineupTest, TheLeaderIsSetFromTheBoardOnly)
{
    LineupLayer* lineup = open();
    ASSERT_NE(nullptr, lineup);
    ASSERT_TRUE(press("SetLeaderButton"));
    EXPECT_EQ(shippedText("@pop_formation_3"), tip());
    ASSERT_TRUE(press("Positions04Droppable"));
    EXPECT_EQ("bert", RecordView(lineupPlayer().cards)[std::to_string(lineup->getShownCardId())]["key"].asText());
    EXPECT_TRUE(lineup->isShownFromSlot());
    EXPECT_TRUE(visibleAt(place(lineup, 4), {3, 0, 0, 3})) << "the place's highlight";
    ASSERT_TRUE(press("SetLeaderButton"));
    ASSERT_TRUE(settle());
    // One press leads to two requests, the save and the change of leader, so the replies are
    // waited for twice.
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{R"(["f1",[1,2,3,0],"base"])"}, callsOf("rplayer.set_lineup"));
    EXPECT_EQ(Names{"[2]"}, callsOf("rplayer.set_main_card"));
    EXPECT_TRUE(visibleAt(place(lineup, 4), {3, 0, 0, 1, 3, 99})) << "the mark goes with the new leader";
    EXPECT_FALSE(visibleAt(place(lineup, 2), {3, 0, 0, 1, 3, 99}));
    // A card of the list, or an empty place tapped last, cannot lead.
    ASSERT_TRUE(press("Positions08Droppable"));
    ASSERT_TRUE(press("SetLeaderButton"));
    ASSERT_TRUE(settle());
    // The count stays at the one call from before: tapping the empty place 8 must not leave Bert
    // selected as a hero from the board.
    EXPECT_EQ(1u, callsOf("rplayer.set_main_card").size());
}

// Opening the hero frame hides the line-up without closing it. Coming back must find both parts of
// the selection unchanged, the card and the fact that it was picked on the board, since setting
// the leader depends on the second.
TEST_F(LineupTest, TheHeroFrameOpensOverTheLineUpOnTheShownHeroWhichShowsAgainWhenItCloses)
{
    LineupLayer* lineup = open();
    ASSERT_NE(nullptr, lineup);
    ASSERT_TRUE(press("Positions04Droppable"));
    ASSERT_TRUE(press("HeroDetailInfoButton"));
    frames(2);
    auto* heroFrame = dynamic_cast<HeroBGLayer*>(findOpenScreen("HeroBGLayer"));
    ASSERT_NE(nullptr, heroFrame);
    EXPECT_EQ(2, heroFrame->getCurrentCardId());
    EXPECT_EQ(HeroTab::Attribute, heroFrame->getCurrentTab());
    EXPECT_FALSE(lineup->isVisible());

    ASSERT_TRUE(press("HeroBGLayer.CloseBtn"));
    frames(2);
    EXPECT_EQ(nullptr, findOpenScreen("HeroBGLayer"));
    EXPECT_TRUE(lineup->isVisible());
    EXPECT_EQ(2, lineup->getShownCardId());
    EXPECT_TRUE(lineup->isShownFromSlot());
}

// Level 9 and level 10 are the two sides of the unlock level set in SetUp. Below it the button
// only shows the tip; at 10 it saves, and the affection screen and guide 32 are checked after the
// reply.
TEST_F(LineupTest, TheAffectionButtonSavesFirstAndBelowItsLevelOnlyTells)
{
    LineupLayer* lineup = open(9);
    ASSERT_NE(nullptr, lineup);
    ASSERT_TRUE(press("AffectionButton"));
    EXPECT_EQ("This opens at level 10.", tip());
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{}, callsOf("rplayer.set_lineup"));
    lineup->removeFromParentAndCleanup(true);

    guides.unfinished = {32};
    lineup = open(10);
    ASSERT_TRUE(press("AffectionButton"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(1u, callsOf("rplayer.set_lineup").size());
    EXPECT_NE(nullptr, findOpenScreen("AffectionLayer", lineup)) << "opened over the line-up";
    EXPECT_EQ(Names{"continue 32"}, guides.calls);
}

TEST_F(LineupTest, LongerNamesGetSmallerFonts)
{
    // The lengths are out of order and end with a short name, so the size also has to grow back
    // from 15 to 30 on the same label.
    const std::pair<std::string, float> names[] = {
        {std::string(18, 'a'), 30}, {std::string(21, 'a'), 25}, {std::string(20, 'a'), 25},
        {std::string(24, 'a'), 20}, {std::string(30, 'a'), 15}, {"Anna", 30},
    };
    LineupLayer* lineup = open();
    ASSERT_NE(nullptr, lineup);
    for (const auto& [name, size] : names) {
        SCOPED_TRACE(name.size());
        // The text is replaced under the card's key, and showHeroDetail looks it up again; the
        // card itself does not change.
        textMap["@anna"] = name;
        lineup->showHeroDetail(1, false);
        EXPECT_EQ(size, static_cast<TDLabelTTF*>(named("HeroNameLabel"))->getFontSize());
    }
    EXPECT_EQ("Lv.2 ", shownText("TroopNameLabel")) << "a troop without a row has no name";
    EXPECT_EQ("901", shownText("TroopProcessLabel"));
}

// The first case meets every condition, and each of the others changes one value from it. Guide 0
// stands for none running, and slot card 0 for an empty slot.
TEST_F(LineupTest, TheHintMarkShowsOnlyWhenASlotWaitsForAFreeHero)
{
    struct Case {
        const char* name;
        int level;
        int unfinishedGuide;
        int slotCard;
        int unlock;
        bool shown;
    };
    const Case cases[] = {
        {"all hold", 12, 0, 0, 4, true},
        {"the first guide runs", 12, 2, 0, 4, false},
        {"the formation guide runs", 12, 7, 0, 4, false},
        {"below the level", 9, 0, 0, 4, false},
        {"no empty slot", 12, 0, 7, 4, false},
        {"no hero to spare", 12, 0, 0, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        guides.unfinished = {c.unfinishedGuide};
        friendship["1"]["card_id"] = c.slotCard;
        lineups["f1"]["unlock_count"] = c.unlock;
        LineupLayer* lineup = open(c.level);
        ASSERT_NE(nullptr, lineup);
        EXPECT_EQ(c.shown, named("AffectionHintMark")->isVisible());
        lineup->removeFromParentAndCleanup(true);
    }
}

// Three open boxes meet three saved places, so the saved order stands. Anna missing from the board
// arms the guide, and so does Anna on box 3 with box 2 empty; with Anna on box 1 it stays quiet.
TEST_F(LineupTest, TheFormationGuideArmsForAFreeHeroOffTheCrossFormation)
{
    addFormation("01_shi_zi_zhen", {1, 2, 3, 4}, {1, 1, 1, 1});
    lineups["01_shi_zi_zhen"]["unlock_count"] = 3;
    guides.unfinished = {7};
    struct Case {
        std::initializer_list<int> base;
        bool shown;
    };
    // The sort puts the strongest (by "ind", here none: the id order stays) first: Anna.
    const Case cases[] = {{{2, 3, 0}, true}, {{1, 2, 0}, false}, {{2, 0, 1}, true}};
    for (const Case& c : cases) {
        baseInfo = ints(c.base);
        // The recorder outlives the screens of this loop, so calls from one case would otherwise
        // count for the next.
        guides.calls.clear();
        LineupLayer* lineup = open(12, "01_shi_zi_zhen");
        ASSERT_NE(nullptr, lineup);
        EXPECT_EQ((c.shown ? Names{"arm 7", "show 7"} : Names{}), guides.calls);
        lineup->removeFromParentAndCleanup(true);
    }
}

}  // namespace
}  // namespace tide::test
