// The task frame: it opens on the daily tab from the city's menu, makes each tab once (the first
// guide continued once), keeps its badges with the record, moves the achievement tab up when the
// daily tab is hidden, and on closing leaves the menu's badge to the record and ends a jump
// begun from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/GuideKind.h"
#include "screens/tasks/AchievementLayer.h"
#include "screens/tasks/DailyTaskLayer.h"
#include "screens/tasks/TaskAchievementBGLayer.h"
#include "shell/kit/LinkDataManager.h"
#include "state/scene/SceneKind.h"
#include "tests/screens/tasks/TasksTestSupport.h"
#include "tests/support/RecordingGuide.h"

namespace {

using Texts = std::vector<std::string>;

// Drives the task frame through its tabs, badges and closing. openFrame opens it on the scene and
// steps two frames before anything is checked; badge reads a badge as its count or "hidden".
// Changes go in through the record, and the tests check that the open frame follows them. The link
// singleton and currentSceneKind outlive a test, so TearDown resets both before the base fixture's
// own teardown.
class TaskAchievementBGLayerTest : public tasks_test::TasksTest {
protected:
    void TearDown() override
    {
        LinkDataManager::sharedLinkDataManager()->clear();
        currentSceneKind = -1;
        TasksTest::TearDown();
    }
    TaskAchievementBGLayer* openFrame()
    {
        auto* frame = openScreen<TaskAchievementBGLayer>(scene);
        frames(2);
        return frame;
    }
    // "hidden" or the count a badge shows.
    static std::string badge(const std::string& name)
    {
        return named("TaskAchievementBGLayer." + name)->isVisible()
                   ? shownText("TaskAchievementBGLayer." + name + "Count")
                   : "hidden";
    }
};

TEST_F(TaskAchievementBGLayerTest, TheDailyTabFirstEachTabMadeOnceTheGuideOnce)
{
    tide::test::RecordingGuide guide;
    // An unfinished guide gives the frame something to continue, so the recorder can show how
    // often it does so.
    guide.unfinished = {GuideKind::kGuide01};
    installTasks("{'2':{'num':5,'status':1}}");
    TaskAchievementBGLayer* frame = openFrame();
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(Texts{}, frame->unboundNames());
    EXPECT_EQ(Texts{}, deadControls(frame));
    EXPECT_EQ(1u, pagesOf<DailyTaskLayer>(frame).size());
    // The achievement page does not exist until its tab is pressed; opening the frame makes the
    // daily page alone.
    EXPECT_TRUE(pagesOf<AchievementLayer>(frame).empty());
    EXPECT_TRUE(named("TaskAchievementBGLayer.SelectTaskSprite")->isVisible());
    EXPECT_FALSE(named("TaskAchievementBGLayer.SelectAchievementSprite")->isVisible());

    // Three round trips would leave extra pages behind if a tab press built its page again. The
    // press after the loop ends on the achievement tab.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(press("TaskAchievementBGLayer.OnAchieveMentBtn"));
        frames(2);
        ASSERT_TRUE(press("TaskAchievementBGLayer.OnTaskBtn"));
        frames(2);
    }
    ASSERT_TRUE(press("TaskAchievementBGLayer.OnAchieveMentBtn"));
    frames(2);
    EXPECT_EQ(1u, pagesOf<DailyTaskLayer>(frame).size());
    ASSERT_EQ(1u, pagesOf<AchievementLayer>(frame).size());
    // The page left behind is hidden, not removed, which is why one of each kind still exists.
    EXPECT_FALSE(pagesOf<DailyTaskLayer>(frame)[0]->isVisible());
    EXPECT_TRUE(pagesOf<AchievementLayer>(frame)[0]->isVisible());
    EXPECT_TRUE(named("TaskAchievementBGLayer.SelectAchievementSprite")->isVisible());
    // One call in total: neither the return trips to the daily tab nor the achievement tab
    // continue the guide again.
    EXPECT_EQ(Texts{"continue 1"}, guide.calls);
}

TEST_F(TaskAchievementBGLayerTest, BadgesFollowTheRecord)
{
    struct Case {
        const char* daily;
        const char* achievements;
        const char* taskBadge;
        const char* achievementBadge;
    };
    // Daily tasks count at status 1 alone, so the first case gives 2, and 0 and 2 are left out. An
    // achievement step also needs is_gain 0: in the second case '0001' adds only its third step
    // and '0002' adds one, which makes 2.
    const std::vector<Case> cases = {
        {"{'1':{'status':1},'2':{'status':0},'3':{'status':1}}", "{}", "2", "hidden"},
        {"{'1':{'status':0},'2':{'status':2}}",
         "{'0001':{'1':{'status':1,'is_gain':1},'2':{'status':1,'is_gain':1},'3':{'status':1,'is_gain':0}},"
         "'0002':{'1':{'status':1,'is_gain':0}}}",
         "hidden", "2"},
    };
    for (const Case& c : cases) {
        installTasks(c.daily, c.achievements);
        TaskAchievementBGLayer* frame = openFrame();
        EXPECT_EQ(c.taskBadge, badge("TaskBadge")) << c.daily;
        EXPECT_EQ(c.achievementBadge, badge("AchievementBadge")) << c.achievements;
        // Each case opens its own frame, so the old one has to go before the badges are looked up
        // by name again.
        frame->removeFromParentAndCleanup(true);
        frames(2);
    }

    installTasks("{'1':{'status':1},'2':{'status':0},'3':{'status':1}}");
    openFrame();
    // No frame is stepped between the change and the check, so the badge must be updated while the
    // record applies the change. Task 1 moves to status 2, leaving task 3 as the only one counted.
    record().applyDailyTaskChanges(json("{'1':{'num':3,'status':2}}"));
    EXPECT_EQ("1", badge("TaskBadge"));
    record().applyDailyTaskChanges(json("{'3':{'num':3,'status':2}}"));
    EXPECT_EQ("hidden", badge("TaskBadge"));
    // Achievement '0005' was not among the installed ones; a change that brings in a new entry has
    // to reach the badge too.
    record().applyAchievementChanges(json("{'0005':{'1':{'status':1,'is_gain':0}}}"));
    EXPECT_EQ("1", badge("AchievementBadge"));
}

TEST_F(TaskAchievementBGLayerTest, WithoutDailyTasksAHiddenDailyTabGivesItsPlace)
{
    installTasks("{}");
    TaskAchievementBGLayer* frame = openFrame();
    EXPECT_EQ(1u, pagesOf<DailyTaskLayer>(frame).size()) << "the daily tab still opens first";
    EXPECT_TRUE(named("TaskAchievementBGLayer.TaskTab")->isVisible()) << "the layout's visibility stays";
    // The daily tab's place is noted before anything moves, since the achievement tab is expected
    // to end up exactly there.
    const tide::TDPoint first = named("TaskAchievementBGLayer.TaskTab")->getPosition();
    EXPECT_NE(first.x, named("TaskAchievementBGLayer.AchievementTab")->getPosition().x);
    // The frame does not hide the tab by itself here, so the test does. The achievement change
    // that follows has nothing to claim and serves only to make the frame arrange its tabs again.
    named("TaskAchievementBGLayer.TaskTab")->setVisible(false);
    record().applyAchievementChanges(json("{'0001':{'1':{'status':0,'is_gain':0}}}"));
    EXPECT_EQ(first.x, named("TaskAchievementBGLayer.AchievementTab")->getPosition().x);
}

TEST_F(TaskAchievementBGLayerTest, OpenedFromTheMenuClosingLeavesTheBadgeToTheRecordAndEndsItsJump)
{
    installTasks("{'1':{'status':1}}");
    // The scene kind is set to the main city before the city's interface is opened, so that the
    // interface starts in its own scene.
    currentSceneKind = kSceneKindMainCity;
    ASSERT_NE(nullptr, ScreenCatalogue::shared().find("MainInterfaceLayer")->openFixture(scene));
    frames(2);
    ASSERT_TRUE(press("MainLineBtn"));
    frames(2);
    ASSERT_NE(nullptr, findOpenScreen("TaskAchievementBGLayer"));
    // Child 1 of the menu's GuideNode is the badge; it shows because task 1 is at status 1.
    EXPECT_TRUE(visibleAt(named("FunctionMenuLayer.GuideNode"), {1}));

    // The task is claimed while the frame is still open, so that after closing, the menu's badge
    // must come from the record and not from its state before.
    record().applyDailyTaskChanges(json("{'1':{'num':1,'status':2}}"));
    // With the frame itself as the link's source, closing the frame has to empty the link.
    LinkDataManager::sharedLinkDataManager()->beginLink(findOpenScreen("TaskAchievementBGLayer"));
    ASSERT_TRUE(press("TaskAchievementBGLayer.CloseBtn"));
    frames(2);
    EXPECT_EQ(nullptr, findOpenScreen("TaskAchievementBGLayer"));
    EXPECT_FALSE(visibleAt(named("FunctionMenuLayer.GuideNode"), {1})) << "no finished task, nothing to claim";
    EXPECT_TRUE(LinkDataManager::sharedLinkDataManager()->isEmpty());

    // A jump begun elsewhere stays.
    ASSERT_TRUE(press("MainLineBtn"));
    frames(2);
    // This time the source is the scene, so closing the frame must leave the link alone. The frame
    // therefore has to compare the source with itself before clearing.
    LinkDataManager::sharedLinkDataManager()->beginLink(scene);
    ASSERT_TRUE(press("TaskAchievementBGLayer.CloseBtn"));
    frames(2);
    EXPECT_FALSE(LinkDataManager::sharedLinkDataManager()->isEmpty());
}

}  // namespace
