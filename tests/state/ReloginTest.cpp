// A return to the login and a second player load against the stand-in: the record the second
// load leaves holds nothing from before the return, and nothing of the load is lost.
#include <gtest/gtest.h>

#include <string>

#include "base/TDTime.h"
#include "data/CardTables.h"
#include "shell/kit/ActivityBadgeCount.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/ReloadLoadData.h"
#include "state/scene/SceneLoadSteps.h"
#include "tests/state/RecordView.h"
#include "tests/state/SceneFlowTestSupport.h"

using scene_test::SceneFlowTest;
using tide::test::json;
using tide::test::jsonText;
using tide::test::recordView;
using tide::test::storedReply;

namespace {

// The whole record as data: its view, with the members the view leaves out.
JsonCore::Value wholeRecord(const PlayerRecord& r)
{
    JsonCore::Value view = recordView(r);
    const std::pair<const char*, int> numbers[] = {
        {"lastLevel", r.lastLevel},
        {"levelGain", r.levelGain},
        {"nextCompassEndTime", r.nextCompassEndTime},
        {"finishCompassEndTime", r.finishCompassEndTime},
        {"labResearchEndTime", r.labResearchEndTime},
        {"fightSpeedIndex", r.fightSpeedIndex},
    };
    for (const auto& [name, number] : numbers) {
        view[name] = JsonCore::Value(number);
    }
    const std::pair<const char*, bool> flags[] = {
        {"hasCastle", r.hasCastle}, {"hasDock", r.hasDock},     {"shipUnlocked", r.shipUnlocked},
        {"hasTower", r.hasTower},   {"hasTavern", r.hasTavern}, {"hasSmithy", r.hasSmithy},
        {"hasLab", r.hasLab},       {"hasMarket", r.hasMarket},
    };
    for (const auto& [name, flag] : flags) {
        view[name] = JsonCore::Value(flag);
    }
    return view;
}

// The stored player as another player: his own role, a lower level, one card, a building less.
JsonCore::Value secondPlayer()
{
    JsonCore::Value reply = storedReply("rplayer.init");
    JsonCore::Value& data = reply["data"];
    data["base"]["role_id"] = JsonCore::Value("r-40017");
    data["base"]["name"] = JsonCore::Value("Captain Ilse");
    data["base"]["level"] = JsonCore::Value(7);
    data["base"]["base_lineup_info"] = json("[9]");
    data["cards"] = json("{'9': {'id': 9, 'key': 'card_2001', 'level': 1, 'score': 500}}");
    JsonCore::Object buildings = data["building"].getObject();
    buildings.erase(buildings.find("dock"));
    data["building"].setObject(buildings);
    return reply;
}

class ReloginTest : public SceneFlowTest {
protected:
    void SetUp() override
    {
        SceneFlowTest::SetUp();
        // The device clock stands still: the end times two loads compute are comparable.
        tide::setClockSource([] {
            struct timeval now {};
            now.tv_sec = tide::test::kNow;
            return now;
        });
        startServer();
        reply("system.load", "{'code':0,'data':{'version':'1.0','upgrade':0}}");
        reply("account.load",
              "{'code':0,'data':{'recommend_game_server_id':1,'all_server_list':{'1':{'server_id':1}}}}");
        // The stand-in's clock stands still too, for the cool-downs it tells.
        reply("clock", "1700000000");
        reply("operator.board", "{'code':0,'data':{'error':0,'board_info':{'base':{'base':[]}}}}");
        JsonCore::Value first = storedReply("rplayer.init");
        JsonCore::Value second = secondPlayer();
        first["code"] = second["code"] = JsonCore::Value(0);
        // The first player, then the second at every later load.
        sandbox.write(scenario + "rplayer.init.json", "[" + jsonText(first) + "," + jsonText(second) + "]");
        LoginSceneLoadData::sharedLoginSceneLoadData()->tableLoadRequested = false;
    }

    PlayerLoadData* player() { return PlayerLoadData::sharedPlayerLoadData(); }

    // The player step's load, as after a login.
    void loadPlayer()
    {
        player()->doneCount = 0;
        player()->startLoading();
        ASSERT_TRUE(stepUntil([this] { return player()->isLoaded(); }));
    }

    // A return to the login: the reload step, run to its end.
    void returnToLogin()
    {
        auto* reload = new ReloadLoadData();
        reload->startLoading();
        ASSERT_TRUE(stepUntil([reload] { return reload->isLoaded(); }));
        reload->release();
    }

    // Replies that change the record and its derived members, and what the screens keep.
    void playAWhile()
    {
        const char* const replies[][3] = {
            {"rmsg.get_list", "{'rmsg_list': [{'id': 1, 'status': '0', 'title': 'Ahoy'}]}", "{}"},
            {"rplayer.get_award", "{'error': 0, 'award_list': [{'type': 'gold', 'key': '', 'num': 10}]}",
             "{'base': {'gold': 330, 'level': 13}, 'awards': {'1': null}}"},
            {"rcard.draw", "{'error': 0}",
             "{'cards': {'17': {'id': 17, 'key': 'card_1002', 'level': 1, 'score': 40}}}"},
            {"rmission.attack", "{'error': 0}",
             "{'chapters': {'chapter_2': {'status': 0}}, 'achievement': {'castle_level': {'2': {'status': 1, "
             "'is_gain': 0}}}, 'rmodule': {'dynamic_nums': {'friend': 2}}}"},
        };
        for (const auto& each : replies) {
            SCOPED_TRACE(each[0]);
            EXPECT_EQ("", sendReply(each[0], json(each[1]), json(each[2])));
        }
        JsonCore::Value broadcasts;
        broadcasts["broadcast_list"] = json("[{'type_id': 1, 'role_name': 'Ann', 'card_key': 'card_1001'}]");
        EXPECT_EQ("", sendReply("game.hello", broadcasts, JsonCore::Value()));
        player()->record.friends.pushBack(json("{'uid': 'f1'}"));
        player()->record.fightSpeedIndex = 2;
        activity_badge::setCount(3);
        BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord = json("{'type': 7}");
    }
};

TEST_F(ReloginTest, ASecondLoadAfterAReturnToLoginHoldsOnlyWhatItLoaded)
{
    loadPlayer();
    ASSERT_EQ("r-88231", player()->record.roleId);
    playAWhile();
    ASSERT_EQ(1, player()->record.levelGain);
    ASSERT_TRUE(player()->record.newChapterOpened);
    ASSERT_FALSE(player()->record.newCardIds.isEmpty());
    ASSERT_FALSE(player()->record.broadcasts.isEmpty());

    returnToLogin();
    loadPlayer();
    const PlayerRecord afterPlay = player()->record;
    ASSERT_EQ("r-40017", afterPlay.roleId);

    // The same load into a record that never held anything.
    player()->record = PlayerRecord();
    loadPlayer();
    const PlayerRecord once = player()->record;

    const std::string played = jsonText(wholeRecord(afterPlay));
    EXPECT_EQ(jsonText(wholeRecord(once)), played);
    // The derived members stand as a load leaves them.
    EXPECT_EQ(0, afterPlay.levelGain);
    EXPECT_EQ(7, afterPlay.lastLevel);
    EXPECT_FALSE(afterPlay.newChapterOpened);
    EXPECT_TRUE(afterPlay.newCardIds.isEmpty());
    EXPECT_TRUE(afterPlay.lastAwards.isEmpty());
    EXPECT_TRUE(afterPlay.broadcasts.isEmpty());
    EXPECT_TRUE(afterPlay.messages.isEmpty());
    EXPECT_TRUE(afterPlay.friends.isEmpty());
    EXPECT_EQ(0u, afterPlay.dynamicCounts.getSize());
    EXPECT_EQ(1, afterPlay.fightSpeedIndex);
    EXPECT_FALSE(afterPlay.hasDock);
    EXPECT_TRUE(afterPlay.cards.find("17") == afterPlay.cards.getEnd());
    // What lives beside the record follows the second player too.
    EXPECT_EQ(0, activity_badge::count());
    EXPECT_TRUE(BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord.isNull());
    const CardRow* card = CardTable.find("card_1001");
    ASSERT_NE(nullptr, card);
    EXPECT_EQ(14, card->max_level) << "twice the second player's level";
}

}  // namespace
