/*
 * Binds the frame's layout to its members and handlers, hands the two pages to a TabFrame and
 * draws the two count badges from the player record. Loading attaches the tab frame, gives it a
 * page maker for each tab, chooses the daily tasks and then draws the badges. After that the tab
 * buttons only ask the TabFrame to switch, and a "play_base_value_change" notice has the badges
 * counted again. The close button also settles a chapter jump that began in a frame of this class.
 */
#include "screens/tasks/TaskAchievementBGLayer.h"

#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "screens/tasks/AchievementLayer.h"
#include "screens/tasks/AchievementRules.h"
#include "screens/tasks/DailyTaskLayer.h"
#include "screens/tasks/DailyTaskRules.h"
#include "shell/kit/LinkDataManager.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TabFrame.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

// These two numbers are both the TabFrame's tab keys and the first step of the node paths in
// bindings(), so a change here has to match the layout in both uses.
constexpr int kFrameDailyTab = 0;
constexpr int kFrameAchievementTab = 2;

// A tab's badge shows its count from 1.
void showTabBadge(TDNode* badge, TDNode* count, int value)
{
    setNodeVisible(badge, value >= 1);
    if (value >= 1) {
        // At 0 the old number stays in the label but is not seen: the count's path {tab, 30, 1}
        // lies under the hidden badge {tab, 30}.
        setNodeText(count, std::to_string(value));
    }
}

}  // namespace

void TaskAchievementBGLayer::bindings(Bindings<TaskAchievementBGLayer>& b)
{
    b.member("SelectTaskSprite", &TaskAchievementBGLayer::m_taskMark);
    b.member("SelectAchievementSprite", &TaskAchievementBGLayer::m_achievementMark);
    b.path("TaskTab", {kFrameDailyTab});
    b.path("TaskBadge", {kFrameDailyTab, 30});
    b.path("TaskBadgeCount", {kFrameDailyTab, 30, 1});
    b.path("AchievementTab", {kFrameAchievementTab});
    b.path("AchievementBadge", {kFrameAchievementTab, 30});
    b.path("AchievementBadgeCount", {kFrameAchievementTab, 30, 1});
    b.control("CloseBtn", &TaskAchievementBGLayer::onClose);
    b.control("OnTaskBtn", &TaskAchievementBGLayer::onTaskTab);
    b.control("OnAchieveMentBtn", &TaskAchievementBGLayer::onAchievementTab);
    b.observe("play_base_value_change", &TaskAchievementBGLayer::refreshBadges);
}

void TaskAchievementBGLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // May be null; the tab handlers check for it too, and the badges work without it.
    m_tabs = TabFrame::attach(this);
    if (m_tabs != nullptr) {
        m_tabs->addTab(
            kFrameDailyTab,
            [this]() -> TDNode* {
                DailyTaskLayer* tasks = loadScreen<DailyTaskLayer>(this);
                if (tasks != nullptr) {
                    // Called from the page maker and only when the page loaded, so a failed load
                    // does not move the guide on, nor does a later switch back to a page already
                    // made.
                    continueGuideIfUnfinished(GuideKind::kGuide01);
                }
                return tasks;
            },
            m_taskMark.get());
        m_tabs->addTab(
            kFrameAchievementTab, [this]() -> TDNode* { return loadScreen<AchievementLayer>(this); },
            m_achievementMark.get());
        // The choice comes after addTab() because it needs the page maker registered there.
        m_tabs->choose(kFrameDailyTab);
    }
    refreshBadges();
}

void TaskAchievementBGLayer::onTaskTab(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (m_tabs != nullptr) {
        m_tabs->choose(kFrameDailyTab);
    }
}

void TaskAchievementBGLayer::onAchievementTab(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (m_tabs != nullptr) {
        m_tabs->choose(kFrameAchievementTab);
    }
}

// The notice's object is not used. Both counts are read afresh from the record, so the first
// drawing and each later notice share this path.
void TaskAchievementBGLayer::refreshBadges(tide::TDObject* /*object*/)
{
    const PlayerRecord& record = playerRecord();
    TDNode* taskTab = pathNode("TaskTab");
    TDNode* achievementTab = pathNode("AchievementTab");
    // Without daily tasks the tab keeps the layout's look.
    if (record.dailyTasks.getSize() != 0) {
        setNodeVisible(taskTab, true);
        showTabBadge(pathNode("TaskBadge"), pathNode("TaskBadgeCount"),
                     daily_tasks::finishedTaskCount(record.dailyTasks));
    }
    setNodeVisible(achievementTab, true);
    if (taskTab != nullptr && achievementTab != nullptr && !taskTab->isVisible()) {
        achievementTab->setPosition(taskTab->getPosition());
    }
    // Unlike the task badge this runs on each refresh, so a count that falls to 0 hides the badge
    // again.
    showTabBadge(pathNode("AchievementBadge"), pathNode("AchievementBadgeCount"),
                 achievements::claimableGradeCount(record.achievements));
}

void TaskAchievementBGLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The menu's task badge follows the record once the city is uncovered.
    LinkDataManager* link = LinkDataManager::sharedLinkDataManager();
    // Asked before closeNow(), while the frame is still open. The test is on the source node's
    // class, not on this very object, and a null source counts as no jump.
    const bool jumpFromHere = dynamic_cast<TaskAchievementBGLayer*>(link->getSourceNode()) != nullptr;
    closeNow();
    // Only locals are used after closeNow(), so nothing here depends on the frame outliving its
    // close.
    if (jumpFromHere) {
        link->clearIfBackAtOrigin();
    }
}

void TaskAchievementBGLayer::closeFrame()
{
    // Unlike onClose(), this leaves the LinkDataManager alone, so the jump data stays for the jump
    // that is closing the frame.
    closeNow();
}

REGISTER_SCREEN(TaskAchievementBGLayer, nullptr);
