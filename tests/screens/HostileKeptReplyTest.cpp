// Replies a screen or step keeps and reads after its handler, from a hostile or broken server:
// what is kept is read soundly (while the reply is in hand, or later under the request's name),
// each fault is one line naming the request and the field, the screen shows a sound fallback,
// and no button asks for an entry the reply did not give soundly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/MatchTables.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDControl.h"
#include "screens/activities/RechargeActivityLayer.h"
#include "screens/chapters/ChapterInterfaceLayer.h"
#include "screens/chapters/ChapterInterfaceRules.h"
#include "screens/chapters/EncounterBoxLayer.h"
#include "screens/chapters/MissionBoxLayer.h"
#include "screens/chapters/MissionInfoLayer.h"
#include "screens/pvp/HighLadderShopLayer.h"
#include "screens/pvp/LadderRules.h"
#include "screens/tasks/GmQuestionLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/OnDemandList.h"
#include "shell/kit/RecordView.h"
#include "state/player/RecordReading.h"
#include "state/scene/ChapterLoad.h"
#include "state/scene/FinishedBattle.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneLoadSteps.h"
#include "tests/screens/HostileReplySupport.h"
#include "tests/screens/QuotedJson.h"
#include "tests/support/OpenScreens.h"

namespace {

using hostile_reply::HostileReplyTest;
using hostile_reply::record;

// The button of the first encounter icon of the chapter interface, or null.
tide::TDNode* firstEncounterIcon(ChapterInterfaceLayer* layer)
{
    for (tide::TDObject* child : *layer->getChildren()) {
        if (auto* list = dynamic_cast<HGVList*>(child)) {
            return nodeAtPath(list->getContainer(), {0, 0, 0, 0});
        }
    }
    return nullptr;
}

TEST_F(HostileReplyTest, WhatAScreenKeepsOfAReplyIsReadSoundlyAndAsksForNothingItDidNotGive)
{
    EncounterBoxLayer* boxes = nullptr;
    JsonCore::Value battleBefore;
    // The chapter with one happy encounter of the type, its icon tapped: its detail is asked.
    const auto meetEncounter = [this](int type) {
        JsonCore::Object encounters;
        encounters["e7"] = JsonCore::Value(JsonCore::Object());
        encounters["e7"]["type"] = JsonCore::Value(type);
        encounters["e7"]["cd"] = JsonCore::Value(600);
        chapter_load::keepHappyEncounters(encounters);
        auto* chapter = openScreen<ChapterInterfaceLayer>(scene, ChapterInterfaceLayer::Args{firstChapter()});
        ASSERT_NE(nullptr, chapter);
        frame();
        EXPECT_TRUE(press(firstEncounterIcon(chapter)));
        ASSERT_TRUE(settle());
        frames(2);
    };
    // The exchanges the shop holds, whole, as the record held them: the map is taken whole, and
    // one told wrongly leaves all as they were.
    const auto shopShowsHeld = [this] {
        const RecordView left = RecordView(record().modules)["match"]["shop_info"];
        EXPECT_EQ(5, left["honor_1"].asInt());
        EXPECT_EQ(1, left["honor_2"].asInt());
        ASSERT_NE(nullptr, openScreen<HighLadderShopLayer>(scene));
        frames(3);
        HGHList* goods = tide::test::findScreen<HGHList>(scene);
        ASSERT_NE(nullptr, goods);
        EXPECT_EQ(ladder_rules::goodsLimitText(RecordView(MatchShopTable)["honor_1"]["type"].asInt(), 5),
                  textAt(goods->getContainer()->getChildByTag(0), {0, 1}));
    };
    // The recharge screen's tab, its list's row at index made in view.
    const auto rechargeRow = [](const char* holder, int index) -> tide::TDNode* {
        OnDemandList* rows = OnDemandList::attachTo(tide::test::findScreen<HGHList>(named(holder)));
        return rows != nullptr ? rows->itemAt(index) : nullptr;
    };
    play({
        {"login road: the server list",
         "account.load",
         "{'code':0,'data':{'recommend_game_server_id':3,'all_server_list':{'3':{'server_id':'4','name':'Tide',"
         "'status':'busy','gateway':7},'x':{'server_id':5},'6':[],'8':{'server_id':8,'name':'Reef','status':2,"
         "'gateway':'http://reef.example/game','region':'north','open_time':1797000000,'tags':['new']}}}}",
         [] {
             send("account.load", LoginSceneLoadData::sharedLoginSceneLoadData(),
                  gameservice_selector(LoginSceneLoadData::onAccountLoad));
         },
         {R"(account.load data "all_server_list" left out 1 entry whose key does not read (first: "x"))",
          R"(account.load data "all_server_list" [] left out 2 entries not whole or not under its own id (first: "3" "server_id" "4"))"},
         [] {
             // No server the list did not name soundly can be chosen; the sound one is kept with
             // every member it came with.
             const JsonCore::Object& servers = LoginSceneLoadData::sharedLoginSceneLoadData()->allServers;
             ASSERT_EQ(1u, servers.getSize());
             EXPECT_EQ(quotedJson("{'server_id':8,'name':'Reef','status':2,'gateway':'http://reef.example/game',"
                                  "'region':'north','open_time':1797000000,'tags':['new']}"),
                       servers.find("8")->second);
         }},
        {"chapters: the happy encounters",
         "rencounter.get_happy_encounter_list",
         "{'code':0,'data':{'error':0,'happy_encounter':{'e1':{'type':'2','cd':600},'e2':{'type':1,'cd':'soon'},"
         "'':{'type':1,'cd':60},'e4':{'type':3,'cd':600}}}}",
         [this] {
             auto* chapter = openScreen<ChapterInterfaceLayer>(scene, ChapterInterfaceLayer::Args{firstChapter()});
             ASSERT_NE(nullptr, chapter);
             frame();
             chapter->requestHappyEncounterList();
         },
         {R"(rencounter.get_happy_encounter_list data "happy_encounter" "type" is "2", not a state of 1, 2, 3, 4; read as 4)",
          R"(rencounter.get_happy_encounter_list data "happy_encounter" "cd" is "soon", not an integer; read as 0)",
          R"(rencounter.get_happy_encounter_list data "happy_encounter" left out 1 entry whose key does not read (first: ""))"},
         [] {
             // An icon only for each encounter that reads soundly: its tap asks for that one.
             std::vector<std::string> shown;
             for (const chapter_interface::EncounterIcon& icon :
                  chapter_interface::encounterIconsOf(chapter_load::happyEncounters(), 0)) {
                 shown.push_back(icon.eventId + ":" + std::to_string(icon.type) + ":" + std::to_string(icon.cdEnd));
             }
             EXPECT_EQ((std::vector<std::string>{"e2:1:0", "e4:3:600"}), shown);
         }},
        {"chapters: an encounter's boxes",
         "rencounter.encounter_detail",
         "{'code':0,'data':{'error':0,'cd':600,'list':[{'1':'turned'},{'2':0},{'3':1},{'3':[1]},{'1':0,'2':0}]}}",
         [this, &boxes, &meetEncounter] {
             meetEncounter(2);
             boxes = tide::test::findScreen<EncounterBoxLayer>(scene);
             ASSERT_NE(nullptr, boxes);
             EXPECT_TRUE(press("ShuffleBtn"));
             seconds(2.0f);
             ASSERT_TRUE(boxes->isReady());
         },
         {R"(rencounter.encounter_detail data "list"[] is "turned", not an integer; read as 3)"},
         [this, &boxes] {
             // A box whose state does not read counts as turned, as the one turned does: no turn
             // is asked of it.
             ASSERT_NE(nullptr, boxes);
             EXPECT_EQ(3, boxes->getTurnCount());
             EXPECT_TRUE(press(nodeAtPath(boxes, {1, 1, 2, 0})));
             EXPECT_TRUE(settle());
             EXPECT_EQ(std::vector<std::string>{}, session.paramsOf("rencounter.box_turn_card"));
         }},
        {"chapters: a mission attack's encounter",
         "rmission.attack",
         "{'code':0,'data':{'error':0,'x':0,'event_type':2,'battle_data':{'base':{'run':[],'result':{'result':1}}}}}",
         [this] {
             ScreenCatalogue::shared().find("MissionInfoLayer")->openFixture(scene);
             frame();
             EXPECT_TRUE(press("OpenBattleBtn"));
         },
         {R"(rmission.attack data "event_id" is missing; read as "")"},
         [] {
             // The battle plays, and afterwards the chapter asks for no encounter of no id.
             EXPECT_TRUE(finished_battle::encounterResult().isNull());
             EXPECT_EQ(JsonCore::kObject, finished_battle::record().getType());
         }},
        {"chapters: a mission attack that brought no battle",
         "rmission.attack",
         "{'code':0,'data':{'error':0,'x':0,'event_type':2,'event_id':'e7','battle_data':'none'}}",
         [this, &battleBefore] {
             finished_battle::forget();
             battleBefore = finished_battle::record();
             ScreenCatalogue::shared().find("MissionInfoLayer")->openFixture(scene);
             frame();
             EXPECT_TRUE(press("OpenBattleBtn"));
         },
         {R"(rmission.attack data "battle_data" is "none", not an object; read as nothing)"},
         [this, &battleBefore] {
             // No battle starts, and nothing of it waits for one: the encounter it announced is
             // not kept for after a battle, and the pop-up stays to attack again.
             EXPECT_TRUE(finished_battle::encounterResult().isNull());
             EXPECT_EQ(battleBefore, finished_battle::record());
             EXPECT_NE(nullptr, tide::test::findScreen<MissionInfoLayer>(scene));
             EXPECT_EQ(nullptr, director->getNextScene()) << "no battle to switch to";
         }},
        {"chapters: a mission box's awards",
         "rmission.open_box",
         "{'code':0,'data':{'error':0,'award_list':[{'type':'item','key':'material_iron','num':'3'}]}}",
         [this] {
             record().compass = 5;
             openScreen<MissionBoxLayer>(
                 scene, MissionBoxLayer::Args{MissionBoxLayer::kBoxPanelMode, 0, 0, firstChapter(), "no_such_box"});
             frame();
             EXPECT_TRUE(press("OpenBattleBtn"));
         },
         {R"(rmission.open_box data "award_list"[] "num" is "3", not a count; read as 0)"},
         [] {
             // The box shows the count the line names, as the record kept it.
             ASSERT_EQ(1u, record().lastAwards.getSize());
             EXPECT_EQ(JsonCore::Value(0), record_reading::memberOf(record().lastAwards[0], "num"));
         }},
        {"chapters: an encounter shop's goods",
         "rencounter.encounter_detail",
         "{'code':0,'data':{'error':0,'cd':600,'list':[{'secret_1':'3'},{'secret_2':3}]}}",
         [&meetEncounter] { meetEncounter(1); },
         {R"(rencounter.encounter_detail data "list"[] is "3", not an integer; read as 3)"},
         [] {
             // Both goods are sold, as the reply said: "3" reads as the number it spells.
             auto* goods = tide::test::findScreen<HGVList>(named("EncounterShopLayer.GoodsPanel"));
             ASSERT_NE(nullptr, goods);
             for (int index : {0, 1}) {
                 SCOPED_TRACE(index);
                 tide::TDNode* row = goods->getContainer()->getChildByTag(index);
                 auto* buy = nodeAtPath<tide::extension::TDControl>(row, {0, 3, index});
                 ASSERT_NE(nullptr, buy);
                 EXPECT_FALSE(buy->isEnabled());
                 EXPECT_TRUE(visibleAt(row, {0, 5, 1}));
             }
         }},
        {"chapters: a sweep's drops",
         "rmission.sweep",
         "{'code':0,'data':{'error':0,'battle_data':{'base':{'result':{'result':1,'rank':3},"
         "'awards':[{'type':'item','key':'material_iron','num':'2'},{'type':'copper','key':'','num':300}]}}}}",
         [this] {
             record().vip = 10;
             record().compass = 5;
             ScreenCatalogue::shared().find("MissionInfoLayer")->openFixture(scene);
             frame();
             EXPECT_TRUE(press("SweepBattlesBtn"));
         },
         {R"(rmission.sweep data "battle_data" "base" "awards"[] "num" is "2", not a count; read as 0)"},
         [] {
             // The result shows the count the line names.
             using record_reading::memberOf;
             const JsonCore::Array& drops =
                 record_reading::arrayOf(memberOf(finished_battle::record(), "base"), "awards");
             ASSERT_EQ(2u, drops.getSize());
             EXPECT_EQ(JsonCore::Value(0), memberOf(drops[0], "num"));
             EXPECT_EQ(JsonCore::Value(300), memberOf(drops[1], "num"));
         }},
        {"activities: the recharge claims",
         "rplayer.init",
         "{'code':0,'data':{'base':{'is_guide':1,'role_id':'r9','level':12},'act':{"
         "'deposit':{'item_list':{'1':{'req_num':60,'rate':10,'id':'x'},'2':{'req_num':300,'rate':15,'id':102}},"
         "'gain_info':{'0':1,'102':1}},"
         "'recharge':{'now_level':7,'item_list':{'abc':{'req_num':50,'value':1,'award_list':[]},"
         "'07':{'req_num':70,'value':1,'award_list':[]},'2':{'req_num':100,'value':2,'award_list':[]}},"
         "'gain_info':{'abc':0,'07':0,'2':0}}}}}",
         [] {
             send("rplayer.init", PlayerLoadData::sharedPlayerLoadData(),
                  gameservice_selector(PlayerLoadData::onPlayerInit));
         },
         {R"(rplayer.init data "act" "deposit" "item_list" "id" is "x", not an id)",
          R"(rplayer.init data "act" "recharge" "item_list" left out 2 entries whose key does not read (first: "07"))",
          R"(rplayer.init data "act" "recharge" "gain_info" left out 2 entries whose key does not read (first: "07"))"},
         [this, &rechargeRow] {
             session.reply(sandbox, "roperator.deposit", R"({"code":0,"data":{"error":0}})");
             session.reply(sandbox, "roperator.recharge", R"({"code":0,"data":{"error":0}})");
             ASSERT_NE(nullptr, openScreen<RechargeActivityLayer>(scene));
             frame();
             // The row of no id stays in its place, offering no claim whatever the record counts
             // under id 0: the row after it claims its own id at its own index.
             ASSERT_NE(nullptr, rechargeRow("RechargeActivityLayer.SingleListHolder", 1));
             EXPECT_FALSE(isShown(named("SingleRechargeAwardBtn#0")));
             EXPECT_TRUE(press("SingleRechargeAwardBtn#1"));
             EXPECT_TRUE(settle());
             EXPECT_EQ(std::vector<std::string>{"[102,1]"}, session.paramsOf("roperator.deposit"));
             // Only the level the reply numbered ("07" is no number's text) is listed, and its claim
             // asks for it.
             seconds(3.0f);
             EXPECT_TRUE(press("AccumulateRechargeBtn#0"));
             frame();
             EXPECT_EQ(nullptr, rechargeRow("RechargeActivityLayer.RechargeListHolder", 1));
             tide::TDNode* level = rechargeRow("RechargeActivityLayer.RechargeListHolder", 0);
             ASSERT_NE(nullptr, level);
             EXPECT_EQ("2", textAt(level, {0, 0}));
             EXPECT_TRUE(press(nodeAtPath(level, {0, 5, 0})));
             EXPECT_TRUE(settle());
             EXPECT_EQ(std::vector<std::string>{"[2]"}, session.paramsOf("roperator.recharge"));
         }},
        {"city: the news and the messages",
         "rbuild.up_level",
         "{'code':0,'data':{'error':0,'broadcast_list':[{'type_id':'2','data':{'player_name':'Orla','rank':'3',"
         "'award_list':[{'type':'gold','key':'gold','num':'20'}]}}],"
         "'rmsg_list':[{'type_id':101,'msg_time':'today','status':'0','data':{'name':'Vey','time':1797090000}}]}}",
         [this] { EXPECT_TRUE(sendForMerge("rbuild.up_level")); },
         {R"(rbuild.up_level data "broadcast_list"[] "type_id" is "2", not an integer; read as 0)",
          R"(rbuild.up_level data "broadcast_list"[] "data" "rank" is "3", not an integer; read as 0)",
          R"(rbuild.up_level data "broadcast_list"[] "data" "award_list"[] "num" is "20", not a count; read as 0)",
          R"(rbuild.up_level data "rmsg_list"[] "msg_time" is "today", not a time; read as 0)"},
         [] {
             // The news line and the message show later the neutral values the lines name.
             using record_reading::memberOf;
             ASSERT_FALSE(record().broadcasts.isEmpty());
             const JsonCore::Value& news = record().broadcasts[record().broadcasts.getSize() - 1];
             EXPECT_EQ(JsonCore::Value(0), memberOf(news, "type_id"));
             EXPECT_EQ(JsonCore::Value(0), memberOf(memberOf(news, "data"), "rank"));
             ASSERT_FALSE(record().messages.isEmpty());
             EXPECT_EQ(JsonCore::Value(0), memberOf(record().messages[0], "msg_time"));
         }},
        {"pvp: the honour shop's exchanges left, one told wrongly",
         "rmatch.buy",
         "{'code':0,'data':{'error':0},'notice':{'module':{'match':{'shop_info':{'honor_1':'3','honor_2':0}}}}}",
         [this] { EXPECT_TRUE(sendForMerge("rmatch.buy")); },
         {R"(rmatch.buy notice "module" "match" "shop_info" is "3", not an integer; the value held stays)"},
         shopShowsHeld},
        {"pvp: the honour shop's exchanges left told as a list",
         "rmatch.buy",
         "{'code':0,'data':{'error':0},'notice':{'module':{'match':{'shop_info':[3,0]}}}}",
         [this] { EXPECT_TRUE(sendForMerge("rmatch.buy")); },
         {R"(rmatch.buy notice "module" "match" "shop_info" is an array, not an object keyed by ids; the value held )"
          R"(stays)"},
         shopShowsHeld},
        {"city: the notice board",
         "operator.board",
         "{'code':0,'data':{'error':0,'board_info':{'base':{'base':[{'date':'5/1','title_sc':{'t':'Storm'},"
         "'board_sc':'Hold the harbour'}]}}}}",
         [] {
             send("operator.board", PlayerLoadData::sharedPlayerLoadData(),
                  gameservice_selector(PlayerLoadData::onBoardInfo));
         },
         {R"(operator.board data "board_info" "base" "base"[] "title_sc" is an object, not a text; read as "")"},
         [] {
             // The board shows later what was read now: an empty title, the rest as sent.
             using record_reading::memberOf;
             const JsonCore::Array& notices = memberOf(memberOf(record().boardInfo, "base"), "base").getArray();
             ASSERT_EQ(1u, notices.getSize());
             EXPECT_EQ(JsonCore::Value(""), memberOf(notices.getAt(0), "title_sc"));
             EXPECT_EQ(JsonCore::Value("Hold the harbour"), memberOf(notices.getAt(0), "board_sc"));
         }},
        {"tasks: the questions to the game masters",
         "feedback.get_list",
         "{'code':0,'data':{'error':0,'list':[{'content':{'t':'Where?'},'reply':'Here.'}]}}",
         [this] {
             openScreen<GmQuestionLayer>(scene);
             frame();
             EXPECT_TRUE(press("SelectBtn"));
         },
         {R"(feedback.get_list data "list"[] "content" is an object, not a text; read as "")"},
         nullptr},
    });
}

}  // namespace
