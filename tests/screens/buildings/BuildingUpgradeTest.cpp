// The upgrade and speed-up routine through small hosts, one per kind of row: the checks and
// their refusals, what stays silent, the guide per row, the server's answers, the speed-up
// price and spend report, and the one-tap upgrade of a pop-up loaded hidden in a hidden frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/BuildingTables.h"
#include "engine/core/TDWeakRef.h"
#include "net/GameServiceRequest.h"
#include "screens/buildings/BuildingUpgrade.h"
#include "tests/screens/buildings/BuildingsTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace {

using Texts = std::vector<std::string>;
using tide::test::shippedText;

// A host of any row, without a layout: it shows nothing and counts its refreshes.
class TestHost : public BuildingHostLayer<TestHost, ScreenLayer> {
public:
    // The row the next host takes. create() has no parameter for it, so openHost() sets it just
    // before creating the host.
    static inline const BuildingHostRow* nextRow = nullptr;

    bool init() override
    {
        // The row is taken before the base's init, so hostRow() already has one to return while
        // the base sets itself up. Each host keeps its own pointer, and a later change of nextRow
        // does not touch it.
        m_row = nextRow;
        return ScreenLayer::init();
    }
    const BuildingHostRow& hostRow() const override { return *m_row; }
    void refreshUpgradeInfo() override { ++refreshes; }

    using BuildingHostLayer::loadUpgradeInfo;
    using BuildingHostLayer::remainingUpgradeSeconds;
    using BuildingHostLayer::requiredChapter;
    using BuildingHostLayer::speedUpPrice;
    using BuildingHostLayer::upgradeCost;
    int refreshes = 0;

private:
    const BuildingHostRow* m_row = nullptr;
};

// The city's pop-up frame as the hosts see it.
class TestFrame : public tide::TDLayer, public ClosableFrame {
public:
    // The frame is autoreleased, so the caller has to add it to a parent at once to keep it alive.
    static TestFrame* create()
    {
        auto* frame = new TestFrame();
        frame->init();
        frame->autorelease();
        return frame;
    }
    // Removing the frame takes the host inside it off the scene as well, which is how a pop-up
    // closes.
    void closeFrame() override { removeFromParentAndCleanup(true); }
};

class BuildingUpgradeTest : public buildings_test::BuildingsTest {
protected:
    // Every building at level 1, below the player's 12 and the tables' rows.
    void SetUp() override
    {
        BuildingsTest::SetUp();
        for (JsonCore::Value* building :
             {&record().tavern, &record().dock, &record().tower, &record().smithy, &record().lab, &record().market}) {
            (*building)["lv"] = 1;
        }
    }
    void TearDown() override
    {
        // Lowered here too, so that a test that ends early with the flag raised does not leave it
        // to the next one.
        requestInFlight = false;
        BuildingsTest::TearDown();
    }

    // The host of that row on the scene (a pop-up inside a frame), its cost copper as given and
    // no cool-down.
    TestHost* openHost(const char* name, int copperCost = 1000)
    {
        TestHost::nextRow = findBuildingHost(name);
        EXPECT_NE(TestHost::nextRow, nullptr) << name;
        TestHost* host = TestHost::create();
        // Only a pop-up gets a frame. For a page the member is set to null, and closed() uses that
        // to decide whose parent to ask about.
        if (TestHost::nextRow->kind == BuildingHostKind::Popup) {
            frame = TestFrame::create();
            frame->addChild(host);
            scene->addChild(frame);
        } else {
            frame = nullptr;
            scene->addChild(host);
        }
        host->loadUpgradeInfo();
        // The cost is replaced after loadUpgradeInfo(), so that the case's own figure stands
        // whatever the tables ask. Copper is then the only resource in the cost.
        host->upgradeCost = JsonCore::Value();
        host->upgradeCost["copper"] = copperCost;
        return host;
    }
    // The host's place is left: the page off the scene, the pop-up's frame gone.
    bool closed(TestHost* host) const
    {
        // A closed pop-up is still the child of its frame, so its own parent says nothing; the
        // frame's place on the scene is what counts.
        return frame != nullptr ? frame->getParent() == nullptr : host->getParent() == nullptr;
    }

    // The frame of the host opened last, or null when that host is a page.
    TestFrame* frame = nullptr;
};

TEST_F(BuildingUpgradeTest, ChecksRunInOrderAndARefusedPopupClosesBeforeItsDialog)
{
    tide::test::loadShippedTexts();
    // The number of rows is the highest level a building can reach, so the cases follow the
    // shipped tables and need no change when rows are added.
    const int dockRows = static_cast<int>(BuildingDockTable.size());
    const int castleRows = static_cast<int>(BuildingCastleTable.size());
    struct Case {
        const char* what;
        const char* building;  // "dock" or "castle"
        int copper;            // against a cost of 1000
        int playerLevel;
        // Used by the dock cases only. The castle has no level of its own here: its cases reach
        // the last row through playerLevel.
        int dockLevel;
        const char* chapter;  // the castle's required chapter
        std::string shown;
    };
    // Some cases break two rules at once to fix the order of the checks. With 999 of 1000 copper
    // and the dock at the player's level 12, only the copper message shows. With the dock at both
    // the player's level and the last row, the castle's level is named first; raising the player
    // by 5 leaves only the row limit to refuse.
    const Case cases[] = {
        {"copper short at the player's level: copper first", "dock", 999, 12, 12, "", shippedText("@no_resource_13")},
        {"the dock at the player's level and the rows", "dock", 1000, dockRows, dockRows, "",
         "A building cannot rise above the castle's level.\nUpgrade the castle first."},
        {"the dock below the player but at the rows", "dock", 1000, dockRows + 5, dockRows, "",
         shippedText("@pop_buildup_1")},
        {"the castle's chapter not reached", "castle", 1000, 5, 0, "chapter_2",
         "Finish chapter 1, Smugglers' Cove, before the castle can rise."},
        {"a chapter the table lacks", "castle", 1000, 5, 0, "chapter_none",
         "Finish chapter {0}, {1}, before the castle can rise."},
        {"no chapter, the castle at its rows", "castle", 1000, castleRows, 0, "", shippedText("@pop_buildup_1")},
    };
    for (const char* kind : {"page", "popup"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind) + ": " + c.what);
            const bool castle = std::string(c.building) == "castle";
            const bool popup = std::string(kind) == "popup";
            record().copper = c.copper;
            record().level = c.playerLevel;
            record().dock["lv"] = c.dockLevel;
            // The chapter must be absent from the record to count as not reached, whatever the
            // fixture put there.
            if (record().chapters.find("chapter_2") != record().chapters.getEnd()) {
                record().chapters.erase(record().chapters.find("chapter_2"));
            }
            TestHost* host = openHost(castle ? (popup ? "PopCastleLayer" : "CastleInfoLayer")
                                             : (popup ? "PopDockLayer" : "DockInfoLayer"));
            host->requiredChapter = c.chapter;
            host->promoteBuilding();
            EXPECT_EQ(Texts{c.shown}, dialogs());
            // A refused pop-up is gone by the time its dialog is up, while a page stays beneath
            // it.
            EXPECT_EQ(popup, closed(host));
            EXPECT_EQ(0u, host->pendingReplyCount());
            closeDialogs();
            // The scene is emptied after each case, so that no host of the last case answers or
            // covers the next one.
            scene->removeAllChildrenWithCleanup(true);
        }
    }
}

TEST_F(BuildingUpgradeTest, EnoughCopperSendsTheKeyAndTheCoolDownOrARequestInFlightSilencesAPopup)
{
    startServer({{"rbuild.up_level", "{'code':0,'data':{'error':3}}"}});
    record().copper = 1000;

    TestHost* page = openHost("DockInfoLayer");
    page->promoteBuilding();
    ASSERT_TRUE(settle());
    EXPECT_EQ(Texts{"rbuild.up_level[\"dock\"]"}, calls()) << "copper equal to the cost is enough";
    EXPECT_EQ(Texts{}, dialogs());
    scene->removeAllChildrenWithCleanup(true);

    struct Case {
        const char* host;
        int remaining;
        bool inFlight;
        bool sends;
    };
    // A second of cool-down silences page and pop-up alike. A request in flight silences only the
    // pop-up: the page with no cool-down sends its own request regardless.
    const Case cases[] = {
        {"DockInfoLayer", 1, false, false}, {"PopDockLayer", 1, false, false},  {"PopDockLayer", 0, true, false},
        {"DockInfoLayer", 0, true, true},   {"PopCastleLayer", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + std::to_string(c.remaining) + (c.inFlight ? " in flight" : ""));
        TestHost* host = openHost(c.host);
        host->remainingUpgradeSeconds = c.remaining;
        requestInFlight = c.inFlight;
        host->promoteBuilding();
        // Counted before settle(), since the reply would bring the number back to 0.
        EXPECT_EQ(c.sends ? 1u : 0u, host->pendingReplyCount());
        EXPECT_TRUE(dialogs().empty());
        EXPECT_FALSE(closed(host)) << "a shown host stays";
        requestInFlight = false;
        ASSERT_TRUE(settle());
        scene->removeAllChildrenWithCleanup(true);
    }
}

TEST_F(BuildingUpgradeTest, TheGuidesOverlayStopsOnlyTheOperationsItsRowNames)
{
    // Both answers are refusals on purpose: a success would close some of the hosts, and each host
    // has to stay open for the three operations tried on it in turn.
    startServer(
        {{"rbuild.up_level", "{'code':0,'data':{'error':3}}"}, {"rbuild.accelerate", "{'code':0,'data':{'error':5}}"}});
    record().copper = 100000;
    record().cash = 1000;
    // What the overlay stops: the tower pop-up's two buttons, the smithy pop-up's two buttons
    // and its dialog's Ok, the castle pop-up's speed-up button; nothing elsewhere.
    struct Blocked {
        bool promote;
        bool confirm;
        bool speedUp;
    };
    // A host not named here is expected to block nothing, so a row added to kBuildingHosts is
    // checked against that default.
    auto blockedOn = [](const std::string& host) -> Blocked {
        if (host == "PopConjureTowerLayer")
            return {true, true, false};
        if (host == "PopSmithyLayer")
            return {true, true, true};
        if (host == "PopCastleLayer")
            return {false, true, false};
        return {false, false, false};
    };
    guide.shown = true;
    for (int i = 0; i < kBuildingHostCount; ++i) {
        const std::string name = kBuildingHosts[i].host;
        SCOPED_TRACE(name);
        const Blocked blocked = blockedOn(name);

        TestHost* host = openHost(name.c_str());
        host->promoteBuilding();
        EXPECT_EQ(blocked.promote ? 0u : 1u, host->pendingReplyCount()) << "upgrade";
        ASSERT_TRUE(settle());

        // Set only after the upgrade was tried, because a running cool-down would have silenced
        // that upgrade and hidden what the overlay does.
        host->remainingUpgradeSeconds = 600;
        host->confirmSpeedUp(nullptr, {});
        EXPECT_EQ(blocked.confirm ? 0u : 1u, dialogs().size()) << "speed-up";
        closeDialogs();

        // The price is given by hand because the overlay may have stopped confirmSpeedUp() above.
        // This way the dialog's Ok is tried by itself for each row, with 1000 cash well above the
        // price of 10.
        host->speedUpPrice = 10;
        host->speedUpBuilding(nullptr);
        EXPECT_EQ(blocked.speedUp ? 0u : 1u, host->pendingReplyCount()) << "the dialog's Ok";
        ASSERT_TRUE(settle());
        scene->removeAllChildrenWithCleanup(true);
    }
}

TEST_F(BuildingUpgradeTest, TheUpgradeAnswerClosesTheHostForTheResultOrTipsTheRefusal)
{
    // The answers are used up in order, one per request: the castle's success, the dock's reply
    // without "error", then the refusals 3, 4 and 7. A request added in between would shift all
    // that follow.
    startServer({{"rbuild.up_level",
                  "[{'code':0,'data':{'error':0},'notice':{'base':{'level':13},'building':{'castle':{'lv_cd':600}}}},"
                  "{'code':0,'data':{}},"
                  "{'code':0,'data':{'error':3}},{'code':0,'data':{'error':4}},{'code':0,'data':{'error':7}}]"}});
    record().copper = 100000;

    // The castle pop-up: the result of the castle, and the player's new level reported.
    TestHost* host = openHost("PopCastleLayer");
    host->promoteBuilding();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(closed(host));
    EXPECT_EQ(std::vector<std::string>{"BuildingPromotionLayer"}, standIns.loaded);
    EXPECT_EQ("castle", promotedBuildingKey());
    EXPECT_EQ(13, record().level) << "the reply's changes came first";
    // The player starts at level 12 and the 13 exists only in the reply's notice, so a report of
    // 13 proves that the record was updated before the report was made.
    const Texts reports = analytics();
    EXPECT_NE(std::find(reports.begin(), reports.end(), "setAccountLevel:" + record().roleId + ",13"), reports.end());
    scene->removeAllChildrenWithCleanup(true);

    // A reply without "error" is a success too; the page reports nothing.
    std::remove(AnalyticsService::logFilePath().c_str());
    // The castle's answer left the level at 13; it goes back to the fixture's 12 for the next
    // upgrade.
    record().level = 12;
    host = openHost("DockInfoLayer");
    host->promoteBuilding();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(closed(host));
    EXPECT_EQ("dock", promotedBuildingKey());
    EXPECT_TRUE(analytics().empty());
    scene->removeAllChildrenWithCleanup(true);

    // Errors 3 and 4 have tips of their own; another code, here 7, gets the general error with the
    // request's name and the code. No texts are loaded in this test, so the keys themselves show.
    const std::string tips[] = {"@pop_buildup_1", "@pop_noresources", "@connect_error_7(rbuild.up_level:7)"};
    for (const std::string& expected : tips) {
        SCOPED_TRACE(expected);
        host = openHost("PopDockLayer");
        host->promoteBuilding();
        ASSERT_TRUE(settle());
        EXPECT_EQ(expected, tip());
        EXPECT_FALSE(closed(host));
        scene->removeAllChildrenWithCleanup(true);
    }
    // The two are the castle's and the dock's results above; the three refusals add none.
    EXPECT_EQ(2u, standIns.loaded.size()) << "no result after a refusal";
}

TEST_F(BuildingUpgradeTest, TheSpeedUpPriceIsTheSecondsOverTheRateAndAtLeastOne)
{
    tide::test::loadShippedTexts();
    struct Case {
        int rate;
        int remaining;
        int price;
    };
    // A rate of 0 or less would divide by nothing: it counts as 1.
    const Case cases[] = {{60, 3600, 60}, {60, 3599, 59}, {60, 59, 1}, {60, 0, 1},
                          {60, -30, 1},   {0, 90, 90},    {-5, 7, 7}};
    TestHost* host = openHost("CastleInfoLayer");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " " + std::to_string(c.remaining));
        // One host serves all the cases, so this also shows that the rate is read when the dialog
        // opens and not when the host loads.
        BuildingCastleConfigTable["jumpcdcost"] = c.rate;
        host->remainingUpgradeSeconds = c.remaining;
        host->confirmSpeedUp(nullptr, {});
        EXPECT_EQ(c.price, host->speedUpPrice);
        EXPECT_EQ(Texts{"Finish the upgrade now for " + std::to_string(c.price) + " cash?"}, dialogs());
        // Cancel only closes the dialog.
        ASSERT_TRUE(overlay_test::pressDialog(overlay_test::DialogButton::Cancel));
        EXPECT_TRUE(dialogs().empty());
        EXPECT_EQ(0u, host->pendingReplyCount());
    }
}

TEST_F(BuildingUpgradeTest, OkChecksTheCashSendsTheSpeedUpAndAPopupReportsTheSpend)
{
    startServer({{"rbuild.accelerate", "{'code':0,'data':{'error':0}}"}});
    tide::test::loadShippedTexts();
    const std::string dock = shippedText("@dock");
    // With 1800 seconds left below, this rate makes the price 30 in every case.
    BuildingCastleConfigTable["jumpcdcost"] = 60;
    struct Case {
        const char* host;
        int cash;
        std::string sent;  // "" for the refusal
        std::string report;
    };
    // The report names the building, the price and the cash left: 100 - 30 = 70. The reply carries
    // no new balance, so that remainder is worked out on the client. Cash equal to the price is
    // enough, 29 is refused without a request, and a page sends without reporting. The dock is
    // reported by its text, the castle and the market by fixed names.
    const Case cases[] = {
        {"PopDockLayer", 100, "rbuild.accelerate[\"dock\"]", "coinLost:" + dock + ",30,70"},
        {"PopDockLayer", 30, "rbuild.accelerate[\"dock\"]", "coinLost:" + dock + ",30,0"},
        {"PopCastleLayer", 40, "rbuild.accelerate[\"castle\"]", "coinLost:upCastle,30,10"},
        {"PopBlackMarketLayer", 40, "rbuild.accelerate[\"market\"]", "coinLost:upBlackMarket,30,10"},
        {"DockInfoLayer", 30, "rbuild.accelerate[\"dock\"]", ""},
        {"PopDockLayer", 29, "", ""},
        {"DockInfoLayer", 29, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + std::to_string(c.cash));
        std::remove(AnalyticsService::logFilePath().c_str());
        // calls() keeps growing over the whole test, so each case looks only at what was added
        // after this count.
        const std::size_t before = calls().size();
        record().cash = c.cash;
        TestHost* host = openHost(c.host);
        host->remainingUpgradeSeconds = 1800;
        host->confirmSpeedUp(nullptr, {});
        ASSERT_TRUE(overlay_test::pressDialog());
        ASSERT_TRUE(settle());
        const Texts all = calls();
        const Texts sent(all.begin() + static_cast<long>(before), all.end());
        EXPECT_EQ(c.sent.empty() ? Texts{} : Texts{c.sent}, sent);
        EXPECT_EQ(c.report.empty() ? Texts{} : Texts{c.report}, analytics());
        EXPECT_EQ(c.sent.empty() ? Texts{shippedText("@no_resource_24")} : Texts{}, dialogs());
        // True when the name begins with "Pop", which is how the pop-up rows in these cases are
        // told from the pages.
        const bool popup = std::string(c.host).rfind("Pop", 0) == 0;
        EXPECT_EQ(popup, closed(host)) << "a pop-up closes on the refusal and on the success alike";
        closeDialogs();
        scene->removeAllChildrenWithCleanup(true);
    }
}

TEST_F(BuildingUpgradeTest, EachRowHandlesTheSpeedUpAnswerItsOwnWay)
{
    startServer({{"rbuild.accelerate", "[{'code':0,'data':{'error':0}},{'code':0,'data':{'error':5}}]"}});
    record().cash = 1000;
    struct Case {
        const char* host;
        int refreshesOnSuccess;
        bool closesOnSuccess;
        std::string tipOnFailure;
    };
    // On success the dock's page refreshes once, the tavern's page does nothing visible and the
    // pop-ups close. On failure no host closes or refreshes, and only the black market's pop-up
    // shows a tip.
    const Case cases[] = {
        {"DockInfoLayer", 1, false, ""},
        {"TavernInfoLayer", 0, false, ""},
        {"PopDockLayer", 0, true, ""},
        {"PopBlackMarketLayer", 0, true, "@connect_error_7(rbuild.accelerate:5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        for (bool success : {true, false}) {
            // The scripted answer is rewritten before each request, so every host gets one success
            // and one failure without depending on how many requests came before.
            sandbox.write(sandbox.root() + "scenario/rbuild.accelerate.json",
                          success ? R"({"code":0,"data":{"error":0}})" : R"({"code":0,"data":{"error":5}})");
            TestHost* host = openHost(c.host);
            host->speedUpPrice = 1;
            host->speedUpBuilding(nullptr);
            ASSERT_TRUE(settle());
            EXPECT_EQ(success ? c.refreshesOnSuccess : 0, host->refreshes);
            EXPECT_EQ(success && c.closesOnSuccess, closed(host));
            EXPECT_EQ(success ? "" : c.tipOnFailure, tip());
            scene->removeAllChildrenWithCleanup(true);
            frames(90);  // the tip floats away
        }
    }
}

TEST_F(BuildingUpgradeTest, AOneTapUpgradeLeavesNoHiddenFrameWhateverComesOfIt)
{
    // The refusal comes first and the success second. The two rounds of the loop below send
    // nothing, so they do not use up either answer.
    startServer({{"rbuild.up_level", "[{'code':0,'data':{'error':3}},{'code':0,'data':{'error':0}}]"}});
    record().copper = 100000;
    // Loaded hidden in a hidden frame, as the map's upgrade mark does.
    auto oneTap = [this](int remaining, bool inFlight) {
        TestHost* host = openHost("PopDockLayer");
        host->setVisible(false);
        frame->setVisible(false);
        host->remainingUpgradeSeconds = remaining;
        requestInFlight = inFlight;
        host->promoteBuilding();
        // The flag matters only while promoteBuilding() decides, and it is lowered at once so that
        // settle() and the next host start without it.
        requestInFlight = false;
        return host;
    };

    for (bool inFlight : {false, true}) {
        SCOPED_TRACE(inFlight ? "in flight" : "cooling down");
        // Each round has exactly one reason to stay silent: 60 seconds of cool-down with no
        // request in flight, or a request in flight with no cool-down.
        TestHost* host = oneTap(inFlight ? 0 : 60, inFlight);
        EXPECT_EQ(0u, host->pendingReplyCount());
        EXPECT_TRUE(closed(host)) << "nothing is sent: the frame goes";
        EXPECT_TRUE(dialogs().empty());
    }

    TestHost* host = oneTap(0, false);
    ASSERT_TRUE(settle());
    EXPECT_EQ("@pop_buildup_1", tip());
    // A shown pop-up stays open after this same refusal. A hidden one must go, because the player
    // could neither see nor close it.
    EXPECT_TRUE(closed(host)) << "refused by the server: the frame goes";

    // A new host is needed, since the refusal closed the frame of the last one; its request takes
    // the second answer, the success.
    host = oneTap(0, false);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(closed(host));
    EXPECT_EQ(std::vector<std::string>{"BuildingPromotionLayer"}, standIns.loaded);
}

TEST_F(BuildingUpgradeTest, AnAnswerToAClosedHostCallsNothingButTheRecordTakesItsChanges)
{
    startServer({{"rbuild.up_level", "{'code':0,'data':{'error':0},'notice':{'base':{'level':13}}}"}});
    record().copper = 100000;
    TestHost* host = openHost("CastleInfoLayer");
    host->promoteBuilding();
    // The host goes while its request is still on the way, and it is not touched again afterwards:
    // the checks look only at the screens loaded and at the record.
    host->removeFromParentAndCleanup(true);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(standIns.loaded.empty());
    // The level moves from 12 to 13 through the reply's notice, so taking over the server's
    // changes does not depend on the host that asked.
    EXPECT_EQ(13, record().level);
}

}  // namespace
