/*
 * Builds the achievement rows one by one and moves a row on to its next grade after a claim.
 * Loading copies the player's achievements and fixes the row order and each key's grade; the
 * builder then calls makeRow with indexes into that order. A claim or go-to tap first passes
 * notePressed, which keeps the key and the row, and the claim's reply redraws that row through the
 * same showState that drew it first. Row tags are read as indexes into m_order, so the order must
 * not change once rows exist.
 */
#include "screens/tasks/AchievementLayer.h"

#include <algorithm>

#include "data/AchievementTables.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/GameSound.h"
#include "foundation/TextLookup.h"
#include "screens/tasks/DailyTaskRules.h"
#include "screens/tasks/JumpLinks.h"
#include "screens/tasks/TaskAwardHolders.h"
#include "shell/kit/AwardRoomCheck.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/AwardCells.h"
#include "state/player/PlayerRecord.h"

using achievements::RowControl;
using tide::TDNode;

namespace {

// Under a row's body (its child 0): the texts 1 (name 0, grade 1, description 2, progress 3),
// the grade marks 2 (mark g is child g, lit by its child 1), the controls 3 (claim group 1,
// completed mark 2, go-to group 3; each group's button is its child 0) and the award holders
// 4 to 6 (cell 2, name 1).
constexpr int kAchTexts = 1;
constexpr int kAchMarks = 2;
constexpr int kAchControls = 3;
constexpr int kAchClaimGroup = 1;
constexpr int kAchCompletedMark = 2;
constexpr int kAchGotoGroup = 3;
constexpr int kAchFirstHolder = 4;
// From a claim or go-to button up to its row: group, controls, body, row.
constexpr int kAchButtonToRow = 4;

const tide::TDSize kAchListSize(848, 463);
const tide::TDPoint kAchListPosition(62, 58);
constexpr float kAchRowGap = 5;

RecordView achievementGradeRow(const std::string& key, int grade)
{
    // The table is keyed by achievement and then by the grade as text, so grade 2 is looked up as
    // "2".
    return RecordView(AchievementTable)[key][std::to_string(grade)];
}

int achievementControlNodeOf(RowControl control)
{
    switch (control) {
        case RowControl::GoTo:
            return kAchGotoGroup;
        case RowControl::Claim:
            return kAchClaimGroup;
        case RowControl::Completed:
            return kAchCompletedMark;
        case RowControl::None:
            break;
    }
    // No control has child index -1, so showState hides all three for RowControl::None.
    return -1;
}

}  // namespace

void AchievementLayer::bindings(Bindings<AchievementLayer>& b)
{
    b.cellControl("ObtainBtn", &AchievementLayer::onClaim);
    b.cellControl("OnGotoBtn", &AchievementLayer::onGoto);
    b.cellMenu("ViewItemBtn", &AchievementLayer::onAwardCellTapped);
}

void AchievementLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    m_list = HGVList::create();
    if (m_list == nullptr) {
        return;
    }
    m_list->setContentSize(kAchListSize);
    m_list->setPosition(kAchListPosition);
    m_list->setClipEnabled(true);
    m_list->setScrollBar(nullptr);
    m_list->setItemSpacing(kAchRowGap);
    addChild(m_list);

    // A copy, so the rows still to be built don't depend on later changes to the record; only a
    // claim refreshes it.
    m_achievements = playerRecord().achievements;
    for (const achievements::OrderedRow& row : achievements::rowOrderOf(m_achievements, AchievementTable)) {
        m_order.push_back(row.key);
        m_gradeByKey[row.key] = row.grade;
    }
    HGVList* list = m_list;
    m_rows = IncrementalBuilder::attach(
        this, [this](int index) { return makeRow(index); }, [list](TDNode* row, int /*index*/) { list->addItem(row); },
        BuildPace{1, 0.0f, true});
    // Started last because the row count is taken from m_order, which must be complete by then.
    if (m_rows != nullptr) {
        m_rows->start(static_cast<int>(m_order.size()));
    }
}

int AchievementLayer::shownGrade(const std::string& key) const
{
    const auto found = m_gradeByKey.find(key);
    // A key without a noted grade counts as grade 1. Claiming the top grade stores one past it,
    // and the cap keeps the table lookups on a grade the row can show.
    return std::min(found != m_gradeByKey.end() ? found->second : 1, achievements::kTopGrade);
}

TDNode* AchievementLayer::makeRow(int index)
{
    TDNode* row =
        loadTdbiNode(kRowLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    TDNode* body = row != nullptr ? requiredNodeAtPath(kView, row, {0}) : nullptr;
    if (body == nullptr) {
        return nullptr;
    }
    const std::string& key = m_order[static_cast<std::size_t>(index)];
    const auto entry = m_achievements.find(key);
    // A key the player has no entry for is passed on as a null value, so the rules still give its
    // row a state.
    showState(row, key, achievements::rowStateOf(entry != m_achievements.getEnd() ? entry->second : JsonCore::Value()));

    const int number = achievements::numberOf(key);
    for (int group : {kAchClaimGroup, kAchGotoGroup}) {
        if (TDNode* button = nodeAtPath(body, {kAchControls, group, 0})) {
            button->setTag(number);
        }
    }
    for (int k = 0; k < kTaskAwardHolders; ++k) {
        if (TDNode* button = taskAwardButton(body, kAchFirstHolder, k)) {
            // One tag carries both the achievement's number and the holder: with three holders,
            // number 12 and holder 2 give 38, which onAwardCellTapped splits again by division.
            button->setTag(number * kTaskAwardHolders + k);
        }
    }
    return row;
}

void AchievementLayer::showState(TDNode* row, const std::string& key, const achievements::RowState& state)
{
    TDNode* body = nodeAtPath(row, {0});
    const RecordView grade = achievementGradeRow(key, state.grade);
    setNodeText(nodeAtPath(body, {kAchTexts, 0}), lookUpText(grade["name"].asText()));
    setNodeText(nodeAtPath(body, {kAchTexts, 1}), std::to_string(state.grade));
    setNodeText(nodeAtPath(body, {kAchTexts, 2}), lookUpText(grade["desc"].asText()));
    // Without progress the label keeps the text it already had.
    if (state.progress) {
        setNodeText(nodeAtPath(body, {kAchTexts, 3}),
                    daily_tasks::progressText(state.done, grade["max_step"].asText()));
    }

    showTaskAwards(kView, body, kAchFirstHolder, grade["awardlist"].asArray());
    // Marks count from 1 like the grades: with litMarks 2, marks 1 and 2 are lit and the rest are
    // dark.
    for (int mark = 1; mark <= achievements::kTopGrade; ++mark) {
        setVisibleAtPath(body, {kAchMarks, mark, 1}, mark <= state.litMarks);
    }
    const int control = achievementControlNodeOf(state.control);
    // Goes over all three controls, so that a row redrawn after a claim also loses the control it
    // showed before.
    for (int node : {kAchClaimGroup, kAchCompletedMark, kAchGotoGroup}) {
        setVisibleAtPath(body, {kAchControls, node}, node == control);
    }
}

std::string AchievementLayer::keyOfRow(TDNode* button, int number) const
{
    TDNode* row = button;
    // Climbs until the parent is the list's container, which works from any depth and so serves
    // award cells as well as claim buttons. A button outside the list ends with a null row and
    // falls back to its number.
    while (row != nullptr && m_list != nullptr && row->getParent() != m_list->getContainer()) {
        row = row->getParent();
    }
    if (row != nullptr && row->getTag() >= 0 && static_cast<std::size_t>(row->getTag()) < m_order.size()) {
        return m_order[static_cast<std::size_t>(row->getTag())];
    }
    return achievements::keyOf(number);
}

bool AchievementLayer::notePressed(tide::TDObject* sender)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    if (button == nullptr || m_list == nullptr || m_list->hasMoved()) {
        return false;
    }
    m_pressedKey = keyOfRow(button, button->getTag());
    TDNode* row = button;
    // The fixed number of steps fits only the claim and go-to buttons; award cells hang elsewhere
    // in the body, so their handler doesn't come through here and leaves the noted key and row
    // alone.
    for (int i = 0; i < kAchButtonToRow && row != nullptr; ++i) {
        row = row->getParent();
    }
    m_pressedRow = row;
    return true;
}

// ---- claiming ----

void AchievementLayer::onClaim(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    if (!notePressed(sender)) {
        return;
    }
    const std::string& key = m_pressedKey;
    const int grade = shownGrade(key);
    // Room is checked before the request goes out; when it is lacking, nothing is sent and the row
    // stays claimable.
    if (!checkRoomForAwards(achievementGradeRow(key, grade)["awardlist"].asArray(), this)) {
        return;
    }
    // Key first, then grade: onClaimResponse reads them back from the request by these positions.
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(key));
    params.pushBack(JsonCore::Value(grade));
    sendRequest("rplayer.get_ach_award", params, &AchievementLayer::onClaimResponse);
}

void AchievementLayer::onClaimResponse(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<AchievementLayer>();
    // A reply that isn't accepted ends here, with the row, its grade and the copied achievements
    // unchanged.
    if (!replies.accept(response, this)) {
        return;
    }
    refreshClaimedRow();
    // The tip shows the awards the table promises, not what the reply carries.
    const RecordView params(response->getRequest()->getParams());
    // The grade is taken from the request because refreshClaimedRow may already have raised the
    // noted one; shownGrade could name the next grade's awards here.
    if (params.size() >= 2) {
        showAwardsTip(
            JsonCore::Value(achievementGradeRow(params.at(0).asText(), params.at(1).asInt())["awardlist"].asArray()),
            0);
    }
    playSoundEffect("sound_015.mp3", false);
}

void AchievementLayer::refreshClaimedRow()
{
    const std::string key = m_pressedKey;
    m_achievements = playerRecord().achievements;
    const auto entry = m_achievements.find(key);
    if (entry == m_achievements.getEnd() || m_pressedRow == nullptr) {
        return;
    }
    // Read before the increment, since stateAfterClaim needs the grade just claimed: a row at
    // grade 2 passes 2 and is noted as 3.
    const int claimed = shownGrade(key);
    m_gradeByKey[key] += 1;
    achievements::RowState state;
    // On false the row keeps its present look, although its noted grade has already moved on.
    if (achievements::stateAfterClaim(entry->second, claimed, state)) {
        showState(m_pressedRow, key, state);
    }
}

// ---- going to the grade's place and the award detail ----

void AchievementLayer::onGoto(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    if (!notePressed(sender)) {
        return;
    }
    const std::string key = m_pressedKey;
    // The link is that of the grade shown now, so after a claim the button leads to the next
    // grade's place.
    followJump(planJump(JumpList::Achievements, achievementGradeRow(key, shownGrade(key)), playerRecord()), this);
}

void AchievementLayer::onAwardCellTapped(tide::TDObject* sender)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    if (button == nullptr || m_list == nullptr || m_list->hasMoved()) {
        return;
    }
    const int tag = button->getTag();
    const std::string key = keyOfRow(button, tag / kTaskAwardHolders);
    // The last argument is the tag of the row's first holder: a tag of 38 with three holders gives
    // 36, which leaves the tapped cell as the offset 2.
    openAwardDetail(kView, this, sender, achievementGradeRow(key, shownGrade(key))["awardlist"].asArray(),
                    tag - tag % kTaskAwardHolders);
}

REGISTER_SCREEN(AchievementLayer, nullptr);
