/*
 * Builds a row for each daily task the player holds and answers the taps on its buttons. Once the
 * layout is loaded, refreshTaskList fills the list through makeTaskRow, which stores the row's
 * task key in m_rowKeys and tags the row's buttons with numbers that lead back to it. A tap turns
 * its tag into a key, and the key into the table entry that the claim, the jump or the award
 * detail works on. An accepted claim marks the pressed row; error 4 has the whole list built anew.
 */
#include "screens/tasks/DailyTaskLayer.h"

#include "data/AchievementTables.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/GameSound.h"
#include "foundation/TextLookup.h"
#include "screens/tasks/DailyTaskRules.h"
#include "screens/tasks/JumpLinks.h"
#include "screens/tasks/TaskAwardHolders.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/AwardRoomCheck.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/AwardCells.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

// Under a row's content (its child 0): the texts 1 (name 1, description 2, progress 3), the
// award holders 2 to 4 (cell 2, name 1) and the controls 5 (go-to group 0, claimed mark 1,
// claim group 2; each group's button is its child 0).
constexpr int kTaskTexts = 1;
constexpr int kTaskFirstHolder = 2;
constexpr int kTaskControls = 5;
constexpr int kTaskGotoGroup = 0;
constexpr int kTaskClaimedMark = 1;
constexpr int kTaskClaimGroup = 2;
// From a row's claim button up to the row's content: claim group, controls, content.
constexpr int kTaskButtonToContent = 3;

const tide::TDSize kTaskListSize(848, 463);
const tide::TDPoint kTaskListPosition(5, 0);
constexpr float kTaskRowGap = 5;

RecordView dailyTaskOf(const std::string& key)
{
    return RecordView(DailyTaskTable)[key];
}

void showTaskControl(TDNode* content, int shown)
{
    for (int control : {kTaskGotoGroup, kTaskClaimedMark, kTaskClaimGroup}) {
        setVisibleAtPath(content, {kTaskControls, control}, control == shown);
    }
}

}  // namespace

void DailyTaskLayer::bindings(Bindings<DailyTaskLayer>& b)
{
    b.path("TaskDescLabel", {0, 1});
    b.path("TaskListHolder", {0, 2});
    // One handler serves the buttons of every row, as makeTaskRow loads each row with this layer;
    // only a button's tag tells which row it belongs to.
    b.cellControl("ObtainBtn", &DailyTaskLayer::onClaim);
    b.cellControl("OnGotoBtn", &DailyTaskLayer::onGoto);
    b.cellMenu("ViewItemBtn", &DailyTaskLayer::onAwardCellTapped);
}

void DailyTaskLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    TDNode* holder = pathNode("TaskListHolder");
    m_list = holder != nullptr ? HGVList::create() : nullptr;
    if (m_list != nullptr) {
        m_list->setContentSize(kTaskListSize);
        m_list->setItemSpacing(kTaskRowGap);
        m_list->setPosition(kTaskListPosition);
        m_list->setClipEnabled(true);
        m_list->setScrollBar(nullptr);
        holder->addChild(m_list);
        refreshTaskList();
    }
    setNodeText(pathNode("TaskDescLabel"), lookUpText("@daily_task_desc"));
}

// Needs m_list. onNodeLoaded calls this once the list exists, and a claim's reply can only follow
// a tap that keyOfPressed let through, which also takes a list.
void DailyTaskLayer::refreshTaskList()
{
    m_list->removeAllItems();
    // The old rows have just left the list, so a kept pointer would lead markRowClaimed to a row
    // that is gone.
    m_pressedRow = nullptr;
    const JsonCore::Object tasks = playerRecord().dailyTasks;
    int firstClaimable = -1;
    for (const daily_tasks::TaskRow& task : daily_tasks::taskRowsOf(tasks, DailyTaskOrderTable)) {
        TDNode* row = makeTaskRow(task.index, task.key, task.status, task.done);
        if (row == nullptr) {
            continue;
        }
        m_list->addItem(row);
        if (firstClaimable < 0 && daily_tasks::controlOf(task.status) == daily_tasks::TaskControl::Claim) {
            firstClaimable = task.index;
        }
    }
    // Done after the rows are in. With 10 tasks and the first claimable at index 2, (2 - 10) x 156
    // + 468 gives -780; at index 8 the sum is 156 and is cut to 0. With nothing to claim there is
    // no value and the position is left alone.
    if (const auto y = daily_tasks::scrollForFirstClaimable(firstClaimable, static_cast<int>(tasks.getSize()))) {
        m_list->getContainer()->setPositionY(*y);
    }
}

TDNode* DailyTaskLayer::makeTaskRow(int index, const std::string& key, int status, int done)
{
    TDNode* row =
        loadTdbiNode(kRowLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    TDNode* content = row != nullptr ? requiredNodeAtPath(kView, row, {0}) : nullptr;
    // A row whose layout or content is missing is dropped before its key is stored, and the caller
    // goes on with the next task.
    if (content == nullptr) {
        return nullptr;
    }
    m_rowKeys[index] = key;
    const RecordView task = dailyTaskOf(key);
    setNodeText(nodeAtPath(content, {kTaskTexts, 1}), lookUpText(task["name"].asText()));
    setNodeText(nodeAtPath(content, {kTaskTexts, 2}), lookUpText(task["desc"].asText()));
    setNodeText(nodeAtPath(content, {kTaskTexts, 3}), daily_tasks::progressText(done, task["maxNum"].asText()));

    showTaskAwards(kView, content, kTaskFirstHolder, task["awardlist"].asArray());
    // Hidden cells are tagged too: the tag leads back to the row and the award.
    for (int k = 0; k < kTaskAwardHolders; ++k) {
        // With three holders to a row, award 2 of row 4 gets the tag 4 x 3 + 2 = 14;
        // onAwardCellTapped divides by the same constant to find row 4 again.
        if (TDNode* button = taskAwardButton(content, kTaskFirstHolder, k)) {
            button->setTag(index * kTaskAwardHolders + k);
        }
    }

    switch (daily_tasks::controlOf(status)) {
        case daily_tasks::TaskControl::GoTo:
            showTaskControl(content, kTaskGotoGroup);
            break;
        case daily_tasks::TaskControl::Claim:
            showTaskControl(content, kTaskClaimGroup);
            break;
        case daily_tasks::TaskControl::Claimed:
            showTaskControl(content, kTaskClaimedMark);
            break;
    }
    // These buttons carry the bare row index, unlike the award cells, because keyOfPressed looks
    // the tag up as it is. Both are tagged, whichever group shows.
    for (int group : {kTaskGotoGroup, kTaskClaimGroup}) {
        if (TDNode* button = nodeAtPath(content, {kTaskControls, group, 0})) {
            button->setTag(index);
        }
    }
    return row;
}

std::string DailyTaskLayer::keyOfPressed(tide::TDObject* sender) const
{
    auto* button = dynamic_cast<TDNode*>(sender);
    // When the list has moved, the touch was a drag, and its release over a button must not count
    // as a tap.
    if (button == nullptr || m_list == nullptr || m_list->hasMoved()) {
        return std::string();
    }
    const auto found = m_rowKeys.find(button->getTag());
    return found != m_rowKeys.end() ? found->second : std::string();
}

// ---- claiming ----

void DailyTaskLayer::onClaim(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    const std::string key = keyOfPressed(sender);
    // The row may be older than the record: a task no longer in it sends no claim.
    if (key.empty() || RecordView(playerRecord().dailyTasks)[key].isNull()) {
        return;
    }
    // keyOfPressed returned a key, so the sender has already passed its cast to a node. The climb
    // ends at the row's content, from which showTaskControl finds the controls.
    TDNode* content = static_cast<TDNode*>(sender);
    for (int i = 0; i < kTaskButtonToContent && content != nullptr; ++i) {
        content = content->getParent();
    }
    m_pressedRow = content;
    if (!checkRoomForAwards(dailyTaskOf(key)["awardlist"].asArray(), this)) {
        return;
    }
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(key));
    sendRequest("rdailytask.award", params, &DailyTaskLayer::onClaimResponse);
}

void DailyTaskLayer::onClaimResponse(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<DailyTaskLayer>().tip(4, "@task_tips", &DailyTaskLayer::onTasksMovedOn);
    if (!replies.accept(response, this)) {
        return;
    }
    markRowClaimed();
    // The tip shows the awards the table promises, not what the reply carries.
    const RecordView params(response->getRequest()->getParams());
    // The key is read back from the request, so the tip belongs to the task claimed even if
    // another row was tapped meanwhile.
    showAwardsTip(JsonCore::Value(dailyTaskOf(params.at(0).asText())["awardlist"].asArray()), 0);
    playSoundEffect("sound_015.mp3", false);
    if (playerRecord().levelGain >= 1) {
        JsonCore::Object args;
        args["buildingKey"] = "castle";
        openNamed("BuildingPromotionLayer", this, JsonCore::Value(args));
    }
}

void DailyTaskLayer::onTasksMovedOn(const RefusedReply& /*refused*/)
{
    // The reply has already brought the record up to date: the rows follow it.
    refreshTaskList();
}

void DailyTaskLayer::markRowClaimed()
{
    if (m_pressedRow != nullptr) {
        showTaskControl(m_pressedRow, kTaskClaimedMark);
    }
}

// ---- going to the task's place and the award detail ----

void DailyTaskLayer::onGoto(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    const std::string key = keyOfPressed(sender);
    if (key.empty()) {
        return;
    }
    followJump(planJump(JumpList::DailyTasks, dailyTaskOf(key), playerRecord()), this);
}

void DailyTaskLayer::onAwardCellTapped(tide::TDObject* sender)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    if (button == nullptr || m_list == nullptr || m_list->hasMoved()) {
        return;
    }
    const int tag = button->getTag();
    const auto found = m_rowKeys.find(tag / kTaskAwardHolders);
    if (found == m_rowKeys.end()) {
        return;
    }
    // The tag handed on is that of the row's first award cell: 14 - 14 % 3 = 12, so the tapped
    // button's own tag lies 2 above it, the award's number.
    openAwardDetail(kView, this, sender, dailyTaskOf(found->second)["awardlist"].asArray(),
                    tag - tag % kTaskAwardHolders);
}

REGISTER_SCREEN(DailyTaskLayer, nullptr);
