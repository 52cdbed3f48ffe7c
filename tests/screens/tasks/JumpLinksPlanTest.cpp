// What a go-to button plans for the player, without a screen: one table over every window and
// both lists (the windows each list knows, the screens and what they are handed, the scene
// switches), the locks at and below their levels, the two mana follow-ups, the card turns, and
// the check that every screen a jump may open is registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "data/GuideTables.h"
#include "screens/tasks/JumpLinks.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"

namespace {

JsonCore::Value planJson(std::string text)
{
    // Lets the tests write JSON with single quotes and no escapes. Every apostrophe is turned, so
    // a text value cannot contain one.
    std::replace(text.begin(), text.end(), '\'', '"');
    JsonCore::Value value;
    value.loadFromString(text);
    return value;
}

std::string compact(const JsonCore::Value& value)
{
    // The expected strings depend on this form, written without spaces, as in {"mode":0}.
    std::ostringstream text;
    value.writeToStream(text, false, false);
    return text.str();
}

// The plan in one line: "open NAME ARGS [in] [guide N] [then NAME ARGS | then tip KEY]",
// "tip KEY LEVEL", "chapter KEY/MISSION", "scene KIND ARG" or "nothing".
std::string describe(const JumpPlan& plan)
{
    std::string line;
    // Every kind but Screen returns from inside the switch; only Screen goes on to the part below,
    // where the line is put together piece by piece. With no default case, a compiler that warns
    // about unhandled enum values can point out a kind added later.
    switch (plan.kind) {
        case JumpPlan::Kind::Nothing:
            return "nothing";
        case JumpPlan::Kind::Locked:
            line = "tip " + plan.tipKey;
            // The values follow the tip's key in order, so a lock at level 20 reads "tip
            // @castle_unlock 20".
            for (const std::string& value : plan.tipValues) {
                line += " " + value;
            }
            return line;
        case JumpPlan::Kind::Chapter:
            return "chapter " + plan.chapterKey + "/" + plan.missionKey;
        case JumpPlan::Kind::Scene:
            return "scene " + std::to_string(plan.sceneKind) + " " + std::to_string(plan.sceneArg);
        case JumpPlan::Kind::Screen:
            break;
    }
    line = "open " + plan.screen;
    // Null arguments are left out altogether, so a screen opened with nothing differs in the text
    // from one handed an object.
    if (!plan.args.isNull()) {
        line += " " + compact(plan.args);
    }
    if (!plan.timeline.empty()) {
        line += " " + plan.timeline;
    }
    if (plan.guide != JumpGuide::None) {
        // Any guide other than None and ShowCardEvolution is written as the tavern's, so a new
        // JumpGuide value needs its own word here.
        line += plan.guide == JumpGuide::ShowCardEvolution ? " guide evolution" : " guide tavern";
    }
    // The follow-up parts are added independently, each only when it is set: an inner screen with
    // its arguments, then an inner tip.
    if (!plan.innerScreen.empty()) {
        line += " then " + plan.innerScreen + (plan.innerArgs.isNull() ? "" : " " + compact(plan.innerArgs));
    }
    if (!plan.innerTipKey.empty()) {
        line += " then tip " + plan.innerTipKey;
    }
    return line;
}

// Fixture for planning jumps. The plan is worked out from the list, the row's link, the player and
// two global unlock tables, so the fixture replaces those tables with small known ones and gives a
// player who stands at or near their levels.
class JumpLinksPlanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The unlock tables are globals shared by every test in the program, so their contents are
        // kept here and put back in TearDown.
        m_menu = MenuUnlockTable;
        m_buildings = BuildingUnlockTable;
        // Where both tables name a thing, the levels can differ on purpose: star_power is 20 here
        // and 14 among the buildings, which shows which of the two a list consults.
        MenuUnlockTable = planJson(
            "{'formation':5,'star_power':20,'magic':8,'canbai':8,'raid':10,'friend':6,"
            "'train':5,'contest_island':12,'pvp':12}");
        BuildingUnlockTable =
            planJson("{'dock':5,'tower':3,'tavern':1,'smithy':8,'market':10,'lab':12,'star_power':14,'match':12}")
                .getObject();
        // Level 12 meets the contest island, pvp and match exactly and falls short of star_power
        // in both tables. The lab is not among the buildings given, so its links stay locked
        // although its level 12 is reached.
        player.level = 12;
        player.hasDock = player.hasTower = player.hasTavern = player.hasSmithy = player.hasMarket = true;
        player.mana = 50;
        player.maxMana = 100;
        player.turnCard = planJson("{'award_count':1}");
    }
    void TearDown() override
    {
        // GoogleTest runs this even after a failed assertion in the test body, so the replaced
        // tables do not reach later tests.
        MenuUnlockTable = m_menu;
        BuildingUnlockTable = m_buildings;
    }
    std::string plan(JumpList list, const std::string& window) const
    {
        // The parsed row is a temporary that lives until the end of this whole expression, so it
        // outlasts both the planning and the description. Storing the RecordView in a variable
        // first would not keep the row alive.
        return describe(
            planJump(list, RecordView(planJson("{'link_type':'1','link_window':'" + window + "'}")), player));
    }

    PlayerRecord player;

private:
    JsonCore::Value m_menu;
    JsonCore::Object m_buildings;
};

constexpr JumpList kD = JumpList::DailyTasks;
constexpr JumpList kA = JumpList::Achievements;

TEST_F(JumpLinksPlanTest, EveryWindowOfBothLists)
{
    // One row holds a window and the plan expected from each list; "nothing" for one of them means
    // that this list does not know the window.
    struct Case {
        const char* window;
        const char* daily;
        const char* achievement;
    };
    // All rows use the same player, so a difference between the two columns comes from the list
    // alone. The last two rows, an empty name and one neither list knows, must plan nothing.
    const std::vector<Case> cases = {
        {"castle_info", "open CastleInfoLayer", "open CastleInfoLayer"},
        {"dock_info", "open DockInfoLayer", "open DockInfoLayer"},
        {"tower_info", "nothing", "open ConjureTowerInfoLayer"},
        {"tavern_info", "nothing", "open TavernInfoLayer"},
        {"smithy_info", "nothing", "open SmithyInfoLayer"},
        {"market_info", "nothing", "open MarketInfoLayer"},
        {"smithy", "open SmithyBGLayer {\"combineTab\":0}", "open SmithyBGLayer {\"combineTab\":0}"},
        {"formation", "open LineupLayer {\"mode\":0}", "open LineupLayer {\"mode\":0}"},
        // The menu table from a daily task, the building table from an achievement.
        {"star_power", "tip @castle_unlock 20", "tip @castle_unlock 14"},
        {"lab", "tip @castle_unlock 12", "tip @castle_unlock 12"},
        {"lab_info", "tip @castle_unlock 12", "tip @castle_unlock 12"},
        {"tower_card", "open CardsGroupLayer", "open CardsGroupLayer"},
        {"tower_mana", "open ManaFosterLayer", "open ManaFosterLayer"},
        {"tower_exchange", "open ManaFosterLayer then ManaAwardLayer", "open ManaFosterLayer then ManaAwardLayer"},
        {"tower_donate", "open ManaFosterLayer then ChooseCardLayer {\"mode\":4}",
         "open ManaFosterLayer then ChooseCardLayer {\"mode\":4}"},
        {"can_bai", "open ActivityCanBaiLayer in", "nothing"},
        {"turn_card", "open ActivityLogonLayer", "nothing"},
        {"dock_raid", "open DockChooseTargetLayer", "open DockChooseTargetLayer"},
        {"friend", "open FriendLayer", "open FriendLayer"},
        {"friend_boss", "open FriendLayer {\"tab\":3}", "nothing"},
        {"card_train", "nothing", "open CardsDevelopBGLayer guide evolution"},
        {"island", "open GetExpCopperLayer", "open GetExpCopperLayer"},
        {"chapter", "open CustomsPassLayer guide tavern", "nothing"},
        {"pvp", "scene 7 4", "scene 7 4"},
        {"match", "scene 9 -1", "scene 9 -1"},
        {"", "nothing", "nothing"},
        {"lighthouse", "nothing", "nothing"},
    };
    for (const Case& c : cases) {
        // EXPECT and not ASSERT, so one wrong window does not hide the results of those after it.
        EXPECT_EQ(c.daily, plan(kD, c.window)) << "daily task to " << c.window;
        EXPECT_EQ(c.achievement, plan(kA, c.window)) << "achievement to " << c.window;
    }
}

TEST_F(JumpLinksPlanTest, LocksOpenAtTheirLevelAndTellItOneBelow)
{
    // Each case names one change to the fixture's player and the plan it should bring, so a lock
    // is tested with everything else still open.
    struct Case {
        const char* name;
        std::function<void(PlayerRecord&)> change;
        const char* window;
        const char* plan;
    };
    // The levels sit on either side of a limit: the island opens at 12 and is refused at 11, with
    // the needed level in the tip. The tower's links have two locks, the building itself (level 3
    // in the tip) and then the mana level (8). Mana at its maximum of 100 still opens the
    // fostering screen but swaps the card choice for a tip.
    const std::vector<Case> cases = {
        {"at the level", [](PlayerRecord&) {}, "island", "open GetExpCopperLayer"},
        {"one below", [](PlayerRecord& p) { p.level = 11; }, "island", "tip @castle_unlock 12"},
        {"the worship's own tip", [](PlayerRecord& p) { p.level = 7; }, "can_bai", "tip @castle_unlock12 8"},
        {"no tower: its building level", [](PlayerRecord& p) { p.hasTower = false; }, "tower_exchange",
         "tip @castle_unlock 3"},
        {"the tower below the mana level", [](PlayerRecord& p) { p.level = 7; }, "tower_donate",
         "tip @castle_unlock 8"},
        {"full mana: the fostering screen and the tip", [](PlayerRecord& p) { p.mana = 100; }, "tower_donate",
         "open ManaFosterLayer then tip @magic_4_desc"},
        {"no card turn left", [](PlayerRecord& p) { p.turnCard = planJson("{'award_count':0}"); }, "turn_card",
         "tip @action_4_3_pop_desc"},
        {"no building", [](PlayerRecord& p) { p.hasSmithy = false; }, "smithy", "tip @castle_unlock 8"},
    };
    for (const Case& c : cases) {
        // The changes are made on the shared player, so it is copied before each case and put back
        // after; otherwise a missing building or a low level would carry over into the next one.
        PlayerRecord saved = player;
        c.change(player);
        EXPECT_EQ(c.plan, plan(kD, c.window)) << c.name;
        player = saved;
    }
    // The player is back to its starting state, so the dock is still owned and only the level
    // drops, to 1. TearDown brings the table back.
    MenuUnlockTable = planJson("{}");
    player.level = 1;
    EXPECT_EQ("open DockChooseTargetLayer", plan(kD, "dock_raid")) << "a key the table lacks counts as level 0";
}

TEST_F(JumpLinksPlanTest, ChapterLinksAndRowsWithoutALink)
{
    // Link type 0 leads to a chapter and type 1 to a window. The mission may be empty: the plan
    // then names the chapter alone, which describe shows as a slash with nothing after it.
    EXPECT_EQ("chapter chapter_2/", describe(planJump(kD,
                                                      RecordView(planJson("{'link_type':'0','chapter_key':"
                                                                          "'chapter_2','mission_key':''}")),
                                                      player)));
    EXPECT_EQ("chapter chapter_1/m3", describe(planJump(kA,
                                                        RecordView(planJson("{'link_type':'0','chapter_key':"
                                                                            "'chapter_1','mission_key':'m3'}")),
                                                        player)));
    // A row without any data and a window link without a window must both plan nothing.
    EXPECT_EQ("nothing", describe(planJump(kD, RecordView(), player)));
    EXPECT_EQ("nothing", describe(planJump(kA, RecordView(planJson("{'link_type':'1'}")), player)));
}

TEST(JumpLinksCatalogue, EveryScreenAJumpMayOpenIsRegistered)
{
    // The names are gathered and compared as a list, so a failure prints all the unregistered
    // screens at once and not just the first.
    std::vector<std::string> missing;
    for (const std::string& name : jumpScreenNames()) {
        if (ScreenCatalogue::shared().find(name) == nullptr) {
            missing.push_back(name);
        }
    }
    EXPECT_EQ(std::vector<std::string>{}, missing);
}

}  // namespace
