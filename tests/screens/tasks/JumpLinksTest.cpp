// The go-to buttons followed from the task frame: a screen jump closes the frame and opens its
// target by name with what the target is handed (and the fostering screen's second screen on
// it); a scene or chapter jump keeps the frame as the jump's source; locks, an unheld chapter
// and a target that does not load leave the frame; the guides the jump continues.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/GuideKind.h"
#include "screens/tasks/AchievementLayer.h"
#include "screens/tasks/DailyTaskLayer.h"
#include "screens/tasks/TaskAchievementBGLayer.h"
#include "shell/kit/Checks.h"
#include "shell/kit/LinkDataManager.h"
#include "state/scene/SceneKind.h"
#include "tests/screens/tasks/TasksTestSupport.h"
#include "tests/support/RecordingGuide.h"

namespace {

using Texts = std::vector<std::string>;
using tide::test::StandInScreen;

// Follows go-to buttons from a task row or an achievement row to wherever they lead. goTo installs
// a one-row table, opens the task frame, switches tab if needed and presses the row's button. The
// tests then read the outcome from the open screens, the names in standIns.loaded, the tip,
// currentSceneKind and the LinkDataManager singleton. The last two outlive a test, so SetUp and
// TearDown put them back to their idle state.
class JumpLinksTest : public tasks_test::TasksTest {
protected:
    void SetUp() override
    {
        TasksTest::SetUp();
        currentSceneKind = -1;
        for (const char* name : {"CastleInfoLayer", "SmithyBGLayer", "ManaFosterLayer", "ManaAwardLayer",
                                 "ChooseCardLayer", "FriendLayer", "CardsDevelopBGLayer", "CustomsPassLayer"}) {
            standIns.standIn(name);
        }
    }
    void TearDown() override
    {
        // A scene or chapter jump leaves the task frame in this singleton as its source, so the
        // link is emptied before the base fixture tears down.
        LinkDataManager::sharedLinkDataManager()->clear();
        currentSceneKind = -1;
        TasksTest::TearDown();
    }
    // Opens the frame on a daily task (or an achievement) whose link is link, and presses its
    // go-to button.
    void goTo(const std::string& link, bool achievement = false, int level = 12)
    {
        if (achievement) {
            // The link is spliced in as raw text, so it must be a run of single-quoted JSON fields
            // without braces or a trailing comma.
            setAchievements("{'0003':{'1':{'name':'@a','desc':'@d','max_step':'1'," + link + ",'awardlist':[]}}}");
            installTasks("{}", "{'0003':{'1':{'status':0,'is_gain':0,'num':0}}}", level);
        } else {
            setDailyTasks({task("1", "1", link)});
            installTasks("{'1':{'num':0,'status':0}}", "{}", level);
        }
        openScreen<TaskAchievementBGLayer>(scene);
        frames(2);
        if (achievement) {
            // The achievement page is only made when its tab is first pressed; without this press
            // the lookup below would find no page and at(0) would throw.
            press("TaskAchievementBGLayer.OnAchieveMentBtn");
            frames(8);
        }
        tide::TDNode* page = achievement ? static_cast<tide::TDNode*>(pagesOf<AchievementLayer>(taskFrame()).at(0))
                                         : pagesOf<DailyTaskLayer>(taskFrame()).at(0);
        tide::TDNode* row = rowsOf(page).at(0);
        // The two kinds of row are laid out differently, hence two child paths to the button. A
        // failed ASSERT returns from goTo alone, and the calling test carries on with its own
        // checks.
        ASSERT_TRUE(press(achievement ? firstChildAt(row, {0, 3, 3}) : firstChildAt(row, {0, 5, 0})));
        frame();
    }
    static TaskAchievementBGLayer* taskFrame()
    {
        // Casting a null pointer gives null again, so a closed frame comes back as nullptr and
        // tests can compare against that.
        return dynamic_cast<TaskAchievementBGLayer*>(findOpenScreen("TaskAchievementBGLayer"));
    }
    // Serialises what the target was handed, so a whole argument object compares as one string. A
    // target opened without arguments reads "null", while a missing one reads "not open", which
    // matches no expected value.
    static std::string argsOf(const std::string& name)
    {
        auto* screen = dynamic_cast<StandInScreen*>(findOpenScreen(name));
        if (screen == nullptr) {
            return "not open";
        }
        std::ostringstream text;
        screen->args.writeToStream(text, false, false);
        return text.str();
    }
};

TEST_F(JumpLinksTest, AScreenJumpClosesTheFrameAndHandsTheTargetItsArguments)
{
    struct Case {
        const char* link;
        bool achievement;
        Texts opened;
        const char* name;
        const char* args;
    };
    // The order in opened matters: the tower links must load ManaFosterLayer before the second
    // screen, and the arguments are read from that second screen.
    const std::vector<Case> cases = {
        {"'link_type':'1','link_window':'castle_info'", false, {"CastleInfoLayer"}, "CastleInfoLayer", "null"},
        {"'link_type':'1','link_window':'smithy'", true, {"SmithyBGLayer"}, "SmithyBGLayer", "{\"combineTab\":0}"},
        {"'link_type':'1','link_window':'friend_boss'", false, {"FriendLayer"}, "FriendLayer", "{\"tab\":3}"},
        {"'link_type':'1','link_window':'tower_exchange'",
         false,
         {"ManaFosterLayer", "ManaAwardLayer"},
         "ManaAwardLayer",
         "null"},
        {"'link_type':'1','link_window':'tower_donate'",
         true,
         {"ManaFosterLayer", "ChooseCardLayer"},
         "ChooseCardLayer",
         "{\"mode\":4}"},
    };
    for (const Case& c : cases) {
        standIns.loaded.clear();
        goTo(c.link, c.achievement);
        EXPECT_EQ(nullptr, taskFrame()) << c.link;
        EXPECT_EQ(c.opened, standIns.loaded) << c.link;
        EXPECT_EQ(c.args, argsOf(c.name)) << c.link;
        for (const std::string& name : c.opened) {
            // The second fostering screen is a child of the first, so removing ManaFosterLayer
            // takes ChooseCardLayer with it and the next lookup may find nothing.
            if (tide::TDNode* screen = findOpenScreen(name)) {
                screen->removeFromParentAndCleanup(true);
            }
        }
        frames(2);
    }
}

TEST_F(JumpLinksTest, TheSecondFosteringScreenSitsInsideTheFirstUnlessTheManaIsFull)
{
    goTo("'link_type':'1','link_window':'tower_donate'");
    tide::TDNode* picker = findOpenScreen("ChooseCardLayer");
    ASSERT_NE(nullptr, picker);
    EXPECT_EQ(findOpenScreen("ManaFosterLayer"), picker->getParent());
    EXPECT_EQ(10, picker->getZOrder());
    findOpenScreen("ManaFosterLayer")->removeFromParentAndCleanup(true);

    standIns.loaded.clear();
    // With the mana at its maximum the second screen must be refused. The row installed by goTo is
    // still in place, so the frame is opened and the button pressed directly.
    record().mana = record().maxMana;
    openScreen<TaskAchievementBGLayer>(scene);
    frames(2);
    ASSERT_TRUE(press(firstChildAt(rowsOf(pagesOf<DailyTaskLayer>(taskFrame()).at(0)).at(0), {0, 5, 0})));
    // Only the first fostering screen loads, and the tip gives the reason the picker stayed away.
    EXPECT_EQ(Texts{"ManaFosterLayer"}, standIns.loaded);
    EXPECT_EQ(tide::test::shippedText("@magic_4_desc"), tip());
}

TEST_F(JumpLinksTest, SceneAndChapterJumpsKeepTheFrameAsTheirSource)
{
    goTo("'link_type':'1','link_window':'pvp'");
    EXPECT_EQ(kSceneKindArena, currentSceneKind);
    LinkDataManager* link = LinkDataManager::sharedLinkDataManager();
    // A successful cast proves two things at once: the link has a source, and that source is the
    // task frame.
    EXPECT_NE(nullptr, dynamic_cast<TaskAchievementBGLayer*>(link->getSourceNode()));
    EXPECT_EQ(0, link->getValue()) << "the arena sets no value";
    link->clear();
    currentSceneKind = -1;
}

TEST_F(JumpLinksTest, AChapterJumpMarksTheLinkForTheFramesReturn)
{
    goTo("'link_type':'0','chapter_key':'chapter_1','mission_key':''", true);
    EXPECT_EQ(kSceneKindChapter, currentSceneKind);
    LinkDataManager* link = LinkDataManager::sharedLinkDataManager();
    EXPECT_NE(nullptr, dynamic_cast<TaskAchievementBGLayer*>(link->getSourceNode()));
    // The chapter jump sets 1 where the arena jump leaves 0, so the two kinds of jump can be told
    // apart by the value.
    EXPECT_EQ(1, link->getValue());
    EXPECT_EQ("chapter_1", link->getLinkKey());
}

TEST_F(JumpLinksTest, LocksAnUnheldChapterAndAMissingTargetLeaveTheFrame)
{
    // The first refusal is a chapter the player does not hold: a tip appears, no scene is chosen
    // and the frame stays.
    goTo("'link_type':'0','chapter_key':'chapter_9','mission_key':''");
    EXPECT_EQ(tide::test::shippedText("@linkinfo_2"), tip());
    EXPECT_EQ(-1, currentSceneKind);
    EXPECT_NE(nullptr, taskFrame());
    // The frame survived the refusal, so it is removed by hand; otherwise the next goTo would open
    // a second one and lookups by name could meet the old one.
    taskFrame()->removeFromParentAndCleanup(true);
    LinkDataManager::sharedLinkDataManager()->clear();

    const int friends = menuUnlockLevel("friend");
    // One level below the unlock level is the highest that must still be refused. Reading the
    // level from menuUnlockLevel keeps the test in step with the table.
    goTo("'link_type':'1','link_window':'friend'", false, friends - 1);
    EXPECT_EQ("Opens when the castle reaches level " + std::to_string(friends) + ".", tip());
    EXPECT_NE(nullptr, taskFrame());
    taskFrame()->removeFromParentAndCleanup(true);

    standIns.withdraw("CastleInfoLayer");
    goTo("'link_type':'1','link_window':'castle_info'");
    EXPECT_NE(nullptr, taskFrame()) << "a target that does not load";
}

TEST_F(JumpLinksTest, TheJumpsContinueTheirGuides)
{
    tide::test::RecordingGuide guide;
    guide.unfinished = {GuideKind::kCardEvolution, GuideKind::kTavern};
    guide.armed = {GuideKind::kCardEvolution, GuideKind::kTavern};
    goTo("'link_type':'1','link_window':'card_train'", true);
    goTo("'link_type':'1','link_window':'chapter'");
    // The recorder notes calls in order with the guide's number, so an extra, repeated or swapped
    // call fails here.
    EXPECT_EQ((Texts{"show 10", "continue 25"}), guide.calls);
    // The list is not cleared between the two jumps, so it holds one target from each.
    EXPECT_EQ((Texts{"CardsDevelopBGLayer", "CustomsPassLayer"}), standIns.loaded);
}

}  // namespace
