// Replies of a hostile or broken server over the requests of every area, against the stand-in
// server: a count below zero, a value of another type, a null or a member the request always
// carries left out. Each is logged in one line naming the request and the field, the reply is
// not refused, and the screen or step goes on with the neutral value (0, "" or empty).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "net/GameService.h"
#include "net/GameServiceRequest.h"
#include "net/ReplyFaults.h"
#include "screens/activities/ActivityCanBaiLayer.h"
#include "screens/buildings/SmithyBGLayer.h"
#include "screens/cards/CardsGroupLayer.h"
#include "screens/chapters/ChapterInterfaceLayer.h"
#include "screens/inventory/PropertyGoodsLayer.h"
#include "screens/pvp/HighLadderLayer.h"
#include "screens/pvp/LadderState.h"
#include "screens/social/FriendLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneLoadSteps.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/shell/StandinLogin.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/FixtureData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandinSession.h"

namespace {

// The log lines holding the fragment.
std::vector<std::string> linesWith(const std::string& log, const std::string& fragment)
{
    std::istringstream lines(log);
    std::vector<std::string> found;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(fragment) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

PlayerRecord& record()
{
    return PlayerLoadData::sharedPlayerLoadData()->record;
}

// What the steps and screens ask besides the request under test, answered plainly.
const std::vector<std::pair<std::string, std::string>> kPlainReplies = {
    {"game.hello", "{'code':0,'data':{}}"},
    {"operator.board", "{'code':0,'data':{'error':0,'board_info':{'base':{'base':[]}}}}"},
    {"account.load", "{'code':0,'data':{'all_server_list':{'3':{'server_id':3,'name':'Tide'}}}}"},
    {"rfriend.get_monster_list", "{'code':0,'data':{'error':0,'monster_list':[]}}"},
    {"rencounter.get_happy_encounter_list", "{'code':0,'data':{'error':0,'happy_encounter':{}}}"},
};

// Called back by a request the test sends itself: the merge is what it is sent for.
struct Listener : tide::TDObject {
    void onReply(GameServiceResponse* /*response*/) { answered = true; }
    bool answered = false;
};

class HostileReplyTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        tide::test::loadDemoData();
        // Made first: once made, it is the login state requests are sent with.
        LoginSceneLoadData::sharedLoginSceneLoadData();
        ASSERT_TRUE(session.start(sandbox, kPlainReplies)) << session.server.error();
    }
    void TearDown() override
    {
        session.stop();
        requestInFlight = false;
        ScreenTest::TearDown();
    }

    bool settle()
    {
        return session.settle([this] { frame(0); });
    }
    // Sends the request with the handler of target, as a step or a screen would.
    static void send(const char* name, tide::TDObject* target, GameServiceResponseHandler handler)
    {
        auto* request = new GameServiceRequest();
        request->setName(name);
        request->setCallback(target, handler, true);
        GameService::sharedGameService()->sendRequest(request);
    }
    // Sends the request for its merge alone; true when it was answered.
    bool sendForMerge(const char* name)
    {
        auto* listener = new Listener();
        send(name, listener, gameservice_selector(Listener::onReply));
        const bool settled = settle();
        const bool answered = listener->answered;
        listener->release();
        return settled && answered;
    }
    // The first of the returning player's chapters.
    static std::string firstChapter() { return record().chapters.getBegin()->first; }

    tide::test::FileSandbox sandbox;
    tide::test::StandinSession session;
};

TEST_F(HostileReplyTest, EachFaultIsOneLineNamingTheRequestAndTheFieldAndNothingIsRefused)
{
    struct Row {
        const char* area;
        const char* request;
        const char* reply;
        std::function<void()> send;
        std::vector<std::string> lines;
        // What shows of the neutral value, where it shows.
        std::function<void()> shows;
    };
    // Strengthens the returning player's first piece of equipment.
    const auto forge = [this] {
        record().smithy["lv"] = 5;
        openScreen<SmithyBGLayer>(scene, SmithyBGLayer::Args{0, 0});
        frames(2);
        EXPECT_TRUE(press("ForgeBtn"));
    };
    const Row rows[] = {
        {"login road",
         "system.load",
         "{'code':0,'data':{'version':5,'upgrade':0}}",
         [] {
             send("system.load", LoginSceneLoadData::sharedLoginSceneLoadData(),
                  gameservice_selector(LoginSceneLoadData::onSystemLoad));
         },
         {R"(system.load data "version" is an integer, not a text; read as "")"},
         [] { EXPECT_EQ("", LoginSceneLoadData::sharedLoginSceneLoadData()->serverVersion); }},
        {"city: the player's base",
         "rplayer.init",
         "{'code':0,'data':{'base':{'is_guide':1,'role_id':'r9','level':12,'copper':-5},'cards':null}}",
         [] {
             send("rplayer.init", PlayerLoadData::sharedPlayerLoadData(),
                  gameservice_selector(PlayerLoadData::onPlayerInit));
         },
         {R"(rplayer.init data "base" "copper" is -5, read as 0)",
          R"(rplayer.init data "cards" is null, not an object; read as empty)"},
         [] {
             EXPECT_EQ(0, record().copper);
             EXPECT_EQ(0u, record().cards.getSize());
         }},
        {"city: the notice board",
         "operator.board",
         "{'code':0,'data':{'error':0,'board_info':{'base':{'base':{'title_sc':'Storm'}}}}}",
         [] {
             send("operator.board", PlayerLoadData::sharedPlayerLoadData(),
                  gameservice_selector(PlayerLoadData::onBoardInfo));
         },
         {R"(operator.board data "board_info" "base" "base" is an object, not a list; read as empty)"},
         nullptr},
        {"buildings: the market",
         "rmarket.buy_rum",
         "{'code':0,'data':{'error':0},'notice':{'base':{'rum':-100}}}",
         [this] { EXPECT_TRUE(sendForMerge("rmarket.buy_rum")); },
         {R"(rmarket.buy_rum notice "base" "rum" is -100, read as 0)"},
         [] { EXPECT_EQ(0, record().rum); }},
        {"buildings: the forge",
         "ritem.up_level",
         "{'code':0,'data':{'error':0},'notice':{'items':{'610':{'key':'no_such_item','num':-4,'level':4,"
         "'effect':150}}}}",
         forge,
         {R"(ritem.up_level notice "items" "num" is -4, read as 0)",
          R"(ritem.up_level notice "items" "key" is "no_such_item", which the item table lacks)"},
         nullptr},
        {"buildings: the forge's item",
         "ritem.up_level",
         "{'code':0,'data':{'error':0},'notice':{'items':null}}",
         forge,
         {R"(ritem.up_level notice "items" is null, not an object; read as empty)"},
         nullptr},
        {"heroes",
         "rtroop.upgrade_level",
         "{'code':0,'data':{'error':0},'notice':{'cards':{'1':{'level':'seven'}}}}",
         [this] { EXPECT_TRUE(sendForMerge("rtroop.upgrade_level")); },
         {R"(rtroop.upgrade_level notice "cards" "level" is a text, not a number; read as 0)"},
         nullptr},
        {"cards: a draw",
         "rcard.draw",
         "{'code':0,'data':{'error':0},'notice':{'cards':null}}",
         [this] {
             openScreen<CardsGroupLayer>(scene);
             frame();
             EXPECT_TRUE(press("ChooseCardsGroupBtn#1"));
         },
         {R"(rcard.draw notice "cards" is null, not an object; read as empty)"},
         nullptr},
        {"inventory: the shop",
         "shop.get_new_price",
         "{'code':0,'data':{'error':0,'new_price_list':null}}",
         [this] { openScreen<PropertyGoodsLayer>(scene); },
         {R"(shop.get_new_price data "new_price_list" is null, not an object; read as empty)"},
         nullptr},
        {"chapters: the encounters",
         "rencounter.get_happy_encounter_list",
         "{'code':0,'data':{'error':0,'happy_encounter':null}}",
         [this] {
             auto* chapter = openScreen<ChapterInterfaceLayer>(scene, ChapterInterfaceLayer::Args{firstChapter()});
             ASSERT_NE(nullptr, chapter);
             frame();
             chapter->requestHappyEncounterList();
         },
         {R"(rencounter.get_happy_encounter_list data "happy_encounter" is null, not an object; read as empty)"},
         [] { EXPECT_EQ(0u, ChapterSceneLoadData::sharedChapterSceneLoadData()->happyEncounters.getSize()); }},
        {"social: the sea monster",
         "monster.get_monster",
         "{'code':0,'data':{'error':0,'monster_base_info':{'alive':1,'hp':'lots','max_hp':9000},"
         "'monster_role_info':{},'monster_buff_cards':{}}}",
         [this] {
             JsonCore::Object& state = ChapterSceneLoadData::sharedChapterSceneLoadData()->monsterInfo;
             state["error"] = JsonCore::Value(0);
             state["alive"] = JsonCore::Value(1);
             openScreen<ChapterInterfaceLayer>(scene, ChapterInterfaceLayer::Args{firstChapter()});
             frame();
             EXPECT_TRUE(press("SeaMonsterFightBtn"));
         },
         {R"(monster.get_monster data "monster_base_info" "hp" is a text, not a number; read as 0)"},
         [] { EXPECT_EQ("0/9000", shownText("CrusadeMonsterLayer.MonsterHpLabel")); }},
        {"social: the friends",
         "rfriend.get_list",
         "{'code':0,'data':{'error':0,'friend_list':null}}",
         [this] { openScreen<FriendLayer>(scene, FriendLayer::Args{0}); },
         {R"(rfriend.get_list data "friend_list" is null; skipped)"},
         nullptr},
        {"pvp: the ladder",
         "rmatch.init",
         "{'code':0,'data':{'error':0,'opp_list':{'uid':'30100'}}}",
         [this] {
             auto* hall = openScreen<HighLadderLayer>(scene);
             ASSERT_NE(nullptr, hall);
             frame();
             hall->requestOpponents();
         },
         {R"(rmatch.init data "opp_list" is an object, not a list; read as empty)"},
         [] { EXPECT_EQ(0u, ladderState().opponents.getSize()); }},
        {"pvp and the battle: an island fight",
         "island.do_fight",
         "{'code':0,'data':{'error':0,'battle_data':{'base':{'run':[]}},'add_type':'copper','add_num':10}}",
         [this] {
             ScreenCatalogue::shared().find("ContestIslandFightLayer")->openFixture(scene);
             frame();
             EXPECT_TRUE(press("FightBtn"));
         },
         {R"(island.do_fight data "battle_data" "base" "result" is missing; read as 0)"},
         nullptr},
        {"activities: the worship",
         "ract.worship",
         "{'code':0,'data':{'error':0},'notice':{'act':{'worship':{'day_count':0,'status':1}}}}",
         [this] {
             record().worship["status"] = 0;
             openScreen<ActivityCanBaiLayer>(scene, OpenOptions().withTimeline("in"));
             seconds(0.5f);
             EXPECT_TRUE(press("CanBaiBtn"));
         },
         {R"(ract.worship notice "awards" is missing; read as empty)"},
         nullptr},
        {"tasks: a daily task's award",
         "rdailytask.award",
         "{'code':0,'data':{'error':0},'notice':{'daily_task':{'7':{'num':-5,'status':1}}}}",
         [this] { EXPECT_TRUE(sendForMerge("rdailytask.award")); },
         {R"(rdailytask.award notice "daily_task" "num" is -5, read as 0)"},
         [] { EXPECT_EQ(0, RecordView(record().dailyTasks)["7"]["num"].asInt()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.area) + ": " + row.request);
        tide::test::PlayerRecordBuilder::demoPlayer(true).install();
        shell_test::logInTo(session.server);
        for (const auto& [name, text] : kPlainReplies) {
            std::string plain = text;
            std::replace(plain.begin(), plain.end(), '\'', '"');
            session.reply(sandbox, name, plain);
        }
        std::string reply = row.reply;
        std::replace(reply.begin(), reply.end(), '\'', '"');
        session.reply(sandbox, row.request, reply);
        forgetReplyFaults();

        tide::test::LogCapture log;
        row.send();
        ASSERT_TRUE(settle());
        const std::string text = log.text();
        EXPECT_EQ(row.lines.size(), linesWith(text, "replies: ").size()) << text;
        for (const std::string& line : row.lines) {
            EXPECT_EQ(1u, linesWith(text, "replies: " + line).size()) << line << "\n" << text;
        }
        EXPECT_EQ(std::vector<std::string>{}, linesWith(text, "failed")) << "the reply was refused";
        EXPECT_NE(std::vector<std::string>{}, session.paramsOf(row.request)) << "the request was sent";
        if (row.shows) {
            row.shows();
        }

        scene->removeAllChildrenWithCleanup(true);
        if (director->getRunningScene() != scene || director->getNextScene() != nullptr) {
            // A fight switched to the battle: back to the test's scene.
            frames(3);
            director->replaceScene(scene);
            frames(3);
        }
        drainPool();
    }
}

}  // namespace
