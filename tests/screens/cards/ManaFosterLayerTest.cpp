// Mana fostering from its built layout: the rite's three states from the record and the
// countdown turning to ready, the hour options by tower and VIP level, start and collect
// against the stand-in server, selling refused at the ceiling, the guide and the city door.
#include "screens/cards/ManaFosterLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layouts/TDControlButton.h"
#include "screens/cards/ChooseCardLayer.h"
#include "screens/cards/ManaAwardLayer.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/StartupDoors.h"
#include "tests/screens/cards/ManaTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace cards_test {
namespace {

using tide::TDNode;
using tide::extension::TDControlButton;
using tide::test::shippedText;

// Helpers shared by two bases: CardsScreenTest for tests that need no server answer,
// CardsReplyTest for those that queue a reply and wait for it. Because Base is a template
// parameter, inherited members have to be reached through this-> inside the class.
template <class Base>
class FosterFixture : public Base {
protected:
    void SetUp() override
    {
        // The base sets up first and the tables come after it; TearDown undoes the two in the
        // opposite order.
        Base::SetUp();
        installTowerTables();
    }
    void TearDown() override
    {
        clearTowerTables();
        Base::TearDown();
    }
    // The record has to be in place before the screen is opened, since the screen takes the rite's
    // state from it. A test that opens a second screen removes the first one beforehand.
    ManaFosterLayer* open(const TowerPlayer& player)
    {
        installTowerPlayer(player);
        ManaFosterLayer* layer = openScreen<ManaFosterLayer>(this->scene);
        this->frames(2);
        return layer;
    }
    TDControlButton* hour(ManaFosterLayer* layer, int index)
    {
        // The index counts from 0 but the node names count from 1, so index 2 looks up
        // "HourOption3". The button itself sits two steps below that node.
        return nodeAtPath<TDControlButton>(layer->pathNode(("HourOption" + std::to_string(index + 1)).c_str()), {0, 0});
    }
    // Which of the four option buttons are lit.
    std::string lit(ManaFosterLayer* layer)
    {
        std::string out;
        for (int i = 0; i < 4; ++i) {
            // The conditional covers the whole && expression, so a button that is not found reads
            // as "0", just like an unlit one.
            out += hour(layer, i) != nullptr && hour(layer, i)->isHighlighted() ? "1" : "0";
        }
        return out;
    }
};
using ManaFosterTest = FosterFixture<CardsScreenTest>;
using ManaFosterReplyTest = FosterFixture<CardsReplyTest>;

// An empty path asks about the root itself. A node that is not found counts as hidden, so false
// can mean either.
bool shown(TDNode* root, std::initializer_list<int> path)
{
    TDNode* node = nodeAtPath(root, path);
    return node != nullptr && node->isVisible();
}

TEST_F(ManaFosterTest, TheRiteStateComesFromTheModule)
{
    struct Case {
        const char* what;
        int status, cd, index;
        ManaRiteState state;
        bool animation, countdown, openGroup, collectMark, options;
        std::string hint;
    };
    const std::string choose = shippedText("@guide_1501_text");
    // A rite needs status 0 and an index from 0 to 3 to count at all; only then does cd decide
    // between fostering (600) and ready (0). Status 1 gives idle although index 1 is still
    // recorded, and index 7 gives idle although 600 seconds are left.
    const Case cases[] = {
        {"fostering", 0, 600, 2, kManaRiteFostering, true, true, false, false, false, ""},
        {"ready", 0, 0, 1, kManaRiteReady, false, false, true, true, false, shippedText("@guide_2104_text")},
        {"idle after a collect", 1, 0, 1, kManaRiteIdle, false, false, true, false, true, choose},
        {"no option", 0, 0, -1, kManaRiteIdle, false, false, true, false, true, choose},
        {"option out of range", 0, 600, 7, kManaRiteIdle, false, false, true, false, true, choose},
    };
    for (const Case& c : cases) {
        // Names the case in any failure message, as all of them share the same assertions.
        SCOPED_TRACE(c.what);
        TowerPlayer player;
        player.status = c.status;
        player.cd = c.cd;
        player.index = c.index;
        ManaFosterLayer* layer = open(player);
        EXPECT_EQ(c.state, layer->riteState());
        EXPECT_EQ(c.animation, shown(layer->pathNode("FosteringAnimation"), {}));
        EXPECT_EQ(c.countdown, shown(named("TATimeLabel"), {}));
        // The group has no lookup of its own here and is reached through its button. Its two marks
        // exclude each other: one for collecting, the other for starting, so they are compared
        // only while the group is visible.
        TDNode* openGroup = named("OpenButton")->getParent();
        EXPECT_EQ(c.openGroup, openGroup->isVisible());
        if (c.openGroup) {
            EXPECT_EQ(c.collectMark, shown(openGroup, {1}));
            EXPECT_EQ(!c.collectMark, shown(openGroup, {0}));
        }
        EXPECT_EQ(c.state != kManaRiteFostering, named("RestingNode")->isVisible());
        EXPECT_EQ(c.state == kManaRiteFostering, named("RiteRunningNode")->isVisible());
        for (int tag = 1; tag <= 4; ++tag) {
            EXPECT_EQ(c.options, shown(layer->pathNode(("HourOption" + std::to_string(tag)).c_str()), {}));
        }
        // The hint asks for a choice: a running rite offers none, so it is not shown.
        EXPECT_EQ(c.state != kManaRiteFostering, named("FosterMessLabel")->isVisible());
        if (c.state != kManaRiteFostering) {
            EXPECT_EQ(c.hint, shownText("FosterMessLabel"));
        }
        EXPECT_EQ("100/200", shownText("MagicValueLabel"));
        // The out-of-range option counts as none chosen: the first option's figures show.
        const int option = c.index >= 0 && c.index <= 3 ? c.index : 0;
        EXPECT_EQ(std::vector<std::string>({"2", "4", "8", "12"})[static_cast<std::size_t>(option)],
                  shownText("TimeNumLabel"));
        // The player keeps the default tower level 2, where the table yields 2 * 100 + option *
        // 10: index 2 shows 220 mana and 8 hours, while -1 and 7 fall back to option 0 with 200
        // and 2.
        EXPECT_EQ(std::to_string(200 + option * 10), shownText("ManaNumLabel"));
        // The next case opens its screen on the same scene, so this one has to go first or two
        // sets of equally named nodes would be present.
        layer->removeFromParentAndCleanup(true);
    }
}

TEST_F(ManaFosterTest, TheCountdownTurnsToReadyOnceItRunsOut)
{
    TowerPlayer player;
    player.cd = 3;
    player.index = 0;
    ManaFosterLayer* layer = open(player);
    EXPECT_EQ("00:00:03", shownText("TATimeLabel"));
    seconds(1.0f);
    EXPECT_EQ("00:00:02", shownText("TATimeLabel"));
    EXPECT_EQ(kManaRiteFostering, layer->riteState());
    // With the second already spent this makes four in all, one more than the countdown of 3, so
    // the check does not hang on the exact frame in which it reaches zero.
    for (int i = 0; i < 3; ++i) {
        seconds(1.0f);
    }
    EXPECT_EQ(kManaRiteReady, layer->riteState());
    EXPECT_FALSE(named("TATimeLabel")->isVisible());
    EXPECT_TRUE(shown(named("OpenButton")->getParent(), {1}));
    // Ready stays ready: the hidden countdown refreshes nothing more.
    seconds(3.0f);
    EXPECT_EQ(kManaRiteReady, layer->riteState());
}

TEST_F(ManaFosterTest, HourOptionsFollowTowerAndVipLevelAndTheHighlightMoves)
{
    TowerPlayer player;
    player.towerLevel = 1;
    ManaFosterLayer* layer = open(player);
    EXPECT_EQ("0000", lit(layer));

    // Index 2 needs tower level 2 and the tower is at 1, so the press only brings a tip and the
    // selection stays at -1.
    ASSERT_TRUE(press(hour(layer, 2)));
    EXPECT_EQ("This option opens at tower level 2.", tip());
    EXPECT_EQ(-1, layer->selectedHourIndex());

    // Index 1 needs only level 1. Its figures come from that tower level: 1 * 100 + 1 * 10 = 110
    // mana for 4 hours.
    ASSERT_TRUE(press(hour(layer, 1)));
    EXPECT_EQ(1, layer->selectedHourIndex());
    EXPECT_EQ("0100", lit(layer));
    EXPECT_EQ("4", shownText("TimeNumLabel"));
    EXPECT_EQ("110", shownText("ManaNumLabel"));
    // The chosen button stops taking touches, and gets them back once another option is chosen.
    EXPECT_FALSE(hour(layer, 1)->isTouchEnabled());

    ASSERT_TRUE(press(hour(layer, 0)));
    EXPECT_EQ("1000", lit(layer));
    EXPECT_TRUE(hour(layer, 1)->isTouchEnabled());

    layer->removeFromParentAndCleanup(true);
    player.towerLevel = 3;
    layer = open(player);
    // Tower level 3 satisfies the last option, which leaves the VIP condition as the one that
    // refuses: the player has 0 and the option asks for 2.
    ASSERT_TRUE(press(hour(layer, 3)));
    EXPECT_EQ("This opens at VIP level 2.", tip());
    EXPECT_EQ("0000", lit(layer));
}

TEST_F(ManaFosterTest, HourButtonsActOnlyWhileIdle)
{
    TowerPlayer player;
    player.cd = 0;
    player.index = 2;
    ManaFosterLayer* layer = open(player);
    ASSERT_EQ(kManaRiteReady, layer->riteState());
    // The options are hidden while the rite is ready, so the handler is called directly to show
    // that it checks the state itself and leaves index 2 selected.
    layer->onHourButton(hour(layer, 0), tide::extension::kTDControlEventTouchUpInside);
    EXPECT_EQ(2, layer->selectedHourIndex());
    EXPECT_EQ("0010", lit(layer));
}

TEST_F(ManaFosterTest, RefusalsAtTheCeilingAndWithoutAnOptionSendNothing)
{
    TowerPlayer player;
    player.mana = 200;
    ManaFosterLayer* layer = open(player);
    // Both reasons to refuse hold here, no option and mana 200 of 200. The tip asks for a choice,
    // so the missing option is checked before the ceiling.
    ASSERT_TRUE(press("OpenBtn"));
    EXPECT_EQ(shippedText("@guide_1501_text"), tip());
    ASSERT_TRUE(press("OfferBtn"));
    EXPECT_EQ(shippedText("@magic_4_desc"), tip());
    EXPECT_EQ(nullptr, findChild<ChooseCardLayer>(layer));
    layer->removeFromParentAndCleanup(true);

    player.index = 1;  // ready to collect, but full
    layer = open(player);
    ASSERT_TRUE(press("OpenBtn"));
    EXPECT_EQ(shippedText("@magic_4_desc"), tip());

    // Below the ceiling the picker opens in its selling mode over the screen.
    layer->removeFromParentAndCleanup(true);
    player.mana = 199;
    layer = open(player);
    // One point below the ceiling of 200 is enough for selling to open.
    ASSERT_TRUE(press("OfferBtn"));
    auto* picker = findChild<ChooseCardLayer>(layer);
    ASSERT_NE(nullptr, picker);
    EXPECT_EQ(4, picker->args().mode);
}

TEST_F(ManaFosterTest, TheGuideIsShownAndMovedOnByOptionAAndTheExchange)
{
    guides.unfinished = {15};
    TowerPlayer player;
    ManaFosterLayer* layer = open(player);
    // Opening the screen with guide 15 unfinished arms and shows it once; each of the two presses
    // below then adds one "continue 15".
    EXPECT_EQ((Names{"arm 15", "show 15"}), guides.calls);
    ASSERT_TRUE(press(hour(layer, 0)));
    ASSERT_TRUE(press("ExchangeMagicBtn"));
    EXPECT_EQ((Names{"arm 15", "show 15", "continue 15", "continue 15"}), guides.calls);
    EXPECT_NE(nullptr, findChild<ManaAwardLayer>(layer));
}

TEST_F(ManaFosterReplyTest, StartAndCollectSendTheirRequestsAndFollowTheNotices)
{
    guides.unfinished = {15};
    // The reply's notice carries the new module state. The screen is expected to follow that
    // record: cd 60 with index 1 becomes a running rite showing 00:01:00.
    setReply("rtower.start_rite",
             R"({"code":0,"data":{"error":0},"notice":{"module":{"get_mana":{"status":0,"cd":60,"index":1}}}})");
    TowerPlayer player;
    ManaFosterLayer* layer = open(player);
    ASSERT_TRUE(press(hour(layer, 1)));
    ASSERT_TRUE(press("OpenBtn"));
    ASSERT_TRUE(settle());
    // The request's only argument is the option index counted from 0, so the second option is sent
    // as 1.
    EXPECT_EQ(Names{"[1]"}, callsOf("rtower.start_rite"));
    EXPECT_EQ(kManaRiteFostering, layer->riteState());
    EXPECT_EQ("00:01:00", shownText("TATimeLabel"));
    EXPECT_EQ((Names{"arm 15", "show 15", "continue 15"}), guides.calls);
    layer->removeFromParentAndCleanup(true);

    // The tip tells what the notice added, whatever the rite's yield.
    setReply("rtower.get_mana",
             R"({"code":0,"data":{"error":0},"notice":{"base":{"mana":173},"module":{"get_mana":{"status":1}}}})");
    // 150 before and 173 in the notice give the tip's 23, while the table's yield for option 1 at
    // tower level 2 would be 210.
    player.mana = 150;
    player.index = 1;
    layer = open(player);
    ASSERT_TRUE(press("OpenBtn"));
    ASSERT_TRUE(settle());
    // Collecting sends no arguments, not even the option.
    EXPECT_EQ(Names{"[]"}, callsOf("rtower.get_mana"));
    EXPECT_EQ("Mana +23", tip());
    EXPECT_EQ(kManaRiteIdle, layer->riteState());
    // The mana label is read only after further frames have run, unlike the state, which is
    // checked straight after the reply.
    frames(2);
    EXPECT_EQ("173/200", shownText("MagicValueLabel"));
}

TEST_F(ManaFosterReplyTest, ARefusedStartKeepsTheScreenIdle)
{
    // The refusal has no notice, so the record stays as it was: the rite remains idle and the
    // player's choice of option 0 is kept.
    setReply("rtower.start_rite", R"({"code":0,"data":{"error":5}})");
    ManaFosterLayer* layer = open(TowerPlayer());
    ASSERT_TRUE(press(hour(layer, 0)));
    ASSERT_TRUE(press("OpenBtn"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(kManaRiteIdle, layer->riteState());
    EXPECT_EQ(0, layer->selectedHourIndex());
}

}  // namespace
}  // namespace cards_test
