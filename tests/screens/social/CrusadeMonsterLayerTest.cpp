// The sea-monster fight: what it shows of the monster its opener copied in, the attacks and
// their replies by opener, the battle's hand-off, the function entries and closing.
#include "screens/social/CrusadeMonsterLayer.h"

#include <gtest/gtest.h>

#include <string>

#include "battle/BattleRecord.h"
#include "data/FriendTables.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "screens/social/SeaEventRules.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/RecordView.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneLoadSteps.h"
#include "tests/screens/social/SeaEventTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace social_test {
namespace {

using tide::TDNode;

// Opens the fight screen with a monster built by setMonster, presses its buttons against scripted
// monster.attack replies, and checks labels, sent calls, tips and the battle record. openFight
// chooses the parent: a RecordingChapter whose road notes what the fight asks of it, or a plain
// layer with an empty road. expectHandOff then reads the shared BattleSceneLoadData and the scene
// kind after a successful attack. A test has to call setMonster, startServer and reply before the
// step that uses them.
class CrusadeMonsterLayerTest : public SocialTest {
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        setMonster("boss_kraken", 300, 1200);
    }
    // The monster of "u3" the opener hands the next fight screen.
    void setMonster(const std::string& key, int hp, int maxHp)
    {
        // Cleared first, so a test can replace the monster from SetUp without keeping any of its
        // fields.
        monster.clear();
        // The cd of 3725 seconds is 1 hour, 2 minutes and 5 seconds, which the label test expects
        // as 01:02:05.
        monster["monster_base_info"] =
            json(R"({"monster_key": ")" + key + R"(", "level": 12, "hp": )" + std::to_string(hp) + R"(, "max_hp": )" +
                 std::to_string(maxHp) + R"(, "cd": 3725})");
        monster["monster_role_info"] = json(R"({"fight_times": 3})");
        // Only the entries "1" and "2" are given, which leaves the third bonus slot to show its
        // default.
        monster["monster_buff_cards"] =
            json(R"({"1": {"card_key": "card_1001", "buff": 20}, "2": {"card_key": "card_gone", "buff": 5}})");
    }
    // The fight screen on a chapter (opener 0) or on another screen (opener 1).
    CrusadeMonsterLayer* openFight(int opener)
    {
        if (opener == sea_rules::kOpenedByChapter) {
            chapter = RecordingChapter::create();
            parent = chapter;
        } else {
            parent = tide::TDLayer::create();
        }
        scene->addChild(parent);
        // The road depends on whether chapter is set and not on the opener. A test that opens the
        // fight more than once must therefore reset chapter to null before opening it from another
        // screen, or the old chapter's road would be passed on.
        auto* layer =
            openForResult<CrusadeMonsterLayer>(parent, CrusadeMonsterLayer::Args{opener, "u3", monster},
                                               chapter != nullptr ? chapter->road() : ResultRoad<EncounterOutcome>());
        EXPECT_NE(nullptr, layer);
        frames(2);
        return layer;
    }
    static float barShare()
    {
        auto* bar = dynamic_cast<tide::TDSprite*>(named("PrcgressSprite"));
        // The bar is shortened by cropping its texture, so its share is the visible width over the
        // full width. The result -1 marks a missing sprite, which no real share can equal.
        return bar != nullptr ? bar->getTextureRect().size.width / bar->getTexture()->getContentSize().width : -1.0f;
    }
    // The battle load data holds the reply's battle as a sea-monster battle with the way back,
    // and the scene switches to the battle.
    static void expectHandOff(const char* parentLayer)
    {
        EXPECT_EQ(kSceneKindBattle, currentSceneKind);
        const JsonCore::Value& battle = BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord;
        const RecordView record(battle);
        EXPECT_EQ(kBattleTypeSeaMonster, record["type"].asInt());
        EXPECT_EQ(parentLayer, record["parent_layer"].asText());
        EXPECT_EQ("boss_kraken", record["monster_key"].asText());
        const auto encounter = battle.getObject().find("first_encounter");
        // The key must be present and a real boolean: a missing or differently typed
        // first_encounter is a failure here, not a quiet false.
        ASSERT_NE(battle.getObject().getEnd(), encounter);
        ASSERT_EQ(JsonCore::kBoolean, encounter->second.getType());
        EXPECT_FALSE(encounter->second.getBoolean());
        EXPECT_TRUE(record["old"].isNull()) << "nothing of an earlier battle stays";
        EXPECT_FALSE(record["base"].isNull());
    }
    RecordingChapter* chapter = nullptr;
    TDNode* parent = nullptr;
    JsonCore::Object monster;
};

TEST_F(CrusadeMonsterLayerTest, TheScreenShowsTheMonsterItsOpenerCopiedIn)
{
    openFight(sea_rules::kOpenedByChapter);
    EXPECT_EQ(tide::test::shippedText("@card_name_kraken"), shownText("MonsterNameLabel"));
    EXPECT_EQ("12", shownText("MonsterLvLabel"));
    EXPECT_EQ("300/1200", shownText("MonsterHpLabel"));
    // 300 of 1200 hit points is a quarter of the bar.
    EXPECT_FLOAT_EQ(0.25f, barShare());
    EXPECT_EQ("Escapes in 01:02:05 — hunt it down!", shownText("MonsterOverLabel"));
    // The bonus grows with the monster's level, 12 here. Reading rate_add and the cost from the
    // table keeps the test valid when their values are changed.
    const int rateAdd = RecordView(FriendBossTable)["config"]["rate_add"].asInt();
    EXPECT_EQ(std::to_string(rateAdd * 12) + "%", shownText("RaiseDropAwardLabel"));
    EXPECT_EQ(RecordView(FriendBossTable)["config"]["triple_cost"].asText(), shownText("CrusadeCostLabel"));
    EXPECT_EQ("Attacks left: 3", shownText("RemainderCrusadeCountLabel"));

    // The bonus cards: a card the table lacks has no name; a missing entry shows 0%.
    TDNode* slots = named("AdditionHeroNode");
    EXPECT_EQ("20%", textAt(slots, {0, 1}));
    EXPECT_EQ("Bonus: Mara Tidewell", textAt(slots, {0, 2}));
    EXPECT_EQ("5%", textAt(slots, {1, 1}));
    EXPECT_EQ("Bonus: ", textAt(slots, {1, 2}));
    EXPECT_EQ("0%", textAt(slots, {2, 1}));

    // The kraken drops two anchor parts: "name x count" in their quality's colour.
    const RecordView award = RecordView(FriendBossTable)["boss_list"]["boss_kraken"]["show_award"];
    EXPECT_EQ(tide::test::shippedText("@part_anchor_1") + "x" + award["num"].asText(), shownText("DropAwardNameLabel"));
    auto* label = dynamic_cast<tide::TDLabelTTF*>(named("DropAwardNameLabel"));
    ASSERT_NE(nullptr, label);
    // The part's quality is 4. Only the red channel is compared.
    EXPECT_EQ(qualityColor(4).r, label->getColor().r);
    EXPECT_TRUE(visibleAt(named("DropAwardNode"), {4}));

    // Three seconds pass without the label counting down, because it is written once from the
    // copied cd.
    seconds(3.0f);
    EXPECT_EQ("Escapes in 01:02:05 — hunt it down!", shownText("MonsterOverLabel")) << "the time is a snapshot";
}

TEST_F(CrusadeMonsterLayerTest, AMonsterTheTablesLackShowsNoNameAndAnEmptyBarWithoutHitPoints)
{
    // A maximum of 0 would make the bar's share a division by zero, so the screen has to answer
    // with an empty bar.
    setMonster("boss_unknown", 10, 0);
    openFight(sea_rules::kOpenedByFriends);
    EXPECT_EQ("", shownText("MonsterNameLabel"));
    EXPECT_EQ("10/0", shownText("MonsterHpLabel"));
    EXPECT_FLOAT_EQ(0.0f, barShare());
    // No drop award: the fallback picture in the first frame and an empty name.
    EXPECT_EQ("x0", shownText("DropAwardNameLabel"));
    EXPECT_TRUE(visibleAt(named("DropAwardNode"), {1}));
}

TEST_F(CrusadeMonsterLayerTest, TheTripleAttackNeedsItsPriceInCash)
{
    startServer();
    // An error reply keeps the screen open and starts no battle, so both attack buttons can be
    // pressed in the same test.
    reply("monster.attack", R"({"code": 0, "data": {"error": 1}})");
    const int price = RecordView(FriendBossTable)["config"]["triple_cost"].asInt();
    openFight(sea_rules::kOpenedByFriends);
    // One below the price must be refused with a tip and no request, and the exact price must
    // pass, which fixes the limit from both sides.
    setCash(price - 1);
    ASSERT_TRUE(press("ThriceCrusadeMonsterBtn"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(tide::test::shippedText("@evolve_1"), overlay_test::tipText());
    EXPECT_TRUE(calls("monster.attack").empty());

    setCash(price);
    ASSERT_TRUE(press("ThriceCrusadeMonsterBtn"));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(press("CrusadeMonsterBtn"));
    ASSERT_TRUE(settle());
    // The second argument tells the attacks apart: 1 for the triple one, 0 for the single one. The
    // list also shows that the refused press was never sent.
    EXPECT_EQ((Names{R"(["u3",1])", R"(["u3",0])"}), calls("monster.attack"));
}

TEST_F(CrusadeMonsterLayerTest, AttackErrorsTellWhyAndOnlyTheChapterIsAskedForItsMonsterAgain)
{
    // Error 2 shows the same tip from either opener, but only the chapter gets the "sea monster"
    // call. Error 1 has its own tip and no call. Error 9 has no text of its own, so the general
    // message is followed by the request's name and the code.
    struct Case {
        int opener;
        int error;
        std::string tip;
        Names chapterCalls;
    } cases[] = {
        {sea_rules::kOpenedByChapter, 2, tide::test::shippedText("@friend_boss_5"), {"sea monster"}},
        {sea_rules::kOpenedByFriends, 2, tide::test::shippedText("@friend_boss_5"), {}},
        {sea_rules::kOpenedByChapter, 1, tide::test::shippedText("@friend_boss_4"), {}},
        {sea_rules::kOpenedByChapter, 9, tide::test::shippedText("@connect_error_7") + "(monster.attack:9)", {}}};
    startServer();
    for (const Case& c : cases) {
        reply("monster.attack", R"({"code": 0, "data": {"error": )" + std::to_string(c.error) + "}}");
        // openFight picks the road by this pointer, and the check below skips the calls when no
        // chapter opened the fight.
        chapter = nullptr;
        CrusadeMonsterLayer* layer = openFight(c.opener);
        ASSERT_TRUE(press("CrusadeMonsterBtn"));
        ASSERT_TRUE(settle());
        EXPECT_EQ(c.tip, overlay_test::tipText()) << c.opener << "/" << c.error;
        if (chapter != nullptr) {
            EXPECT_EQ(c.chapterCalls, chapter->calls) << c.error;
        }
        EXPECT_EQ(layer, findOpenScreen("CrusadeMonsterLayer")) << "no error closes the screen";
        EXPECT_NE(kSceneKindBattle, currentSceneKind);
        // Removing the parent takes the fight along, so the next case opens a new one under its
        // own parent.
        parent->removeFromParentAndCleanup(true);
        frames(2);
    }
}

TEST_F(CrusadeMonsterLayerTest, AnAttackFromTheChapterReturnsToTheChapter)
{
    startServer();
    reply("monster.attack", R"({"code": 0, "data": {"error": 0, "monster_key": "boss_kraken", "battle_data": )" +
                                seaMonsterBattleText() + "}}");
    // Plants a leftover in the shared record. The hand-off must replace the whole record, as
    // merging the new battle into it would keep "old" and fail expectHandOff.
    BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord["old"] = 1;
    openFight(sea_rules::kOpenedByChapter);
    ASSERT_TRUE(press("CrusadeMonsterBtn"));
    ASSERT_TRUE(settle());
    expectHandOff("chapter_interface_layer");
}

TEST_F(CrusadeMonsterLayerTest, AnAttackFromTheFriendsReturnsToTheFriends)
{
    startServer();
    reply("monster.attack", R"({"code": 0, "data": {"error": 0, "monster_key": "boss_kraken", "battle_data": )" +
                                seaMonsterBattleText() + "}}");
    openFight(sea_rules::kOpenedByFriends);
    ASSERT_TRUE(press("CrusadeMonsterBtn"));
    ASSERT_TRUE(settle());
    // The way back is matched letter by letter, so this spelling has to agree with the value the
    // screen writes.
    expectHandOff("frient_layer");
}

TEST_F(CrusadeMonsterLayerTest, TheFunctionEntriesOpenTheirScreensOverTheFight)
{
    // These three screens are replaced through standIns, which notes the names loaded and keeps
    // the arguments, so the test needs nothing of the real ones.
    for (const char* name : {"ShoppeLayer", "HeroBGLayer", "LineupLayer"}) {
        standIns.standIn(name);
    }
    startServer();
    reply("monster.get_record", R"({"code": 0, "data": {"error": 0, "monster_record_list": []}})");
    CrusadeMonsterLayer* layer = openFight(sea_rules::kOpenedByChapter);
    Names openedArgs;
    for (const char* entry : {"ShopEntryBtn", "HeroEntryBtn", "LineupEntryBtn"}) {
        ASSERT_TRUE(press(std::string("CrusadeMonsterLayer.") + entry)) << entry;
        frames(2);
        // The last loaded name belongs to the entry just pressed, which ties each press to its own
        // screen.
        auto* opened = dynamic_cast<tide::test::StandInScreen*>(findOpenScreen(standIns.loaded.back()));
        ASSERT_NE(nullptr, opened);
        EXPECT_EQ(layer, opened->getParent());
        // An absent key adds no text, so one string covers both arguments: "" for the shop, which
        // has neither, and a single "0" for each of the others.
        openedArgs.push_back(RecordView(opened->args)["startTab"].asText() + RecordView(opened->args)["mode"].asText());
        // Taken away by hand so that the next entry is pressed with only the fight open.
        opened->removeFromParentAndCleanup(true);
    }
    EXPECT_EQ((Names{"ShoppeLayer", "HeroBGLayer", "LineupLayer"}), standIns.loaded);
    EXPECT_EQ((Names{"", "0", "0"}), openedArgs) << "the hero frame on its first page, the plain line-up";
    // This entry opens the real records screen, which is why a reply for monster.get_record is
    // prepared above. It is asked for "u3", the owner passed to the fight.
    ASSERT_TRUE(press("CrusadeMonsterLayer.RecordsEntryBtn"));
    ASSERT_TRUE(settle());
    tide::TDNode* records = findOpenScreen("CrusadeInfoLayer");
    ASSERT_NE(nullptr, records);
    EXPECT_EQ(layer, records->getParent());
    EXPECT_EQ((Names{R"(["u3"])"}), calls("monster.get_record"));
}

TEST_F(CrusadeMonsterLayerTest, ClosingTakesItsRecordsAlong)
{
    startServer();
    reply("monster.get_record", R"({"code": 0, "data": {"error": 0, "monster_record_list": []}})");
    openFight(sea_rules::kOpenedByChapter);
    ASSERT_TRUE(press("CrusadeMonsterLayer.CloseBtn"));
    frames(2);
    EXPECT_EQ(nullptr, findOpenScreen("CrusadeMonsterLayer"));

    // The second round leaves the records open and removes the grandparent instead of pressing a
    // close button, so both screens have to go through the node tree alone.
    openFight(sea_rules::kOpenedByChapter);
    ASSERT_TRUE(press("CrusadeMonsterLayer.RecordsEntryBtn"));
    ASSERT_TRUE(settle());
    ASSERT_NE(nullptr, findOpenScreen("CrusadeInfoLayer"));
    parent->removeFromParentAndCleanup(true);  // the chapter goes, and the fight with it
    frames(2);
    EXPECT_EQ(nullptr, findOpenScreen("CrusadeMonsterLayer"));
    EXPECT_EQ(nullptr, findOpenScreen("CrusadeInfoLayer"));
}

}  // namespace
}  // namespace social_test
