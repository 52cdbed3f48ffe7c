// The raid target screen: the free searches and their countdown, each slot's marker, a tap in
// each state, the free and the paid search, a raid started and ending, the award collected,
// what it asks of the city when it comes in and when it closes, and a list of up to 10,000
// targets cut to the three slots with a line.
#include "screens/pvp/DockChooseTargetLayer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/DockTables.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDMenuItem.h"
#include "engine/render/TDMenuItemImage.h"
#include "engine/render/TDTextureCache.h"
#include "foundation/GameUtils.h"
#include "screens/pvp/MeatWithEnemyLayer.h"
#include "shell/kit/ActivityBadgeCount.h"
#include "tests/screens/pvp/RaidTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/LogCapture.h"

namespace {

using raid_test::Names;

// Target 1 ("Merchant cog", 600 s) in slot 1, target 2 in slot 2, target 3 in slot 3.
std::string threeTargets(int status1, int status2, int status3)
{
    // The outer key is the slot and "key" names the target's table row; here the two agree. Status
    // 0 is a free target, 1 the one the player raids, and 2 one already sunk. threeTargets(0, 1,
    // 2) thus has slot 2 raiding and slot 3 sunk.
    return R"({"1": {"key": "1", "status": )" + std::to_string(status1) + R"(}, "2": {"key": "2", "status": )" +
           std::to_string(status2) + R"(}, "3": {"key": "3", "status": )" + std::to_string(status3) + "}}";
}

// Installs a dock section, opens the target screen over it and reads the result through node
// paths. The dock's countdowns are given in seconds from now, with a negative value for one that
// has ended. A reply's "notice" section changes the dock, and the slots are expected to follow it.
class DockChooseTargetLayerTest : public raid_test::RaidScreenTest {
protected:
    // Opens over the fixture's scene unless a parent is given; the city tests pass their own
    // scene, so that the screen finds a city to speak to.
    DockChooseTargetLayer* openTargets(tide::TDNode* parent = nullptr)
    {
        auto* targets = openScreen<DockChooseTargetLayer>(parent != nullptr ? parent : scene);
        EXPECT_NE(nullptr, targets);
        frame();
        return targets;
    }
    // The city scene, running, its calls noted in calls.
    tide::TDScene* enterCity(Names& calls)
    {
        tide::TDScene* city = raid_test::StandInCityScene::create(calls);
        director->replaceScene(city);
        frame();
        return city;
    }
    // Slots are the children 1 to 3 of the node. Under each, the markers lie below child 0 and the
    // target's button below child 1.
    static tide::TDNode* slot(int index) { return nodeAtPath(named("TargetsNode"), {index}); }
    static tide::TDMenuItem* targetButton(int index) { return nodeAtPath<tide::TDMenuItem>(slot(index), {1, 0}); }
    // The marker a slot shows (-1 for none; -2 for a hidden slot).
    static int shownMarker(int index)
    {
        // Asked first, so that a slot hidden as a whole is told apart from a visible one that
        // shows no marker.
        if (!visibleAt(named("TargetsNode"), {index})) {
            return -2;
        }
        int shown = -1;
        // Marker 0 is the running raid with its countdown, 1 an undecided encounter, 2 something
        // to collect, 3 a target not raided and 4 a sunk one. The loop goes through all five, so a
        // second visible marker is reported and not overlooked.
        for (int marker = 0; marker < 5; ++marker) {
            if (visibleAt(slot(index), {0, marker})) {
                EXPECT_EQ(-1, shown) << "slot " << index << " shows two markers";
                shown = marker;
            }
        }
        return shown;
    }
    // Taps a slot's target and lets its timeline end.
    void tapTarget(int index)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on to its next check.
        ASSERT_TRUE(press(targetButton(index)));
        seconds(0.5f);
    }
    // The open detail panel (the screen's child at z 1), or null.
    static tide::TDNode* detail(DockChooseTargetLayer* targets)
    {
        // The panel is recognised by its z order alone, so no other child of the screen may use 1
        // while these tests look for it.
        for (tide::TDObject* child : *targets->getChildren()) {
            auto* node = static_cast<tide::TDNode*>(child);
            if (node->getZOrder() == 1) {
                return node;
            }
        }
        return nullptr;
    }
    // The views are 0 for a target that can be raided, 1 for the one being raided, 2 for a sunk
    // one and 3 while another slot's raid runs. -1 means none is visible.
    static int shownDetailView(tide::TDNode* panel)
    {
        int shown = -1;
        for (int view = 0; view < 4; ++view) {
            if (visibleAt(panel, {2, view})) {
                shown = view;
            }
        }
        return shown;
    }
    static tide::TDTexture2D* picture(const std::string& name, const char* folder)
    {
        // The texture cache hands out the same texture for the same file, so pictures can be
        // compared by pointer.
        return tide::TDTextureCache::sharedTextureCache()->addImage(resolveResourcePath(name, folder).c_str());
    }
    static tide::TDTexture2D* normalPicture(tide::TDMenuItem* item)
    {
        // Each cast may fail, and any failure ends in null, which compares unequal to a loaded
        // picture.
        auto* image = dynamic_cast<tide::TDMenuItemImage*>(item);
        auto* sprite = image != nullptr ? dynamic_cast<tide::TDSprite*>(image->getNormalImage()) : nullptr;
        return sprite != nullptr ? sprite->getTexture() : nullptr;
    }
    // The first slot's button stands for the targets, so the dock must fill slot 1 wherever this
    // is used.
    static bool buttonsEnabled()
    {
        auto* search = dynamic_cast<tide::extension::TDControlButton*>(named("InquireInfoButton"));
        auto* close = dynamic_cast<tide::extension::TDControlButton*>(named("ColseButton"));
        return search->isEnabled() && close->isEnabled() && targetButton(1)->isEnabled();
    }
};

TEST_F(DockChooseTargetLayerTest, TheFreeSearchesCountUpAsTheirCountdownStartsOver)
{
    // A cap of 5 searches and 600 seconds for each one at dock level 3 are fixed here, so the
    // expected figures do not depend on the demo's table.
    DockRaidTable["max_times"] = 5;
    DockRaidTable["3"]["cooldown"] = 600;
    struct Case {
        const char* name;
        std::string dock;
        const char* count;
        bool countdownShown;
        const char* countdown;
    };
    // Ended 1300 seconds ago means two whole periods of 600 since then, so 2 searches become 4.
    // The remaining 100 seconds are already off the next period, leaving 500, or 00:08:20. At the
    // cap, or without a cool-down for the level, nothing is added and both labels are hidden.
    const Case cases[] = {
        {"a regeneration running", R"({"lv": 3, "retrieve_times": 2, "retrieve_targets_cd": 120})", "2", true,
         "00:02:00"},
        {"ended 1,300 s ago", R"({"lv": 3, "retrieve_times": 2, "retrieve_targets_cd": -1300})", "4", true, "00:08:20"},
        {"at the cap", R"({"lv": 3, "retrieve_times": 5, "retrieve_targets_cd": -1300})", "5", false, nullptr},
        {"a dock level without a cool-down", R"({"lv": 15, "retrieve_times": 1, "retrieve_targets_cd": -1300})", "1",
         false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installDock(c.dock);
        DockChooseTargetLayer* targets = openTargets();
        EXPECT_EQ(c.count, shownText("SearchNumLabel"));
        EXPECT_EQ(c.countdownShown, named("RetrieveCDLabel")->isVisible());
        EXPECT_EQ(c.countdownShown, named("RetrieveLabel")->isVisible());
        if (c.countdown != nullptr) {
            EXPECT_EQ(c.countdown, shownText("RetrieveCDLabel"));
        }
        // Removed before the next round, so that the look-ups by name find the new screen and not
        // this one.
        targets->removeFromParentAndCleanup(true);
    }

    // The countdown runs, and a search comes back as it starts over.
    installDock(R"({"lv": 3, "retrieve_times": 2, "retrieve_targets_cd": 2})");
    openTargets();
    seconds(1.0f);
    // One of the two seconds has passed.
    EXPECT_EQ("00:00:01", shownText("RetrieveCDLabel"));
    seconds(2.0f);
    // Three seconds in, the countdown ended one second ago and has started over at 600, so 599 are
    // left. Its first end brings no search; the count stays 2 until a whole period has gone by.
    EXPECT_EQ("00:09:59", shownText("RetrieveCDLabel"));
    EXPECT_EQ("2", shownText("SearchNumLabel"));
    seconds(599.0f);
    // Now 600 seconds past the end: one full period, so the third search is there and the
    // countdown is back at its full length.
    EXPECT_EQ("00:10:00", shownText("RetrieveCDLabel"));
    EXPECT_EQ("3", shownText("SearchNumLabel"));
}

TEST_F(DockChooseTargetLayerTest, EachSlotShowsTheMarkerOfItsState)
{
    struct Case {
        const char* name;
        std::string dock;
        int markers[3];  // slots 1 to 3
    };
    // While a raid runs the other slots keep their own marker, 3 or 4. Once it is over, the slot
    // with status 1 shows 1 if enemies were met and not yet fought, and 2 if the fight is settled
    // or there is an award without enemies. Targets numbered above 3 are ignored, and slots
    // without a target are hidden.
    const Case cases[] = {
        {"a raid running on slot 2", R"({"raid_cd": 100, "raid_targets": )" + threeTargets(0, 1, 2) + "}", {3, 0, 4}},
        {"no raid", R"({"raid_cd": -1, "raid_targets": )" + threeTargets(0, 0, 0) + "}", {3, 3, 3}},
        {"an undecided encounter",
         R"({"raid_cd": -1, "meet_player": 1, "raid_targets": )" + threeTargets(1, 0, 0) + "}",
         {1, 3, 3}},
        {"a fought encounter",
         R"({"raid_cd": -1, "meet_player": 1, "raid_battle_result": 1, "raid_targets": )" + threeTargets(0, 1, 0) + "}",
         {3, 2, 3}},
        {"an award without enemies",
         R"({"raid_cd": -1, "meet_player": 0, "raid_can_gain": 1, "raid_targets": )" + threeTargets(0, 0, 1) + "}",
         {3, 3, 2}},
        {"slots 4 and 5 fill nothing",
         R"({"raid_cd": -1, "raid_targets": {"2": {"key": "2", "status": 0},
            "4": {"key": "4", "status": 0}, "5": {"key": "5", "status": 0}}})",
         {-2, 3, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installDock(c.dock);
        DockChooseTargetLayer* targets = openTargets();
        for (int index = 1; index <= 3; ++index) {
            EXPECT_EQ(c.markers[index - 1], shownMarker(index)) << "slot " << index;
        }
        targets->removeFromParentAndCleanup(true);
    }

    // The raid's countdown in its marker; a sunk target shows its sunk picture.
    installDock(R"({"raid_cd": 100, "raid_targets": )" + threeTargets(0, 1, 2) + "}");
    openTargets();
    // The raid's 100 seconds, counted down inside marker 0.
    EXPECT_EQ("00:01:40", textAt(slot(2), {0, 0, 0}));
    seconds(1.0f);
    EXPECT_EQ("00:01:39", textAt(slot(2), {0, 0, 0}));
    EXPECT_EQ(picture("raid_ship_1.png", "common/"), normalPicture(targetButton(1)));
    EXPECT_EQ(picture("raid_ship_3_sink.png", "common/"), normalPicture(targetButton(3)));
}

TEST_F(DockChooseTargetLayerTest, ALongTargetListFillsTheThreeSlotsWithALineNamingTheCount)
{
    // Nothing, fewer than the slots, exactly as many, one too many, and a very long list.
    for (int count : {0, 1, 3, 4, 10000}) {
        SCOPED_TRACE(count);
        std::string targetsJson = "{";
        for (int i = 1; i <= count; ++i) {
            // The row keys run round from 1 to 6, so each names a ship. Target 1 gets key 2, which
            // is why ship 2 is expected in the first slot below.
            targetsJson += (i == 1 ? "\"" : ",\"") + std::to_string(i) + R"(": {"key": ")" + std::to_string(1 + i % 6) +
                           R"(", "status": 0})";
        }
        installDock(R"({"raid_cd": -1, "raid_targets": )" + targetsJson + "}}");
        // Starts before the screen opens, because the line is written while the slots are filled.
        tide::test::LogCapture log;
        DockChooseTargetLayer* targets = openTargets();
        for (int index = 1; index <= 3; ++index) {
            EXPECT_EQ(index <= count ? 3 : -2, shownMarker(index)) << "slot " << index;
        }
        const std::string line = "DockChooseTargetLayer: \"rdock.get_targets\" lists " + std::to_string(count) +
                                 " targets; the first 3 show";
        // The line must be absent up to three targets and present from four on, so both directions
        // are checked at once.
        EXPECT_EQ(count > 3, log.contains(line)) << log.text();
        if (count > 0) {
            EXPECT_EQ(picture("raid_ship_2.png", "common/"), normalPicture(targetButton(1))) << "the target keyed 1";
        }
        targets->removeFromParentAndCleanup(true);
    }
}

TEST_F(DockChooseTargetLayerTest, ATargetsDetailTellsItsCargoTimeAndState)
{
    struct Case {
        const char* name;
        std::string dock;
        int view;
        const char* time;
        const char* picture;
    };
    // The time is the target's own 600 seconds, except for the slot being raided, which shows what
    // is left of the raid: 90 seconds. In the busy case the raid runs on slot 2, so slot 1 keeps
    // its 00:10:00.
    const Case cases[] = {
        {"free", R"({"raid_cd": -1, "raid_targets": )" + threeTargets(0, 0, 0) + "}", 0, "00:10:00", "raid_ship_1.png"},
        {"busy", R"({"raid_cd": 90, "raid_targets": )" + threeTargets(0, 1, 0) + "}", 3, "00:10:00", "raid_ship_1.png"},
        {"sunk", R"({"raid_cd": -1, "raid_targets": )" + threeTargets(2, 0, 0) + "}", 2, "00:10:00",
         "raid_ship_1_sink.png"},
        {"raiding: the raid's own countdown", R"({"raid_cd": 90, "raid_targets": )" + threeTargets(1, 0, 0) + "}", 1,
         "00:01:30", "raid_ship_1.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installDock(c.dock);
        DockChooseTargetLayer* targets = openTargets();
        tapTarget(1);
        tide::TDNode* panel = detail(targets);
        ASSERT_NE(nullptr, panel);
        EXPECT_EQ("Merchant cog", textAt(panel, {4}));
        EXPECT_FALSE(textAt(panel, {5}).empty());
        EXPECT_EQ(c.time, textAt(panel, {6}));
        EXPECT_EQ(c.view, shownDetailView(panel));
        auto* sprite = nodeAtPath<tide::TDSprite>(panel, {1});
        ASSERT_NE(nullptr, sprite);
        EXPECT_EQ(picture(c.picture, "common/"), sprite->getTexture());
        // Each award line has its name as child 2 and its number as child 3.
        EXPECT_EQ("Rum", textAt(panel, {3, 1, 2}));
        EXPECT_EQ("x60", textAt(panel, {3, 1, 3}));
        EXPECT_EQ("Iron Ingot", textAt(panel, {3, 2, 2}));
        EXPECT_EQ("x2", textAt(panel, {3, 2, 3}));
        EXPECT_FALSE(buttonsEnabled()) << "the screen waits for the detail";
        // Closing the detail hands the buttons back; until then search, close and targets do not
        // react.
        press("CloseRaidTargetBtn");
        EXPECT_EQ(nullptr, detail(targets));
        EXPECT_TRUE(buttonsEnabled());
        targets->removeFromParentAndCleanup(true);
    }

    // A raiding target's time runs on.
    installDock(R"({"raid_cd": 90, "raid_targets": )" + threeTargets(1, 0, 0) + "}");
    DockChooseTargetLayer* targets = openTargets();
    tapTarget(1);
    seconds(1.0f);
    EXPECT_EQ("00:01:29", textAt(detail(targets), {6}));
}

TEST_F(DockChooseTargetLayerTest, ATargetWithoutATableRowShowsTheFallbackAndNoAwards)
{
    // The key has no row in the table, so name, description, time and awards have no source. The
    // screen must still open, and its detail as well.
    installDock(R"({"raid_cd": -1, "raid_targets": {"1": {"key": "no_such_ship", "status": 0}}})");
    DockChooseTargetLayer* targets = openTargets();
    EXPECT_EQ(picture("item_nothing.jpg", "common/"), normalPicture(targetButton(1)));
    tapTarget(1);
    tide::TDNode* panel = detail(targets);
    ASSERT_NE(nullptr, panel);
    // Empty and not left at the layout's sample text.
    EXPECT_EQ("", textAt(panel, {4}));
    EXPECT_EQ("", textAt(panel, {5}));
    EXPECT_EQ("", textAt(panel, {6}));
    EXPECT_FALSE(visibleAt(panel, {3})) << "no awards";
    EXPECT_EQ(picture("item_nothing.jpg", "common/"), nodeAtPath<tide::TDSprite>(panel, {1})->getTexture());
}

TEST_F(DockChooseTargetLayerTest, ATappedTargetLeadsTheRaidGuideToItsDetail)
{
    // With guide 18 unfinished, opening the screen arms and shows it.
    raidGuide.unfinished = {18};
    installDock(R"({"raid_cd": -1, "raid_targets": )" + threeTargets(0, 0, 0) + "}");
    openTargets();
    EXPECT_EQ((Names{"arm 18", "show 18"}), raidGuide.calls);
    raidGuide.calls.clear();
    tapTarget(2);
    // The buttons are off while the tapped target's timeline plays and on again at its end. Only
    // then does the guide move on, when the detail it points to is there.
    EXPECT_EQ((Names{"buttons off", "buttons on", "continue 18"}), raidGuide.calls);
}

TEST_F(DockChooseTargetLayerTest, AnEncounterOpensOverTheScreenAndASettledOneIsCollected)
{
    // The server is needed for the second half, where a tap sends a request; the encounter of the
    // first half opens without one.
    startServer();
    reply("rdock.gain_raid", R"({"code": 0, "data": {"error": 0, "award_list": []}})");
    installDock(R"({"raid_cd": -1, "meet_player": 1, "raid_battle_result": 0, "raid_target_key": "1",
                    "meet_player_infos": [{"uid": "7", "main_card_key": "card_1001", "name": "Ann", "level": "3"}],
                    "raid_targets": )" +
                threeTargets(1, 0, 0) + "}");
    DockChooseTargetLayer* targets = openTargets();
    tapTarget(1);
    auto* encounter = openOf<MeatWithEnemyLayer>(targets);
    ASSERT_NE(nullptr, encounter);
    // The encounter sits directly on the target screen and takes the place of the detail.
    EXPECT_EQ(targets, encounter->getParent());
    EXPECT_EQ(nullptr, detail(targets));
    encounter->removeFromParentAndCleanup(true);
    targets->removeFromParentAndCleanup(true);

    // Settled: a tap collects at once, without a timeline or a detail.
    installDock(R"({"raid_cd": -1, "meet_player": 1, "raid_battle_result": 1, "raid_targets": )" +
                threeTargets(1, 0, 0) + "}");
    targets = openTargets();
    // Pressed without the wait of tapTarget, since a settled encounter goes straight to the
    // server.
    ASSERT_TRUE(press(targetButton(1)));
    settle();
    EXPECT_EQ(Names{"[]"}, calls("rdock.gain_raid"));
    EXPECT_EQ(nullptr, detail(targets));
}

TEST_F(DockChooseTargetLayerTest, CollectingChecksTheItemsThenTheCardsUnlessTheGuideLeadsThere)
{
    startServer();
    reply("rdock.gain_raid", R"({"code": 0, "data": {"error": 0, "award_list": []}})");
    struct Case {
        const char* name;
        bool itemsFull;
        bool cardsFull;
        bool guideShown;
        const char* tipKey;  // "" when it is sent
    };
    // Items are checked before cards, so with both full only the items are told. The third case
    // has both full as well, but the guide is showing, and a full bag must not block its step.
    const Case cases[] = {
        {"both full: the items are told", true, true, false, "@pop_common_itemBar_full"},
        {"the cards full", false, true, false, "@pop_common_cardBar_full"},
        {"the guide's step", true, true, true, ""},
        {"room in both", false, false, false, ""},
    };
    // The log adds up over all cases, so the expected number is carried along and grows only in
    // the cases that send.
    unsigned sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installDock(R"({"raid_cd": -1, "meet_player": 0, "raid_can_gain": 1, "raid_targets": )" +
                    threeTargets(1, 0, 0) + "}");
        // The bags are filled after the player is installed, since installing replaces him.
        fillBags(c.itemsFull, c.cardsFull);
        raidGuide.shown = c.guideShown;
        DockChooseTargetLayer* targets = openTargets();
        ASSERT_TRUE(press(targetButton(1)));
        settle();
        EXPECT_EQ(tide::test::shippedText(c.tipKey), tip());
        if (*c.tipKey == '\0') {
            ++sent;
        }
        EXPECT_EQ(sent, calls("rdock.gain_raid").size());
        targets->removeFromParentAndCleanup(true);
        seconds(6.0f);
    }
}

TEST_F(DockChooseTargetLayerTest, TheCollectedAwardShowsAndTheSlotsFollowTheReply)
{
    startServer();
    raidGuide.unfinished = {23};
    struct Case {
        const char* name;
        const char* reply;
        const char* inTip;
        int marker;
    };
    // Success brings a notice that takes the award away, so the raided slot turns from marker 2 to
    // 4, sunk. The refusal has no notice, and the slot stays at 2, ready to be collected again.
    const Case cases[] = {
        {"collected", R"({"code": 0, "data": {"error": 0, "award_list": [{"type": "copper", "key": "", "num": 1500}]},
                          "notice": {"building": {"dock": {"raid_can_gain": 0}}}})",
         "1500", 4},
        // A refusal still moves the encounter guide on, then tells why.
        {"refused", R"({"code": 0, "data": {"error": 4}})", "rdock.gain_raid", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raidGuide.calls.clear();
        reply("rdock.gain_raid", c.reply);
        installDock(R"({"raid_cd": -1, "meet_player": 0, "raid_can_gain": 1, "raid_targets": )" +
                    threeTargets(1, 0, 0) + "}");
        DockChooseTargetLayer* targets = openTargets();
        ASSERT_TRUE(press(targetButton(1)));
        settle();
        EXPECT_NE(std::string::npos, tip().find(c.inTip)) << tip();
        EXPECT_EQ(c.marker, shownMarker(1));
        // The same single step in both cases, so a refused request does not hold the encounter
        // guide up.
        EXPECT_EQ(Names{"continue 23"}, raidGuide.calls);
        targets->removeFromParentAndCleanup(true);
        seconds(6.0f);
    }
}

TEST_F(DockChooseTargetLayerTest, AFreeSearchFindsNewTargets)
{
    startServer();
    // The notice gives the new number of searches and a shorter list. Two targets replace three,
    // so slot 3 has to disappear and not keep its old ship.
    reply("rdock.get_targets", R"({"code": 0, "data": {"error": 0}, "notice": {"building": {"dock": {
        "retrieve_times": 1, "raid_targets": {"1": {"key": "4", "status": 0}, "2": {"key": "5", "status": 0}}}}}})");
    installDock(R"({"lv": 3, "retrieve_times": 2, "retrieve_targets_cd": 300, "raid_cd": -1, "raid_targets": )" +
                threeTargets(2, 2, 2) + "}");
    openTargets();
    press("InquireInfoBtn");
    settle();
    // One free search was left, so the request goes out at once, without a question about rum.
    EXPECT_EQ(Names{"[]"}, calls("rdock.get_targets"));
    EXPECT_EQ("1", shownText("SearchNumLabel"));
    EXPECT_EQ(picture("raid_ship_4.png", "common/"), normalPicture(targetButton(1)));
    EXPECT_EQ(3, shownMarker(2));
    EXPECT_EQ(-2, shownMarker(3));
}

TEST_F(DockChooseTargetLayerTest, WithoutAFreeSearchTheMarketIsAskedAndPaidInRum)
{
    startServer();
    reply("rmarket.inquire", R"({"code": 0, "data": {"error": 0}, "notice": {"base": {"rum": 0}, "building": {"dock": {
        "raid_targets": {"1": {"key": "6", "status": 0}}}}}})");
    // No free search and 19 rum, one short of the price of 20.
    installDock(R"({"lv": 3, "retrieve_times": 0, "retrieve_targets_cd": 300, "raid_cd": -1, "raid_targets": )" +
                    threeTargets(2, 2, 2) + "}",
                R"({"rum": 19})");
    openTargets();
    press("InquireInfoBtn");
    frame();
    EXPECT_EQ(Names{}, calls("rdock.get_targets"));
    // The question is confirmed, but the rum is checked first: a dialog tells what is missing and
    // nothing is sent.
    ASSERT_TRUE(press("EnsureInquireInfoBtn"));
    EXPECT_EQ(Names{tide::test::shippedText("@no_resource_19")}, dialogs());
    overlay_test::pressDialog();
    EXPECT_EQ(Names{}, calls("rmarket.inquire"));
    EXPECT_FALSE(buttonsEnabled()) << "the question stays";

    // Cancelled, and asked again with enough rum.
    press("CancelInquireInfoBtnCallBack");
    // Cancelling gives the screen back its buttons.
    EXPECT_TRUE(buttonsEnabled());
    // Changed on the live record with the screen open, so the amount has to be read when the
    // player confirms and not when the screen was built.
    record().rum = 20;
    press("InquireInfoBtn");
    frame();
    EXPECT_FALSE(buttonsEnabled());
    press("EnsureInquireInfoBtn");
    settle();
    EXPECT_EQ(Names{"[]"}, calls("rmarket.inquire"));
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_EQ(picture("raid_ship_6.png", "common/"), normalPicture(targetButton(1)));
    // The new targets are in their slots already, while the tip about them waits for the search
    // effect to finish.
    EXPECT_EQ("", tip()) << "not before the lookouts are done";
    seconds(1.5f);
    EXPECT_EQ(tide::test::shippedText("@raidsearch_desc"), tip());
}

TEST_F(DockChooseTargetLayerTest, TheQuestionBeforeAPaidSearchBreaksItsLinesAndNamesThePrice)
{
    installDock(R"({"lv": 3, "retrieve_times": 0, "retrieve_targets_cd": 300})");
    DockChooseTargetLayer* targets = openTargets();
    press("InquireInfoBtn");
    frame();
    tide::TDNode* question = nullptr;
    for (tide::TDObject* child : *targets->getChildren()) {
        auto* node = static_cast<tide::TDNode*>(child);
        // The question has no name to look for, so it is recognised by having a node where its
        // price label belongs.
        if (nodeAtPath(node, {0, 0, 1}) != nullptr) {
            question = node;
        }
    }
    ASSERT_NE(nullptr, question);
    // The line break of the text must arrive as a real one, not as two visible characters.
    EXPECT_EQ("No free searches are left.\nPay the rum market to search the seas?", textAt(question, {0, 0, 0}));
    EXPECT_EQ("20", textAt(question, {0, 0, 1}));
}

TEST_F(DockChooseTargetLayerTest, ARaidStartsOnTheSelectedSlot)
{
    startServer();
    // The notice starts the raid: 600 seconds on the countdown and status 1 on slot 2.
    reply("rdock.raid", R"({"code": 0, "data": {"error": 0}, "notice": {"building": {"dock": {"raid_cd": 600,
        "raid_targets": {"1": {"key": "1", "status": 0}, "2": {"key": "2", "status": 1}, "3": {"key": "3", "status": 0}}}}}})");
    raidGuide.unfinished = {18};
    installDock(R"({"raid_cd": -1, "raid_targets": )" + threeTargets(0, 0, 0) + "}");
    DockChooseTargetLayer* targets = openTargets();
    tapTarget(2);
    // Drops the entries from opening and tapping, so that what remains was caused by the start
    // button.
    raidGuide.calls.clear();
    press("StartRaidBtn");
    settle();
    // The request names the slot, not the target's key; both happen to be 2 here.
    EXPECT_EQ(Names{"[2]"}, calls("rdock.raid"));
    EXPECT_EQ(Names{"continue 18"}, raidGuide.calls);
    EXPECT_EQ(nullptr, detail(targets));
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_EQ(0, shownMarker(2));
    EXPECT_EQ("00:10:00", textAt(slot(2), {0, 0, 0}));
    EXPECT_EQ(3, shownMarker(1)) << "busy while the raid runs";
}

TEST_F(DockChooseTargetLayerTest, TheTickPastTheRaidsEndRebuildsTheSlotsAndClosesItsDetail)
{
    installDock(R"({"raid_cd": 2, "meet_player": 1, "raid_battle_result": 0, "raid_targets": )" +
                threeTargets(1, 0, 0) + "}");
    DockChooseTargetLayer* targets = openTargets();
    tapTarget(1);
    ASSERT_NE(nullptr, detail(targets));
    // The tap has already used half a second, so about 2.1 have now passed. The countdown has
    // reached 0, but the raid counts as over only after it.
    seconds(1.6f);
    EXPECT_EQ("00:00:00", textAt(slot(1), {0, 0, 0}));
    EXPECT_EQ(0, shownMarker(1)) << "still raiding at 0";
    ASSERT_NE(nullptr, detail(targets));
    // A further second takes the countdown below 0. The slots are rebuilt from the dock, whose
    // undecided encounter gives marker 1, and the open detail closes because its target is no
    // longer being raided.
    seconds(1.0f);
    EXPECT_EQ(1, shownMarker(1)) << "the enemies it met";
    EXPECT_EQ(nullptr, detail(targets));
    EXPECT_TRUE(buttonsEnabled());

    // A clock that jumps past -1 (the screen off the scene meanwhile) still rebuilds them once.
    installDock(R"({"raid_cd": 1, "meet_player": 0, "raid_can_gain": 1, "raid_targets": )" + threeTargets(1, 0, 0) +
                "}");
    // The new dock belongs to a new screen, so the old one goes first.
    targets->removeFromParentAndCleanup(true);
    openTargets();
    // With 1 second left, a jump of 5 skips the moments at 0 and -1. The next tick must therefore
    // test for a raid that is past its end, not for one exact value.
    advanceClock(5.0f);
    seconds(1.0f);
    EXPECT_EQ(2, shownMarker(1));
}

TEST_F(DockChooseTargetLayerTest, ClosingShowsTheCitysRaidMarkerWhileAGuideWaits)
{
    struct Case {
        const char* name;
        std::set<int> unfinished;
        int level;
        std::string dock;
        const char* mark;
    };
    const std::string undecided = R"({"raid_cd": -1, "meet_player": 1, "raid_battle_result": 0})";
    // The marker appears for guide 18 only at a sufficient level, 12 but not 9, and for guide 23
    // while an encounter is undecided. The last case has the same encounter without a waiting
    // guide, and the marker is hidden.
    const Case cases[] = {
        {"the raid guide", {18}, 12, "{}", "show mark 7"},
        {"the raid guide below the raid's level", {18}, 9, "{}", "hide mark 7"},
        {"the encounter guide", {23}, 12, undecided, "show mark 7"},
        {"no guide", {}, 12, undecided, "hide mark 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each round, made before the scene that writes into it.
        Names city;
        tide::TDScene* cityScene = enterCity(city);
        raidGuide.unfinished = c.unfinished;
        installDock(c.dock, R"({"level": )" + std::to_string(c.level) + "}");
        openTargets(cityScene);
        press("CloseChooseTargetBtn");
        EXPECT_EQ(nullptr, openOf<DockChooseTargetLayer>());
        // The layers are shown when the screen comes in and the mark is set when it closes. A
        // second "show layers" on closing would fail here.
        EXPECT_EQ((Names{"show layers", c.mark}), city) << "the map refreshes itself once uncovered";
    }
}

TEST_F(DockChooseTargetLayerTest, ClosingRefreshesTheCitysMapOnce)
{
    installDock(R"({"raid_cd": -1})");
    // The witch's first period waits for its award: each refresh of the map counts it once.
    record().loadActivities(json(R"({"witch": {"0": 10, "1": -20, "status1": 0}})"));
    tide::TDScene* city = tide::TDScene::create();
    director->replaceScene(city);
    frame();
    ASSERT_NE(nullptr, openNamed("CityBGLayer", city));
    frame();
    openTargets(city);
    // Set to 0 after the screen has opened, so refreshes made up to then do not count.
    activity_badge::setCount(0);
    press("CloseChooseTargetBtn");
    ASSERT_EQ(nullptr, openOf<DockChooseTargetLayer>());
    // Gives a late second refresh the chance to happen; it would make the count 2.
    frames(3);
    EXPECT_EQ(1, activity_badge::count());
}

TEST_F(DockChooseTargetLayerTest, ComingInShowsTheCityThatWaitedHiddenAfterARaidBattle)
{
    // The screen is never closed here, so the one call in the list comes from its opening alone.
    Names city;
    tide::TDScene* cityScene = enterCity(city);
    installDock(R"({"raid_cd": -1})");
    openTargets(cityScene);
    EXPECT_EQ(Names{"show layers"}, city);
}

}  // namespace
