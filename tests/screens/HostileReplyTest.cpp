// Replies of a hostile or broken server over the requests of every area, against the stand-in
// server: a count below zero, a value of another type, a null or a member the request always
// carries left out. Each is logged in one line naming the request and the field, the reply is
// not refused, and the screen or step goes on with the neutral value (0, "" or empty).
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
#include "state/scene/SceneLoadSteps.h"
#include "tests/screens/HostileReplySupport.h"

namespace {

using hostile_reply::HostileReplyTest;
using hostile_reply::record;
using hostile_reply::Row;

TEST_F(HostileReplyTest, EachFaultIsOneLineNamingTheRequestAndTheFieldAndNothingIsRefused)
{
    // Strengthens the returning player's first piece of equipment.
    const auto forge = [this] {
        record().smithy["lv"] = 5;
        openScreen<SmithyBGLayer>(scene, SmithyBGLayer::Args{0, 0});
        frames(2);
        EXPECT_TRUE(press("ForgeBtn"));
    };
    play({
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
         {R"(rtroop.upgrade_level notice "cards" "level" is a text, not an integer; read as 0)"},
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
         {R"(monster.get_monster data "monster_base_info" "hp" is a text, not an integer; read as 0)"},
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
    });
}

}  // namespace
