// Replies of a hostile or broken server over the requests of every area, against the stand-in
// server: a count below zero, a value of another type, a null or a member the request always
// carries left out. Each is logged in one line naming the request and the field, the reply is
// not refused, and the screen or step goes on with the neutral value (0, "" or empty).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/TDLog.h"
#include "engine/layouts/HGDroppableMenuItemImage.h"
#include "screens/activities/ActivityCanBaiLayer.h"
#include "screens/buildings/LabLayer.h"
#include "screens/buildings/SmithyBGLayer.h"
#include "screens/cards/CardsGroupLayer.h"
#include "screens/cards/ManaFosterLayer.h"
#include "screens/chapters/ChapterInterfaceLayer.h"
#include "screens/heroes/HeroBGLayer.h"
#include "screens/heroes/HeroEquipmentLayer.h"
#include "screens/inventory/PropertyGoodsLayer.h"
#include "screens/pvp/ArenaLayer.h"
#include "screens/pvp/ArenaLoadStep.h"
#include "screens/pvp/ArenaRoomLayer.h"
#include "screens/pvp/ArenaState.h"
#include "screens/pvp/ContestIslandLoadStep.h"
#include "screens/pvp/ContestIslandPopInfoLayer.h"
#include "screens/pvp/DockChooseTargetLayer.h"
#include "screens/pvp/HighLadderLayer.h"
#include "screens/pvp/HighRankingLayer.h"
#include "screens/pvp/LadderState.h"
#include "screens/pvp/OpponentInfoLayer.h"
#include "screens/social/CrusadeInfoLayer.h"
#include "screens/social/FriendInfoLayer.h"
#include "screens/social/FriendLayer.h"
#include "screens/social/FriendRules.h"
#include "screens/social/FriendSousuoLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RankList.h"
#include "shell/kit/RecordView.h"
#include "state/player/RecordReading.h"
#include "state/scene/SceneLoadSteps.h"
#include "tests/screens/HostileReplySupport.h"
#include "tests/screens/QuotedJson.h"
#include "tests/support/OpenScreens.h"

namespace {

using hostile_reply::HostileReplyTest;
using hostile_reply::record;
using hostile_reply::Row;

// Each row gives a label, the request, its reply in single-quoted JSON, the step that sends the
// request, the log lines expected, and a check or nullptr where the lines say enough. Four
// outcomes recur: a faulty field in a full reply falls back to a neutral value, one in a notice
// mostly leaves the value held, a list entry without a readable id is left out, and an id that a
// table lacks is kept as sent. An empty list of lines marks a value that must pass without being
// logged.
TEST_F(HostileReplyTest, EachFaultIsOneLineNamingTheRequestAndTheFieldAndNothingIsRefused)
{
    // Strengthens the returning player's first piece of equipment.
    const auto forge = [this] {
        // The level goes into the record before the layer is opened, so the screen is built from
        // it. Two rows share this step. They differ in the reply to the same press: one item with
        // a bad count and an unknown key, or a null in place of the items.
        record().smithy["lv"] = 5;
        openScreen<SmithyBGLayer>(scene, SmithyBGLayer::Args{0, 0});
        frames(2);
        EXPECT_TRUE(press("ForgeBtn"));
    };
    // A megabyte's item key: its line shows the key's start and its length.
    const std::string hugeKey(1 << 20, 'k');
    // The row is handed this text through c_str(), so the string is a local of the test and
    // outlives the play call. The same holds for the message with the long name below.
    const std::string hugeKeyReply =
        "{'code':0,'data':{'error':0},'notice':{'items':{'610':{'key':'" + hugeKey + "','num':1}}}}";
    // The expected line quotes the first tide::kMaxQuotedLength characters of the key, then an
    // ellipsis inside the quotes, then the full size: 1 << 20 is 1048576 bytes. A log that wrote
    // the whole key would fail the comparison. The wording also says that such a key counts as no
    // id at all, unlike a short unknown key, which is kept as sent.
    const std::string hugeKeyLine = "ritem.up_level notice \"items\" \"key\" is \"" +
                                    hugeKey.substr(0, tide::kMaxQuotedLength) +
                                    "\u2026\" (1048576 bytes), not an id; the value held stays";
    // The name is 1048576 characters long against a limit of 256. The row's check expects 255
    // letters and one ellipsis, so the mark of the cut is counted within the 256 and not added to
    // it.
    const std::string hugeNameMessage =
        "{'code':0,'data':{'error':0,'rmsg_list':[{'type_id':1,'msg_time':1700000000,'status':'0','data':{'name':'" +
        std::string(1 << 20, 'n') + "'}}]}}";
    // Drops item 610, an anchor of slot 2, onto hero 1, who wears item 501 in slot 1.
    const auto wearAnchor = [this] {
        // An ASSERT inside a lambda returns from that lambda alone. If one fails here the test is
        // marked as failed, but the test function itself is not left at that point.
        auto* heroes = openScreen<HeroBGLayer>(scene, HeroBGLayer::Args{0, 1});
        ASSERT_NE(nullptr, heroes);
        frame();
        ASSERT_TRUE(press("HeroBGLayer.EquipmentLayerBtn"));
        // Time has to run after the press before the equipment page is looked up and its cells are
        // read.
        seconds(0.3f);
        auto* page = dynamic_cast<HeroEquipmentLayer*>(heroes->pageOf(HeroTab::Equipment));
        ASSERT_NE(nullptr, page);
        // The index of item 610 is searched for rather than written down, so the step does not
        // depend on the order of the equipment list. It serves twice below: it picks the cell, and
        // it is the last step of the path from that cell to the draggable image.
        int position = -1;
        for (unsigned i = 0; i < page->getEquipList().getSize(); ++i) {
            if (RecordView(page->getEquipList()[i])["id"].asInt() == 610) {
                position = static_cast<int>(i);
            }
        }
        auto* anchor = nodeAtPath<HGDroppableMenuItemImage>(page->cellAt(position), {0, 100, position});
        ASSERT_NE(nullptr, anchor);
        // The drop handler is called directly, without playing a touch. It is expected to answer
        // false, and the request it sends is what the two equipment rows examine afterwards.
        EXPECT_FALSE(page->onDropOnSlot(anchor, nullptr, heroes->slotAt(2)));
    };
    // The map sent stands in the record, as on the server: the next change sends it on.
    const auto anchorMapKept = [this] {
        // The request carries the hero's id and then the whole map of five slots: 501 stays in
        // slot 1, 610 enters slot 2 and the empty slots are 0. The last call is read because two
        // rows send this request. In the second one the reply's keys are "helm", "slot_x" and
        // "-1"; none reads as a slot, and "-1" is named first although it was sent last.
        EXPECT_EQ(R"([1,{"1":501,"2":610,"3":0,"4":0,"5":0}])", session.paramsOf("rcard.set_equip").back());
        // The map is parsed and compared as a value, so the check concerns its slots and items and
        // not the way the record would be written out as text. An array or a map of unreadable
        // keys in the reply must not empty it.
        JsonCore::Value sent;
        sent.loadFromString(R"({"1":501,"2":610,"3":0,"4":0,"5":0})");
        EXPECT_EQ(sent, record().cards["1"]["equiped_items"]);
    };
    // The friends' sea monsters, their rows built.
    const auto openMonsterTab = [this] {
        // Opening the friends' screen asks for the friend list as well as the monsters, and
        // pressing a button later claims an award. Both get plain, empty answers in advance, so
        // that the one faulty reply in play is the monster list of the row.
        session.reply(sandbox, "rfriend.get_list", R"({"code":0,"data":{"error":0,"friend_list":[]}})");
        session.reply(sandbox, "monster.gain_rank_award", R"({"code":0,"data":{"error":0,"award_list":[]}})");
        ASSERT_NE(nullptr, openScreen<FriendLayer>(scene, FriendLayer::Args{kFriendTabSeaMonster}));
    };
    // The rows built: the monster of row silent offers no button, shows the face of its state
    // (none, or gone) and no time; the other's button sends the one request named.
    const auto monsterRowsShow = [this](int silent, bool gone, int pressed, std::string sent) {
        // The check runs after this function has returned, so the arguments are captured by copy.
        // Capturing them by reference would leave the check reading parameters that no longer
        // exist.
        return [this, silent, gone, pressed, sent] {
            frames(3);
            // The number after # picks the row. With silent 1 and pressed 0, the monster whose
            // "monster_alive" is "yes" is examined at #1, while #0, gone and with award 501, must
            // send "monster.gain_rank_award[501]".
            tide::TDNode* button = named("GoToBattleBtn#" + std::to_string(silent));
            ASSERT_NE(nullptr, button);
            EXPECT_FALSE(isShown(button)) << "nothing to ask of it";
            // The paths below start at the row, which is three parents above its button. A change
            // in how deep the button is nested breaks this climb as well as the paths.
            tide::TDNode* row = button->getParent()->getParent()->getParent();
            // The face of a living monster must be hidden in either case, while the face of a gone
            // one shows exactly when gone is true. A state of "yes" therefore gives neither face:
            // it is read as nothing, not as 0, which would have meant gone.
            EXPECT_FALSE(visibleAt(row, {0, 3, 1}));
            EXPECT_EQ(gone, visibleAt(row, {0, 3, 2}));
            // The text is checked just for the monster of unknown state. Its reply carries a
            // "monster_cd" of 3725 and a "raward_id" of 0, and neither may appear, as there is no
            // telling which of the two would apply.
            if (!gone) {
                EXPECT_EQ("", textAt(row, {0, 1, 6})) << "neither time nor award";
            }
            // The whole list of calls is taken before the press and compared in size afterwards.
            // This proves that one request was sent and no more, so a double send or an extra
            // refresh fails even when the last call is the right one.
            const std::vector<std::string> before = session.calls();
            EXPECT_TRUE(press("GoToBattleBtn#" + std::to_string(pressed)));
            EXPECT_TRUE(settle());
            const std::vector<std::string> after = session.calls();
            ASSERT_EQ(before.size() + 1, after.size());
            EXPECT_EQ(sent, after.back());
        };
    };
    // These outlive the single lambdas because a row's step and its check are separate functions:
    // the step fills them and the check reads them. They are captured by reference, which holds
    // since play runs while they are still in scope.
    HighRankingLayer* ranking = nullptr;
    ManaFosterLayer* tower = nullptr;
    JsonCore::Array researchBefore;
    play({
        {"login road",
         "system.load",
         "{'code':0,'data':{'version':5,'upgrade':0}}",
         [] {
             // No screen is needed here. The request is sent with the shared load step as its
             // target, and the step's own handler reads the reply. The version is the number 5
             // where a text is due, and it is not converted to "5" but read as "".
             send("system.load", LoginSceneLoadData::sharedLoginSceneLoadData(),
                  gameservice_selector(LoginSceneLoadData::onSystemLoad));
         },
         {R"(system.load data "version" is 5, not a text; read as "")"},
         [] { EXPECT_EQ("", LoginSceneLoadData::sharedLoginSceneLoadData()->serverVersion); }},
        {"city: the player's base",
         "rplayer.init",
         "{'code':0,'data':{'base':{'is_guide':1,'role_id':'r9','level':12,'copper':-5},'cards':null}}",
         [] {
             // This is a full reply and not a change to a record, so there is no earlier value to
             // keep: a copper of -5 becomes 0 and a null for the cards becomes an empty
             // collection. A count below zero in a notice behaves differently, as the market's row
             // shows, where the rum held stays at 640.
             send("rplayer.init", PlayerLoadData::sharedPlayerLoadData(),
                  gameservice_selector(PlayerLoadData::onPlayerInit));
         },
         {R"(rplayer.init data "base" "copper" is -5, below zero; read as 0)",
          R"(rplayer.init data "cards" is null; read as empty)"},
         [] {
             EXPECT_EQ(0, record().copper);
             EXPECT_EQ(0u, record().cards.getSize());
         }},
        {"city: the notice board",
         "operator.board",
         "{'code':0,'data':{'error':0,'board_info':{'base':{'base':{'title_sc':'Storm'}}}}}",
         [] {
             // The fault lies two levels down: the inner "base" is an object where a list is due.
             // The line must give the full path to it, since the name "base" alone would fit
             // either level.
             send("operator.board", PlayerLoadData::sharedPlayerLoadData(),
                  gameservice_selector(PlayerLoadData::onBoardInfo));
         },
         {R"(operator.board data "board_info" "base" "base" is an object, not a list; read as empty)"},
         nullptr},
        {"buildings: the market",
         "rmarket.buy_rum",
         "{'code':0,'data':{'error':0},'notice':{'base':{'rum':-100}}}",
         [this] { EXPECT_TRUE(sendForMerge("rmarket.buy_rum")); },
         {R"(rmarket.buy_rum notice "base" "rum" is -100, below zero; the value held stays)"},
         [] { EXPECT_EQ(640, record().rum); }},
        {"buildings: the forge",
         "ritem.up_level",
         "{'code':0,'data':{'error':0},'notice':{'items':{'610':{'key':'no_such_item','num':-4,'level':4,"
         "'effect':150}}}}",
         forge,
         {R"(ritem.up_level notice "items" "num" is -4, below zero; the value held stays)",
          R"(ritem.up_level notice "items" "key" is "no_such_item", an id the item table lacks; kept as sent)"},
         nullptr},
        {"buildings: an item of a megabyte's key",
         "ritem.up_level",
         hugeKeyReply.c_str(),
         [this] { EXPECT_TRUE(sendForMerge("ritem.up_level")); },
         {hugeKeyLine},
         nullptr},
        {"buildings: the forge's item",
         "ritem.up_level",
         "{'code':0,'data':{'error':0},'notice':{'items':null}}",
         forge,
         {R"(ritem.up_level notice "items" is null; read as empty)"},
         nullptr},
        {"buildings: the lab",
         "rlab.up_tech",
         "{'code':0,'data':{'error':0},'notice':{'base':{'lab_research_list':[[1],['r2_1']]}}}",
         [this, &researchBefore] {
             // The levels are copied before the request is sent. Taken any later, the copy could
             // already contain the effect of the reply, and the check would compare the list with
             // itself.
             researchBefore = record().labResearchLevels;
             EXPECT_TRUE(sendForMerge("rlab.up_tech"));
         },
         {R"(rlab.up_tech notice "base" "lab_research_list" has 2 of 2 entries that are neither a row key nor a )"
          R"(level (the first is an array); their levels stay as they were)"},
         [&researchBefore] { EXPECT_EQ(researchBefore, record().labResearchLevels); }},
        {"buildings: the lab's troop told as null",
         "rtroop.upgrade_level",
         "{'code':0,'data':{'error':0},'notice':{'base':{'troop':{'10101':null,'10102':2}}}}",
         [this] { EXPECT_TRUE(sendForMerge("rtroop.upgrade_level")); },
         {},
         [this] {
             // A null is a level not given: the laboratory shows the one held.
             EXPECT_EQ(JsonCore::Value(2), record_reading::memberOf(JsonCore::Value(record().troops), "10102"));
             // The laboratory is opened after the merge, so its label comes from the merged
             // record. The reply set 10102 to 2 and gave null for 10101. The label must read
             // "Lv.3", so it shows neither a level wiped to 0 nor the 2 of the other troop.
             ASSERT_NE(nullptr, openScreen<LabLayer>(scene));
             frame(0);
             EXPECT_TRUE(press("ResearchTroopBtn"));
             seconds(0.15f);
             frames(8);
             EXPECT_EQ("Lv.3", shownText("TroopCurrLvLabel"));
         }},
        {"heroes: a card's troop of no row",
         "rcard.evolve",
         "{'code':0,'data':{'error':0},'notice':{'cards':{'1':{'tp':'no_such_troop'}}}}",
         [this] { EXPECT_TRUE(sendForMerge("rcard.evolve")); },
         {R"(rcard.evolve notice "cards" "tp" is "no_such_troop", an id the troop table lacks; kept as sent)"},
         nullptr},
        {"cards: the mana rite collected",
         "rtower.get_mana",
         "{'code':0,'data':{'error':0},'notice':{'base':{'mana':60},'module':{'get_mana':[[1],[-1]]}}}",
         [this, &tower] {
             // A rite of option A, ready to collect.
             record().tower["lv"] = 2;
             // The mana held is 40 and the notice brings 60. The check expects 60 although the
             // "module" part of the same notice is faulty, which shows that a bad field does not
             // stop the rest of a notice from being merged.
             record().mana = 40;
             record().maxMana = 200;
             // The rite starts as a fresh empty object, so no member left from the test's starting
             // record can influence its state. The status, time and option that follow are then
             // its whole content when the layer opens.
             record().modules["get_mana"] = JsonCore::Value(JsonCore::Object());
             record().modules["get_mana"]["status"] = 0;
             record().modules["get_mana"]["cd"] = 1;
             record().modules["get_mana"]["index"] = 0;
             tower = openScreen<ManaFosterLayer>(scene);
             ASSERT_NE(nullptr, tower);
             frames(2);
             // The state is asserted before the press because the button serves two ends: it
             // collects a finished rite and it also starts a new one. Without this check the press
             // could send the wrong request and the row would test something else.
             ASSERT_EQ(kManaRiteReady, tower->riteState());
             EXPECT_TRUE(press("OpenBtn"));
         },
         {R"(rtower.get_mana notice "module" "get_mana" is an array, not an object; the value held stays)"},
         [this, &tower] {
             // The rite is over: an option is chosen and the button starts the next one.
             EXPECT_EQ(kManaRiteIdle, tower->riteState());
             EXPECT_EQ(60, record().mana);
             // The answer to the next request has to be in place before the button is pressed. It
             // describes a rite with 60 to run and option index 1, which is what the second
             // option, pressed below, sends.
             session.reply(
                 sandbox, "rtower.start_rite",
                 R"({"code":0,"data":{"error":0},"notice":{"module":{"get_mana":{"status":0,"cd":60,"index":1}}}})");
             EXPECT_TRUE(press(nodeAtPath(tower->pathNode("HourOption2"), {0, 0})));
             EXPECT_TRUE(press("OpenBtn"));
             EXPECT_TRUE(settle());
             // The full list of calls is compared, not just the last, so the rite must have been
             // started exactly once and with "[1]". A screen still stuck on the collected rite
             // would send nothing here.
             EXPECT_EQ(std::vector<std::string>{"[1]"}, session.paramsOf("rtower.start_rite"));
             EXPECT_EQ(kManaRiteFostering, tower->riteState());
         }},
        {"cards: a hero's equipment",
         "rcard.set_equip",
         "{'code':0,'data':{'error':0},'notice':{'cards':{'1':{'level':3,'equiped_items':[[610],[0]]}}}}",
         wearAnchor,
         {R"(rcard.set_equip notice "cards" "equiped_items" is an array, not an object keyed by ids; read as nothing)"},
         [&anchorMapKept] {
             // The card's level arrives beside the faulty equipment and must still be taken: the
             // level becomes 3 while the slots stay as they were sent. The fault is confined to
             // its own field, not to the whole card.
             anchorMapKept();
             EXPECT_EQ(JsonCore::Value(3), record().cards["1"]["level"]);
         }},
        {"heroes: a slot map of no slots",
         "rcard.set_equip",
         "{'code':0,'data':{'error':0},'notice':{'cards':{'1':{'equiped_items':{'helm':501,'slot_x':610,'-1':3}}},"
         "'items':{'501':{'rcard_id':1},'610':{'rcard_id':1}}}}",
         wearAnchor,
         {R"(rcard.set_equip notice "cards" "equiped_items" left out 3 entries whose key does not read (first: "-1"))"},
         anchorMapKept},
        {"heroes",
         "rtroop.upgrade_level",
         "{'code':0,'data':{'error':0},'notice':{'cards':{'1':{'level':'seven'}}}}",
         [this] { EXPECT_TRUE(sendForMerge("rtroop.upgrade_level")); },
         {R"(rtroop.upgrade_level notice "cards" "level" is "seven", not a count; the value held stays)"},
         nullptr},
        {"cards: a draw",
         "rcard.draw",
         "{'code':0,'data':{'error':0},'notice':{'cards':null}}",
         [this] {
             // The layer is given a frame before its button is pressed. The reply answers the draw
             // with a null for the cards, and with no check given, the row rests on the log line
             // and on the step going through.
             openScreen<CardsGroupLayer>(scene);
             frame();
             EXPECT_TRUE(press("ChooseCardsGroupBtn#1"));
         },
         {R"(rcard.draw notice "cards" is null; read as empty)"},
         nullptr},
        {"inventory: a box's award of an item no row holds",
         "ritem.open_box",
         "{'code':0,'data':{'error':0,'award_list':[{'type':'item','key':'no_such_item','num':3},"
         "{'type':'copper','key':'','num':10}]}}",
         [this] { EXPECT_TRUE(sendForMerge("ritem.open_box")); },
         {R"(ritem.open_box data "award_list"[] "key" is "no_such_item", an id the item table lacks; kept as sent)"},
         [] { EXPECT_EQ(2u, record().lastAwards.getSize()); }},
        {"inventory: an award of no number's id",
         "rplayer.get_award",
         "{'code':0,'data':{'error':0},'notice':{'awards':{'x7':{'type':'gold','key':'','num':5},"
         "'307':{'type':'gold','key':'','num':6}}}}",
         [this] { EXPECT_TRUE(sendForMerge("rplayer.get_award")); },
         {R"(rplayer.get_award notice "awards" left out 1 entry whose key does not read (first: "x7"))"},
         [] {
             // The award box offers only what it can claim by its number.
             EXPECT_TRUE(record().awards.find("x7") == record().awards.getEnd());
             // Both awards come in the same map. "x7" does not read as a number and is left out,
             // while "307" beside it is merged with its count of 6, so one bad key does not cost
             // the player the other awards.
             EXPECT_EQ(6, RecordView(record().awards)["307"]["num"].asInt());
         }},
        {"inventory: the shop",
         "shop.get_new_price",
         "{'code':0,'data':{'error':0,'new_price_list':null}}",
         [this] { openScreen<PropertyGoodsLayer>(scene); },
         {R"(shop.get_new_price data "new_price_list" is null; read as empty)"},
         nullptr},
        {"chapters: the encounters",
         "rencounter.get_happy_encounter_list",
         "{'code':0,'data':{'error':0,'happy_encounter':null}}",
         [this] {
             // The list is asked for by calling the layer's method rather than through a button,
             // so the row does not depend on what in the chapter would set the request off.
             auto* chapter = openScreen<ChapterInterfaceLayer>(scene, ChapterInterfaceLayer::Args{firstChapter()});
             ASSERT_NE(nullptr, chapter);
             frame();
             chapter->requestHappyEncounterList();
         },
         {R"(rencounter.get_happy_encounter_list data "happy_encounter" is null; read as empty)"},
         [] { EXPECT_EQ(0u, ChapterSceneLoadData::sharedChapterSceneLoadData()->happyEncounters.getSize()); }},
        {"social: the sea monster",
         "monster.get_monster",
         "{'code':0,'data':{'error':0,'monster_base_info':{'alive':1,'hp':'lots','max_hp':9000},"
         "'monster_role_info':{},'monster_buff_cards':{}}}",
         [this] {
             // The monster's state is written into the shared load data before the chapter opens,
             // because the step then presses the monster's button on that screen. In the reply the
             // hit points are "lots" and the maximum is 9000, so the label must read "0/9000": the
             // bad half is 0 and the good half stays.
             JsonCore::Object& state = ChapterSceneLoadData::sharedChapterSceneLoadData()->monsterInfo;
             state["error"] = JsonCore::Value(0);
             state["alive"] = JsonCore::Value(1);
             openScreen<ChapterInterfaceLayer>(scene, ChapterInterfaceLayer::Args{firstChapter()});
             frame();
             EXPECT_TRUE(press("SeaMonsterFightBtn"));
         },
         {R"(monster.get_monster data "monster_base_info" "hp" is "lots", not an integer; read as 0)"},
         [] { EXPECT_EQ("0/9000", shownText("CrusadeMonsterLayer.MonsterHpLabel")); }},
        {"social: the friends' sea monsters",
         "rfriend.get_monster_list",
         "{'code':0,'data':{'error':0,'monster_list':[{'uid':'u1','monster_key':'boss_kraken','monster_level':'lots',"
         "'monster_hp':10,'monster_max_hp':20,'monster_alive':1}]}}",
         [this] {
             // The layer asks for the friend list on opening, so that request is answered as well.
             // The row's own reply is the monster list alone.
             session.reply(sandbox, "rfriend.get_list", R"({"code":0,"data":{"error":0,"friend_list":[]}})");
             openScreen<FriendLayer>(scene, FriendLayer::Args{0});
         },
         {R"(rfriend.get_monster_list data "monster_list"[] "monster_level" is "lots", not an integer; read as 0)"},
         [] {
             // The monster keeps its place in the list although its level does not read. The level
             // becomes 0 and the hit points stay at 10, since a level is only shown, whereas an
             // entry with no readable id would be left out.
             ASSERT_EQ(1u, record().seaMonsters.getSize());
             EXPECT_EQ(JsonCore::Value(0), record().seaMonsters[0]["monster_level"]);
             EXPECT_EQ(JsonCore::Value(10), record().seaMonsters[0]["monster_hp"]);
         }},
        {"social: a sea monster neither alive nor gone",
         "rfriend.get_monster_list",
         "{'code':0,'data':{'error':0,'monster_list':[{'uid':'u1','monster_key':'boss_kraken','monster_alive':0,"
         "'raward_id':501},{'uid':'u2','monster_key':'boss_kraken','monster_alive':'yes','monster_cd':3725,"
         "'raward_id':0}]}}",
         openMonsterTab,
         {R"(rfriend.get_monster_list data "monster_list"[] "monster_alive" is "yes", not an integer; read as nothing)"},
         monsterRowsShow(1, false, 0, "monster.gain_rank_award[501]")},
        {"social: a sea monster's rank award of no id",
         "rfriend.get_monster_list",
         "{'code':0,'data':{'error':0,'monster_list':[{'uid':'u1','monster_key':'boss_kraken','monster_alive':0,"
         "'raward_id':'x'},{'uid':'u2','monster_key':'boss_kraken','monster_alive':0,'raward_id':502}]}}",
         openMonsterTab,
         {R"(rfriend.get_monster_list data "monster_list"[] "raward_id" is "x", not an integer; read as nothing)"},
         monsterRowsShow(0, true, 1, "monster.gain_rank_award[502]")},
        {"social: a friend of no uid",
         "rfriend.get_list",
         "{'code':0,'data':{'error':0,'friend_list':[{'name':'Orla Vane','card_key':'card_1003','level':14,"
         "'status':1}]}}",
         [this] { openScreen<FriendLayer>(scene, FriendLayer::Args{0}); },
         {R"(rfriend.get_list data "friend_list"[] left out 1 entry whose id does not read (first: "uid" missing))"},
         [this] {
             // Nobody is listed whom a button would send as "".
             ASSERT_EQ(0u, record().friends.getSize());
             // The list no longer offers such a friend, so the entry is built by hand and given
             // straight to the info screen. This tests the screen's own guard: it still shows the
             // name but hides both panels, as the buttons there would send the absent uid.
             JsonCore::Value friendOfNoUid = quotedJson("{'name':'Orla Vane','card_key':'card_1003','level':14}");
             ASSERT_NE(nullptr, openScreen<FriendInfoLayer>(scene, FriendInfoLayer::Args{friendOfNoUid}));
             frame();
             EXPECT_EQ("Orla Vane", shownText("NameLabel"));
             EXPECT_FALSE(isShown(named("FriendPanel")) || isShown(named("AnswerPanel"))) << "each button sends it";
         }},
        {"social: a player found of no uid",
         "rfriend.rand_list",
         "{'code':0,'data':{'error':0,'friend_list':[{'uid':{},'name':'Odile','card_key':'card_1002','level':9,"
         "'status':0}]}}",
         [this] { openScreen<FriendSousuoLayer>(scene); },
         {R"(rfriend.rand_list data "friend_list"[] left out 1 entry whose id does not read (first: "uid" an object))"},
         [this] {
             // The search screen needs time to build its rows. Checking for a missing button too
             // early would succeed even if the row appeared later.
             seconds(0.5f);
             NodeName button;
             // The name is parsed under an ASSERT so that the null expected below can mean just
             // one thing, that no such button exists, and not that the name was misspelt.
             ASSERT_TRUE(parseNodeName("AddFriendBtn", button));
             std::string none;
             EXPECT_EQ(nullptr, findNamedNode(button, none)) << "nobody to invite";
         }},
        {"social: a player found whose card does not read",
         "rfriend.rand_list",
         "{'code':0,'data':{'error':0,'friend_list':[{'uid':'u5','name':'Odile','card_key':{},'level':9,"
         "'status':0},{'uid':'u6','name':'Bram','card_key':'card_1002','level':8,'status':0}]}}",
         [this] { openScreen<FriendSousuoLayer>(scene); },
         {R"(rfriend.rand_list data "friend_list"[] "card_key" is an object, not a text; read as nothing)"},
         [this] {
             // Read as no portrait card, she gets no row: the first row and its invitation are Bram's.
             seconds(0.5f);
             // The answer to the invitation is set before the press that sends it, and settle then
             // lets it arrive before the calls are compared.
             session.reply(sandbox, "rfriend.invite", R"({"code":0,"data":{"error":0}})");
             EXPECT_TRUE(press("AddFriendBtn#1"));
             EXPECT_TRUE(settle());
             // The whole list of invitations is compared, so there must be exactly one and it must
             // carry "u6". Had the row of the player without a card shifted the indexes, the
             // button would have invited "u5" instead.
             EXPECT_EQ(std::vector<std::string>{R"(["u6"])"}, session.paramsOf("rfriend.invite"));
         }},
        {"social: a gone sea monster of no owner, and a living one",
         "rfriend.get_monster_list",
         "{'code':0,'data':{'error':0,'monster_list':[{'monster_key':'boss_kraken','monster_alive':0,"
         "'raward_id':501},{'monster_key':'boss_kraken','monster_alive':1,'monster_cd':3725}]}}",
         openMonsterTab,
         {},
         [this] {
             // The gone monster's award asks for its award alone; the living one's fight would ask
             // for an owner the reply did not give: his row offers nothing.
             frames(3);
             // The button is first required to exist and then to be hidden. Without the first
             // check, a row that was never built could not be told from one that offers nothing.
             ASSERT_NE(nullptr, named("GoToBattleBtn#1"));
             EXPECT_FALSE(isShown(named("GoToBattleBtn#1")));
             // Earlier rows send the same request, so the number of calls is noted first and must
             // grow by one. The gone monster has no uid either, yet its claim goes out as "[501]",
             // because it needs the award's id alone. The missing owner is not logged in either
             // entry.
             const std::size_t before = session.paramsOf("monster.gain_rank_award").size();
             EXPECT_TRUE(press("GoToBattleBtn#0"));
             EXPECT_TRUE(settle());
             const std::vector<std::string> sent = session.paramsOf("monster.gain_rank_award");
             ASSERT_EQ(before + 1, sent.size());
             EXPECT_EQ("[501]", sent.back());
         }},
        {"social: a sea monster's fight records",
         "monster.get_record",
         "{'code':0,'data':{'error':0,'monster_record_list':[{'name':'Brann','card_key':'card_1001','level':18,"
         "'fight_times':'lots','total_hp':9000,'rate':'12'}]}}",
         [this] { openScreen<CrusadeInfoLayer>(scene, CrusadeInfoLayer::Args{"20001"}); },
         {R"(monster.get_record data "monster_record_list"[] "fight_times" is "lots", not an integer; read as 0)"},
         nullptr},
        {"social: an encounter shop's new goods",
         "rencounter.encounter_refresh",
         "{'code':0,'data':{'error':0,'list':[{'secret_1':'sold'},{'secret_2':3}]}}",
         [this] {
             // The cash is set in the record before the screen opens and the refresh is pressed.
             // The fallback in this list is 3 and not 0: "sold" is read as the same 3 that the
             // second article carries in its own right.
             record().cash = 100;
             // The shop is opened by its name in the screen catalogue, which supplies the data it
             // opens with. The island fight further down is opened the same way.
             ScreenCatalogue::shared().find("EncounterShopLayer")->openFixture(scene);
             frame();
             EXPECT_TRUE(press("RefreshBtn"));
         },
         {R"(rencounter.encounter_refresh data "list"[] is "sold", not an integer; read as 3)"},
         nullptr},
        {"social: the friends",
         "rfriend.get_list",
         "{'code':0,'data':{'error':0,'friend_list':5}}",
         [this] { openScreen<FriendLayer>(scene, FriendLayer::Args{0}); },
         {R"(rfriend.get_list data "friend_list" is 5, not a list; read as nothing)"},
         nullptr},
        {"pvp: the arena's claimed tiers told as an object",
         "rarena.buy_energy",
         "{'code':0,'data':{'error':0},'notice':{'arena':{'daily_award_info':{'0':[1]}}}}",
         [this] {
             // The record must hold a list that is not empty, or a value that stayed could not be
             // told from one that was wiped. With [1,2] held, an object in its place leaves both
             // tiers claimed, and the badge stays hidden.
             record().arena["daily_award_info"].loadFromString("[1,2]");
             EXPECT_TRUE(sendForMerge("rarena.buy_energy"));
         },
         {R"(rarena.buy_energy notice "arena" "daily_award_info" is an object, not a list; the value held stays)"},
         [this] {
             // Both tiers the score reached stay claimed: the badge offers neither again.
             ASSERT_NE(nullptr, openScreen<ArenaRoomLayer>(scene));
             frame();
             EXPECT_FALSE(named("DailyAwardBadge")->isVisible());
         }},
        {"pvp: the ladder",
         "rmatch.init",
         "{'code':0,'data':{'error':0,'opp_list':{'uid':'30100'}}}",
         [this] {
             // The opponents are requested directly from the layer. The reply sends one opponent
             // as a bare object instead of a list; it is not taken as a list of one but read as
             // empty.
             auto* hall = openScreen<HighLadderLayer>(scene);
             ASSERT_NE(nullptr, hall);
             frame();
             hall->requestOpponents();
         },
         {R"(rmatch.init data "opp_list" is an object, not a list; read as empty)"},
         [] { EXPECT_EQ(0u, ladderState().opponents.getSize()); }},
        {"pvp: a ladder opponent of no uid",
         "rmatch.init",
         "{'code':0,'data':{'error':0,'opp_list':[{'name':'Rhea','rank':'1','level':41,'card_key':'card_1003'}]}}",
         [this] {
             auto* hall = openScreen<HighLadderLayer>(scene);
             ASSERT_NE(nullptr, hall);
             frame();
             hall->requestOpponents();
         },
         {R"(rmatch.init data "opp_list"[] left out 1 entry whose id does not read (first: "uid" missing))"},
         [this] {
             // The only opponent was left out, so index 0 now points past the end of an empty
             // list. The screen must bear this: the place reads "0", and neither the panel that
             // allows a challenge nor the one that refuses it is shown.
             ASSERT_NE(nullptr, openScreen<OpponentInfoLayer>(
                                    scene, OpponentInfoLayer::Args{OpponentInfoLayer::kLadderMode, 0}));
             frame();
             EXPECT_EQ("0", shownText("RankingLabel"));
             EXPECT_FALSE(isShown(named("CanChallengeNode")) || isShown(named("CannotChallengeNode")))
                 << "the attack sends the uid";
         }},
        {"pvp: an arena opponent whose card does not read, and places below one",
         "rarena.enter",
         "{'code':0,'data':{'error':0,'opp_list':[{'uid':'a1','name':'Ann','level':9,'rank':-2,'card_key':5},"
         "{'uid':'b2','name':'Bo','level':9,'rank':3,'card_key':'card_1002'}]}}",
         [this] { ASSERT_NE(nullptr, openScreen<ArenaLayer>(scene, ArenaLayer::Args{ArenaLayer::kEntryFromBattle})); },
         {R"(rarena.enter data "opp_list"[] "card_key" is 5, not an id; read as nothing)"},
         [this] {
             // Both are offered, each at his place, which the challenge sends.
             ASSERT_EQ(2u, arenaState().opponents.getSize());
             // The second opponent is opened first, the sound entry beside the faulty one. An
             // unreadable card key does not remove an opponent as a missing uid does, so both
             // entries keep their index.
             EXPECT_TRUE(press("ViewOpponentBtn#1"));
             frame();
             EXPECT_EQ("Bo", shownText("OpponentInfoLayer.NameLabel"));
             // The first window is removed before the next is opened. Otherwise two windows would
             // hold a label of the same name, and the text read below could be that of "Bo".
             tide::test::findScreen<OpponentInfoLayer>(scene)->removeFromParentAndCleanup(true);
             EXPECT_TRUE(press("ViewOpponentBtn#0"));
             frame();
             EXPECT_EQ("Ann", shownText("OpponentInfoLayer.NameLabel"));
             // A place below one is neither logged nor raised to 0, unlike a count below zero. It
             // is kept as -2 because the challenge sends this place, and a changed number would no
             // longer match what the server gave.
             EXPECT_EQ("-2", shownText("OpponentInfoLayer.RankingLabel"));
         }},
        {"pvp: the arena's ranking, a place below one",
         "rarena.rank_list",
         "{'code':0,'data':{'error':0,'rank_list':[{'rank':-1,'name':'Ines Gull','score':70,'win_rate':70,"
         "'level':30,'card_key':'card_1001'}]}}",
         [this] {
             // Opening the room does not ask for the ranking by itself in this step; the button
             // does. No line is expected, since a place of -1 is an integer and passes as it is.
             ASSERT_NE(nullptr, openScreen<ArenaRoomLayer>(scene));
             frame();
             EXPECT_TRUE(press("RankingBtn"));
         },
         {},
         [] {
             ASSERT_EQ(1u, arenaState().ranking.getSize());
             EXPECT_EQ(JsonCore::Value(-1), record_reading::memberOf(arenaState().ranking[0], "rank"));
         }},
        {"pvp: the arena's season",
         "rarena.init",
         "{'code':0,'data':{'error':0,'arean_base_info':{'start_time':'yesterday','end_time':1797000000}}}",
         [] { send("rarena.init", ArenaLoadStep::shared(), gameservice_selector(ArenaLoadStep::onArenaInit)); },
         {R"(rarena.init data "arean_base_info" "start_time" is "yesterday", not a time; read as 0)"},
         [] {
             // A text where a time is due becomes 0, the neutral time, and the season is otherwise
             // kept in the load step.
             EXPECT_EQ(JsonCore::Value(0), record_reading::memberOf(ArenaLoadStep::shared()->season, "start_time"));
             // The load step is shared by the whole program, so what this row put into it would
             // still be there for the rows that follow. It is reset as soon as its value has been
             // checked.
             ArenaLoadStep::shared()->reset();
         }},
        {"pvp: an island of no status",
         "island.get_list",
         "{'code':0,'data':{'error':0,'garrison_cd':0,'room_list':[{'room_id':'1','status':'held'},"
         "{'room_id':'2','status':0}]}}",
         [] {
             send("island.get_list", ContestIslandLoadStep::shared(),
                  gameservice_selector(ContestIslandLoadStep::onIslandList));
         },
         {R"(island.get_list data "room_list"[] "status" is "held", not an integer; read as nothing)"},
         [this] {
             // The rooms are copied out before the reset on the next line. The layer is then
             // opened from this copy, with the shared step already cleared for the rows that
             // follow.
             const JsonCore::Array rooms = ContestIslandLoadStep::shared()->roomList;
             ContestIslandLoadStep::shared()->reset();
             ASSERT_NE(nullptr, openScreen<ContestIslandPopInfoLayer>(
                                    scene, ContestIslandPopInfoLayer::Args{rooms, 1, "copper", -1, 1}));
             frame();
             // A status of "held" is read as nothing rather than as 0, because 0 is a status of
             // its own, the one the second room has. Guessing it would offer an action on a room
             // whose state is unknown, so the buttons to hold and to leave are all hidden.
             EXPECT_FALSE(isShown(named("HoldButton")) || isShown(named("MidLeaveButton")) ||
                          isShown(named("RightLeaveButton")))
                 << "a fight or a leave would send a status or room the reply did not give";
         }},
        {"pvp: an island of a status below one",
         "island.get_list",
         "{'code':0,'data':{'error':0,'garrison_cd':0,'room_list':[{'room_id':'1','status':-1},"
         "{'room_id':'2','status':0}]}}",
         [] {
             send("island.get_list", ContestIslandLoadStep::shared(),
                  gameservice_selector(ContestIslandLoadStep::onIslandList));
         },
         {},
         [] {
             // Any status is the room's own, shown as the map shows it (below one, free).
             const JsonCore::Array rooms = ContestIslandLoadStep::shared()->roomList;
             // The list is copied first and the shared step is cleared before the ASSERT below, so
             // a failure there cannot leave this row's rooms behind.
             ContestIslandLoadStep::shared()->reset();
             ASSERT_EQ(2u, rooms.getSize());
             // The status must come through as -1. It is an integer, so it is neither logged nor
             // replaced, in contrast to "held" in the row before, which is no integer at all.
             EXPECT_EQ(JsonCore::Value(-1), record_reading::memberOf(rooms[0], "status"));
         }},
        {"pvp: the ladder's ranking",
         "rmatch.rank_list",
         "{'code':0,'data':{'error':0,'rank_list':[{'rank':'1','name':'Rhea','level':'41','card_key':'card_1003'},"
         "{'rank':2,'name':'Vey','level':'39','card_key':'card_1005'}]}}",
         [this, &ranking] {
             // The layer is kept in the outer variable because the check needs the same screen, to
             // read the entries its list was built from.
             ranking = openScreen<HighRankingLayer>(scene);
             ASSERT_NE(nullptr, ranking);
         },
         {R"(rmatch.rank_list data "rank_list"[] "rank" is "1", not an integer; read as 0)"},
         [&ranking] {
             // The list view exists once the reply has been taken in; a reply refused for its one
             // bad rank would fail here.
             ASSERT_NE(nullptr, ranking->rankList());
             const JsonCore::Array& ranks = ranking->rankList()->getEntries();
             ASSERT_EQ(2u, ranks.getSize());
             // The rank "1" is a text and is not converted, so it reads as 0, while the entry
             // stays in first position. The second entry keeps its rank of 2, and the levels,
             // which are texts in both entries, are not logged.
             EXPECT_EQ(JsonCore::Value(0), record_reading::memberOf(ranks[0], "rank"));
             EXPECT_EQ(JsonCore::Value(2), record_reading::memberOf(ranks[1], "rank"));
         }},
        {"pvp: the arena's ranking",
         "rarena.rank_list",
         "{'code':0,'data':{'error':0,'rank_list':[{'rank':1,'name':'Ines Gull','score':'lots','win_rate':70,"
         "'level':30,'card_key':'card_1001'}]}}",
         [this] {
             ASSERT_NE(nullptr, openScreen<ArenaRoomLayer>(scene));
             frame();
             EXPECT_TRUE(press("RankingBtn"));
         },
         {R"(rarena.rank_list data "rank_list"[] "score" is "lots", not an integer; read as 0)"},
         [] {
             // The entry stays in the ranking with its score read as 0, and its win rate of 70 is
             // untouched. The fallback replaces the one field and not the entry.
             ASSERT_EQ(1u, arenaState().ranking.getSize());
             EXPECT_EQ(JsonCore::Value(0), record_reading::memberOf(arenaState().ranking[0], "score"));
             EXPECT_EQ(JsonCore::Value(70), record_reading::memberOf(arenaState().ranking[0], "win_rate"));
         }},
        {"pvp: a raid on a ship of no slot",
         "rdock.raid",
         "{'code':0,'data':{'error':0},'notice':{'building':{'dock':{'raid_cd':5,'meet_player':1,"
         "'raid_battle_result':0,'raid_can_gain':0,'raid_target_key':'99'}}}}",
         [this] {
             // The dock is set to rest before the screen opens: three ships with status 0, no raid
             // running, nobody met and nothing to collect. The reply names ship "99", which is
             // none of "1", "2" and "3".
             JsonCore::Value& dock = record().dock;
             dock["raid_targets"].loadFromString(
                 R"({"1":{"key":"1","status":0},"2":{"key":"2","status":0},"3":{"key":"3","status":0}})");
             dock["raid_cd_endtime"] = 0;
             dock["meet_player"] = 0;
             dock["raid_can_gain"] = 0;
             ASSERT_NE(nullptr, openScreen<DockChooseTargetLayer>(scene));
             frame();
             // The path picks ship 2, so this is the ship the request must name and the one that
             // must stand in for the unknown "99".
             ASSERT_TRUE(press(nodeAtPath(named("TargetsNode"), {2, 1, 0})));
             seconds(0.5f);
             EXPECT_TRUE(press("StartRaidBtn"));
         },
         {R"(rdock.raid notice "building" "dock" "raid_target_key" is "99", which no ship of the targets holds; )"
          R"(the ship raided is taken as the one chosen)"},
         [this] {
             // The ship chosen is raided: her raid runs, then her encounter waits on the dock.
             EXPECT_EQ("[2]", session.paramsOf("rdock.raid").back());
             // The record must hold "2" and not the "99" that was sent. The screen finds the ship
             // by this key, so an unknown one would leave the raid with no ship to show it on.
             EXPECT_EQ("2", RecordView(record().dock)["raid_target_key"].asText());
             EXPECT_TRUE(visibleAt(named("TargetsNode"), {2, 0, 0})) << "raiding";
             // The notice gives the raid a "raid_cd" of 5, so six seconds take it past its end.
             // The "meet_player" of 1 then turns the ship from raiding to the encounter.
             seconds(6.0f);
             EXPECT_TRUE(visibleAt(named("TargetsNode"), {2, 0, 1})) << "the encounter";
             // The other two ships are checked too, so that an encounter shown on every ship, or
             // on the wrong one, does not pass.
             EXPECT_FALSE(visibleAt(named("TargetsNode"), {1, 0, 1}) || visibleAt(named("TargetsNode"), {3, 0, 1}));
         }},
        {"pvp: a raid's enemy of no uid",
         "rdock.gain_raid",
         "{'code':0,'data':{'error':0,'award_list':[]},'notice':{'building':{'dock':{'meet_player_infos':"
         "[{'uid':'20417','name':'Orla Vane','main_card_key':'card_1003','level':'14'},{'name':'Bram Salt'}]}}}}",
         [this] { EXPECT_TRUE(sendForMerge("rdock.gain_raid")); },
         {R"(rdock.gain_raid notice "building" "dock" "meet_player_infos"[] left out 1 entry whose id does not read (first: "uid" missing))"},
         [] { EXPECT_EQ(1u, RecordView(record().dock)["meet_player_infos"].size()); }},
        {"pvp and the battle: an island fight",
         "island.do_fight",
         "{'code':0,'data':{'error':0,'battle_data':{'base':{'run':[]}},'add_type':'copper','add_num':10}}",
         [this] {
             // The battle data has a "base" without its "result". The missing part is read as an
             // object, so the fight goes on from an empty result instead of being refused.
             ScreenCatalogue::shared().find("ContestIslandFightLayer")->openFixture(scene);
             frame();
             EXPECT_TRUE(press("FightBtn"));
         },
         {R"(island.do_fight data "battle_data" "base" "result" is missing; read as an object)"},
         nullptr},
        {"tasks: an achievement's grade claimed, as any pair but the two of one open is",
         "rplayer.get_ach_award",
         "{'code':0,'data':{'error':0},'notice':{'achievement':{'0001':{'2':{'status':2,'is_gain':0,'num':12}}}}}",
         [this] { EXPECT_TRUE(sendForMerge("rplayer.get_ach_award")); },
         {},
         [] { EXPECT_EQ(2, RecordView(record().achievements)["0001"]["2"]["status"].asInt()); }},
        {"social: names past sixteen characters",
         "rfriend.get_list",
         "{'code':0,'data':{'error':0,'friend_list':[{'uid':'u9','name':'Captain Isolde Brandywine','status':1}]}}",
         [this] { openScreen<FriendLayer>(scene, FriendLayer::Args{0}); },
         {},
         [] {
             // The name has 25 characters. That is past sixteen but well under the 256 at which a
             // text is cut, so it is kept whole and nothing is logged.
             ASSERT_EQ(1u, record().friends.getSize());
             EXPECT_EQ("Captain Isolde Brandywine", RecordView(record().friends[0])["name"].asText());
         }},
        {"city: a message of a megabyte's name",
         "rmsg.get_list",
         hugeNameMessage.c_str(),
         [this] { EXPECT_TRUE(sendForMerge("rmsg.get_list")); },
         {R"(rmsg.get_list data "rmsg_list"[] "data" "name" is a text of 1048576 characters, longer than the 256 kept)"},
         [] {
             // Its template shows it, cut.
             EXPECT_EQ(std::string(255, 'n') + "\u2026", RecordView(record().messages[0])["data"]["name"].asText());
         }},
        {"activities: the worship",
         "ract.worship",
         "{'code':0,'data':{'error':0},'notice':{'act':{'worship':{'day_count':0,'status':1}}}}",
         [this] {
             // The status is set to 0 in the record first, and the screen is opened with its
             // timeline "in" and given half a second before the press. The reply leaves out the
             // awards altogether, which is logged as missing and read as empty, as a null would
             // be.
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
         [this] {
             // A count held that is not the fallback: one wiped would show.
             record().dailyTasks["7"]["num"] = 3;
             // The notice is merged with no screen open. The -5 must leave the 3 in place, the
             // same rule as for the rum, and the "status" sent beside it draws no line.
             EXPECT_TRUE(sendForMerge("rdailytask.award"));
         },
         {R"(rdailytask.award notice "daily_task" "num" is -5, below zero; the value held stays)"},
         [] { EXPECT_EQ(3, RecordView(record().dailyTasks)["7"]["num"].asInt()); }},
    });
}

}  // namespace
