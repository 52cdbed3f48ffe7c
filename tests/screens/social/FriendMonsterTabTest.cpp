// The friends screen's sea-monster tab against the stand-in server: its rows a frame at a time
// with their bars and texts, the badge, the hint of an empty list, a living monster opening the
// fight, a monster gone meanwhile reloading both lists onto the tab, and the rank award with an
// award of a type the award table lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layouts/HGVList.h"
#include "engine/render/TDSprite.h"
#include "screens/social/FriendLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"
#include "tests/screens/social/SeaEventTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/LogCapture.h"

namespace social_test {
namespace {

using tide::TDNode;

// Four monsters met by friends: gone, gone, alive at a quarter of its hit points, gone.
constexpr char kFourMonsters[] = R"({"code": 0, "data": {"error": 0, "monster_list": [
    {"monster_key": "boss_kraken", "uid": "u1", "name": "Brann", "level": 18, "card_key": "card_1001",
     "monster_level": 14, "monster_hp": 0, "monster_max_hp": 1200, "monster_alive": 0, "raward_id": 501},
    {"monster_key": "boss_kraken", "uid": "u2", "name": "Odile", "level": 12, "card_key": "card_1002",
     "monster_level": 9, "monster_hp": 1200, "monster_max_hp": 1200, "monster_alive": 0, "raward_id": 502},
    {"monster_key": "boss_kraken", "uid": "u3", "name": "Sable", "level": 20, "card_key": "card_2001",
     "monster_level": 16, "monster_hp": 300, "monster_max_hp": 1200, "monster_alive": 1, "monster_cd": 3725},
    {"monster_key": "boss_unknown", "uid": "u4", "name": "Hale", "level": 16, "card_key": "card_1003",
     "monster_level": 12, "monster_hp": 5, "monster_max_hp": 0, "monster_alive": 0, "raward_id": 504}]}})";

// Tests reach the tab through openOnMonsterTab(), then read rows by node paths whose numbers are
// child tags. Rows are built over later frames, so a test advances frames before it looks at them
// or presses a button in them.
class FriendMonsterTabTest : public SocialTest {
protected:
    void SetUp() override { SocialTest::SetUp(); }

    // Opens the screen with 3 as the asked tab and waits until the opening requests have settled.
    // Failures are recorded with EXPECT because the ASSERT macros return without a value and can't
    // stand in a method that returns a pointer.
    FriendLayer* openOnMonsterTab(const std::string& monsters)
    {
        startServer({{"u1", "Brann"}});
        // The list is requested while the screen opens, so its reply has to be in place before
        // openScreen().
        reply("rfriend.get_monster_list", monsters);
        auto* layer = openScreen<FriendLayer>(scene, FriendLayer::Args{3});
        EXPECT_NE(nullptr, layer);
        EXPECT_TRUE(settle());
        return layer;
    }
    // Gives the first HGVList among the layer's own children, or null when there is none. rows()
    // uses the result unchecked, so the list has to be a direct child of the layer.
    static HGVList* monsterList(FriendLayer* layer)
    {
        for (TDNode* child : childrenOf(layer)) {
            if (auto* list = dynamic_cast<HGVList*>(child)) {
                return list;
            }
        }
        return nullptr;
    }
    // A copy of the container's children at the time of the call. Rows built or removed in later
    // frames need a fresh call.
    static std::vector<TDNode*> rows(FriendLayer* layer) { return childrenOf(monsterList(layer)->getContainer()); }
    // Gives null for a row not built yet. The row must be zero or more, as it is cast to an
    // unsigned index.
    static TDNode* rowButton(FriendLayer* layer, int row)
    {
        const std::vector<TDNode*> built = rows(layer);
        // The button's tag is its row's index.
        return row < static_cast<int>(built.size()) ? nodeAtPath(built[static_cast<std::size_t>(row)], {0, 2, row})
                                                    : nullptr;
    }
    // The fill is read from the width of the sprite's texture rectangle. A missing sprite gives
    // -1, so it can't pass for the empty bar, whose width is 0.
    static float barWidth(TDNode* row)
    {
        auto* bar = dynamic_cast<tide::TDSprite*>(nodeAtPath(row, {0, 1, 7}));
        return bar != nullptr ? bar->getTextureRect().size.width : -1.0f;
    }
};

TEST_F(FriendMonsterTabTest, TheRowsComeOneAFrameWithTheirBarsTextsAndTheBadge)
{
    FriendLayer* layer = openOnMonsterTab(kFourMonsters);
    EXPECT_EQ(3, layer->getCurrentTab());
    EXPECT_EQ("Rank awards are shared out every 24 hours to the hunters who struck hardest.",
              textAt(named("FriendLayer.FrameNode"), {31, 0}));
    EXPECT_FALSE(named("FriendLayer.EmptyMonstersHint")->isVisible());
    // Settling may already have built some rows, so the next frame is measured against this count
    // and not against zero.
    const std::size_t before = rows(layer).size();
    frame();
    EXPECT_EQ(before + 1, rows(layer).size()) << "one row a frame";
    // Five more frames are enough for all four rows, however few stood before.
    frames(5);
    const std::vector<TDNode*> built = rows(layer);
    ASSERT_EQ(4u, built.size());

    // The living monster: its time once, its face, no award mark.
    EXPECT_EQ("Sable", textAt(built[2], {0, 0, 2}));
    EXPECT_EQ("16", textAt(built[2], {0, 1, 3}));
    EXPECT_EQ(tide::test::shippedText("@card_name_kraken"), textAt(built[2], {0, 1, 4}));
    EXPECT_EQ("300/1200", textAt(built[2], {0, 1, 5}));
    // The reply's 3725 seconds are 1 hour (3600), 2 minutes (120) and 5 seconds.
    EXPECT_EQ("Escapes in 01:02:05 — hunt it down!", textAt(built[2], {0, 1, 6}));
    EXPECT_TRUE(visibleAt(built[2], {0, 3, 1}));
    EXPECT_FALSE(visibleAt(built[2], {0, 3, 2}));
    EXPECT_FALSE(visibleAt(built[2], {0, 1, 2}));
    // Row 1 is gone but has 1200 of 1200 hit points, so its bar is the full width; row 2 has 300
    // of 1200, a quarter of it.
    EXPECT_FLOAT_EQ(barWidth(built[1]) / 4, barWidth(built[2])) << "a quarter of the full bar";
    // Without this check two bars of width 0 would also satisfy the comparison above.
    EXPECT_GT(barWidth(built[1]), 0.0f);

    // A gone monster: the rank award's text and mark; a boss the table lacks has no name, and
    // no maximum hit points an empty bar.
    EXPECT_EQ("Gone. The top 3 hunters share its rank award.", textAt(built[0], {0, 1, 6}));
    EXPECT_TRUE(visibleAt(built[0], {0, 1, 2}));
    EXPECT_TRUE(visibleAt(built[0], {0, 3, 2}));
    EXPECT_EQ("", textAt(built[3], {0, 1, 4}));
    EXPECT_EQ(0.0f, barWidth(built[3]));
    // The text prints both numbers as they were sent, even with a maximum of 0.
    EXPECT_EQ("5/0", textAt(built[3], {0, 1, 5}));

    EXPECT_TRUE(named("FriendLayer.SeaMonsterBadge")->isVisible());
    // Two is neither the number of rows, 4, nor the number of gone monsters, 3, so the badge
    // follows a narrower count than either.
    EXPECT_EQ("2", textAt(named("FriendLayer.SeaMonsterBadge"), {1}));
    seconds(3.0f);
    EXPECT_EQ("Escapes in 01:02:05 — hunt it down!", textAt(built[2], {0, 1, 6})) << "the time is a snapshot";
}

// An empty list is a successful reply. The three frames give a wrongly built row time to appear,
// and the text about rank awards stays although there is nothing to award.
TEST_F(FriendMonsterTabTest, WithoutMonstersTheHintShowsAndNoRowIsBuilt)
{
    FriendLayer* layer = openOnMonsterTab(R"({"code": 0, "data": {"error": 0, "monster_list": []}})");
    frames(3);
    EXPECT_TRUE(named("FriendLayer.EmptyMonstersHint")->isVisible());
    EXPECT_TRUE(rows(layer).empty());
    EXPECT_EQ("Rank awards are shared out every 24 hours to the hunters who struck hardest.",
              textAt(named("FriendLayer.FrameNode"), {31, 0}));
    EXPECT_FALSE(named("FriendLayer.SeaMonsterBadge")->isVisible());
}

// Pressing a living monster's row first fetches the monster by its owner's uid, and the fight
// opens once that reply has come. The same button on a gone monster's row takes the rank award, so
// no such call may be made here.
TEST_F(FriendMonsterTabTest, ALivingMonsterIsLoadedAndOpensTheFightOverTheFriends)
{
    FriendLayer* layer = openOnMonsterTab(kFourMonsters);
    frames(5);
    reply("monster.get_monster", R"({"code": 0, "data": {"error": 0,
        "monster_base_info": {"monster_key": "boss_kraken", "level": 16, "hp": 300, "max_hp": 1200},
        "monster_role_info": {"fight_times": 4}, "monster_buff_cards": 7}})");
    ASSERT_TRUE(press(rowButton(layer, 2)));
    ASSERT_TRUE(settle());
    EXPECT_EQ((Names{R"(["u3"])"}), calls("monster.get_monster"));
    tide::TDNode* fight = findOpenScreen("CrusadeMonsterLayer");
    ASSERT_NE(nullptr, fight);
    // The fight is a child of the friends screen, which therefore stays open beneath it.
    EXPECT_EQ(layer, fight->getParent());
    EXPECT_EQ("16", shownText("CrusadeMonsterLayer.MonsterLvLabel"));
    EXPECT_EQ("300/1200", shownText("CrusadeMonsterLayer.MonsterHpLabel"));
    EXPECT_TRUE(calls("monster.gain_rank_award").empty());
    // The fight's records are the owner's.
    reply("monster.get_record", R"({"code": 0, "data": {"error": 0, "monster_record_list": []}})");
    ASSERT_TRUE(press("CrusadeMonsterLayer.RecordsEntryBtn"));
    ASSERT_TRUE(settle());
    EXPECT_EQ((Names{R"(["u3"])"}), calls("monster.get_record"));
}

// The list on screen can be older than the server's state: row 2 still looks alive when it is
// pressed, but monster.get_monster refuses with error 1. The screen then shows a tip and fetches
// anew in place of opening the fight.
TEST_F(FriendMonsterTabTest, AMonsterGoneMeanwhileReloadsBothListsOntoThisTab)
{
    FriendLayer* layer = openOnMonsterTab(kFourMonsters);
    frames(5);
    reply("monster.get_monster", R"({"code": 0, "data": {"error": 1}})");
    // The reload follows the refusal within the same settle(), so the new, empty list has to be
    // set before the press.
    reply("rfriend.get_monster_list", R"({"code": 0, "data": {"error": 0, "monster_list": []}})");
    ASSERT_TRUE(press(rowButton(layer, 2)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(tide::test::shippedText("@friend_boss_5"), overlay_test::tipText());
    // One call from the opening and one from the reload.
    EXPECT_EQ(2u, calls("rfriend.get_list").size());
    EXPECT_EQ(2u, calls("rfriend.get_monster_list").size());
    EXPECT_EQ(nullptr, findOpenScreen("CrusadeMonsterLayer"));
    EXPECT_EQ(3, layer->getCurrentTab());
    EXPECT_TRUE(visibleAt(named("FriendLayer.FrameNode"), {31}));
    frames(3);
    EXPECT_TRUE(rows(layer).empty());
    EXPECT_TRUE(named("FriendLayer.EmptyMonstersHint")->isVisible());
}

// The two replies are served in turn, one to each press: first a refusal with error 3, then the
// award. The refusal must leave the row in place, or the second press would have nothing to hit.
TEST_F(FriendMonsterTabTest, ARankAwardTakenRemovesItsRowAndRecountsTheBadge)
{
    FriendLayer* layer = openOnMonsterTab(kFourMonsters);
    frames(5);
    reply("monster.gain_rank_award", R"([{"code": 0, "data": {"error": 3}},
        {"code": 0, "data": {"error": 0, "award_list": [{"type": "gold", "key": "gold", "num": 30}]}}])");
    ASSERT_TRUE(press(rowButton(layer, 1)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(tide::test::shippedText("@friend_boss_12"), overlay_test::tipText());
    EXPECT_EQ(4u, rows(layer).size()) << "the row stays";

    ASSERT_TRUE(press(rowButton(layer, 1)));
    ASSERT_TRUE(settle());
    // The argument is the row's raward_id, not its uid or its index.
    EXPECT_EQ((Names{"[502]", "[502]"}), calls("monster.gain_rank_award"));
    EXPECT_NE(tide::test::shippedText("@friend_boss_12"), overlay_test::tipText()) << "the awards' tip";
    frames(5);
    ASSERT_EQ(3u, rows(layer).size());
    // With row 1 gone, Sable moves from index 2 to index 1.
    EXPECT_EQ("Sable", textAt(rows(layer)[1], {0, 0, 2}));
    EXPECT_EQ(3u, playerRecord().seaMonsters.getSize());
    // The badge falls from 2 to 1, so the monster of row 1 was one of those it counted.
    EXPECT_EQ("1", textAt(named("FriendLayer.SeaMonsterBadge"), {1}));
}

// One reply carries an unknown award type ahead of a known one, which shows that the unknown one
// neither stops the awards after it nor fails the whole reply.
TEST_F(FriendMonsterTabTest, ARankAwardOfATypeTheAwardTableLacksIsNamedAndKeptButShowsNoLineInTheTip)
{
    FriendLayer* layer = openOnMonsterTab(kFourMonsters);
    frames(5);
    reply("monster.gain_rank_award", R"([{"code": 0, "data": {"error": 0, "award_list": [
        {"type": "pearl", "key": "pearl", "num": 5}, {"type": "gold", "key": "gold", "num": 30}]}}])");
    // Both texts are declared outside the block because the capture ends with it, and the checks
    // that follow need them.
    std::string tip;
    std::string logged;
    {
        tide::test::LogCapture log;
        ASSERT_TRUE(press(rowButton(layer, 1)));
        ASSERT_TRUE(settle());
        tip = overlay_test::tipText();
        logged = log.text();
    }
    EXPECT_NE(
        std::string::npos,
        logged.find("replies: monster.gain_rank_award data \"award_list\"[] \"type\" is \"pearl\", an award type the "
                    "award table lacks; kept as sent"))
        << logged;
    // The expected tip is formatted from the gold award alone, so a line for the pearl would make
    // the two differ.
    EXPECT_EQ(RisingTextLayer::formatAwardLine(RecordView(json(R"({"type": "gold", "key": "gold", "num": 30})"))), tip);
    frames(5);
    EXPECT_EQ(3u, rows(layer).size()) << "the award is taken all the same";
}

}  // namespace
}  // namespace social_test
