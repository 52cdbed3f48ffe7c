// A card's information: its troop slots with the default troop's mark, its skill tabs with
// their colours and descriptions, its level labels, and what it does with a key the tables lack.
#include "screens/cards/LotteryCardInfoLayer.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/CardTables.h"
#include "data/TroopTables.h"
#include "engine/core/TDWeakRef.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDLabelTTF.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/views/CardViews.h"
#include "tests/screens/cards/CardsTestSupport.h"
#include "tests/support/FixtureData.h"

namespace cards_test {
namespace {

// Fills small troop, troop-list and skill tables and adds three cards. Each test then opens the
// information layer for a card key and level and reads the laid-out nodes back by name and path.
// The three cards differ in what they leave out: one has an empty last skill, one has more troops
// than slots, and one has an empty middle skill and a troop list that is never added. Expected
// texts and figures come from these rows, so changing a row means changing the assertions that
// read it.
class LotteryCardInfoLayerTest : public CardsScreenTest {
protected:
    void SetUp() override
    {
        CardsScreenTest::SetUp();
        installPlayer({});
        // Figures follow from the troop's number: t2 gets attack 20, defence 10 and speed 2. They
        // differ within a row, so a label that shows the wrong field fails.
        for (int t = 1; t <= 7; ++t) {
            auto row = std::make_unique<TroopRow>();
            row->key = "t" + std::to_string(t);
            row->index = "i" + row->key;
            row->name = "@troop_" + row->key;
            row->troop_atk = 10 * t;
            row->troop_def = 5 * t;
            row->troop_spd = t;
            row->pic = row->key + ".png";
            // The pointer is handed over here, so every field has to be filled before this call.
            TroopTable.insert(std::move(row));
        }
        troopList("three", {"t1", "t2", "t3"});
        troopList("seven", {"t1", "t2", "t3", "t4", "t5", "t6", "t7"});
        // Name and description hold text keys, not texts. They read as words only through the
        // entries added below, such as @s1 giving "Tide Slash".
        for (const char* skill : {"s1", "s2", "s3"}) {
            JsonCore::Value row;
            row["name"] = std::string("@") + skill;
            row["desc"] = std::string("@") + skill + "_desc";
            SkillTable[skill] = row;
        }
        tide::test::addTexts({{"@s1", "Tide Slash"},
                              {"@s2", "Volley"},
                              {"@s3", "Ram"},
                              {"@s1_desc", "Slashes"},
                              {"@s2_desc", "Shoots"},
                              {"@s3_desc", "Rams"},
                              {"@troop_t2", "Marines"}});
        // The empty key keeps the third skill's place while naming no skill, so only the first two
        // tabs should show.
        card("two", "t2", "three", {{"s1", 5}, {"s2", 10}, {"", 0}});
        card("open", "t2", "seven", {{"s1", 0}, {"s2", 0}, {"s3", 0}});
        // Neither the troop t9 nor the list "none" is added above, and the empty key stands
        // between two real skills, so this one card covers lookups that fail and a hole in the
        // middle.
        card("gap", "t9", "none", {{"s1", 0}, {"", 0}, {"s3", 20}});
    }
    void TearDown() override
    {
        // These tables outlive the fixture object, so they are emptied here to keep one test's
        // rows from reaching the next.
        TroopListTable = JsonCore::Object();
        SkillTable = JsonCore::Object();
        CardsScreenTest::TearDown();
    }
    // Writes the troop keys in the order given, which is the order the slots are expected to
    // follow.
    static void troopList(const char* key, std::initializer_list<const char*> troops)
    {
        JsonCore::Array order;
        for (const char* troop : troops) {
            order.pushBack(JsonCore::Value(troop));
        }
        TroopListTable[key]["troop_sort_list"] = order;
    }
    // Fills a card's row from its arguments plus fixed hit points and aptitude. Skills go in by
    // position, so an empty key still uses up its index, and the list must not be longer than the
    // row's skills.
    void card(const std::string& key, const std::string& troop, const std::string& list,
              std::initializer_list<std::pair<const char*, int>> skills)
    {
        // Held by reference, so that the fields set below land in the row itself and not in a
        // copy.
        CardRow& row = addRow(key, 1, 3);
        row.troop_default = troop;
        row.troop_list = list;
        row.hp_basic = 640;
        row.aptitude = 7;
        int s = 0;
        for (const auto& [skill, level] : skills) {
            row.skills[s].key = skill;
            row.skills[s].unlocklv = level;
            ++s;
        }
    }
    // Runs one frame after opening, so the tests read the layer after it has been through an
    // update.
    LotteryCardInfoLayer* open(const std::string& key, int level)
    {
        LotteryCardInfoLayer* info = openScreen<LotteryCardInfoLayer>(scene, LotteryCardInfoLayer::Args{key, level});
        frame();
        return info;
    }
    // Tabs count from 1. Below a tab the tests read step 6 as the chosen mark and step 7 as the
    // label with the skill's name.
    static tide::TDNode* tab(int s) { return nodeAtPath(named("SkillNode"), {s}); }
    // The cast is unchecked, so the path handed in must lead to an existing text label.
    static tide::tdColor3B colourOf(tide::TDNode* label) { return static_cast<tide::TDLabelTTF*>(label)->getColor(); }
};

TEST_F(LotteryCardInfoLayerTest, TroopSlotsShowTheListWithTheDefaultTroopMarked)
{
    LotteryCardInfoLayer* info = open("two", 1);
    tide::TDNode* troops = named("TroopNode");
    for (int slot = 1; slot <= 5; ++slot) {
        EXPECT_EQ(slot <= 3, visibleAt(troops, {slot})) << slot;
        // The mark sits at step 10 of a slot. The card's default is t2, second in its list, so
        // only slot 2 may show it.
        EXPECT_EQ(slot == 2, visibleAt(troops, {slot, 10})) << slot;
    }
    // The mark must be animated as well as visible, hence at least one running action.
    EXPECT_GT(nodeAtPath(troops, {2, 10})->numberOfRunningActions(), 0u);
    EXPECT_EQ("Marines", shownText("TroopNameLabel"));
    // The card was opened at level 1, yet this label reads 0, so it does not follow the level
    // passed in.
    EXPECT_EQ("Lv.0", shownText("CardLevelLabel"));
    // These are t2's figures, 10 * 2, 5 * 2 and 2, while the hit points and aptitude further down
    // come from the card's row.
    EXPECT_EQ("20", shownText("TroopAttackLabel"));
    EXPECT_EQ("10", shownText("TroopDefenceLabel"));
    EXPECT_EQ("2", shownText("TroopSpeedLabel"));
    EXPECT_EQ("640", shownText("HitPointsLabel"));
    EXPECT_EQ("7", shownText("AptitudeLabel"));
    info->closeNow();

    // More troops than slots fill the five; a list the table lacks shows none.
    open("open", 0);
    for (int slot = 1; slot <= 5; ++slot) {
        EXPECT_TRUE(visibleAt(named("TroopNode"), {slot})) << slot;
    }
    // The pointer from this opening was not kept, so the layer is looked up by name to close it
    // before the next card opens.
    static_cast<LotteryCardInfoLayer*>(findOpenScreen("LotteryCardInfoLayer"))->closeNow();
    open("gap", 0);
    for (int slot = 1; slot <= 5; ++slot) {
        EXPECT_FALSE(visibleAt(named("TroopNode"), {slot})) << slot;
    }
}

TEST_F(LotteryCardInfoLayerTest, SkillTabsChooseTheSkillTheyNameWithItsUnlockLine)
{
    const tide::tdColor3B chosen{255, 255, 0}, other{255, 190, 120}, fromStart{0, 241, 255}, locked{255, 160, 140};
    LotteryCardInfoLayer* info = open("two", 1);
    EXPECT_TRUE(visibleAt(tab(1), {}));
    EXPECT_TRUE(visibleAt(tab(2), {}));
    for (int s = 3; s <= 5; ++s) {
        EXPECT_FALSE(visibleAt(tab(s), {})) << s;
    }
    // The first tab is chosen on opening, without a press.
    EXPECT_TRUE(visibleAt(tab(1), {6}));
    EXPECT_TRUE(colourOf(nodeAtPath(tab(1), {7})) == chosen);
    EXPECT_TRUE(colourOf(nodeAtPath(tab(2), {7})) == other);
    // The first skill unlocks at 5 and the card is shown at level 1, so its line takes the locked
    // colour.
    EXPECT_EQ("Unlocks at hero level 5", shownText("SkillUnLockTextLabel"));
    EXPECT_TRUE(colourOf(named("SkillUnLockTextLabel")) == locked);
    EXPECT_EQ("Slashes", shownText("SkillDescLabel"));

    // A tab's button lies at a step equal to the tab's own number: {2, 2} here, {3, 3} for the
    // third.
    ASSERT_TRUE(press(nodeAtPath(tab(2), {2, 2})));
    EXPECT_FALSE(visibleAt(tab(1), {6}));
    EXPECT_TRUE(visibleAt(tab(2), {6}));
    EXPECT_TRUE(colourOf(nodeAtPath(tab(2), {7})) == chosen);
    EXPECT_EQ("Unlocks at hero level 10", shownText("SkillUnLockTextLabel"));
    EXPECT_EQ("Shoots", shownText("SkillDescLabel"));
    info->closeNow();

    // A skill the hero has at the level shown reads in its own colour (a preview shows a card
    // as it comes, at level 1); one it has yet to reach in red.
    info = open("open", 0);
    EXPECT_TRUE(colourOf(named("SkillUnLockTextLabel")) == fromStart);
    ASSERT_TRUE(press(nodeAtPath(tab(2), {2, 2})));
    EXPECT_TRUE(colourOf(named("SkillUnLockTextLabel")) == fromStart);
    info->closeNow();
    // Level 5 equals the first skill's unlock level, which pins the boundary: reaching the level
    // is enough. The second skill, at 10, stays locked.
    info = open("two", 5);
    EXPECT_TRUE(colourOf(named("SkillUnLockTextLabel")) == fromStart);
    ASSERT_TRUE(press(nodeAtPath(tab(2), {2, 2})));
    EXPECT_TRUE(colourOf(named("SkillUnLockTextLabel")) == locked);
    info->closeNow();

    // With a gap between the skills, the third tab still describes the third skill.
    open("gap", 0);
    // The empty skill hides its own tab and the third does not move up, so a tab's number stands
    // for the skill's place and not for a count of filled skills.
    EXPECT_FALSE(visibleAt(tab(2), {}));
    EXPECT_EQ("Ram", textAt(tab(3), {7}));
    ASSERT_TRUE(press(nodeAtPath(tab(3), {3, 3})));
    EXPECT_EQ("Rams", shownText("SkillDescLabel"));
    EXPECT_EQ("Unlocks at hero level 20", shownText("SkillUnLockTextLabel"));
}

TEST_F(LotteryCardInfoLayerTest, LevelZeroKeepsTheCardsOwnLevelLabelsAndOthersAreWritten)
{
    // A second copy of the big-card layout, filled at level 0, gives the text to compare with, so
    // the test need not know what the layout itself says.
    tide::TDNode* reference = loadTdbiNode(kBigCardLayout, nullptr,
                                           tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    ASSERT_NE(nullptr, reference);
    std::string key = "two";
    fillBigCardView(reference, 0, key);
    LotteryCardInfoLayer* info = open("two", 0);
    EXPECT_EQ(textAt(reference, {0, 12, 5}), textAt(named("BigCard"), {0, 12, 5}));
    info->closeNow();
    info = open("two", 1);
    EXPECT_EQ("Lv.1", textAt(named("BigCard"), {0, 12, 5}));
    // Both level labels are written, not just the one compared above.
    EXPECT_EQ("Lv.1", textAt(named("BigCard"), {0, 12, 6}));
}

TEST_F(LotteryCardInfoLayerTest, AnUnknownCardLeavesTheLayoutAndOnlyTheCloseButtonCloses)
{
    LotteryCardInfoLayer* info = open("nobody", 1);
    // A key without a row must still give an open layer, with its tabs and description hidden.
    ASSERT_NE(nullptr, info);
    for (int s = 1; s <= 5; ++s) {
        EXPECT_FALSE(visibleAt(tab(s), {})) << s;
    }
    EXPECT_FALSE(visibleAt(named("SkillDescNode"), {}));
    tap(20, 20);
    tap(480, 600);
    frame();
    // Comparing with the first pointer shows that the taps left this same layer open.
    EXPECT_EQ(info, findOpenScreen("LotteryCardInfoLayer"));
    ASSERT_TRUE(press("CloseBtn"));
    frame();
    EXPECT_EQ(nullptr, findOpenScreen("LotteryCardInfoLayer"));
}

}  // namespace
}  // namespace cards_test
