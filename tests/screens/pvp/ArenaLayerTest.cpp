// The arena hall: its rooms, scores, season and reward countdown, entering a room, the hidden
// entry after a battle, and its ways to the award tiers and back to the city.
#include "screens/pvp/ArenaLayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/render/TDSprite.h"
#include "engine/render/TDTextureCache.h"
#include "foundation/GameUtils.h"
#include "screens/pvp/ArenaRewardLayer.h"
#include "screens/pvp/ArenaRoomLayer.h"
#include "state/scene/SceneKind.h"
#include "tests/screens/pvp/ArenaTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"

namespace {

using arena_test::Names;

// Three rooms whose keys sort otherwise than their orders; the second's picture is missing.
constexpr char kHallConfig[] = R"({"rivallist_cost": 10, "op_arenas": {"r1": 1, "r10": 3, "r2": 2},
                                   "energy": {"max_energy": "10", "energy_num": "5", "unit_price": "20"},
                                   "clear_cd_cost": 5})";
// The unlock levels bound the fixture player: the tests below let him into r1 and r2 but turn him
// away from r10, so his level has to be at least 12 and under 25.
constexpr char kHallRooms[] = R"({
    "r1": {"key": "r1", "icon": "arena_icon_1.png", "name": "@r1", "desc1": "@r1_a", "desc2": "@r1_b",
           "unlocklv": 10, "group_key": "award_1", "win": 20},
    "r2": {"key": "r2", "icon": "no_such_room.png", "name": "@r2", "desc1": "@r2_a", "desc2": "@r2_b",
           "unlocklv": 12, "group_key": "award_2", "win": 30},
    "r10": {"key": "r10", "icon": "arena_icon_3.png", "name": "@r10", "desc1": "@r10_a", "desc2": "@r10_b",
            "unlocklv": 25, "group_key": "award_3", "win": 45}})";
// The two scores and the rank all differ, so a header label filled from the wrong field shows up
// as a failed comparison.
constexpr char kInRoomOne[] =
    R"({"arena_id": 1, "daily_score": 55, "issue_score": 310, "issue_rank": 512, "opp_cd": 0, "daily_award_info": [1]})";
// Used both as the server's opp_list and as a list kept from before, so an entry with opponents
// and one without can be told apart.
constexpr char kOneOpponent[] = R"([{"uid": "20417", "name": "Orla Vane", "level": 14, "card_key": "card_1003"}])";

class ArenaLayerTest : public arena_test::ArenaServerTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first; the config, texts and player below are laid over what it
        // prepares.
        ArenaServerTest::SetUp();
        // The season's dates are compared as fixed text, so the time zone must be fixed too:
        // 1699488000 is midnight UTC, and a zone west of it would print the day before. The C
        // library takes up the new TZ at tzset().
        setenv("TZ", "UTC", 1);
        tzset();
        installArenaConfig(kHallConfig, kHallRooms);
        tide::test::addTexts(
            {{"@r1", "Harbour Ring"}, {"@r1_a", "From level 10"}, {"@r2", "Storm Deck"}, {"@r10", "Kraken's Pit"}});
        installPlayer(kInRoomOne);
    }

    // Opens the hall on the state installed so far, so the config, player and season must be set
    // before the call. It checks with EXPECT because ASSERT cannot be used in a function that
    // returns a value; a test that dereferences the result asserts it again.
    ArenaLayer* openHall()
    {
        ArenaLayer* hall = openScreen<ArenaLayer>(scene);
        EXPECT_NE(nullptr, hall);
        frame();
        return hall;
    }
    // Replaces the whole season record with start and end in Unix seconds. It can also be called
    // while a hall is open, which is how the countdown test moves the season on afterwards.
    void season(int start, int end)
    {
        JsonCore::Value info{JsonCore::Object()};
        info["start_time"] = start;
        info["end_time"] = end;
        keptArena().season = info;
    }
    // The buttons are tagged with their room's place, so they are found as the first child.
    static tide::TDNode* firstChildOf(tide::TDNode* node)
    {
        // The cast is unchecked and the index is fixed at 0, so the node passed in must have at
        // least one child, and that child must be a node.
        return static_cast<tide::TDNode*>(node->getChildren()->objectAtIndex(0));
    }
    // Tests compare the returned pointer with a sprite's texture, which works as long as the cache
    // hands out one texture object for one resolved path.
    static tide::TDTexture2D* commonPicture(const char* name)
    {
        return tide::TDTextureCache::sharedTextureCache()->addImage(resolveResourcePath(name, "common/").c_str());
    }
};

// Two numberings meet here. The order from op_arenas picks the node under Rooms, while the place
// in sorted key order is the tag of the buttons. Keys sort as text, so r10 comes before r2: r10
// has order 3 but tag 1, and r2 has order 2 and tag 2.
TEST_F(ArenaLayerTest, TheOpenRoomsShowInKeyOrderWithTheirPicturesOrTheFirstRooms)
{
    ArenaLayer* hall = openHall();
    ASSERT_NE(nullptr, hall);
    tide::TDNode* rooms = named("Rooms");
    struct Case {
        int order;
        const char* name;
        int index;
        // The file expected on screen, not the one configured: r2 names no_such_room.png, so
        // arena_1.png is expected in its place.
        const char* picture;
    };
    // Key order: r1, r10, r2.
    const Case cases[] = {{1, "Harbour Ring", 0, "arena_icon_1.png"},
                          {3, "Kraken's Pit", 1, "arena_icon_3.png"},
                          {2, "Storm Deck", 2, "arena_1.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(visibleAt(rooms, {c.order}));
        EXPECT_EQ(c.name, textAt(rooms, {c.order, 1}));
        EXPECT_EQ(c.index, firstChildOf(nodeAtPath(rooms, {c.order, 4}))->getTag()) << "the enter button";
        EXPECT_EQ(c.index, firstChildOf(nodeAtPath(rooms, {c.order, 5}))->getTag()) << "the award button";
        auto* picture = nodeAtPath<tide::TDSprite>(rooms, {c.order, 0});
        // Stops the test before the dereference below if the path leads to no sprite.
        ASSERT_NE(nullptr, picture);
        EXPECT_EQ(commonPicture(c.picture), picture->getTexture());
    }
    EXPECT_EQ("From level 10", textAt(rooms, {1, 2}));
    // The first hall has to leave the scene, or the lookups by name that follow could find its
    // nodes instead of the new hall's.
    hall->removeFromParentAndCleanup(true);

    // A room the configuration does not open keeps the layout's look: hidden.
    installArenaConfig(R"({"op_arenas": {"r1": 1}})", kHallRooms);
    hall = openHall();
    // Looked up again because the earlier pointer belonged to the hall just removed.
    rooms = named("Rooms");
    EXPECT_TRUE(visibleAt(rooms, {1}));
    EXPECT_FALSE(visibleAt(rooms, {2}));
    EXPECT_FALSE(visibleAt(rooms, {3}));
}

// Only the countdown follows end_time. The printed range runs from the start date to seven days
// later, 9 to 16 November 2023, although the season here ends about two days from the present.
TEST_F(ArenaLayerTest, TheHeaderTellsTheScoresTheSeasonAndTheRewardCountdown)
{
    const int now = getCurrentSeconds();
    // 3661 seconds are 1 hour, 1 minute and 1 second, so with two days added the label must read
    // 2d 01:01:01. Ones in every field show that each is padded to two digits.
    season(1699488000, now + 2 * 86400 + 3661);  // from 9 November 2023
    openHall();
    EXPECT_EQ("55", shownText("TodayScoreLabel"));
    EXPECT_EQ("310", shownText("IssueScoreLabel"));
    EXPECT_EQ("512", shownText("IssueRankingLabel"));
    EXPECT_EQ("23/11/09----23/11/16", shownText("TimeLimitLabe"));
    EXPECT_EQ("2d 01:01:01 to go", shownText("RewardCDLabel"));
    // One second on, only the last field falls, from 01 to 00, without a borrow from the minutes.
    seconds(1.0f);
    EXPECT_EQ("2d 01:01:00 to go", shownText("RewardCDLabel"));
}

// Covers a season already over when the hall opens and one that runs out while it is open. In both
// the label must stay hidden, so later updates may not show it again.
TEST_F(ArenaLayerTest, TheRewardCountdownGoesForGoodOnceTheSeasonHasEnded)
{
    const int now = getCurrentSeconds();
    // 0 is the boundary: a season ending at this very second already counts as ended. -100 is one
    // well past.
    for (int left : {0, -100}) {
        SCOPED_TRACE(left);
        season(now - 86400, now + left);
        ArenaLayer* hall = openHall();
        EXPECT_FALSE(named("RewardCDLabel")->isVisible());
        seconds(2.0f);
        EXPECT_FALSE(named("RewardCDLabel")->isVisible());
        hall->removeFromParentAndCleanup(true);
    }
    // The time is read afresh, since the loop above has used some up and only two seconds are left
    // to count.
    season(getCurrentSeconds() - 86400, getCurrentSeconds() + 2);
    openHall();
    EXPECT_TRUE(named("RewardCDLabel")->isVisible());
    // Half a second more than the season has left, so the check does not fall on the very moment
    // it ends.
    seconds(2.5f);
    EXPECT_FALSE(named("RewardCDLabel")->isVisible());
    // A season moved on by a later reply does not bring it back.
    season(getCurrentSeconds() - 86400, getCurrentSeconds() + 600);
    // Ten minutes are left again by now, and more than a second passes, giving a once-a-second
    // countdown the chance to show the label if it still ran.
    seconds(1.5f);
    EXPECT_FALSE(named("RewardCDLabel")->isVisible());
}

// The request carries the room's order, not the button's tag: button 0 sends [1]. Button 1 is r10,
// which unlocks at 25 and is refused by a dialog. Button 2 is r2, which asks first only when the
// player already belongs to a different room; with arena_id 0 there is nothing to leave, so it is
// sent at once.
TEST_F(ArenaLayerTest, EnteringARoomFollowsTheLevelAndAsksBeforeASwitch)
{
    startServer();
    reply("rarena.enter", std::string(R"({"code": 0, "data": {"error": 0, "opp_list": )") + kOneOpponent + "}}");
    struct Case {
        const char* name;
        int arenaId;
        int button;
        const char* question;  // null: none
        // The arguments of the requests this case adds; empty means the level refusal is expected.
        Names calls;
    };
    const Case cases[] = {
        {"a room above his level", 1, 1, nullptr, {}},
        {"his own room", 1, 0, nullptr, {"[1]"}},
        {"another room",
         1,
         2,
         "You fight in the Harbour Ring now.\nMove to the Storm Deck? Your score in the Harbour Ring stays behind.",
         {"[2]"}},
        {"no room yet", 0, 2, nullptr, {"[2]"}},
    };
    // The recorded calls pile up over the loop, so this count marks where the current case's
    // begin.
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installPlayer(std::string(R"({"arena_id": )") + std::to_string(c.arenaId) + "}");
        ArenaLayer* hall = openHall();
        ASSERT_TRUE(press("EnterRoomBtn#" + std::to_string(c.button)));
        if (c.calls.empty()) {
            EXPECT_EQ(Names{tide::test::shippedText("@arena_no_lv")}, dialogs());
            overlay_test::pressDialog();
        } else if (c.question != nullptr) {
            EXPECT_EQ(Names{c.question}, dialogs());
            // Cancel is tried first and must leave the hall as it was: nothing sent, and the same
            // button able to ask again.
            overlay_test::pressDialog(overlay_test::DialogButton::Cancel);
            settle();
            EXPECT_EQ(sent, calls("rarena.enter").size()) << "Cancel sends nothing";
            ASSERT_TRUE(press("EnterRoomBtn#" + std::to_string(c.button)));
            overlay_test::pressDialog();
        }
        settle();
        const Names all = calls("rarena.enter");
        EXPECT_EQ(c.calls, Names(all.begin() + static_cast<long>(sent), all.end()));
        sent = all.size();
        // The room layer opens exactly in the cases that sent a request, since the stubbed server
        // accepts each one.
        EXPECT_EQ(!c.calls.empty(), openOf<ArenaRoomLayer>(hall) != nullptr);
        hall->removeFromParentAndCleanup(true);
    }
}

// The guide moves on with the request rather than with its success: error 5 still gives "continue
// 17". What holds it back is an arena_id already set, as in the last case.
TEST_F(ArenaLayerTest, AFirstEntryMovesTheArenaGuideWhateverTheServerSays)
{
    startServer();
    guide.unfinished = {17};
    struct Case {
        const char* name;
        int arenaId;
        const char* reply;
        Names guideCalls;
        bool room;
    };
    const Case cases[] = {
        {"refused", 0, R"({"code": 0, "data": {"error": 5}})", {"continue 17"}, false},
        {"entered", 0, R"({"code": 0, "data": {"error": 0}})", {"continue 17"}, true},
        {"already in a room", 1, R"({"code": 0, "data": {"error": 0}})", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reply("rarena.enter", c.reply);
        installPlayer(std::string(R"({"arena_id": )") + std::to_string(c.arenaId) + "}");
        // Calls are recorded across cases, so they are cleared before the hall opens, and anything
        // the opening itself did would count.
        guide.calls.clear();
        ArenaLayer* hall = openHall();
        // Button 0 is r1, the player's own room or his first, so no question comes between the
        // press and the request.
        press("EnterRoomBtn#0");
        settle();
        EXPECT_EQ(c.guideCalls, guide.calls);
        EXPECT_EQ(c.room, openOf<ArenaRoomLayer>(hall) != nullptr);
        EXPECT_EQ(!c.room, !tip().empty()) << "the refusal's tip";
        hall->removeFromParentAndCleanup(true);
        // Waits out the refusal's tip, or the next case would read it as its own.
        seconds(6.0f);  // the tip goes
    }
}

// In mode 6 the hall starts hidden and asks for the player's current room, order 2, with no button
// pressed. It appears when the room opens, or after about two seconds if the server refuses. Mode
// 4 shows at once and sends nothing.
TEST_F(ArenaLayerTest, BackFromABattleTheHallReopensTheRoomByItself)
{
    startServer();
    installPlayer(R"({"arena_id": 2, "daily_score": 75})");
    struct Case {
        const char* name;
        int mode;
        const char* reply;
        Names calls;
        bool room;
    };
    const Case cases[] = {
        {"the room opens", 6, R"({"code": 0, "data": {"error": 0}})", {"[2]"}, true},
        {"the server refuses", 6, R"({"code": 0, "data": {"error": 3}})", {"[2]"}, false},
        {"from the city", 4, R"({"code": 0, "data": {"error": 0}})", {}, false},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reply("rarena.enter", c.reply);
        ArenaLayer* hall = openScreen<ArenaLayer>(scene, ArenaLayer::Args{c.mode});
        ASSERT_NE(nullptr, hall);
        // Checked before settle(), while the reply has not been handled, so a hall that first
        // shows and then hides would fail.
        EXPECT_EQ(c.mode != 6, hall->isVisible());
        settle();
        const Names all = calls("rarena.enter");
        EXPECT_EQ(c.calls, Names(all.begin() + static_cast<long>(sent), all.end()));
        sent = all.size();
        EXPECT_EQ(c.room, openOf<ArenaRoomLayer>(hall) != nullptr);
        EXPECT_EQ(c.room || c.mode != 6, hall->isVisible()) << "the hall shows with its room";
        // 1.8 and then 0.3 seconds straddle the two-second limit: a refused hall is still hidden
        // at the first check and visible at the second.
        seconds(1.8f);
        EXPECT_EQ(c.room || c.mode != 6, hall->isVisible());
        seconds(0.3f);
        EXPECT_TRUE(hall->isVisible()) << "2 s without a room";
        hall->removeFromParentAndCleanup(true);
    }
}

// A missing opp_list and an empty one mean different things: without the field the kept opponents
// stay, while [] replaces them with none.
TEST_F(ArenaLayerTest, AnEntryWithoutOpponentsKeepsTheOnesBefore)
{
    startServer();
    keepOpponents(kOneOpponent);
    reply("rarena.enter", R"({"code": 0, "data": {"error": 0}})");
    ArenaLayer* hall = openHall();
    press("EnterRoomBtn#0");
    settle();
    ASSERT_NE(nullptr, openOf<ArenaRoomLayer>(hall));
    EXPECT_EQ(json(kOneOpponent), JsonCore::Value(keptArena().opponents));
    // The room is taken away so that the hall's enter button can be pressed a second time.
    openOf<ArenaRoomLayer>(hall)->removeFromParentAndCleanup(true);

    reply("rarena.enter", R"({"code": 0, "data": {"error": 0, "opp_list": []},
                              "notice": {"arena": {"daily_score": 60, "issue_score": 320, "issue_rank": 500}}})");
    press("EnterRoomBtn#0");
    settle();
    EXPECT_EQ(0u, keptArena().opponents.getSize());
    // The prefix ties the lookup to the hall's own label. The hall was opened with 55 and must
    // show 60 without being reopened.
    EXPECT_EQ("60", shownText("ArenaLayer.TodayScoreLabel")) << "the scores the reply moved";
    EXPECT_EQ("500", shownText("ArenaLayer.IssueRankingLabel"));
}

TEST_F(ArenaLayerTest, ARoomsAwardButtonShowsItsDailyTiersToReadAndCloseLeavesForTheCity)
{
    ArenaLayer* hall = openHall();
    // Tag 2 is the third key in sorted order, r2, hence the group award_2 below.
    ASSERT_TRUE(press("ViewRoomRewardBtn#2"));  // Storm Deck
    auto* rewards = openOf<ArenaRewardLayer>(hall);
    ASSERT_NE(nullptr, rewards);
    // The arguments are compared as JSON, all three at once; the final true is the view-only flag,
    // so tiers opened from the hall cannot be claimed.
    EXPECT_EQ(argsToJson(ArenaRewardLayer::Args{"award_2", "daily_award", true}), argsToJson(rewards->args()));
    rewards->removeFromParentAndCleanup(true);

    // Closing takes the hall out of its parent, which may drop the last reference. The extra one
    // keeps the pointer valid for getParent() and is given back at the end.
    hall->retain();
    press("CloseBtn");
    EXPECT_EQ(nullptr, hall->getParent());
    EXPECT_EQ(kSceneKindMainCity, currentSceneKind);
    hall->release();
}

}  // namespace
