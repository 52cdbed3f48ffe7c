/*
 * Fills and runs a pop-up with two panels, one for a mission's box and one for a chapter's task,
 * pass and perfect awards. onNodeLoaded copies the box index and status from the arguments, hides
 * both panels and lets the mode pick which to fill. The fill leaves its awards in awardList, which
 * fillSlots draws and onAwardItem reads back on a tap. The action buttons check the player's
 * record before sending a request, and an accepted reply closes the pop-up. Closing by hand goes
 * through dismiss, which also forgets the pending clear; the reply paths call closeNow directly
 * and keep it.
 */
#include "screens/chapters/MissionBoxLayer.h"

#include <cstdlib>
#include <string>

#include "base/TDLog.h"
#include "data/ChapterTables.h"
#include "engine/core/TDTouch.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/platform/device/DeviceModule.h"
#include "foundation/GameSound.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "screens/chapters/ChapterBGLayer.h"
#include "screens/chapters/ShowPackGoodsLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/AwardRoomCheck.h"
#include "shell/kit/ChapterSession.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/AwardCells.h"

namespace {

// Under a panel: the action group 5 (button 0, marks 1-3).
constexpr int kActionGroup = 5;
constexpr int kReadyMark = 1;
// One of these two is passed to markTaken, which shows that mark and hides the other.
constexpr int kTakenMark = 2;
constexpr int kUsedUpMark = 3;

}  // namespace

RecordView MissionBoxLayer::chapterMissions() const
{
    const auto found = ChapterMissionTable.find(args().chapterKey);
    return found != ChapterMissionTable.getEnd() ? RecordView(found->second) : RecordView();
}

// Counts through the chapter's tasks in the container's own order, since they are keyed by text
// and not by number. Position 0 is the first entry; with three tasks, position 3 runs off the end
// and gives a null view, as does a negative position.
RecordView MissionBoxLayer::taskAt(int position) const
{
    const auto found = ChapterTaskTable.find(args().chapterKey);
    if (found == ChapterTaskTable.getEnd() || position < 0) {
        return RecordView();
    }
    const JsonCore::Object& tasks = RecordView(found->second).asObject();
    int i = 0;
    for (auto it = tasks.getBegin(); it != tasks.getEnd(); ++it, ++i) {
        if (i == position) {
            return RecordView(it->second);
        }
    }
    return RecordView();
}

RecordView MissionBoxLayer::heldChapter() const
{
    return RecordView(playerRecord().chapters)[args().chapterKey];
}

void MissionBoxLayer::bindings(Bindings<MissionBoxLayer>& b)
{
    b.member("TapArea", &MissionBoxLayer::m_tapArea);
    b.member("BoxPanel", &MissionBoxLayer::m_boxPanel);
    b.member("AwardPanel", &MissionBoxLayer::m_awardPanel);
    b.member("TaskTitle", &MissionBoxLayer::m_taskTitle);
    b.member("TaskNumberLabel", &MissionBoxLayer::m_taskNumberLabel);
    b.member("AwardTitles", &MissionBoxLayer::m_awardTitles);
    b.member("PassTitle", &MissionBoxLayer::m_passTitle);
    b.member("PassMissionLabel", &MissionBoxLayer::m_passMissionLabel);
    b.member("PerfectTitle", &MissionBoxLayer::m_perfectTitle);
    b.control("CloseBtn", &MissionBoxLayer::onClose);
    b.control("OpenBattleBtn", &MissionBoxLayer::onOpenBox);
    b.control("GetAwardBtn", &MissionBoxLayer::onGetAward);
    b.menu("AwardItemBtn", &MissionBoxLayer::onAwardItem);
}

void MissionBoxLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    boxIndex = args().boxIndex;
    boxStatus = args().status;
    // Both start hidden so that the panel not chosen stays out of sight; the fill method shows its
    // own. With an unknown mode neither appears and only the log tells why.
    setNodeVisible(m_boxPanel.get(), false);
    setNodeVisible(m_awardPanel.get(), false);
    const int mode = args().mode;
    if (mode == kBoxPanelMode) {
        fillBoxPanel(m_boxPanel.get());
    } else if (mode == kAwardPanelMode) {
        fillAwardPanel(m_awardPanel.get());
    } else {
        tide::logMessage("%s: no panel for box mode %d", kView, mode);
    }
}

namespace {
void setButtonEnabled(tide::TDNode* panel, bool enabled)
{
    if (auto* button = nodeAtPath<tide::extension::TDControlButton>(panel, {kActionGroup, 0})) {
        button->setEnabled(enabled);
    }
}
}  // namespace

// Puts the action group in its finished state: the button is disabled, the ready mark goes, and
// one of the other two marks shows. Both are set on each call, so the result does not depend on
// what the layout left visible.
void MissionBoxLayer::markTaken(tide::TDNode* panel, int mark)
{
    setButtonEnabled(panel, false);
    setVisibleAtPath(panel, {kActionGroup, kReadyMark}, false);
    setVisibleAtPath(panel, {kActionGroup, kTakenMark}, mark == kTakenMark);
    setVisibleAtPath(panel, {kActionGroup, kUsedUpMark}, mark == kUsedUpMark);
}

void MissionBoxLayer::fillBoxPanel(tide::TDNode* panel)
{
    setNodeVisible(panel, true);
    // The box panel reads status 1 as "can no longer open", whereas on the award panel the same
    // value means a task award is ready. Do not share this test between the two.
    if (boxStatus == 1) {
        markTaken(panel, kUsedUpMark);
    }
    awardList = chapterMissions()[args().missionKey]["show_reward"].asArray();
    fillSlots(panel);
}

// Task boxes (0 to 2) take their state from the status the opener passed, while the pass and
// perfect awards ignore it and read the player's record. The titles are hidden first so that each
// branch shows only its own.
void MissionBoxLayer::fillAwardPanel(tide::TDNode* panel)
{
    setNodeVisible(panel, true);
    setNodeVisible(m_taskTitle.get(), false);
    setNodeVisible(m_awardTitles.get(), false);
    if (boxIndex >= 0 && boxIndex <= 2) {
        // Status 1, ready, needs no branch: the button and marks stay as the layout has them.
        if (boxStatus == 0) {
            setButtonEnabled(panel, false);
        } else if (boxStatus == 2) {
            markTaken(panel, kTakenMark);
        }
        setNodeVisible(m_taskTitle.get(), true);
        const RecordView task = taskAt(boxIndex);
        // The round trip through atoi reduces the field to a whole number: "12.0" shows as 12, and
        // text without a leading number shows as 0.
        setNodeText(m_taskNumberLabel.get(), std::to_string(std::atoi(task["var3"].asText().c_str())));
        if (!task.isNull()) {
            // Kept for onGetAward, which sends this key to name the task being claimed.
            taskKey = task["key"].asText();
            awardList = task["award_list"].asArray();
            fillSlots(panel);
        }
        return;
    }
    if (boxIndex != kPassAward && boxIndex != kPerfectAward) {
        tide::logMessage("%s: no award box %d", kView, boxIndex);
        return;
    }
    const bool pass = boxIndex == kPassAward;
    const ChapterRow* row = ChapterTable.find(args().chapterKey);
    setNodeVisible(m_awardTitles.get(), true);
    setNodeVisible(m_passTitle.get(), pass);
    setNodeVisible(m_perfectTitle.get(), !pass);
    if (pass) {
        const JsonCore::Object& missions = chapterMissions().asObject();
        // The mission shown as the pass condition is the first whose open_chapter is neither empty
        // nor "0". The loop stops there; if none qualifies, the label keeps its layout text.
        for (auto it = missions.getBegin(); it != missions.getEnd(); ++it) {
            const std::string opens = RecordView(it->second)["open_chapter"].asText();
            if (!opens.empty() && opens != "0") {
                setNodeText(m_passMissionLabel.get(), RecordView(it->second)["index"].asText());
                break;
            }
        }
    }
    const RecordView held = heldChapter();
    const int earned = held[pass ? "status" : "perfect"].asInt();
    const int taken = held[pass ? "pass_is_award" : "perfect_is_award"].asInt();
    // Earned 1 with taken 1 shows the taken mark; earned 1 with taken 0 leaves the button usable;
    // any other earned value disables it without a mark.
    if (earned == 1 && taken == 1) {
        markTaken(panel, kTakenMark);
    } else if (earned != 1) {
        setButtonEnabled(panel, false);
    }
    if (row != nullptr) {
        awardList = pass ? row->clearing : row->clearing_all;
    }
    fillSlots(panel);
}

// Hides the three slots before showing those needed, so an empty list or one of more than three
// awards leaves them all hidden. Two awards, for example, use slots 3 and 2 and leave 4 hidden.
// onAwardItem holds the reverse of this mapping, so the two must change together.
void MissionBoxLayer::fillSlots(tide::TDNode* panel)
{
    for (int slot = 2; slot <= 4; ++slot) {
        setVisibleAtPath(panel, {slot}, false);
    }
    const unsigned count = awardList.getSize();
    if (count == 0 || count > 3) {
        return;  // four or more have no slots
    }
    // Slot 3 shows the first award, slot 2 the second, slot 4 the third.
    const int slots[] = {3, 2, 4};
    for (unsigned i = 0; i < count; ++i) {
        tide::TDNode* slot = nodeAtPath(panel, {slots[i]});
        setNodeVisible(slot, true);
        fillAwardSlot(nodeAtPath(slot, {2}), awardList[i]);
    }
}

void MissionBoxLayer::fillAwardSlot(tide::TDNode* cell, const JsonCore::Value& award)
{
    if (cell == nullptr) {
        tide::logMessage("%s: an award slot has no cell", kView);
        return;
    }
    const AwardLook look = awardLookOf(kView, award);
    showAwardLook(kView, nodeAtPath(cell, {0, 1}), look, AwardFallback::ItemNothing);
    setNodeText(nodeAtPath(cell, {0, 0, 1}), RecordView(award)["num"].asText());
    // The name label is the cell's sibling, not its child, so it is reached through the slot. A
    // look without a name key clears the label instead of leaving the layout's text.
    setNodeText(nodeAtPath(cell->getParent(), {1}), look.nameKey.empty() ? std::string() : lookUpText(look.nameKey));
    if (tide::TDNode* decoration = nodeAtPath(cell, {0, 0, 0})) {
        // This shift is relative to the current position: filling the same cell twice would move
        // the decoration by 10. It holds because a load fills one panel, and each slot in it,
        // once.
        decoration->setPositionX(decoration->getPositionX() + 5);
    }
}

// The slots share this handler, so the tapped award is worked out from where the button sits: four
// steps up reach the slot, whose tag gives the award index. Moving the button to another depth in
// the layout breaks the climb.
void MissionBoxLayer::onAwardItem(tide::TDObject* sender)
{
    auto* button = dynamic_cast<tide::TDNode*>(sender);
    if (button == nullptr || awardList.isEmpty()) {
        return;
    }
    // button → menu → cell body → cell → slot
    tide::TDNode* slot = button;
    for (int up = 0; up < 4 && slot != nullptr; ++up) {
        slot = slot->getParent();
    }
    const int tag = slot != nullptr ? slot->getTag() : -1;
    // Reverses the slot order of fillSlots: tag 3 is award 0, tag 2 is award 1, tag 4 is award 2.
    // Other tags give -1 and are dropped by the range check.
    const int award = tag == 3 ? 0 : tag == 2 ? 1 : tag == 4 ? 2 : -1;
    if (award < 0 || static_cast<unsigned>(award) >= awardList.getSize()) {
        return;
    }
    // The detail view is given a list holding just the tapped award, not the whole awardList.
    JsonCore::Array one;
    one.pushBack(awardList[static_cast<unsigned>(award)]);
    openAwardDetail(kView, this, sender, one, button->getTag());
}

bool MissionBoxLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* /*event*/)
{
    if (m_tapArea != nullptr) {
        const tide::TDSize size = m_tapArea->boundingBox().size;
        // Only the node's size is used; the rectangle is centred on (480, 320) wherever the node
        // lies. A size of 400 by 300 keeps the pop-up open for x from 280 to 680 and y from 170 to
        // 470.
        const tide::TDRect area(480 - size.width / 2, 320 - size.height / 2, size.width, size.height);
        if (!area.containsPoint(touch->getLocation())) {
            dismiss();
        }
    }
    return true;
}

// The way out when nothing was claimed. Reply handlers must not use it, because it drops the
// pending clear that the map still needs after a box is opened.
void MissionBoxLayer::dismiss()
{
    chapter_session::forgetPendingClear();
    closeNow();
}

void MissionBoxLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    dismiss();
}

void MissionBoxLayer::openShop(tide::TDObject* /*dialog*/)
{
    openNamed("ShoppeLayer", this);
}

void MissionBoxLayer::onOpenBox(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // A missing balance counts as zero, so the player is offered the shop. This check comes first,
    // so neither the later checks nor the request run without a compass.
    if (currencyBalance("compass").value_or(0) < 1) {
        showConfirm(lookUpText("@pop_mission_1"), this, callfuncO_selector(MissionBoxLayer::openShop));
        return;
    }
    const std::string& missionKey = args().missionKey;
    const RecordView mission = heldChapter()["missions"][missionKey];
    if (mission["attack_times"].asInt() > mission["max_attack_times"].asInt()) {
        showDialog(lookUpText("@pop_mission_2"), this);
        return;
    }
    // Only the items count here: the box's cards do not take bag room.
    if (!checkBagRoom(Bag::Items, 0, {RefusalShow::Dialog, "@pop_mission_3"}, this)) {
        return;
    }
    // Reached only when the local checks have passed, so a refusal here does not count as a begun
    // mission. The matching completion is tracked in afterOpenBox.
    DeviceModule::sharedDeviceModule()->trackMissionBegin(2, missionKey);
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(missionKey));
    sendRequest("rmission.open_box", params, &MissionBoxLayer::onOpenBoxReply);
}

void MissionBoxLayer::onOpenBoxReply(GameServiceResponse* response)
{
    // Runs before the reply is judged, so an armed guide moves on even when the server refuses the
    // box.
    continueGuideIfArmed(GuideKind::kPackMission);
    static const auto replies = ReplyTable<MissionBoxLayer>().dialog(2, "@pop_mission_2");
    if (replies.accept(response, this)) {
        afterOpenBox();
    }
}

void MissionBoxLayer::afterOpenBox()
{
    // The box's awards are the reply's award list as the record's merge kept it (an empty one
    // where the reply held none, so no earlier reply's shows as this box's).
    DeviceModule::sharedDeviceModule()->trackMissionComplete(args().missionKey);
    // The contents outlive this pop-up: the interface owns them.
    openScreen<ShowPackGoodsLayer>(nullptr, ShowPackGoodsLayer::Args{ShowPackGoodsLayer::kMissionBoxMode},
                                   OpenOptions().on(ScreenPlace::OnSceneInterface).at(2, 2).withTimeline("in"));
    // The interface's values follow as it is uncovered.
    handResult(MissionBoxTaken{});
    // The pending clear stays for the map's effects.
    closeNow();
}

void MissionBoxLayer::onGetAward(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Task boxes are decided by the passed status and claimed by task key. The pass and perfect
    // awards below are decided by the player's record and claimed by chapter key, through a
    // different request and reply handler.
    if (boxIndex >= 0 && boxIndex <= 2) {
        if (boxStatus != 1) {
            showTip(lookUpText("@pop_invite_2"));
            return;
        }
        const RecordView task = taskAt(boxIndex);
        if (!task.isNull()) {
            // Each task states how much item and card room it needs. Both must fit before the
            // request goes out; items are checked first, so with both bags full only the item tip
            // shows.
            if (!checkBagRoom(Bag::Items, task["wareroom_num"].asInt(),
                              {RefusalShow::Tip, "@pop_common_itemBar_full"})) {
                return;
            }
            if (!checkBagRoom(Bag::Cards, task["bag_num"].asInt(), {RefusalShow::Tip, "@pop_common_cardBar_full"})) {
                return;
            }
        }
        JsonCore::Array params;
        params.pushBack(JsonCore::Value(taskKey));
        sendRequest("rplayer.get_chapter_task_award", params, &MissionBoxLayer::onTaskAwardReply);
        return;
    }
    if (boxIndex != kPassAward && boxIndex != kPerfectAward) {
        return;
    }
    const bool pass = boxIndex == kPassAward;
    const ChapterRow* row = ChapterTable.find(args().chapterKey);
    // A named local, because awards is a reference and needs something that lives as long as it
    // does when the chapter has no row.
    const JsonCore::Array empty;
    const JsonCore::Array& awards = row == nullptr ? empty : pass ? row->clearing : row->clearing_all;
    const RecordView held = heldChapter();
    // Already taken is tested before not yet earned, so a claimed award gets its own tip whatever
    // the earned value says.
    if (held[pass ? "pass_is_award" : "perfect_is_award"].asInt() >= 1) {
        showTip(lookUpText("@action_4_6_desc"));
        return;
    }
    if (held[pass ? "status" : "perfect"].asInt() <= 0) {
        showTip(lookUpText("@pop_invite_2"));
        return;
    }
    // Only the first award's type decides which room is checked; later awards in the list are not
    // looked at.
    if (!checkRoomForAward(RecordView(awards).at(0)["type"].asText())) {
        return;
    }
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(args().chapterKey));
    // The server is sent 1 for the pass award and 2 for the perfect one, not the panel's own
    // indexes 4 and 5.
    params.pushBack(JsonCore::Value(pass ? 1 : 2));
    sendRequest("rchapter.get_award", params, &MissionBoxLayer::onChapterAwardReply);
}

void MissionBoxLayer::onTaskAwardReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<MissionBoxLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    const auto tasks = ChapterTaskTable.find(args().chapterKey);
    if (tasks != ChapterTaskTable.getEnd()) {
        // Looks the task up by key, counting from 1: box 0 reads key "1" and box 2 reads key "3".
        // taskAt instead counts positions from 0.
        const RecordView task = RecordView(tasks->second)[std::to_string(boxIndex + 1)];
        showAwardsTip(JsonCore::Value(task["award_list"].asArray()), 0);
    }
    // The result is handed over before closeNow, while this pop-up is still open.
    handResult(MissionBoxTaken{});
    playSoundEffect("sound_015.mp3", false);
    closeNow();
}

void MissionBoxLayer::onChapterAwardReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<MissionBoxLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    showTip(lookUpText("@pop_award_success"));
    closeNow();
}

namespace {
// The first chapter's pass award, as the interface's award button opens it.
tide::TDNode* openMissionBoxFixture(tide::TDNode* parent)
{
    // Status 0 has no effect here, since the pass award takes its state from the player's record,
    // and the mission key stays empty because only the box panel uses it.
    return openScreen<MissionBoxLayer>(parent, MissionBoxLayer::Args{MissionBoxLayer::kAwardPanelMode,
                                                                     MissionBoxLayer::kPassAward, 0, "chapter_1", ""});
}
}  // namespace

REGISTER_SCREEN(MissionBoxLayer, openMissionBoxFixture);
