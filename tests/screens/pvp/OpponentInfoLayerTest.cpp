// The opponent's card in both modes: what it shows, the player's own entry, the cool-down on a
// stepped clock, the refusals, the arena guide's wait, the ladder's reply table, clearing the
// cool-down and the battle handed over.
#include "screens/pvp/LadderState.h"
#include "screens/pvp/OpponentInfoLayer.h"

#include <gtest/gtest.h>

#include "data/CardTables.h"
#include "data/MatchTables.h"
#include "engine/core/TDLayer.h"
#include "engine/render/TDTextureCache.h"
#include "foundation/GameUtils.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneLoadSteps.h"
#include "tests/screens/pvp/ArenaTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"

namespace {

using arena_test::Names;

// Orla: a VIP with a known formation and card; Bram: neither; Mara: the demo's player himself.
constexpr char kCardOpponents[] = R"([
    {"uid": "20417", "name": "Orla Vane", "vip": 3, "fight": 3120, "level": 14, "rank": 388, "win_rate": 37,
     "lineup_key": "f2", "card_key": "card_1003"},
    {"uid": "20981", "name": "Bram Salt", "vip": 0, "fight": 2640, "level": 11, "rank": 455, "win_rate": 48,
     "lineup_key": "f_none", "card_key": "card_none"},
    {"uid": "10001", "name": "Captain Mara", "vip": 1, "fight": 2850, "level": 12, "rank": 512, "win_rate": 75,
     "lineup_key": "f1", "card_key": "card_1001"}])";

// The ladder hall as the card's opener: it counts its requests for opponents in the test's
// counter, which outlives it.
class StandInLadderHall : public tide::TDLayer {
public:
    // The hall is handed back autoreleased, so the caller must add it to a parent before the pool
    // drains or it is destroyed.
    static StandInLadderHall* create(int& requests)
    {
        auto* hall = new StandInLadderHall(requests);
        hall->init();
        hall->autorelease();
        return hall;
    }
    // The content of the result does not matter here, only that it arrived, so each call adds one.
    void onRanksMoved(const LadderRanksMoved& /*moved*/) { ++m_requests; }

private:
    explicit StandInLadderHall(int& requests) : m_requests(requests) {}
    // Held by reference because the test reads the count after the hall has been destroyed, when a
    // member of the hall could no longer be read.
    int& m_requests;
};

// Tests set the player and the server's replies first, then open a card by mode and index, press
// its buttons and let things settle. The list of opponents, the prices and the player are shared
// state, which SetUp puts back before each test.
class OpponentInfoLayerTest : public arena_test::ArenaServerTest {
protected:
    void SetUp() override
    {
        ArenaServerTest::SetUp();
        // Arena and ladder get the same list, so an index means the same opponent in both modes: 0
        // is Orla, 1 is Bram and 2 is the player himself.
        keepOpponents(kCardOpponents);
        ladderState().opponents = json(kCardOpponents).getArray();
        // The arena's price is 5 and the ladder's 8, kept different so that a card asking the
        // other mode's price is noticed.
        ArenaConfigTableClearCost(5);
        MatchTable["skip_cd_cost"] = json(R"({"type": "cash", "key": "", "num": 8})");
        player(0, 0);
    }

    // The demo's player with a challenge cool-down of that many seconds in both modes.
    void player(int arenaCooldown, int ladderCooldown, int energy = 40, int cash = 1500, int fights = 5)
    {
        // The two cool-downs live in different places of the record: the arena's in arena.opp_cd,
        // the ladder's in module.match.match_cd beside the fights left. So player(2, 0) gives the
        // arena 2 seconds and the ladder none. Call it before opening the card that should see it.
        tide::test::PlayerRecordBuilder::demoPlayer(true)
            .section("arena", json(R"({"arena_id": 1, "opp_cd": )" + std::to_string(arenaCooldown) + "}"))
            .section("module", json(R"({"match": {"match_cd": )" + std::to_string(ladderCooldown) +
                                    R"(, "fight_times": )" + std::to_string(fights) + "}}"))
            .base("energy", JsonCore::Value(energy))
            .base("cash", JsonCore::Value(cash))
            .install();
    }
    static void ArenaConfigTableClearCost(int cost);
    OpponentInfoLayer* openCard(int mode, int index, tide::TDNode* parent = nullptr)
    {
        ResultRoad<LadderRanksMoved> road;
        if (auto* hall = dynamic_cast<StandInLadderHall*>(parent)) {
            road = resultTo(hall, &StandInLadderHall::onRanksMoved);
        }
        OpponentInfoLayer* card = openForResult<OpponentInfoLayer>(parent != nullptr ? parent : scene,
                                                                   OpponentInfoLayer::Args{mode, index}, road);
        EXPECT_NE(nullptr, card);
        frame();
        return card;
    }
    // Gives the cached texture for a picture name, to be compared by pointer with what a sprite
    // shows.
    static tide::TDTexture2D* picture(const std::string& name, const char* folder)
    {
        return tide::TDTextureCache::sharedTextureCache()->addImage(resolveResourcePath(name, folder).c_str());
    }
    // This and cooldownShown() are not opposites: on the player's own entry both are false.
    static bool challengeShown() { return named("CanChallengeNode")->isVisible(); }
    static bool cooldownShown() { return named("CannotChallengeNode")->isVisible(); }
    // A reference into shared data that outlives a card, so a test that checks for an empty record
    // has to reset it first.
    static JsonCore::Value& battle() { return BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord; }
};

// Installs an arena configuration that holds just the price: a cost of 5 becomes {"clear_cd_cost":
// 5}.
void OpponentInfoLayerTest::ArenaConfigTableClearCost(int cost)
{
    installArenaConfig(R"({"clear_cd_cost": )" + std::to_string(cost) + "}", "{}");
}

TEST_F(OpponentInfoLayerTest, TheCardTellsWhoTheOpponentIs)
{
    OpponentInfoLayer* card = openCard(OpponentInfoLayer::kArenaMode, 0);
    EXPECT_EQ("Orla Vane", shownText("NameLabel"));
    EXPECT_EQ("3120", shownText("FightLabel"));
    EXPECT_EQ("14", shownText("LevelLabel"));
    EXPECT_EQ("388", shownText("RankingLabel"));
    // The record holds the bare number 37, and the card adds the percent sign.
    EXPECT_EQ("37%", shownText("WinRateLabel"));
    EXPECT_TRUE(named("VIPBrightNode")->isVisible());
    EXPECT_FALSE(named("VIPGrayNode")->isVisible());
    EXPECT_EQ("3", shownText("VIPValueFont"));
    auto* formation = dynamic_cast<tide::TDSprite*>(named("FormationSprite"));
    ASSERT_NE(nullptr, formation);
    EXPECT_EQ(picture("formation_2.png", "common/"), formation->getTexture());
    const CardRow* row = CardTable.find("card_1003");
    ASSERT_NE(nullptr, row);
    tide::TDNode* head = named("HeadNode");
    // The frames are children of the head's first node, and the card's quality is used directly as
    // the child index.
    EXPECT_TRUE(visibleAt(head, {0, row->quality})) << "the leading card's frame";
    EXPECT_EQ("14", textAt(head, {1, 1}));
    EXPECT_EQ(Names{}, deadControls(card));
    // Removed before Bram's card opens, since both cards have nodes of the same names.
    card->removeFromParentAndCleanup(true);

    // No VIP, a formation and a card the tables lack: the grey badge, the empty pictures, no frame.
    openCard(OpponentInfoLayer::kArenaMode, 1);
    EXPECT_FALSE(named("VIPBrightNode")->isVisible());
    EXPECT_TRUE(named("VIPGrayNode")->isVisible());
    formation = dynamic_cast<tide::TDSprite*>(named("FormationSprite"));
    EXPECT_EQ(picture("item_nothing.jpg", "item/"), formation->getTexture());
    head = named("HeadNode");
    // Child 0 beside the frames is the face itself, which falls back to the empty card picture.
    auto* face = nodeAtPath<tide::TDSprite>(head, {0, 0});
    ASSERT_NE(nullptr, face);
    EXPECT_EQ(picture("nothing_small_card.jpg", "char/"), face->getTexture());
    // Qualities 1 to 6 are checked one by one, because a card without a row has no quality that
    // could choose a frame.
    for (int quality = 1; quality <= 6; ++quality) {
        EXPECT_FALSE(visibleAt(head, {0, quality})) << quality;
    }
}

TEST_F(OpponentInfoLayerTest, ThePlayerSeesNoChallengeOnHimself)
{
    for (int mode : {OpponentInfoLayer::kArenaMode, OpponentInfoLayer::kLadderMode}) {
        SCOPED_TRACE(mode);
        // A cool-down of 2 seconds runs in both modes, so its end falls inside the test.
        player(2, 2);
        OpponentInfoLayer* card = openCard(mode, 2);
        EXPECT_FALSE(challengeShown());
        EXPECT_FALSE(cooldownShown());
        // The end of a cool-down is what normally brings up the challenge, so the own entry must
        // still be without one after it.
        seconds(3.0f);  // past the cool-down
        EXPECT_FALSE(challengeShown());
        EXPECT_FALSE(cooldownShown());
        card->removeFromParentAndCleanup(true);
    }
}

TEST_F(OpponentInfoLayerTest, TheCooldownCountsDownIntoTheChallenge)
{
    for (int mode : {OpponentInfoLayer::kArenaMode, OpponentInfoLayer::kLadderMode}) {
        SCOPED_TRACE(mode);
        // The other mode's cool-down is over: each card follows its own.
        player(mode == OpponentInfoLayer::kArenaMode ? 2 : 0, mode == OpponentInfoLayer::kLadderMode ? 2 : 0);
        OpponentInfoLayer* card = openCard(mode, 0);
        // In arena mode the player has cool-downs 2 and 0, in ladder mode 0 and 2. A card that
        // read the wrong one would show the challenge at once and fail here.
        EXPECT_TRUE(cooldownShown());
        EXPECT_FALSE(challengeShown());
        EXPECT_EQ("00:00:02", shownText("OppCDLabel"));
        seconds(1.0f);
        EXPECT_EQ("00:00:01", shownText("OppCDLabel"));
        // With the second step the full 2 seconds are over, and the card swaps the two nodes by
        // itself, without being reopened.
        seconds(1.0f);
        EXPECT_TRUE(challengeShown());
        EXPECT_FALSE(cooldownShown());
        card->removeFromParentAndCleanup(true);
    }
    // A cool-down already over shows the challenge at once.
    player(0, 0);
    openCard(OpponentInfoLayer::kArenaMode, 0);
    EXPECT_TRUE(challengeShown());
    EXPECT_FALSE(cooldownShown());
}

TEST_F(OpponentInfoLayerTest, AChallengeThePlayerCannotAffordSendsNothing)
{
    startServer();
    // Energy and fights are the player's means; the request is the one that must not be sent.
    struct Case {
        int mode;
        int energy, fights;
        const char* request;
        const char* refusal;  // its key
    };
    // Each row lacks only what its own mode needs. The arena row has no energy but 5 fights, the
    // ladder row has 40 energy but no fights, so a check of the wrong resource would let the
    // request out.
    const Case cases[] = {
        {OpponentInfoLayer::kArenaMode, 0, 5, "rarena.fight", "@no_resource_29"},
        {OpponentInfoLayer::kLadderMode, 40, 0, "rmatch.attack", "@match_no_times"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        player(0, 0, c.energy, 1500, c.fights);
        OpponentInfoLayer* card = openCard(c.mode, 0);
        press("ChallengeBtn");
        // Gives a wrongly sent request the time to arrive, so the empty list below means
        // something.
        settle();
        EXPECT_EQ(tide::test::shippedText(c.refusal), tip());
        EXPECT_EQ(Names{}, calls(c.request));
        EXPECT_NE(nullptr, card->getParent());
        card->removeFromParentAndCleanup(true);
        // Lets the tip fade, so the next round cannot read this one's.
        seconds(6.0f);
    }
}

TEST_F(OpponentInfoLayerTest, AnArenaChallengeWaitsForTheArenaGuidesStep)
{
    startServer();
    // Error 3 starts no battle, so the card stays and can be pressed a second time below.
    reply("rarena.fight", R"({"code": 0, "data": {"error": 3}})");
    // Unfinished and armed are set separately. Further down only the armed list is cleared, and
    // that alone is enough to let the challenge go at once.
    guide.unfinished = {17};
    guide.armed = {17};
    openCard(OpponentInfoLayer::kArenaMode, 1);
    press("ChallengeBtn");
    settle();
    EXPECT_EQ((Names{"after step", "continue 17 quietly"}), guide.calls);
    // The challenge is held back until the guide's step is confirmed, so the server must not have
    // heard of it yet.
    EXPECT_EQ(Names{}, calls("rarena.fight"));
    // Plays the end of the guide's step, which releases the held request.
    guide.confirm();
    settle();
    EXPECT_EQ(Names{"[1]"}, calls("rarena.fight"));

    // Without the guide armed the challenge goes at once.
    guide.armed.clear();
    press("ChallengeBtn");
    settle();
    // The call list adds up over the test, so the second challenge shows as a second entry.
    EXPECT_EQ((Names{"[1]", "[1]"}), calls("rarena.fight"));
}

TEST_F(OpponentInfoLayerTest, TheLadderAnswersEachRefusalItsOwnWay)
{
    startServer();
    struct Case {
        int error;
        const char* tipKey;
    };
    // Errors 2 and 3 share one tip. Error 4 is missing because it closes the card and has its own
    // test below.
    const Case cases[] = {{1, "@arena_in_cd"}, {2, "@match_no_times"}, {3, "@match_no_times"}, {9, "@pop_arena_1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        reply("rmatch.attack", R"({"code": 0, "data": {"error": )" + std::to_string(c.error) + "}}");
        OpponentInfoLayer* card = openCard(OpponentInfoLayer::kLadderMode, 0);
        press("ChallengeBtn");
        settle();
        EXPECT_EQ(tide::test::shippedText(c.tipKey), tip());
        EXPECT_NE(nullptr, card->getParent()) << "the card stays";
        card->removeFromParentAndCleanup(true);
        seconds(6.0f);
    }
    // Error 7 has no answer of its own in the ladder, so it falls through to the general tip that
    // names the request.
    reply("rmatch.attack", R"({"code": 0, "data": {"error": 7}})");
    openCard(OpponentInfoLayer::kLadderMode, 0);
    press("ChallengeBtn");
    settle();
    EXPECT_NE(std::string::npos, tip().find("rmatch.attack")) << "the request-error tip";
    // Four rounds of the table and the one with error 7 make five requests, each carrying Orla's
    // uid.
    EXPECT_EQ((Names{"[\"20417\"]", "[\"20417\"]", "[\"20417\"]", "[\"20417\"]", "[\"20417\"]"}),
              calls("rmatch.attack"));
}

TEST_F(OpponentInfoLayerTest, MovedRanksCloseTheCardAndTheHallAsksForItsOpponentsOnceRead)
{
    startServer();
    reply("rmatch.attack", R"({"code": 0, "data": {"error": 4}})");
    int requests = 0;
    StandInLadderHall* hall = StandInLadderHall::create(requests);
    scene->addChild(hall);
    OpponentInfoLayer* card = openCard(OpponentInfoLayer::kLadderMode, 0, hall);
    // Error 4 takes the card off its parent, which could destroy it. The extra reference keeps it
    // alive for the getParent() check and is given back right after.
    card->retain();
    press("ChallengeBtn");
    settle();
    EXPECT_EQ(nullptr, card->getParent());
    card->release();
    EXPECT_EQ(Names{"The ranks have moved since you looked.\nHere are your opponents now."}, dialogs());
    // The dialog outlives the card that caused it, and the result reaches the hall only when the
    // dialog is pressed.
    EXPECT_EQ(0, requests) << "not before the player has read it";
    overlay_test::pressDialog();
    EXPECT_EQ(1, requests);
    EXPECT_EQ(Names{}, dialogs());

    // A hall gone meanwhile is asked nothing.
    openCard(OpponentInfoLayer::kLadderMode, 0, hall);
    press("ChallengeBtn");
    settle();
    // The hall goes while the dialog is still open, so the result has nobody left to go to.
    hall->removeFromParentAndCleanup(true);
    // Draining the pool drops references still waiting there, so the hall is really gone before
    // the press.
    drainPool();
    overlay_test::pressDialog();
    // Still the 1 from the first half: the press neither reached the dead hall nor crashed.
    EXPECT_EQ(1, requests);
}

TEST_F(OpponentInfoLayerTest, ChallengesHandTheBattleOverAgainstTheNameShown)
{
    startServer();
    // The type is the number the battle record must carry for the mode: 2 for the arena, 8 for the
    // ladder.
    struct Case {
        int mode;
        const char* request;
        int type;
    };
    for (const Case& c : {Case{OpponentInfoLayer::kArenaMode, "rarena.fight", 2},
                          Case{OpponentInfoLayer::kLadderMode, "rmatch.attack", 8}}) {
        SCOPED_TRACE(c.request);
        // The record is shared, so without the reset the ladder's round would find the arena's
        // battle in it and the null check would fail.
        BattleSceneLoadData::sharedBattleSceneLoadData()->reset();
        // A success without battle_data: the challenge is accepted but there is nothing to play,
        // so the card must stay and tell the player.
        reply(c.request, R"({"code": 0, "data": {"error": 0}})");
        OpponentInfoLayer* card = openCard(c.mode, 0);
        press("ChallengeBtn");
        settle();
        EXPECT_TRUE(battle().isNull()) << "no battle in the reply";
        EXPECT_NE(std::string::npos, tip().find(c.request));
        EXPECT_NE(nullptr, card->getParent());
        seconds(6.0f);

        // The same card is pressed again, now with a battle in the reply, which also shows that
        // the empty reply left it usable.
        reply(c.request, R"({"code": 0, "data": {"error": 0, "battle_data": {"base": {"result": {"result": 1}}}}})");
        press("ChallengeBtn");
        settle();
        // Neither the type nor the name is in the reply. The client adds both, the name being the
        // one on the card.
        EXPECT_EQ(c.type, battle()["type"].getInt());
        EXPECT_EQ("Orla Vane", battle()["defendeName"].getString());
        EXPECT_EQ(1, battle()["base"]["result"]["result"].getInt());
        EXPECT_EQ(kSceneKindBattle, currentSceneKind);
        // Back from the switch the battle asked for.
        frames(3);
        // Puts the test's own scene back, since the next round opens its card there.
        director->replaceScene(scene);
        frames(3);
    }
}

TEST_F(OpponentInfoLayerTest, TheCooldownIsClearedForItsPriceInCash)
{
    startServer();
    // The new cool-down comes in the reply's notice, not in its data. That update of the player's
    // record is what ends the wait on the open card.
    reply("rarena.clear_cd", R"({"code": 0, "data": {"error": 0}, "notice": {"arena": {"opp_cd": 0}}})");
    reply("rmatch.clear_cd", R"({"code": 0, "data": {"error": 0}, "notice": {"module": {"match": {"match_cd": 0}}}})");
    struct Case {
        int mode;
        int cash;
        const char* question;
        const char* request;
        bool sent;
    };
    // Each mode is tried with exactly the price and with one cash less: 5 and 4 in the arena, 8
    // and 7 on the ladder. Having just enough must be accepted.
    const Case cases[] = {
        {OpponentInfoLayer::kArenaMode, 5, "Clear the cool-down for 5 cash?", "rarena.clear_cd", true},
        {OpponentInfoLayer::kArenaMode, 4, "Clear the cool-down for 5 cash?", "rarena.clear_cd", false},
        {OpponentInfoLayer::kLadderMode, 8, "Clear the cool-down for 8 cash?", "rmatch.clear_cd", true},
        {OpponentInfoLayer::kLadderMode, 7, "Clear the cool-down for 8 cash?", "rmatch.clear_cd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.request) + " " + std::to_string(c.cash));
        player(600, 600, 40, c.cash);
        // The log keeps the calls of earlier rounds, so the growth is compared. The arena's first
        // round goes from 0 to 1, and its second starts at 1 and must stay there.
        const size_t before = calls(c.request).size();
        OpponentInfoLayer* card = openCard(c.mode, 0);
        press("UnChallengeBtn");
        // The question is asked even when the cash is short; the refusal comes only after the
        // player agrees.
        EXPECT_EQ(Names{c.question}, dialogs());
        overlay_test::pressDialog();
        settle();
        EXPECT_EQ(before + (c.sent ? 1 : 0), calls(c.request).size());
        // The reply moved the end time: the challenge shows at once.
        EXPECT_EQ(c.sent, challengeShown());
        if (!c.sent) {
            EXPECT_EQ(tide::test::shippedText("@no_resource_32"), tip());
        }
        card->removeFromParentAndCleanup(true);
        seconds(6.0f);
    }
    // Here the player has the default 1500 cash, so the client lets the request out and the
    // refusal comes from the server: error 1 for no cool-down, error 2 for too little cash.
    for (const auto& [error, key] : {std::pair<int, const char*>{1, "@match_no_cd"}, {2, "@no_resource_32"}}) {
        SCOPED_TRACE(error);
        reply("rarena.clear_cd", R"({"code": 0, "data": {"error": )" + std::to_string(error) + "}}");
        player(600, 0);
        OpponentInfoLayer* card = openCard(OpponentInfoLayer::kArenaMode, 0);
        press("UnChallengeBtn");
        overlay_test::pressDialog();
        settle();
        EXPECT_EQ(tide::test::shippedText(key), tip());
        // A refused request brings no notice, so the 600 seconds keep running and the card does
        // not change.
        EXPECT_TRUE(cooldownShown());
        card->removeFromParentAndCleanup(true);
        seconds(6.0f);
    }
}

}  // namespace
