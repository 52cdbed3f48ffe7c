// The marks that act themselves: the screens they open by name (with what each is handed and
// which of them a press ending a drag leaves alone), and the plunder and raid collections
// against the stand-in server: bag checks first, the copper tip, the dock's guide on every
// reply, the request-error tip.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/TextLookup.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/net/GameServiceTestSupport.h"
#include "tests/screens/city/CityViewTestSupport.h"
#include "tests/shell/StandinLogin.h"
#include "tests/state/RecordTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/StandinServer.h"

namespace {

using city_view_test::CityViewTest;
using city_view_test::StandInScreen;
using Names = std::vector<std::string>;

// Returns the shared player data's own record by reference, so a bag limit written through it is
// the one the next press is judged by.
PlayerRecord& shortcutRecord()
{
    return PlayerLoadData::sharedPlayerLoadData()->record;
}

class CityShortcutsTest : public CityViewTest {
protected:
    // The derived part goes first: the server is stopped while the city and its guide are still in
    // place, then the base takes those down.
    void TearDown() override
    {
        server.stop();
        CityViewTest::TearDown();
    }

    // Shows the mark of the building at the path (each node on the way) and scrolls to it.
    void showMark(int tag, std::initializer_list<int> path)
    {
        // Path {2, 0} shows the building's child 2, then that node's child 0; the building's own
        // visibility is left alone. A missing step makes the rest of the walk null without a
        // failure, so a wrong path shows up later, at the press. The scroll reads the building's
        // position unchecked, so the building must exist.
        tide::TDNode* node = building(tag);
        for (int step : path) {
            node = node != nullptr ? node->getChildByTag(step) : nullptr;
            if (node != nullptr) {
                node->setVisible(true);
            }
        }
        bringIntoView(tag);
    }
    tide::TDNode* button(const char* name) const
    {
        // The count is checked without stopping the test: a name bound twice fails but still gives
        // the first node, and an unbound one hands null to the caller.
        const std::vector<tide::TDNode*> nodes = map->boundNodes(name);
        EXPECT_EQ(1u, nodes.size()) << name;
        return nodes.empty() ? nullptr : nodes[0];
    }

    // The stand-in server with the replies given (' for "), the player logged in to it.
    void startServer(const std::vector<std::pair<std::string, std::string>>& replies)
    {
        // One file is written per call, such as scenario/rdock.gain_raid.json, before the server
        // starts on that folder. Each single quote is swapped, so a reply text can't hold an
        // apostrophe of its own.
        const std::string scenario = sandbox.root() + "scenario/";
        for (const auto& [name, text] : replies) {
            std::string json = text;
            std::replace(json.begin(), json.end(), '\'', '"');
            sandbox.write(scenario + name + ".json", json);
        }
        // A failure here returns from this helper, not from the test: the login below is skipped
        // and the test runs on to its own checks.
        ASSERT_TRUE(server.start(scenario, sandbox.root() + "calls.log")) << server.error();
        shell_test::logInTo(server);
        connectRepliesToPlayerRecord();
    }
    // The game calls the server has logged, by name.
    Names calls() const
    {
        // Reads the whole log again on each call, one JSON object a line, so the names add up over
        // a test instead of starting afresh.
        Names names;
        for (const std::string& line : server.logLines()) {
            const JsonCore::Value entry = tide::test::json(line);
            names.push_back(RecordView(entry)["name"].asText());
        }
        return names;
    }
    // Declared before the server and so destroyed after it: the server's scenario and log lie in
    // the sandbox's folder.
    tide::test::FileSandbox sandbox;
    tide::test::StandinServer server;
};

// Each case presses its button twice, first at the end of a 30 point drag and then cleanly. A
// guarded button must open nothing the first time; an unguarded one opens its screen both times.
TEST_F(CityShortcutsTest, EachMarkOpensItsScreenByNameAndTheGuardedOnesIgnoreAPressEndingADrag)
{
    ASSERT_NE(openCity(), nullptr);
    struct Case {
        const char* button;
        int building;
        std::initializer_list<int> mark;
        const char* screen;
        bool guarded;
        int hint;  // the building whose guide hint goes, or -1
        const char* guideCall;
    };
    const Case cases[] = {
        {"RaidWaitBtn", kBuildingWarship, {2, 0}, "DockChooseTargetLayer", true, kBuildingWarship, ""},
        {"RaidMeatWithEnemyBtn", kBuildingWarship, {2, 1}, "MeatWithEnemyLayer", true, kBuildingWarship, ""},
        {"RecruitingSoldiersBtn", kBuildingTavern, {1}, "CardsGroupLayer", false, -1, ""},
        {"BuyRumBtn", kBuildingMarket, {1}, "BlackMarketLayer", true, -1, "continue 24"},
        {"OpenSmithyBtn", kBuildingSmithy, {200}, "SmithyBGLayer", true, -1, ""},
        {"OpenLabBtn", kBuildingLab, {11}, "LabLayer", true, -1, ""},
        {"OpenManaFosterMenu", kBuildingTower, {11}, "ManaFosterLayer", false, kBuildingTower, ""},
    };
    // Guide 24 stays unfinished for all the cases, yet only the rum button may move it on; the
    // others must leave the call list empty.
    guide.unfinished = {24};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Hides the warship's three raid marks, so that its two cases each start with just the
        // mark that showMark brings out.
        for (int sub : {0, 1, 2}) {
            setVisibleAtPath(building(kBuildingWarship), {2, sub}, false);
        }
        // Both hints are shown again so that a hidden one is this case's doing. For the unguarded
        // tower button the press after the drag may already have hidden it.
        for (int tag : {kBuildingWarship, kBuildingTower}) {
            setVisibleAtPath(building(tag), {CityBGLayer::kGuideHintTag}, true);
        }
        showMark(c.building, c.mark);
        opened.openings.clear();
        // Cleared before the drag and not again before the clean press, so the check below also
        // proves that the rum button's guarded press called no guide.
        guide.calls.clear();

        pressAfterDrag(button(c.button), 30);
        EXPECT_EQ(c.guarded ? Names{} : Names{c.screen}, opened.names()) << "after a drag";
        // The screen an unguarded button opened is taken away, and the building is centred again
        // because the drag may have moved the map.
        interfaceLayer()->removeAllChildrenWithCleanup(true);
        opened.openings.clear();
        bringIntoView(c.building);

        press(button(c.button));
        ASSERT_EQ(Names{c.screen}, opened.names());
        const city_view_test::Opening& opening = opened.openings[0];
        EXPECT_EQ(interfaceLayer(), opening.owner) << "read for the place it goes";
        auto* screen = dynamic_cast<StandInScreen*>(opening.screen);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(interfaceLayer(), screen->getParent());
        EXPECT_EQ(screen->timelines(), screen->takenTimelines) << "the screen takes its timelines";
        EXPECT_EQ(c.button == std::string("RaidMeatWithEnemyBtn") ? 1 : 0, screen->entrances);
        if (c.button == std::string("OpenSmithyBtn")) {
            EXPECT_EQ(tide::test::json("{'combineTab':0}"), opening.args) << "the forge first";
        }
        if (c.hint >= 0) {
            EXPECT_FALSE(visibleAt(building(c.hint), {CityBGLayer::kGuideHintTag}));
        }
        EXPECT_EQ(*c.guideCall == '\0' ? Names{} : Names{c.guideCall}, guide.calls);
        interfaceLayer()->removeAllChildrenWithCleanup(true);
    }

    // A screen that does not load is not added, and the hint stays.
    opened.openings.clear();
    // A refused name is still noted as an opening but loads as null. The press leans on the loop's
    // last case, which left the tower in view with its mark shown.
    opened.refused = {"ManaFosterLayer"};
    setVisibleAtPath(building(kBuildingTower), {CityBGLayer::kGuideHintTag}, true);
    press(button("OpenManaFosterMenu"));
    EXPECT_EQ(0u, interfaceLayer()->getChildrenCount());
    EXPECT_TRUE(visibleAt(building(kBuildingTower), {CityBGLayer::kGuideHintTag}));
}

TEST_F(CityShortcutsTest, ThePlunderTipsTheCopperGainedAndTheDocksGuideFollowsEveryReply)
{
    // The replies are used in order, one per call: a success, then error 3. The notice carries the
    // new copper total, not the gain, so the tip has to work out 53200 - 52000 = 1200.
    startServer({{"rdock.gain_plunder",
                  "[{'code':0,'data':{'error':0},'notice':{'base':{'copper':53200},"
                  "'building':{'dock':{'plunder_cd':28800}}}},"
                  "{'code':0,'data':{'error':3}}]"}});
    ASSERT_NE(openCity(), nullptr);
    guide.unfinished = {8};
    // The fixture's SetUp turns effects off, so they go on here, and the sound is unloaded so that
    // the check after the dragged press can start from false.
    soundEffectSwitch = 1;
    unloadSoundEffect("sound_015.mp3");
    ASSERT_EQ(52000, shortcutRecord().copper);
    setVisibleAtPath(building(kBuildingDock), {CityBGLayer::kGuideHintTag}, true);

    // A press ending a drag sends nothing.
    pressAfterDrag(button("PlunderReceiveAwardBtn"), 30);
    EXPECT_EQ(0u, map->pendingReplyCount());
    EXPECT_FALSE(effectPlayed("sound_015.mp3"));

    bringIntoView(kBuildingDock);
    press(button("PlunderReceiveAwardBtn"));
    // The reply is still pending here, so the sound heard now can't have waited for it; the tip,
    // the guide and the marks follow once the replies are pumped.
    EXPECT_EQ(1u, map->pendingReplyCount());
    EXPECT_TRUE(effectPlayed("sound_015.mp3")) << "the sound as the request leaves";
    ASSERT_TRUE(road_test::pumpUntilSettled());
    EXPECT_EQ(Names{"rdock.gain_plunder"}, calls());
    EXPECT_EQ("+1200 copper", shownText("tip"));
    EXPECT_EQ((Names{"arm 8", "show 8"}), guide.calls);
    EXPECT_FALSE(visibleAt(building(kBuildingDock), {CityBGLayer::kGuideHintTag}));
    EXPECT_FALSE(visibleAt(building(kBuildingDock), {CityBGLayer::kStateMarkTag})) << "the plunder cools down";

    // A refused collection: the request-error tip, the guide all the same, the hint left.
    guide.calls.clear();
    setVisibleAtPath(building(kBuildingDock), {CityBGLayer::kGuideHintTag}, true);
    // The success above hid the dock's mark, so it has to be shown again before its button can be
    // pressed a second time.
    showMark(kBuildingDock, {CityBGLayer::kStateMarkTag});
    press(button("PlunderReceiveAwardBtn"));
    ASSERT_TRUE(road_test::pumpUntilSettled());
    // The tip joins the looked-up text with the call's name and the error number from the second
    // reply.
    EXPECT_EQ(lookUpText("@connect_error_7") + "(rdock.gain_plunder:3)", shownText("tip"));
    EXPECT_EQ((Names{"arm 8", "show 8"}), guide.calls);
    EXPECT_TRUE(visibleAt(building(kBuildingDock), {CityBGLayer::kGuideHintTag}));
    soundEffectSwitch = 0;
}

TEST_F(CityShortcutsTest, TheRaidAwardChecksTheItemsThenTheCardsBeforeItCollects)
{
    startServer({{"rdock.gain_raid",
                  "{'code':0,'data':{'error':0,'award_list':[{'type':'item','key':'material_iron','num':2}]},"
                  "'notice':{'building':{'dock':{'raid_can_gain':0,'raid_cd':3600}}}}"}});
    ASSERT_NE(openCity(), nullptr);
    // Child 0 of the raid panel is hidden so that child 2, which holds the award button, is the
    // part on show.
    setVisibleAtPath(building(kBuildingWarship), {CityBGLayer::kRaidPanelTag, 0}, false);
    showMark(kBuildingWarship, {CityBGLayer::kRaidPanelTag, 2});
    PlayerRecord& record = shortcutRecord();
    // The limits are built from what the demo player holds: a limit equal to the count is a full
    // bag, and one more leaves a single free place.
    const int items = static_cast<int>(record.items.getSize());
    const int cards = static_cast<int>(record.cards.getSize());
    struct Case {
        const char* what;
        int maxItems;
        int maxCards;
        const char* tip;
    };
    // With both bags full the storehouse tip wins, which proves the order of the checks. The
    // second case frees one item place, so the press gets as far as the cards. The two tips
    // differ, so a tip left from the first case can't pass for the second.
    const Case cases[] = {
        {"both bags full: the storehouse says so", items, cards, "The storehouse is full. Make room first."},
        {"the barracks full", items + 1, cards, "The barracks are full. Make room first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record.maxItemCount = c.maxItems;
        record.maxCardCount = c.maxCards;
        press(button("RaidReceiveAwardBtn"));
        EXPECT_EQ(c.tip, shownText("tip"));
        // A full bag stops the press before a request is made, so nothing is waiting for a reply.
        EXPECT_EQ(0u, map->pendingReplyCount());
    }

    // With room, even a press ending a drag collects.
    record.maxCardCount = cards + 1;
    pressAfterDrag(button("RaidReceiveAwardBtn"), 30);
    EXPECT_EQ(1u, map->pendingReplyCount());
    ASSERT_TRUE(road_test::pumpUntilSettled());
    EXPECT_EQ(Names{"rdock.gain_raid"}, calls());
    EXPECT_EQ("Iron Ingot x 2", shownText("tip"));
    EXPECT_FALSE(visibleAt(building(kBuildingWarship), {CityBGLayer::kRaidPanelTag, 2})) << "the raid cools down again";
}

}  // namespace
