// The dock's pop-up and page and the warship's pop-up on their built layouts: the raid state,
// the plunder and the raid award on each screen, the refreshes, the warship's gates and the
// catalogue entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/GameUtils.h"
#include "net/GameServiceRequest.h"
#include "screens/buildings/DockInfoLayer.h"
#include "screens/buildings/DockRaid.h"
#include "screens/buildings/PopDockLayer.h"
#include "screens/buildings/PopWarshipLayer.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "state/scene/SceneKind.h"
#include "tests/screens/buildings/BuildingsGuide.h"
#include "tests/screens/buildings/BuildingsTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/LogCapture.h"

namespace {

using Texts = std::vector<std::string>;

// The recording guide, also noting the kinds the screens ask after, in order.
class AskedGuide : public tide::test::RecordingGuide {
public:
    // Notes the kind before passing the question on, so the answers stay those of the recording
    // guide while the order of the questions can be checked.
    bool isUnfinished(int kind) override
    {
        asked.push_back(kind);
        return RecordingGuide::isUnfinished(kind);
    }
    std::vector<int> asked;
};

// Tests here set recordingGuide, not the guide member inherited from the base fixture, because
// SetUp installs the former as the guide that the screens reach.
class DockWarshipTest : public buildings_test::BuildingsTest {
protected:
    void SetUp() override
    {
        BuildingsTest::SetUp();
        // Has to follow the base set-up, which installs its own guide and would otherwise replace
        // this one. The base TearDown takes the door's guide away again while this object still
        // exists.
        installDoor<GuideDoor>(&recordingGuide);
        for (const char* name : {"DockChooseTargetLayer", "MeatWithEnemyLayer", "GetExpCopperLayer"}) {
            standIns.standIn(name);
        }
        // Half a second into the clock's second, so each tick reads the second it means.
        ScreenTest::frame(0.5f);
    }
    void TearDown() override
    {
        // Tests raise this flag by hand to imitate a waiting request. Lowering it here keeps a
        // test that ended early from leaving it raised for whatever runs next.
        requestInFlight = false;
        BuildingsTest::TearDown();
    }

    // The screen inside a pop-up frame on the scene, as the city shows it.
    template <typename Popup>
    Popup* openInFrame()
    {
        // The frame joins the scene first and the pop-up is then loaded and added to it, so a
        // later check on the frame's parent tells whether the pop-up closed. A failed load is
        // reported with EXPECT, because ASSERT returns without a value and cannot be used in a
        // function that returns one. The caller then gets null.
        frame = buildings_test::TestFrame::create();
        scene->addChild(frame);
        Popup* popup = loadScreen<Popup>(scene);
        EXPECT_NE(popup, nullptr);
        if (popup != nullptr) {
            popup->setPosition(480, 320);
            frame->addChild(popup);
        }
        return popup;
    }
    // Lets one test body run over both dock screens. The page is opened straight on the scene, so
    // the frame member means something only when popup is true.
    tide::TDNode* openDockScreen(bool popup)
    {
        return popup ? static_cast<tide::TDNode*>(openInFrame<PopDockLayer>())
                     : static_cast<tide::TDNode*>(openScreen<DockInfoLayer>(scene));
    }
    // Writes straight into the live record that the screens read. An open screen shows a changed
    // end time only at its next refresh.
    static void setDock(const char* field, int value) { record().dock[field] = value; }
    // Readies the scene for the next pass or step. The frame goes with the scene's children, so
    // the pointer is dropped as well.
    void closeAll()
    {
        closeDialogs();
        scene->removeAllChildrenWithCleanup(true);
        frame = nullptr;
    }

    AskedGuide recordingGuide;
    // Hides the fixture's frame() function, so advancing the clock from this class needs the
    // qualified ScreenTest::frame.
    buildings_test::TestFrame* frame = nullptr;
};

// The cases fix the order of the decision. The level comes first, so level 9 is locked even with
// an award waiting. A running cooldown comes next and hides both a meeting and an award. After it
// the meeting is read, then the battle result for a met player, or the award flag when nobody was
// met. A meeting value of 2 gives no state even though the award flag is 1.
TEST_F(DockWarshipTest, TheRaidStateFollowsTheLevelTheCooldownAndTheRaidFields)
{
    struct Case {
        const char* what;
        int level;
        int cooldown;  // seconds from now
        int met;
        int result;
        int canGain;
        DockRaidState state;
    };
    // "raid" opens at level 10 in the demo's table.
    const Case cases[] = {
        {"below the raid level, whatever waits", 9, 0, 0, 0, 1, kDockRaidLocked},
        {"one second left still runs", 10, 1, 1, 0, 1, kDockRaidCoolingDown},
        {"at the end the fields decide", 10, 0, 0, 0, 0, kDockRaidSearch},
        {"a met player without a result", 12, 0, 1, 0, 0, kDockRaidEncounter},
        {"a met player with a result", 12, 0, 1, 2, 0, kDockRaidAward},
        {"a negative result is a result", 12, 0, 1, -1, 0, kDockRaidAward},
        {"an award to collect", 12, -5, 0, 0, 1, kDockRaidAward},
        {"an unknown meeting", 12, 0, 2, 0, 1, kDockRaidNone},
        {"an unknown award flag", 12, 0, 0, 0, 2, kDockRaidNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record().level = c.level;
        // The record holds the end as a point in time, so each case's seconds are added to now.
        // The -5 case puts the end in the past, which has to count as over just as 0 does.
        setDock("raid_cd_endtime", getCurrentSeconds() + c.cooldown);
        setDock("meet_player", c.met);
        setDock("raid_battle_result", c.result);
        setDock("raid_can_gain", c.canGain);
        EXPECT_EQ(c.state, dockRaidState(record(), dockRaidSecondsLeft(record())));
    }
    // Fields missing or of another kind read 0: nothing pending.
    record().dock["meet_player"] = JsonCore::Value();
    record().dock["raid_can_gain"] = JsonCore::Value();
    // The level is still 12 from the last case and the seconds are passed as 0, so neither the
    // lock nor the cooldown can decide this result. It rests on the two emptied fields.
    EXPECT_EQ(kDockRaidSearch, dockRaidState(record(), 0));
}

// The tap is judged by the seconds the screen last read, not by the clock. In the first pass the
// screen opens at half past second S with the end at S + 1 and reads 1. After 0.6 s the clock is
// past the end, but the screen's next reading is still to come, so the tap gets the notice.
TEST_F(DockWarshipTest, APlunderTapBeforeTheLastRefreshSawTheEndGetsTheNoticeOnly)
{
    for (bool popup : {true, false}) {
        SCOPED_TRACE(popup ? "popup" : "page");
        setDock("plunder_cd_endtime", getCurrentSeconds() + 1);
        tide::TDNode* screen = openDockScreen(popup);
        ASSERT_NE(screen, nullptr);
        // The end passes, but the screen has not refreshed since it read one second left.
        seconds(0.6f);
        // The pop-up's button sits in the group shown once the plunder is in: its handler.
        if (popup) {
            static_cast<PopDockLayer*>(screen)->gainPlunder(nullptr, tide::extension::kTDControlEventTouchUpInside);
        } else {
            press("DockInfoPlunderBtn");
        }
        EXPECT_EQ(Texts{"@pop_dock_1"}, dialogs());
        if (popup) {
            EXPECT_EQ(nullptr, frame->getParent()) << "the pop-up closes first";
        } else {
            EXPECT_NE(nullptr, screen->getParent()) << "the page stays";
        }
        // Neither screen arms or shows the guide here, since the tap ended in the notice and no
        // request went out.
        EXPECT_TRUE(recordingGuide.calls.empty());
        closeAll();
    }
}

// The tip is the difference between the copper before and after the reply is merged. From 52000 to
// 53200 it reads +1200. The refusal leaves 53200 in the record, so the page's later reply of 53500
// reads +300.
TEST_F(DockWarshipTest, ThePlunderTipsTheCopperGainedAndThePopupFollowsTheDockGuideOnEveryReply)
{
    // The tips are compared as words here, so the shipped texts replace the lookup that returns
    // keys.
    tide::test::loadShippedTexts();
    // The three replies are used up in order, one for each request sent: a gain, a refusal with
    // error 3 and a second gain.
    startServer({{"rdock.gain_plunder",
                  "[{'code':0,'data':{'error':0},'notice':{'base':{'copper':53200},"
                  "'building':{'dock':{'plunder_cd':28800}}}},"
                  "{'code':0,'data':{'error':3}},"
                  "{'code':0,'data':{'error':0},'notice':{'base':{'copper':53500}}}]"}});
    // With kind 8 unfinished the pop-up arms and then shows that guide on a reply. The page gets
    // the same setting and must leave the guide alone.
    recordingGuide.unfinished = {8};
    record().copper = 52000;
    setDock("plunder_cd_endtime", getCurrentSeconds() - 1);

    // The pop-up: quiet while another request waits.
    PopDockLayer* popup = openInFrame<PopDockLayer>();
    ASSERT_NE(popup, nullptr);
    // The pop-up drops a press while the flag is up. It sends nothing, shows no notice and stays
    // open, so the first reply is still there for the next press.
    requestInFlight = true;
    press("DockPlunderBtn");
    EXPECT_EQ(0u, popup->pendingReplyCount());
    EXPECT_TRUE(dialogs().empty());
    EXPECT_NE(nullptr, frame->getParent());
    requestInFlight = false;

    press("DockPlunderBtn");
    EXPECT_EQ(1u, popup->pendingReplyCount());
    ASSERT_TRUE(settle());
    EXPECT_EQ("+1200 copper", tip());
    EXPECT_EQ(nullptr, frame->getParent()) << "the pop-up closes on the gain";
    EXPECT_EQ((Texts{"arm 8", "show 8"}), recordingGuide.calls);

    // A refusal: the guide all the same, the error tip, the pop-up left open.
    recordingGuide.calls.clear();
    // The first reply merged a plunder_cd of 28800 into the dock. Writing the end back into the
    // past makes the plunder ready again for the next screen, whatever that merge changed.
    record().dock["plunder_cd_endtime"] = getCurrentSeconds() - 1;
    openInFrame<PopDockLayer>();
    press("DockPlunderBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ((Texts{"arm 8", "show 8"}), recordingGuide.calls);
    EXPECT_NE(std::string::npos, tip().find("rdock.gain_plunder:3"));
    EXPECT_NE(nullptr, frame->getParent());
    closeAll();

    // The page: no guide, and it stays open.
    recordingGuide.calls.clear();
    record().dock["plunder_cd_endtime"] = getCurrentSeconds() - 1;
    DockInfoLayer* page = openScreen<DockInfoLayer>(scene);
    ASSERT_NE(page, nullptr);
    requestInFlight = true;
    press("DockInfoPlunderBtn");
    EXPECT_EQ(1u, page->pendingReplyCount()) << "the page sends whatever is in flight";
    requestInFlight = false;
    ASSERT_TRUE(settle());
    EXPECT_EQ("+300 copper", tip());
    EXPECT_NE(nullptr, page->getParent());
    EXPECT_TRUE(recordingGuide.calls.empty());
    // Two presses on the pop-up and one on the page reached the server. The press made while the
    // flag was up is not among them.
    EXPECT_EQ(3u, calls().size());
}

// Five replies serve three screens in turn. The warship takes the 60, the dock's pop-up the 70,
// and the page the last three: the 80, a list that is no list and error 5. Presses refused for
// full bags must not use up a reply, or the later amounts would no longer match.
TEST_F(DockWarshipTest, TheRaidAwardChecksTheBagsThenTipsEachAwardAndClosesOnlyThePopups)
{
    startServer({{"rdock.gain_raid",
                  "[{'code':0,'data':{'error':0,'award_list':[{'type':'copper','key':'copper','num':60}]}},"
                  "{'code':0,'data':{'error':0,'award_list':[{'type':'copper','key':'copper','num':70}]}},"
                  "{'code':0,'data':{'error':0,'award_list':[{'type':'copper','key':'copper','num':80}]}},"
                  "{'code':0,'data':{'error':0,'award_list':'none'}},"
                  "{'code':0,'data':{'error':5}}]"}});
    // Level 12 with the cooldown over, nobody met and an award flagged is the award state, the one
    // in which the warship offers its award button.
    record().level = 12;
    setDock("raid_cd_endtime", 0);
    setDock("meet_player", 0);
    setDock("raid_can_gain", 1);
    // The capacities below are set from what the player already holds, so a capacity equal to the
    // count is full and one more leaves room, whatever the demo player owns.
    const int items = static_cast<int>(record().items.getSize());
    const int cards = static_cast<int>(record().cards.getSize());

    // The warship's award (the dock's own raid buttons sit in groups it keeps hidden).
    openInFrame<PopWarshipLayer>();
    struct Case {
        const char* what;
        int maxItems;
        int maxCards;
        const char* tip;
    };
    // The first case fills both bags, to show that the items are checked before the cards. The
    // second gives the items one free place so that the cards' check is reached.
    const Case cases[] = {
        {"both full: the items first", items, cards, "@pop_common_itemBar_full"},
        {"the cards at capacity", items + 1, cards, "@pop_common_cardBar_full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record().maxItemCount = c.maxItems;
        record().maxCardCount = c.maxCards;
        press("DockRaidAwardBtn");
        EXPECT_EQ(c.tip, tip());
        EXPECT_TRUE(calls().empty());
    }
    // The item capacity still has its spare place from the last case. With one for the cards too,
    // both checks pass and the request goes out.
    record().maxCardCount = cards + 1;
    press("DockRaidAwardBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ("@res_copper x 60", tip());
    EXPECT_EQ(nullptr, frame->getParent());
    closeAll();

    // The dock's pop-up and page, pressed through their handlers.
    PopDockLayer* popup = openInFrame<PopDockLayer>();
    // The dock keeps its raid groups hidden, so the test calls the handler itself instead of
    // pressing the button.
    popup->gainRaidAward(nullptr, tide::extension::kTDControlEventTouchUpInside);
    ASSERT_TRUE(settle());
    EXPECT_EQ("@res_copper x 70", tip());
    EXPECT_EQ(nullptr, frame->getParent());
    closeAll();

    DockInfoLayer* page = openScreen<DockInfoLayer>(scene);
    // The page stays open after each reply, so a single page can take all three.
    for (const char* expected : {"@res_copper x 80", "", "rdock.gain_raid:5"}) {
        SCOPED_TRACE(expected);
        // A known tip is put up first, so the reading afterwards shows what this reply did and not
        // what the previous pass left behind.
        showTip("before");
        // Made anew in each pass, so the log that is checked belongs to this press alone.
        tide::test::LogCapture log;
        page->gainRaidAward(nullptr, tide::extension::kTDControlEventTouchUpInside);
        ASSERT_TRUE(settle());
        if (*expected == '\0') {
            EXPECT_TRUE(log.contains("rdock.gain_raid data \"award_list\" is \"none\", not a list; read as empty"))
                << log.text();
            EXPECT_EQ("", tip()) << "an award list that is no list reads as empty: no award is tipped";
        } else {
            EXPECT_NE(std::string::npos, tip().find(expected));
        }
        EXPECT_NE(nullptr, page->getParent()) << "the page stays";
    }
    // One request came from the warship, one from the pop-up and three from the page. The two
    // presses with a full bag sent nothing.
    EXPECT_EQ(Texts(5, "rdock.gain_raid[]"), calls());
}

// The page and the pop-up share one dock panel: both read the plunder's seconds every second
// and keep the raid's groups hidden, whatever showed them meanwhile.
TEST_F(DockWarshipTest, TheDockPanelReadsThePlunderEverySecondOnThePageAndThePopup)
{
    for (bool popup : {true, false}) {
        SCOPED_TRACE(popup ? "popup" : "page");
        // Opened at half past second S, the screen reads 3 at once. After 1.1 s the clock reads S
        // + 1, so 2 are left.
        setDock("plunder_cd_endtime", getCurrentSeconds() + 3);
        tide::TDNode* screen = openDockScreen(popup);
        ASSERT_NE(screen, nullptr);
        // Each class is cast to its own type to reach the seconds, as the plain node pointer does
        // not offer them.
        auto remaining = [&] {
            return popup ? static_cast<PopDockLayer*>(screen)->remainingPlunderSeconds
                         : static_cast<DockInfoLayer*>(screen)->remainingPlunderSeconds;
        };
        EXPECT_EQ(3, remaining()) << "read at once";
        tide::TDNode* content = screen->getChildByTag(0);
        // The groups are forced into view first. Without this, finding them hidden later would
        // show only how the screen opened, not that each refresh hides them again.
        for (int tag : {4, 5, 6, 7}) {
            setVisibleAtPath(content, {tag}, true);
        }
        seconds(1.1f);
        EXPECT_EQ(2, remaining());
        for (int tag : {4, 5, 6, 7}) {
            EXPECT_FALSE(visibleAt(content, {tag})) << "raid group " << tag;
        }
        closeAll();
    }
}

// Follows the pop-up through its plunder and then the page through its own. From half past second
// S with the end at S + 2, the pop-up shows 2, then 1 after 1.1 s, and after another 1.1 s the
// ready group takes the countdown's place.
TEST_F(DockWarshipTest, TheDockScreensFollowTheirCooldownsAndKeepTheRaidGroupsHidden)
{
    recordingGuide.unfinished = {8};
    setDock("plunder_cd_endtime", getCurrentSeconds() + 2);
    // An end of 0 lies in the past, so no upgrade is running and the cost group shows in place of
    // the countdown.
    setDock("lv_cd_endtime", 0);
    PopDockLayer* popup = openInFrame<PopDockLayer>();
    ASSERT_NE(popup, nullptr);
    tide::TDNode* content = popup->getChildByTag(0);
    EXPECT_TRUE(shown("IdleGroup")) << "no upgrade under way: the cost";
    EXPECT_FALSE(shown("CoolingGroup"));
    EXPECT_EQ("6000", shownText("DockUpLvCostLabel")) << "the copper of the level-3 row";
    EXPECT_TRUE(shown("PlunderCooling"));
    EXPECT_FALSE(shown("PlunderReady"));
    EXPECT_EQ("00:00:02", shownText("DockPlunderCDLabel"));
    setVisibleAtPath(content, {5}, true);

    seconds(1.1f);
    EXPECT_EQ("00:00:01", shownText("DockPlunderCDLabel"));
    EXPECT_FALSE(visibleAt(content, {5})) << "the raid groups are hidden every second";

    seconds(1.1f);
    EXPECT_FALSE(shown("PlunderCooling"));
    EXPECT_TRUE(shown("PlunderReady"));
    EXPECT_TRUE(shown("PlunderMarker")) << "the dock guide waits";
    EXPECT_EQ("0", std::to_string(popup->remainingPlunderSeconds));
    // The marker needs both the ready plunder and an unfinished guide. It is judged again at each
    // refresh, so finishing the guide hides it a second later without reopening the pop-up.
    recordingGuide.unfinished.clear();
    seconds(1.1f);
    EXPECT_FALSE(shown("PlunderMarker"));
    closeAll();

    // The page: the level, the plunder copper, the countdown down to zero.
    setDock("plunder_cd_endtime", getCurrentSeconds() + 1);
    setDock("plunder_Copper", 1200);
    DockInfoLayer* page = openScreen<DockInfoLayer>(scene);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ("3", shownText("DocklvLabel"));
    EXPECT_EQ("1200", shownText("DockPlunderCopperLabel"));
    EXPECT_EQ(currencyIconPath("copper", CurrencyIcon::Small), amountMarkOf(named("DockPlunderCopperLabel")));
    EXPECT_EQ("@dock_desc", shownText("DocBuildingDescLabel"));
    EXPECT_EQ("00:00:01", shownText("DockPlunderCDLabel"));
    for (int tag : {4, 5, 6, 7}) {
        EXPECT_FALSE(visibleAt(page->getChildByTag(0), {tag}));
    }
    seconds(1.1f);
    EXPECT_EQ("00:00:00", shownText("DockPlunderCDLabel"));
    // On the page this handler brings up none of the stood-in raid screens, and the page is still
    // there to be closed by its button.
    page->onMeetEnemyButton(nullptr, tide::extension::kTDControlEventTouchUpInside);
    EXPECT_TRUE(standIns.loaded.empty());
    press("CloseBtn");
    EXPECT_EQ(nullptr, page->getParent());
}

// No row exists for level 99, so the cost reads 0. The upgrade's end is set to 0 so that the cost
// is shown and not a countdown.
TEST_F(DockWarshipTest, AMissingDockRowCostsNothing)
{
    setDock("lv", 99);
    setDock("lv_cd_endtime", 0);
    openScreen<DockInfoLayer>(scene);
    EXPECT_EQ("0", shownText("DockUpLvCostLabel"));
}

// Three levels cover the gates. At 9 all are locked, at 10 only the raid is open, and at 14 all
// three are open. Each gate has an open and a locked node, and exactly one of the two must show.
TEST_F(DockWarshipTest, TheWarshipsGatesFollowTheLevelAndItsMarkersTheirGuides)
{
    tide::test::loadShippedTexts();
    // "pvp" and "contest_island" open at 12, "raid" at 10 in the demo's table.
    struct Case {
        int level;
        bool arena, island, raid;
    };
    // With the cooldown over, nobody met and no award, an open raid can only be in its search
    // state, so the level alone decides what the raid shows.
    setDock("raid_cd_endtime", 0);
    setDock("meet_player", 0);
    setDock("raid_can_gain", 0);
    for (const Case& c : {Case{9, false, false, false}, Case{10, false, false, true}, Case{14, true, true, true}}) {
        SCOPED_TRACE(c.level);
        record().level = c.level;
        recordingGuide.unfinished = {17, 18, 21};
        PopWarshipLayer* popup = openInFrame<PopWarshipLayer>();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(c.arena, shown("ArenaOpen"));
        EXPECT_EQ(!c.arena, shown("ArenaLocked"));
        EXPECT_EQ(c.island, shown("IslandOpen"));
        EXPECT_EQ(!c.island, shown("IslandLocked"));
        EXPECT_EQ(c.raid, shown("RaidSearch")) << "searching";
        EXPECT_EQ(!c.raid, shown("RaidLocked"));
        if (c.arena) {
            EXPECT_TRUE(shown("ArenaMarker"));
            EXPECT_TRUE(shown("IslandMarker")) << "copper is open and its guide unfinished";
        }
        if (c.raid) {
            EXPECT_TRUE(shown("RaidSearchMarker"));
        } else {
            press("DockRaidFreeCloseBtn");
            EXPECT_EQ("Raids open at level 10.", tip());
        }
        closeAll();
    }

    // Each open type asks its own guide, in order; one unfinished is enough.
    record().islandOpenTypes = JsonCore::Array();
    record().islandOpenTypes.pushBack(JsonCore::Value("exp"));
    record().islandOpenTypes.pushBack(JsonCore::Value("wood"));
    record().islandOpenTypes.pushBack(JsonCore::Value("copper"));
    recordingGuide.unfinished = {21};
    // Opening a pop-up asks the guide, so the questions from the earlier passes are dropped before
    // the next one opens.
    recordingGuide.asked.clear();
    PopWarshipLayer* popup = openInFrame<PopWarshipLayer>();
    ASSERT_NE(popup, nullptr);
    // The arena's kind 17 comes first and 18 last, with the island's questions between them. Only
    // 21 is unfinished, which is enough for the island's marker, while the arena's stays hidden.
    EXPECT_EQ((std::vector<int>{17, 20, 21, 18}), recordingGuide.asked);
    EXPECT_TRUE(shown("IslandMarker"));
    EXPECT_FALSE(shown("ArenaMarker")) << "the arena's guide is done";
    closeAll();
}

// Walks the warship from a running raid to the meeting and then through its buttons. Opened at
// half past second S with the end at S + 2, it shows 2, then 1 after 1.1 s. After another 1.1 s
// the cooldown is over, and a met player without a result makes it the encounter.
TEST_F(DockWarshipTest, TheWarshipFollowsTheRaidLiveAndItsButtonsLeadOn)
{
    tide::test::loadShippedTexts();
    // Below the arena's and the offers' level, so their locked buttons show.
    record().level = 11;
    recordingGuide.unfinished = {23};
    setDock("raid_cd_endtime", getCurrentSeconds() + 2);
    setDock("meet_player", 1);
    setDock("raid_battle_result", 0);
    PopWarshipLayer* popup = openInFrame<PopWarshipLayer>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(shown("RaidUnderWay"));
    EXPECT_FALSE(shown("RaidSearch"));
    EXPECT_EQ("00:00:02", shownText("DockRaidCDLabel"));
    seconds(1.1f);
    EXPECT_EQ("00:00:01", shownText("DockRaidCDLabel"));
    EXPECT_TRUE(shown("RaidUnderWay"));
    seconds(1.1f);
    EXPECT_FALSE(shown("RaidUnderWay"));
    EXPECT_TRUE(shown("RaidEncounter")) << "the met player waits";
    EXPECT_TRUE(shown("RaidEncounterMarker"));

    // The locked tips tell the levels and leave the pop-up open.
    press("ArenaCloseBtn");
    EXPECT_EQ("Opens when the castle reaches level 12.", tip());
    press("ContestIslandCloseBtn");
    EXPECT_EQ("The island offers open at level 12.", tip());
    EXPECT_NE(nullptr, frame->getParent());

    // The encounter takes the pop-up's place.
    press("DockRaidMeatWithEnemyBtn");
    EXPECT_EQ(Texts{"MeatWithEnemyLayer"}, standIns.loaded);
    EXPECT_EQ(nullptr, frame->getParent());
    closeAll();

    // Outside its frame nothing is shown and the pop-up stays.
    PopWarshipLayer* loose = openScreen<PopWarshipLayer>(scene);
    ASSERT_NE(loose, nullptr);
    loose->setPosition(480, 320);
    loose->openRaidTargets(nullptr, tide::extension::kTDControlEventTouchUpInside);
    EXPECT_NE(nullptr, loose->getParent());
    // The loaded names still hold the encounter from the step before, so the scene's child count
    // is used instead. One child means the pop-up is alone.
    EXPECT_EQ(1u, scene->getChildrenCount());
    closeAll();

    // The island offers take the pop-up's place.
    record().level = 14;
    standIns.loaded.clear();
    openInFrame<PopWarshipLayer>();
    press("ContestIslandOpenBtn");
    EXPECT_EQ(Texts{"GetExpCopperLayer"}, standIns.loaded);
    EXPECT_EQ(nullptr, frame->getParent());
    closeAll();

    // The arena: the scene switches with the pop-up still open.
    openInFrame<PopWarshipLayer>();
    press("ArenaOpenBtn");
    EXPECT_EQ(kSceneKindArena, currentSceneKind);
    EXPECT_NE(nullptr, frame->getParent());
}

// Each way on removes the pop-up's frame and leaves the new screen as the scene's only child, so
// neither a leftover frame nor a second screen goes unnoticed.
TEST_F(DockWarshipTest, TheDockPopupLeadsOnToThePageAndTheRaidScreensInItsPlace)
{
    struct Case {
        const char* button;
        const char* screen;
    };
    for (const Case& c : {Case{"DockInformationBtn", "DockInfoLayer"}, Case{"DockRaidFreeBtn", "DockChooseTargetLayer"},
                          Case{"DockRaidMeatWithEnemyBtn", "MeatWithEnemyLayer"}}) {
        SCOPED_TRACE(c.button);
        standIns.loaded.clear();
        PopDockLayer* popup = openInFrame<PopDockLayer>();
        ASSERT_NE(popup, nullptr);
        // The raid buttons sit in groups the pop-up hides; their handlers still run.
        setVisibleAtPath(popup->getChildByTag(0), {4}, true);
        setVisibleAtPath(popup->getChildByTag(0), {7}, true);
        if (std::string(c.button) == "DockRaidFreeBtn") {
            // It shares its handler with the raid-under-way button.
            popup->openRaidTargets(nullptr, tide::extension::kTDControlEventTouchUpInside);
        } else {
            press(c.button);
        }
        EXPECT_EQ(nullptr, frame->getParent());
        ASSERT_EQ(1u, scene->getChildrenCount());
        // The dock page is the real screen and is known by its type. The two raid screens are
        // stood in and are known by their recorded names.
        if (std::string(c.screen) == "DockInfoLayer") {
            EXPECT_NE(nullptr, dynamic_cast<DockInfoLayer*>(*scene->getChildren()->begin()));
        } else {
            EXPECT_EQ(Texts{c.screen}, standIns.loaded);
        }
        closeAll();
    }

    // The page's raid search goes in favour of the target list.
    DockInfoLayer* page = openScreen<DockInfoLayer>(scene);
    standIns.loaded.clear();
    page->openRaidTargets(nullptr, tide::extension::kTDControlEventTouchUpInside);
    EXPECT_EQ(Texts{"DockChooseTargetLayer"}, standIns.loaded);
    EXPECT_EQ(nullptr, page->getParent());
}

// None of these three is stood in by the set-up, so the catalogue can be read without restoring
// anything first.
TEST_F(DockWarshipTest, TheDockAndWarshipScreensAreInTheCatalogue)
{
    for (const char* name : {"PopDockLayer", "DockInfoLayer", "PopWarshipLayer"}) {
        SCOPED_TRACE(name);
        const ScreenEntry* entry = ScreenCatalogue::shared().find(name);
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->layout.empty());
    }
}

}  // namespace
