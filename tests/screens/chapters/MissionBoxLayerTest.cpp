// The mission box pop-up on its built layout against the stand-in server: the box panel's
// awards and open checks, its reply roads, the task boxes and the pass and perfect awards.
#include "screens/chapters/MissionBoxLayer.h"
#include "screens/chapters/ShowPackGoodsLayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "data/ChapterTables.h"
#include "engine/layouts/TDControlButton.h"
#include "net/GameService.h"
#include "net/ReleaseService.h"
#include "net/TDHttpClient.h"
#include "shell/kit/ChapterSession.h"
#include "shell/kit/NodePaths.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/screens/chapters/ChapterTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/StandinLogin.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/FixtureData.h"
#include "tests/support/StandinServer.h"

namespace {

using chapters_test::ChapterServerTest;
using chapters_test::Mission;
using chapters_test::Names;
using tide::test::shippedText;

// Drives the mission box pop-up through its three uses: the box panel of a mission, and the award
// panel for pass and perfect awards or for task boxes. A test first installs a chapter and player
// record, then opens the pop-up with openBox(), whose mode, index and status choose what is shown,
// then presses buttons and lets the scripted replies arrive with settleRequests(). The player
// record and the chapter session are shared state that the pop-up works on, so they must be filled
// before the button press that depends on them.
class MissionBoxLayerTest : public ChapterServerTest {
protected:
    void SetUp() override
    {
        ChapterServerTest::SetUp();
        standIns.standIn("ShoppeLayer");
        // The two answers for opening a box are used in turn: the first press that reaches the
        // server is refused with error 2, the second succeeds with 50 copper. A test that presses
        // once more or once less sees a different answer, so the order matters to
        // TheServerRefusalKeepsThePopUpAndASuccessShowsTheContents.
        startServer({{"rmission.open_box",
                      R"([{"code": 0, "data": {"error": 2}},
                           {"code": 0, "data": {"error": 0, "award_list": [{"type": "copper", "key": "copper", "num": 50}]}}])"},
                     {"rchapter.get_award", R"({"code": 0, "data": {"error": 0}})"},
                     {"rplayer.get_chapter_task_award", R"({"code": 0, "data": {"error": 0}})"}});
    }
    // A box mission "box" of the test chapter with these awards; the player's attacks on it.
    void installBox(const std::string& rewardsJson, int attackTimes, int limit, const std::string& baseJson = "{}")
    {
        // The last two values of the box mission are the attacks already made and the attacks
        // allowed, so installBox(rewards, 3, 3) is a box exactly at its limit. The base JSON is
        // wrapped as the "base" member of the data handed over with the chapter.
        installChapter("c_test", {Mission{"m1"}, Mission{"box", 2, 100, 0, 0, "0", 0, 0, attackTimes, limit}}, false,
                       R"({"base": )" + baseJson + "}");
        // The awards go straight onto the mission's table row, so the row must have been installed
        // first.
        ChapterMissionTable["c_test"]["box"]["show_reward"] = json(rewardsJson);
        chapter_session::chooseMission("box", false);
    }
    MissionBoxLayer* openBox(int mode, int index, int status)
    {
        // The mission is fixed to "box", the one installBox() sets up; tests of the award panel
        // leave that mission out and vary only mode, index and status.
        MissionBoxLayer* layer =
            openScreen<MissionBoxLayer>(scene, MissionBoxLayer::Args{mode, index, status, chapterKey, "box"});
        // An ASSERT_ macro needs a function returning void, so a failed opening is only recorded
        // here and the null pointer is still returned.
        EXPECT_NE(nullptr, layer);
        frame();
        return layer;
    }
    // The number is written as a JSON string, so award(1) ends in "num": "1", while the server's
    // award list in SetUp() carries a plain number. Both forms occur in this test's data.
    static std::string award(int num)
    {
        return R"({"type": "copper", "key": "copper", "num": ")" + std::to_string(num) + "\"}";
    }
    // The panel's award slots as shown: slot:number.
    std::string shownSlots(const char* panelName)
    {
        tide::TDNode* panel = named(panelName);
        std::string shown;
        // Slots are children 2 to 4 of the panel, and hidden ones are skipped without reading
        // their text. Two awards numbered 1 and 2 give "2:2 3:1 ", each entry with a trailing
        // space; no visible slot gives an empty string.
        for (int slot = 2; slot <= 4; ++slot) {
            if (visibleAt(panel, {slot})) {
                shown += std::to_string(slot) + ":" + textAt(panel, {slot, 2, 0, 0, 1}) + " ";
            }
        }
        return shown;
    }
    bool shown(const char* name) { return named(name)->isVisible(); }
};

TEST_F(MissionBoxLayerTest, TheSlotsShowTheFirstAwardInTheMiddleAndNoneForFourOrMore)
{
    struct Case {
        std::string rewards;
        const char* slots;
    };
    // Award n carries the number n, so the expected text shows which award landed where: the first
    // in slot 3, the second in slot 2, the third in slot 4. Four awards leave all three slots
    // hidden instead of showing the first three.
    const Case cases[] = {
        {"[]", ""},
        {"[" + award(1) + "]", "3:1 "},
        {"[" + award(1) + "," + award(2) + "]", "2:2 3:1 "},
        {"[" + award(1) + "," + award(2) + "," + award(3) + "]", "2:2 3:1 4:3 "},
        {"[" + award(1) + "," + award(2) + "," + award(3) + "," + award(4) + "]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rewards);
        installBox(c.rewards, 0, 3);
        MissionBoxLayer* layer = openBox(MissionBoxLayer::kBoxPanelMode, 0, 0);
        EXPECT_TRUE(shown("BoxPanel"));
        EXPECT_FALSE(shown("AwardPanel"));
        EXPECT_EQ(c.slots, shownSlots("BoxPanel"));
        // named() is given nothing but a name, so the old pop-up has to be gone before the next
        // case opens one with the same node names.
        layer->removeFromParentAndCleanup(true);
        frame();
    }
}

TEST_F(MissionBoxLayerTest, OpeningABoxIsCheckedInOrder)
{
    struct Case {
        const char* name;
        int compass;
        int attackTimes;
        int items;
        const char* dialog;  // its key
    };
    // Each case also breaks the checks that come after its own, which is what proves the order.
    // With no compass, 9 attacks against 3 and 3 items against room for 2, only the compass dialog
    // may appear; with 5 compasses and 4 attacks the attack dialog wins over the full bag. In the
    // last case 3 attacks of 3 pass, so the item check is reached.
    const Case cases[] = {
        {"no compass", 0, 9, 99, "@pop_mission_1"},
        {"more attacks than allowed", 5, 4, 99, "@pop_mission_2"},
        {"more items than room", 5, 3, 3, "@pop_mission_3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compass count and item room are given twice with the same values, in the chapter data's
        // base and in the player record below, so the two sources cannot disagree within a case.
        installBox("[" + award(1) + "]", c.attackTimes, 3,
                   R"({"compass": )" + std::to_string(c.compass) + R"(, "max_item_count": 2})");
        tide::test::PlayerRecordBuilder builder = tide::test::PlayerRecordBuilder::demoPlayer(true);
        PlayerRecord& record = PlayerLoadData::sharedPlayerLoadData()->record;
        record.compass = c.compass;
        record.maxItemCount = 2;
        record.items.clear();
        // The loop stops at three entries, so 99 simply means too many: every case ends up with
        // items "100", "101" and "102" against a room of 2.
        for (int i = 0; i < c.items && i < 3; ++i) {
            record.items[std::to_string(100 + i)] = json(R"({"key": "item_scroll_1", "num": 1})");
        }
        MissionBoxLayer* layer = openBox(MissionBoxLayer::kBoxPanelMode, 0, 0);
        ASSERT_TRUE(press("OpenBattleBtn"));
        frame();
        // Comparing the whole list also proves that just one dialog is up, not one for each failed
        // check.
        EXPECT_EQ(std::vector<std::string>{shippedText(c.dialog)}, overlay_test::dialogTexts());
        overlay_test::pressDialog();
        frame();
        layer->removeFromParentAndCleanup(true);
        frame();
    }
    // Checked after all cases: the refusals come from the pop-up itself, before anything is sent.
    EXPECT_EQ(0, calls("rmission.open_box"));
}

TEST_F(MissionBoxLayerTest, TheServerRefusalKeepsThePopUpAndASuccessShowsTheContents)
{
    installBox("[" + award(1) + "]", 3, 3);  // as many attacks as allowed still opens
    PlayerRecord& record = PlayerLoadData::sharedPlayerLoadData()->record;
    record.compass = 5;
    record.maxItemCount = 60;
    // Guide step 6 is left unfinished and armed so that the pop-up has a guide to continue; the
    // calls are compared at the end of the test.
    guides.unfinished = {6};
    guides.armed = {6};
    MissionBoxLayer* layer = openBox(MissionBoxLayer::kBoxPanelMode, 0, 0);
    // The pop-up takes itself off the scene on success. Without this extra reference it could be
    // freed then, and asking it for its parent would read freed memory; release() follows once
    // that has been checked.
    layer->retain();
    ASSERT_TRUE(press("OpenBattleBtn"));
    settleRequests();
    // The same text as the local attack check, but here 3 attacks of 3 pass that check, so the
    // dialog can only come from the server's error 2.
    EXPECT_EQ(std::vector<std::string>{shippedText("@pop_mission_2")}, overlay_test::dialogTexts());
    overlay_test::pressDialog();
    frame();
    EXPECT_NE(nullptr, layer->getParent());

    ASSERT_TRUE(press("OpenBattleBtn"));
    settleRequests();
    EXPECT_EQ(nullptr, layer->getParent());
    layer->release();
    auto* contents = dynamic_cast<ShowPackGoodsLayer*>(findOpenScreen("ShowPackGoodsLayer", scene));
    ASSERT_NE(nullptr, contents);
    EXPECT_EQ(ShowPackGoodsLayer::kMissionBoxMode, contents->args().mode);
    // After a success the box stays noted as the pending clear, whereas a dismissal by a tap
    // outside leaves it empty.
    EXPECT_EQ("box", chapter_session::pendingClear());
    // The one entry of the reply's award list is kept in the player record.
    ASSERT_EQ(1u, record.lastAwards.getSize());
    EXPECT_EQ((Names{"continue 6", "continue 6"}), guides.calls);
    EXPECT_EQ(2, calls("rmission.open_box"));
}

TEST_F(MissionBoxLayerTest, ATapOutsideDismissesAndForgetsThePendingClear)
{
    installBox("[" + award(1) + "]", 0, 3);
    // Status 1 alone marks the box as used up: the attack count is 0 of 3, so the mark at {5, 3}
    // cannot come from the attacks.
    MissionBoxLayer* layer = openBox(MissionBoxLayer::kBoxPanelMode, 0, 1);
    EXPECT_TRUE(visibleAt(named("BoxPanel"), {5, 3}));  // used up
    EXPECT_FALSE(visibleAt(named("BoxPanel"), {5, 1}));
    layer->retain();
    // This tap lands inside the panel and must leave the pop-up open; the one at (30, 30) lands
    // outside and closes it.
    tap(480, 320);
    frame();
    EXPECT_NE(nullptr, layer->getParent());
    tap(30, 30);
    frame();
    EXPECT_EQ(nullptr, layer->getParent());
    layer->release();
    EXPECT_EQ("", chapter_session::pendingClear());
}

TEST_F(MissionBoxLayerTest, PassAndPerfectAwardsAreTakenOnlyOnceEarned)
{
    struct Case {
        const char* name;
        int index;
        const char* held;
        bool enabled;
        bool takenMark;
        int requests;
    };
    // The last column is a running total, because one server serves all cases and its calls are
    // never reset: the earned pass award raises it to 1, the two perfect cases that cannot be
    // taken leave it there, and the earned perfect award raises it to 2. The last case has no
    // perfect_is_award member, and a missing mark counts as not yet taken.
    const Case cases[] = {
        {"pass not earned", MissionBoxLayer::kPassAward, R"({"status": 0})", false, false, 0},
        {"pass taken", MissionBoxLayer::kPassAward, R"({"status": 1, "pass_is_award": 1})", false, true, 0},
        {"pass earned", MissionBoxLayer::kPassAward, R"({"status": 1, "pass_is_award": 0})", true, false, 1},
        {"perfect not earned", MissionBoxLayer::kPerfectAward, R"({"status": 1, "perfect": 0})", false, false, 1},
        {"perfect taken", MissionBoxLayer::kPerfectAward, R"({"perfect": 1, "perfect_is_award": 1})", false, true, 1},
        {"perfect earned", MissionBoxLayer::kPerfectAward, R"({"status": 1, "perfect": 1})", true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installChapter("c_test", {Mission{"m1"}});
        ChapterRow* row = ChapterTable.find("c_test");
        // Different numbers and list lengths keep the two award lists apart: the pass list fills
        // only slot 3 with 100, and the perfect list puts its first award, 200, in slot 3 and its
        // second, 300, in slot 2.
        row->clearing = json("[" + award(100) + "]").getArray();
        row->clearing_all = json("[" + award(200) + "," + award(300) + "]").getArray();
        JsonCore::Value held = json(c.held);
        PlayerLoadData::sharedPlayerLoadData()->record.chapters["c_test"] = held;
        MissionBoxLayer* layer = openBox(MissionBoxLayer::kAwardPanelMode, c.index, 0);
        EXPECT_EQ(c.index == MissionBoxLayer::kPassAward ? "3:100 " : "2:300 3:200 ", shownSlots("AwardPanel"));
        EXPECT_EQ(c.index == MissionBoxLayer::kPassAward, shown("PassTitle"));
        auto* button = dynamic_cast<tide::extension::TDControlButton*>(named("GetAwardBtn"));
        ASSERT_NE(nullptr, button);
        EXPECT_EQ(c.enabled, button->isEnabled());
        EXPECT_EQ(c.takenMark, visibleAt(named("AwardPanel"), {5, 2}));
        if (c.enabled) {
            ASSERT_TRUE(press("GetAwardBtn"));
            settleRequests();
            EXPECT_EQ(shippedText("@pop_award_success"), tip());
        }
        EXPECT_EQ(c.requests, calls("rchapter.get_award"));
        if (layer->getParent() != nullptr) {
            layer->removeFromParentAndCleanup(true);
        }
        seconds(3.0f);
    }
}

TEST_F(MissionBoxLayerTest, ATaskBoxIsTakenWhenReadyAndWithRoom)
{
    installChapter("c_test", {Mission{"m1"}});
    // The table's keys count from "1" while the pop-up's index counts from 0, so index 1 opens row
    // "2" with the number 12. That row asks room for 99 against a maximum of 60 and must be
    // refused; row "1" needs no room.
    ChapterTaskTable["c_test"] = json(R"({"1": {"key": "t1", "var3": "5", "wareroom_num": 0, "bag_num": 0,
                                                "award_list": [{"type": "copper", "key": "copper", "num": "10"}]},
                                          "2": {"key": "t2", "var3": "12", "wareroom_num": 99, "bag_num": 0,
                                                "award_list": []}})");
    PlayerLoadData::sharedPlayerLoadData()->record.maxItemCount = 60;
    MissionBoxLayer* layer = openBox(MissionBoxLayer::kAwardPanelMode, 1, 1);
    EXPECT_EQ("12", shownText("TaskNumberLabel"));
    ASSERT_TRUE(press("GetAwardBtn"));
    frame();
    EXPECT_EQ(shippedText("@pop_common_itemBar_full"), tip());
    layer->removeFromParentAndCleanup(true);
    seconds(3.0f);

    // Status 0 here serves only to read the number and the award; the button is first pressed on
    // this box when it is reopened with status 1.
    layer = openBox(MissionBoxLayer::kAwardPanelMode, 0, 0);
    EXPECT_EQ("5", shownText("TaskNumberLabel"));
    EXPECT_EQ("3:10 ", shownSlots("AwardPanel"));
    layer->removeFromParentAndCleanup(true);
    seconds(3.0f);

    layer = openBox(MissionBoxLayer::kAwardPanelMode, 0, 1);
    layer->retain();
    ASSERT_TRUE(press("GetAwardBtn"));
    settleRequests();
    EXPECT_EQ(nullptr, layer->getParent());
    layer->release();
    // A total of one also shows that the press on the box without room sent nothing.
    EXPECT_EQ(1, calls("rplayer.get_chapter_task_award"));
    // The request names the task by its own key, "t1", and not by its row number in the table.
    EXPECT_NE(std::string::npos, server.logLines().back().find("\"t1\""));
}

}  // namespace
