// A reply's numbers read one way through the reply tables, the checked reader and the record's
// merge: a text where an integer stands ("1" too), a fraction or a number past the int range
// reads as 0, as the game reads a reply's integers, with one line naming the request and the
// field, and nothing is refused. What the game used to take silently says so in one line too,
// and counts below zero read as 0 where the game gives them no meaning, but keep their sign
// where it does (the storehouse's capacity).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/layouts/HGVList.h"
#include "screens/buildings/DockInfoLayer.h"
#include "screens/inventory/StorehouseLayer.h"
#include "screens/tasks/GmQuestionLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/GameEditBox.h"
#include "shell/kit/RecordView.h"
#include "tests/screens/HostileReplySupport.h"
#include "tests/screens/QuotedJson.h"

namespace {

using hostile_reply::HostileReplyTest;
using hostile_reply::record;
using hostile_reply::Row;

// The returning player's start as a reply sends it, with the base values given after its own.
std::string playerInit(const std::string& baseValues, const std::string& sections = std::string())
{
    return "{'code':0,'data':{'base':{'is_guide':1,'role_id':'r9','level':12" +
           (baseValues.empty() ? std::string() : "," + baseValues) + "}" +
           (sections.empty() ? std::string() : "," + sections) + "}}";
}

// The first edit box among the node's children.
GameEditBox* editBoxOf(tide::TDNode* node)
{
    if (tide::TDArray* children = node != nullptr ? node->getChildren() : nullptr) {
        for (tide::TDObject* child : *children) {
            if (auto* box = dynamic_cast<GameEditBox*>(child)) {
                return box;
            }
        }
    }
    return nullptr;
}

class ReplyNumbersTest : public HostileReplyTest {
protected:
    static void sendPlayerInit()
    {
        send("rplayer.init", PlayerLoadData::sharedPlayerLoadData(),
             gameservice_selector(PlayerLoadData::onPlayerInit));
    }
    static void sendGuideInit()
    {
        send("rguide.init", PlayerLoadData::sharedPlayerLoadData(), gameservice_selector(PlayerLoadData::onGuideInit));
    }
};

TEST_F(ReplyNumbersTest, AReplysNumberWhereAnIntegerStandsReadsAsTheGameReadsItInEveryReader)
{
    play({
        {"the reply tables: a question sent",
         "feedback.send",
         "{'code':0,'data':{'error':'x'}}",
         [this] {
             auto* feedback = openScreen<GmQuestionLayer>(scene);
             ASSERT_NE(nullptr, feedback);
             seconds(0.3f);
             EXPECT_TRUE(press("JianyiBtn"));
             GameEditBox* box = editBoxOf(feedback);
             ASSERT_NE(nullptr, box);
             feedback->onEditingBegin(box);
             box->setInputText("More ships");
             feedback->onReturn(box);
             EXPECT_TRUE(press("SubmitBtn"));
         },
         {R"(feedback.send data "error" is "x", not an integer; read as -1)"},
         // A refusal, never a success: the question stays to be sent again.
         [] { EXPECT_EQ("More ships", shownText("CentextLabel")); }},
        {"the load steps: the guides",
         "rguide.init",
         "{'code':0,'data':{'error':'1','guide_info':{'guide_2':4}}}",
         sendGuideInit,
         {R"(rguide.init data "error" is "1", not an integer; read as -1)"},
         // A refusal: the guides' progress is not taken from it.
         [] { EXPECT_EQ(0, RecordView(record().guideProgress)["guide_2"].asInt()); }},
        {"the checked reader: a guide's step as a text",
         "rguide.init",
         "{'code':0,'data':{'error':0,'guide_info':{'guide_2':'4'}}}",
         sendGuideInit,
         {R"(rguide.init data "guide_info" is "4", not a count; read as 0)"},
         [] { EXPECT_EQ(0, RecordView(record().guideProgress)["guide_2"].asInt()); }},
        {"the record's merge: a player whose base values are of other types gets in",
         "rplayer.init",
         playerInit("'copper':'lots','level':'seven','cash':1e300,'gold':9223372036854775808,'rum':7").c_str(),
         sendPlayerInit,
         {R"(rplayer.init data "base" "level" is "seven", not a count; read as 0)",
          R"(rplayer.init data "base" "copper" is "lots", not a count; read as 0)",
          R"(rplayer.init data "base" "gold" is 9.22337e+18, not a count; read as 0)",
          R"(rplayer.init data "base" "cash" is 1e+300, not a count; read as 0)"},
         [] {
             EXPECT_EQ("r9", record().roleId);
             EXPECT_EQ(0, record().level);
             EXPECT_EQ(0, record().copper);
             EXPECT_EQ(0, record().gold);
             EXPECT_EQ(0, record().cash);
             EXPECT_EQ(7, record().rum);
         }},
        {"the record's merge: gold past the int range in an award",
         "ract.grade_reward",
         "{'code':0,'data':{'error':0},'notice':{'base':{'gold':9223372036854775808}}}",
         [this] { EXPECT_TRUE(sendForMerge("ract.grade_reward")); },
         {R"(ract.grade_reward notice "base" "gold" is 9.22337e+18, not a count; the value held stays)"},
         [] { EXPECT_EQ(180, record().gold); }},
    });
}

TEST_F(ReplyNumbersTest, WhatWasTakenSilentlySaysSoInOneLine)
{
    play({
        {"pvp: an island fight without its battle",
         "island.do_fight",
         "{'code':0,'data':{'error':0}}",
         [this] {
             ScreenCatalogue::shared().find("ContestIslandFightLayer")->openFixture(scene);
             frame();
             EXPECT_TRUE(press("FightBtn"));
         },
         // A fight the server settled without a battle is no fault: the rooms are asked again.
         {},
         nullptr},
        {"pvp: raid targets in words",
         "rdock.get_targets",
         "{'code':0,'data':{'error':0},'notice':{'building':{'dock':{'raid_targets':'abc'}}}}",
         [this] { EXPECT_TRUE(sendForMerge("rdock.get_targets")); },
         {R"(rdock.get_targets notice "building" "dock" "raid_targets" is "abc", not an object keyed by ids; the value held stays)"},
         // The three targets held stay on the map.
         [] { EXPECT_EQ(3u, RecordView(record().dock)["raid_targets"].size()); }},
        {"pvp: the ships a raid met, as an object",
         "rdock.raid",
         "{'code':0,'data':{'error':0},'notice':{'building':{'dock':{'meet_player_infos':{'uid':'20417'}}}}}",
         [this] { EXPECT_TRUE(sendForMerge("rdock.raid")); },
         {R"(rdock.raid notice "building" "dock" "meet_player_infos" is an object, not a list; the value held stays)"},
         [] { EXPECT_EQ(3u, RecordView(record().dock)["meet_player_infos"].size()); }},
        {"inventory: a key box without its awards",
         "ritem.open_key_box",
         "{'code':0,'data':{'error':0,'award_list':null}}",
         [this] {
             // One box and its key: the use opens them at once.
             record().items = JsonCore::Object();
             record().items["606"] = quotedJson("{'id':606,'key':'box_sunken','num':1}");
             record().items["607"] = quotedJson("{'id':607,'key':'key_sunken','num':1}");
             record().lastAwards = quotedJson("[{'type':'copper','key':'','num':900}]").getArray();
             ASSERT_NE(nullptr, openScreen<StorehouseLayer>(scene));
             frame();
             EXPECT_TRUE(press("UseItemBtn"));
         },
         {R"(ritem.open_key_box data "award_list" is null; read as empty)"},
         // An earlier reply's awards are not shown as this box's: it shows none.
         [] { EXPECT_EQ(0u, record().lastAwards.getSize()); }},
        {"buildings: a forged item's key as a number",
         "ritem.merge_equip",
         "{'code':0,'data':{'error':0},'notice':{'items':{'700':{'id':700,'key':610,'num':1}}}}",
         [this] { EXPECT_TRUE(sendForMerge("ritem.merge_equip")); },
         {R"(ritem.merge_equip notice "items" [] left out 1 entry not whole or not under its own id (first: "700" "key" 610))"},
         nullptr},
        {"inventory: a locked card the tables do not know",
         "rcard.lock",
         "{'code':0,'data':{'error':0},'notice':{'cards':{'5':{'key':'card_nobody','lock':1}}}}",
         [this] { EXPECT_TRUE(sendForMerge("rcard.lock")); },
         {R"(rcard.lock notice "cards" "key" is "card_nobody", an id the card table lacks; kept as sent)"},
         nullptr},
        {"inventory: a card in the bag the tables do not know",
         "rplayer.init",
         playerInit("", "'cards':{'5':{'id':5,'key':'card_nobody','level':3}}").c_str(),
         sendPlayerInit,
         {R"(rplayer.init data "cards" "key" is "card_nobody", an id the card table lacks; kept as sent)"},
         [] { EXPECT_EQ(3, RecordView(record().cards)["5"]["level"].asInt()); }},
    });
}

TEST_F(ReplyNumbersTest, ACountBelowZeroKeepsItsSignOnlyWhereTheGameGivesItAMeaning)
{
    play({
        {"inventory: a storehouse of no room at all builds nothing",
         "rplayer.init",
         playerInit("'max_item_count':-1").c_str(),
         sendPlayerInit,
         {},
         [this] {
             EXPECT_EQ(-1, record().maxItemCount);
             auto* storehouse = openScreen<StorehouseLayer>(scene);
             ASSERT_NE(nullptr, storehouse);
             frame();
             ASSERT_NE(nullptr, storehouse->itemList());
             EXPECT_EQ(0u, storehouse->itemList()->getContainer()->getChildrenCount())
                 << "no cell, not even the one that buys room";
         }},
        {"buildings: a plunder below zero",
         "rdock.gain_plunder",
         "{'code':0,'data':{'error':0},'notice':{'building':{'dock':{'plunder_award_list':[{'type':'copper',"
         "'num':-500}]}}}}",
         [this] { EXPECT_TRUE(sendForMerge("rdock.gain_plunder")); },
         {R"(rdock.gain_plunder notice "building" "dock" "plunder_award_list"[] "num" is -500, below zero; read as 0)"},
         [this] {
             ASSERT_NE(nullptr, openScreen<DockInfoLayer>(scene));
             EXPECT_EQ("0", shownText("DockPlunderCopperLabel"));
         }},
    });
}

}  // namespace
