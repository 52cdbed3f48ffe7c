// A friend's player card over a recording friends screen: the panels each state allows, its
// figures, and each action against the stand-in server: the answers to a request, the removal
// behind its question (never of an ally), the help with its copper check, and the compare
// battle handed over as a friend duel.
#include "screens/social/FriendInfoLayer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "battle/BattleRecord.h"
#include "data/FriendTables.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/RecordView.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneLoadSteps.h"
#include "tests/screens/social/SocialTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"

namespace social_test {
namespace {

using tide::TDNode;

class FriendInfoLayerTest : public SocialTest {
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        // The hub goes into the scene, so this follows the base set-up.
        hub = RecordingHub::create();
        scene->addChild(hub);
    }
    // The card of the entry, opened over the friends screen with the friend list given.
    FriendInfoLayer* openCard(const Friend& shown, const std::vector<Friend>& friends)
    {
        // The entry shown and the stored list are given separately, so a card can be opened for
        // someone the list does not hold.
        installFriends(friends);
        JsonCore::Value entry = friendEntry(shown);
        // Fixed figures, all different, so that a label showing the wrong field is noticed.
        entry["fight"] = 3120;
        entry["issue_score"] = 480;
        entry["win_rate"] = 62;
        entry["issue_rank"] = 37;
        entry["base_lineup_key"] = "f1";
        auto* card = openForResult<FriendInfoLayer>(hub, FriendInfoLayer::Args{entry}, hub->road());
        EXPECT_NE(nullptr, card);
        return card;
    }
    // Reads the entry back from the player's record and not from the card, as one text to compare:
    // a plain friend gives "status 1 help 0 try 0", and a uid not in the list gives "gone".
    static std::string recordOf(const std::string& uid)
    {
        const JsonCore::Array& friends = playerRecord().friends;
        for (unsigned i = 0; i < friends.getSize(); ++i) {
            if (RecordView(friends[i])["uid"].asText() == uid) {
                std::ostringstream text;
                text << "status " << RecordView(friends[i])["status"].asInt() << " help "
                     << RecordView(friends[i])["is_help"].asInt() << " try "
                     << RecordView(friends[i])["is_try"].asInt();
                return text.str();
            }
        }
        return "gone";
    }

    RecordingHub* hub = nullptr;
};

TEST_F(FriendInfoLayerTest, TheEntrysStateChoosesItsPanelsAndButtons)
{
    struct Case {
        const char* name;
        int status;
        int isHelp;
        int isTry;
        bool answers;
        bool friendPanel;
        bool compare;
        bool help;
    } cases[] = {
        {"a friend", 1, 0, 0, false, true, true, true},
        {"helped and compared", 1, 1, 1, false, true, false, false},
        {"a request to answer", 2, 0, 0, true, false, false, false},
        {"the player's own request", 3, 0, 0, false, true, false, false},
        {"no relation", 0, 0, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored list is empty here, so the panels have to follow from the entry alone.
        FriendInfoLayer* card = openCard({"u1", "Brann", c.status, 0, 14, 0, "card_1001", c.isHelp, c.isTry}, {});
        EXPECT_EQ(c.answers, named("AnswerPanel")->isVisible());
        EXPECT_EQ(c.friendPanel, named("FriendPanel")->isVisible());
        // The two holders are looked at just where the friend panel shows. For a request and for
        // no relation the last two columns are therefore not checked.
        if (c.friendPanel) {
            EXPECT_EQ(c.compare, named("CompareHolder")->isVisible());
            EXPECT_EQ(c.help, named("HelpHolder")->isVisible());
        }
        card->removeFromParentAndCleanup(true);
    }
}

TEST_F(FriendInfoLayerTest, TheCardShowsTheFiguresAndTheVipBadgeByLevel)
{
    // A friend at VIP 0 has the grey badge; the second card, at VIP 3, has the bright one with the
    // number.
    FriendInfoLayer* card = openCard({"u1", "Brann", 1, 0, 14, 0}, {});
    EXPECT_EQ("Brann", shownText("NameLabel"));
    EXPECT_EQ("14", shownText("LevLabel"));
    EXPECT_EQ("3120", shownText("FightLabel"));
    EXPECT_EQ("62%", shownText("WinNumLabel"));
    EXPECT_EQ("480", shownText("ReputeLabel"));
    EXPECT_EQ("37", shownText("TaxisLabel"));
    EXPECT_TRUE(named("VIPGrayNode")->isVisible());
    EXPECT_FALSE(named("VIPBrightNode")->isVisible());
    card->removeFromParentAndCleanup(true);

    openCard({"u1", "Brann", 1, 0, 14, 3}, {});
    EXPECT_FALSE(named("VIPGrayNode")->isVisible());
    EXPECT_TRUE(named("VIPBrightNode")->isVisible());
    EXPECT_EQ("3", shownText("VIPValueFont"));
}

TEST_F(FriendInfoLayerTest, AnsweringARequestChangesTheEntryTellsTheFriendsScreenAndCloses)
{
    startServer();
    // The first number in params is the answer given, 1 to accept and 2 to refuse. The record
    // column is the entry after the reply: accepting turns status 2 into 1, refusing takes the
    // entry out, and an error leaves it as it was.
    struct Case {
        const char* name;
        const char* button;
        const char* params;
        const char* reply;
        const char* record;
        Names hubCalls;
        bool closes;
        std::string tip;
    } cases[] = {
        {"accepted",
         "AppendFriendBtn",
         R"([1,"u2"])",
         R"({"code": 0, "data": {"error": 0}})",
         "status 1 help 0 try 0",
         {"card"},
         true,
         ""},
        {"refused",
         "RefuseBtn",
         R"([2,"u2"])",
         R"({"code": 0, "data": {"error": 0}})",
         "gone",
         {"card rebuild"},
         true,
         ""},
        {"a full list",
         "AppendFriendBtn",
         R"([1,"u2"])",
         R"({"code": 0, "data": {"error": 6}})",
         "status 2 help 0 try 0",
         {},
         false,
         tide::test::shippedText("@pop_friend_1")},
        {"another error",
         "RefuseBtn",
         R"([2,"u2"])",
         R"({"code": 0, "data": {"error": 8}})",
         "status 2 help 0 try 0",
         {},
         false,
         tide::test::shippedText("@connect_error_7") + "(rfriend.operate:8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reply("rfriend.operate", c.reply);
        // One hub serves all the cases, so its calls are emptied before each.
        hub->calls.clear();
        openCard({"u2", "Odile", 2}, {{"u1", "Brann"}, {"u2", "Odile", 2}});
        ASSERT_TRUE(press(c.button));
        ASSERT_TRUE(settle());
        // The server's calls add up over the cases, so the last one belongs to this press.
        EXPECT_EQ(c.params, calls("rfriend.operate").back());
        EXPECT_EQ(c.record, recordOf("u2"));
        // The hub hears "card" when an entry has changed and "card rebuild" when one has left the
        // list, since the cards after it then move up. After an error it hears nothing.
        EXPECT_EQ(c.hubCalls, hub->calls);
        TDNode* open = findOpenScreen("FriendInfoLayer");
        EXPECT_EQ(c.closes, open == nullptr);
        // An empty tip means that the case makes no statement about tips, not that none may show.
        if (!c.tip.empty()) {
            EXPECT_EQ(c.tip, overlay_test::tipText());
        }
        // After an error the card stays open, and it would be found in the next case if it were
        // not taken away here.
        if (open != nullptr) {
            open->removeFromParentAndCleanup(true);
        }
        // Gives a tip time to fade before the next case reads one.
        frames(90);
    }
}

TEST_F(FriendInfoLayerTest, AFriendIsRemovedAfterTheQuestionButAnAllyNever)
{
    startServer();
    reply("rfriend.remove", R"({"code": 0, "data": {"error": 0}})");
    // The fourth value 1 makes Brann an ally. The button then answers with a tip and asks no
    // question.
    openCard({"u1", "Brann", 1, 1}, {{"u1", "Brann", 1, 1}, {"u2", "Odile"}});
    ASSERT_TRUE(press("ClearBtn"));
    EXPECT_EQ(tide::test::shippedText("@ally_1"), overlay_test::tipText());
    EXPECT_EQ(Names{}, overlay_test::dialogTexts());
    findOpenScreen("FriendInfoLayer")->removeFromParentAndCleanup(true);

    openCard({"u2", "Odile"}, {{"u1", "Brann", 1, 1}, {"u2", "Odile"}});
    ASSERT_TRUE(press("ClearBtn"));
    EXPECT_EQ(Names{"Remove Odile from your friends?"}, overlay_test::dialogTexts());
    EXPECT_TRUE(calls("rfriend.remove").empty()) << "nothing before the answer";
    ASSERT_TRUE(overlay_test::pressDialog());
    // The request goes out on the dialog's confirmation, so the wait for the server comes after
    // that press.
    ASSERT_TRUE(settle());
    EXPECT_EQ((Names{R"(["u2"])"}), calls("rfriend.remove"));
    EXPECT_EQ("gone", recordOf("u2"));
    EXPECT_EQ(Names{"card rebuild"}, hub->calls);
    EXPECT_EQ(nullptr, findOpenScreen("FriendInfoLayer"));
}

TEST_F(FriendInfoLayerTest, HelpChecksOneHelpsCopperThenMarksTheFriendAndStaysOpen)
{
    startServer();
    // One help costs 100 copper and earns 5 honour in this test, whatever the shipped table says.
    FriendTable["friend"]["cost"]["type"] = "copper";
    FriendTable["friend"]["cost"]["num"] = "100";
    FriendTable["friend"]["award"]["num"] = "5";
    // The two replies are given in turn: the first help fails with error 4 and the second
    // succeeds.
    reply("rfriend.help", R"([{"code": 0, "data": {"error": 4}}, {"code": 0, "data": {"error": 0}}])");

    // 99 copper is one short of the price, so the card stops the help itself with a dialog and the
    // server is not asked. The record is installed before openCard, which then puts the friends
    // into it.
    tide::test::PlayerRecordBuilder::demoPlayer(true).base("copper", JsonCore::Value(99)).install();
    FriendInfoLayer* card = openCard({"u1", "Brann"}, {{"u1", "Brann"}});
    ASSERT_TRUE(press("HelpBtn"));
    EXPECT_EQ(Names{tide::test::shippedText("@no_resource_25")}, overlay_test::dialogTexts());
    EXPECT_TRUE(calls("rfriend.help").empty());
    overlay_test::pressDialog();
    card->removeFromParentAndCleanup(true);

    // Exactly the price passes the card's own check, so the request goes out and the server's
    // reply decides.
    tide::test::PlayerRecordBuilder::demoPlayer(true).base("copper", JsonCore::Value(100)).install();
    openCard({"u1", "Brann"}, {{"u1", "Brann"}});
    ASSERT_TRUE(press("HelpBtn"));
    ASSERT_TRUE(settle());
    // A shortage reported by the server shows as a tip, unlike the dialog of the card's own check,
    // and the friend is not marked as helped.
    EXPECT_EQ(tide::test::shippedText("@pop_noresources"), overlay_test::tipText());
    EXPECT_EQ("status 1 help 0 try 0", recordOf("u1"));
    frames(90);
    ASSERT_TRUE(press("HelpBtn"));
    ASSERT_TRUE(settle());
    // Both tries reached the server, so the failed one did not block the button.
    EXPECT_EQ((Names{R"(["u1"])", R"(["u1"])"}), calls("rfriend.help"));
    EXPECT_EQ("Friends helped: 1. Honour earned: 5.", overlay_test::tipText());
    EXPECT_EQ("status 1 help 1 try 0", recordOf("u1"));
    EXPECT_EQ(Names{"card"}, hub->calls);
    ASSERT_NE(nullptr, findOpenScreen("FriendInfoLayer"));
    // The open card takes up the change at once: the help goes, while the compare, not yet used,
    // stays.
    EXPECT_FALSE(named("HelpHolder")->isVisible());
    EXPECT_TRUE(named("CompareHolder")->isVisible());
}

TEST_F(FriendInfoLayerTest, TheCompareBattleIsHandedOverAsAFriendDuelAgainstTheFriend)
{
    startServer();
    reply("rfriend.match", R"([{"code": 0, "data": {"error": 4}},
                               {"code": 0, "data": {"error": 0, "battle_data": {"base": {"run": [], "result": {"result": 1}}, "type": 0}}}])");
    // A leftover key in the shared battle record. The full comparison below would fail if the new
    // battle were merged into the old record and did not replace it.
    BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord["old"] = 1;
    openCard({"u1", "Brann"}, {{"u1", "Brann"}});
    ASSERT_TRUE(press("CompareBtn"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(tide::test::shippedText("@pop_noresources"), overlay_test::tipText());
    // A refused match leaves the player in the present scene.
    EXPECT_NE(kSceneKindBattle, currentSceneKind);

    ASSERT_TRUE(press("CompareBtn"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(kSceneKindBattle, currentSceneKind);
    // The server's data is passed on with two changes: type 0 becomes 3, the type the friends
    // screen takes for a friend duel on the way back, and "defendeName" is added with the friend's
    // name.
    EXPECT_EQ(json(R"({"base": {"run": [], "result": {"result": 1}}, "type": 3, "defendeName": "Brann"})"),
              BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord);
    EXPECT_EQ("status 1 help 0 try 1", recordOf("u1"));
    EXPECT_EQ(Names{"card"}, hub->calls);
}

TEST_F(FriendInfoLayerTest, AReplyForAFriendNoLongerListedChangesNothingButTheScreenIsTold)
{
    startServer();
    reply("rfriend.help", R"({"code": 0, "data": {"error": 0}})");
    // The card is for u9 while the list holds just u1. The success must not mark u1 in his place
    // nor add an entry for u9, yet the hub is still told.
    openCard({"u9", "Gone"}, {{"u1", "Brann"}});
    ASSERT_TRUE(press("HelpBtn"));
    ASSERT_TRUE(settle());
    EXPECT_EQ("status 1 help 0 try 0", recordOf("u1"));
    EXPECT_EQ("gone", recordOf("u9"));
    EXPECT_EQ(Names{"card"}, hub->calls);
}

TEST_F(FriendInfoLayerTest, ALateReplyToAClosedCardCallsNothing)
{
    startServer();
    // The delay keeps the reply back until the card has been removed; the wait below then lets it
    // arrive with no card to receive it.
    reply("rfriend.help", R"({"$delay_ms": 300, "code": 0, "data": {"error": 0}})");
    FriendInfoLayer* card = openCard({"u1", "Brann"}, {{"u1", "Brann"}});
    ASSERT_TRUE(press("HelpBtn"));
    card->removeFromParentAndCleanup(true);
    ASSERT_TRUE(settle());
    // With the card gone the reply changes neither the friend's entry nor the hub, although it
    // reports success.
    EXPECT_EQ("status 1 help 0 try 0", recordOf("u1"));
    EXPECT_EQ(Names{}, hub->calls);
}

}  // namespace
}  // namespace social_test
