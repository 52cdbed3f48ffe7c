/*
 * Lists the player's unclaimed level rewards in a two-column grid and claims them one at a time.
 * buildLevelList copies the level keys from the record into m_levels and makes a cell for each, so
 * a cell's place in the grid is its index in that vector. The buttons lead back in two ways: a
 * claim button carries the level itself in its tag, while an award button is traced up to its cell
 * and from there to m_levels. A successful claim runs buildLevelList again, which renews cells and
 * vector together.
 */
#include "screens/activities/ActivityGradeRewardLayer.h"

#include "data/OperationsTables.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDLabelTTF.h"
#include "screens/activities/NodeAncestry.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TouchPriority.h"
#include "shell/views/AwardCells.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"

using tide::TDNode;

namespace {

// Used both to lay the grid out and to turn a cell back into an index in onViewAward; the two must
// agree.
constexpr int kPerRow = 2;
// The cell layout's width and a gap of 20.
constexpr float kCellStep = 425 + 20;
// Children 1 to 3 of the body are the award groups, one for each possible number of awards, which
// is why the claim group starts at 4.
constexpr int kMostAwards = 3;

// Under the cell's body (its child 0).
constexpr int kLevelLabel = 0;
constexpr int kClaimGroup = 4;
constexpr int kNotReachedMark = 5;

// From an award cell's button up to the level cell holding it: menu, award body, award cell,
// award group, cell body, level cell.
constexpr int kLevelCellGenerations = 6;

// Null for a level the table has no row for, which buildLevelList uses to leave it out.
RecordView goalOf(const std::string& level)
{
    return RecordView(OperationsAction6Table)[level];
}

}  // namespace

void ActivityGradeRewardLayer::bindings(Bindings<ActivityGradeRewardLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.path("ListHolder", {0, 9});
    b.member("GoldNumLabel", &ActivityGradeRewardLayer::m_goldLabel);
    b.member("DiamondNumLabel", &ActivityGradeRewardLayer::m_cashLabel);
    b.control("CloseBtn", &ActivityGradeRewardLayer::onClose);
    b.cellControl("ObtainAwardsBtn", &ActivityGradeRewardLayer::onClaim);
    b.cellMenu("ViewItemBtn", &ActivityGradeRewardLayer::onViewAward);
}

void ActivityGradeRewardLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    showCurrencyAmount(m_goldLabel, "gold", std::to_string(playerRecord().gold));
    showCurrencyAmount(m_cashLabel, "cash", std::to_string(playerRecord().cash));
    TDNode* holder = pathNode("ListHolder");
    m_list = holder != nullptr ? HGVList::create() : nullptr;
    // Without a holder there is no list and so no cells; the cell handlers rely on this when they
    // use m_list untested.
    if (m_list == nullptr) {
        return;
    }
    m_list->setContentSize(tide::TDSize(960, 500));
    m_list->setPosition(tide::TDPoint(45, 45));
    m_list->setClipEnabled(true);
    m_list->setScrollBar(nullptr);
    m_list->setItemSpacing(10);
    holder->addChild(m_list);
    buildLevelList();
}

bool ActivityGradeRewardLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

void ActivityGradeRewardLayer::buildLevelList()
{
    // The cells go together with m_levels: old cells over a new vector would open the awards of
    // another level.
    m_list->removeAllItems();
    // Only the levels the table has a goal for get a cell.
    m_levels.clear();
    const JsonCore::Object& unclaimed = playerRecord().gradeRewards;
    // The keys come in byte order, so levels "5", "10" and "20" are listed as "10", "20", "5".
    for (auto it = unclaimed.getBegin(); it != unclaimed.getEnd(); ++it) {
        if (!goalOf(it->first).isNull()) {
            m_levels.push_back(it->first);
        }
    }
    // Two cells take 445 + 425 = 870 of the row's width of 960.
    buildGrid(m_list, static_cast<int>(m_levels.size()), GridShape{kPerRow, tide::TDSize(960, 155), kCellStep, 0},
              [this](int index) { return makeLevelCell(index); });
}

TDNode* ActivityGradeRewardLayer::makeLevelCell(int index)
{
    TDNode* cell =
        loadTdbiNode(kCellLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    TDNode* body = cell != nullptr ? requiredNodeAtPath(kView, cell, {0}) : nullptr;
    // A cell without a body is still returned, unfilled.
    if (body == nullptr) {
        return cell;
    }
    const std::string& level = m_levels[static_cast<std::size_t>(index)];
    if (auto* label = nodeAtPath<tide::TDLabelTTF>(body, {kLevelLabel})) {
        // The layout's own text is the pattern the level is put into; each cell is freshly loaded,
        // so its placeholder is still there.
        std::string text = label->getString();
        formatPlaceholders(text, {level});
        label->setString(text.c_str());
    }

    const RecordView awards = goalOf(level)["awards"];
    const int shown = static_cast<int>(awards.size());
    // The group's number is the number of awards it has room for: with two awards only group 2
    // shows, with none or four no group does.
    for (int group = 1; group <= kMostAwards; ++group) {
        setVisibleAtPath(body, {group}, group == shown);
    }
    // Four awards or more have no group to show them.
    if (shown >= 1 && shown <= kMostAwards) {
        for (int k = 0; k < shown; ++k) {
            // Award k stands at child k + 1 of its group, so three awards fill {3, 1}, {3, 2} and
            // {3, 3}.
            TDNode* awardCell = requiredNodeAtPath(kView, body, {shown, k + 1});
            fillAwardCell(kView, awardCell, awards.asArray()[static_cast<unsigned>(k)],
                          award_cell_styles::kGradeReward);
            if (awardCell == nullptr) {
                continue;
            }
            awardCell->setTag(k);
            if (TDNode* button = nodeAtPath(awardCell, {0, 2, 0})) {
                button->setTag(k);
            }
        }
    }

    // The key is text and must become a number first: compared as text, "9" would come after "10".
    // Reaching the level exactly is enough.
    const bool reached = playerRecord().level >= record_reading::decimalOf(level);
    setVisibleAtPath(body, {kClaimGroup}, reached);
    setVisibleAtPath(body, {kNotReachedMark}, !reached);
    if (TDNode* claim = requiredNodeAtPath(kView, body, {kClaimGroup, 0})) {
        // The tag is the level, not an index, so onClaim can send it without looking at m_levels.
        claim->setTag(record_reading::decimalOf(level));
    }
    return cell;
}

void ActivityGradeRewardLayer::onClaim(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    // A press that moved the list is a scroll, not a claim.
    if (button == nullptr || m_list->hasMoved()) {
        return;
    }
    const int level = button->getTag();
    // The same bound as in makeLevelCell, tested again against the record as it is now.
    if (playerRecord().level < level) {
        return;
    }
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(level));
    sendRequest("ract.grade_reward", params, &ActivityGradeRewardLayer::onClaimResponse);
}

void ActivityGradeRewardLayer::onClaimResponse(GameServiceResponse* response)
{
    // Refusals get no handler, so a refused claim leaves the list as it stands.
    static const auto replies = ReplyTable<ActivityGradeRewardLayer>().otherwise(nullptr);
    if (!replies.accept(response, this)) {
        return;
    }
    playSoundEffect("sound_015.mp3", false);
    showTip(lookUpText("@action_5_pop_award_desc"));
    // Built anew from the record instead of taking one cell out, because the cells after it would
    // all change their index.
    buildLevelList();
}

void ActivityGradeRewardLayer::onViewAward(tide::TDObject* sender)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    if (button == nullptr || m_list->hasMoved()) {
        return;
    }
    // Two to a row, the first cell of the second row stands for m_levels[2]. The range is tested
    // before the index is used.
    const int index = gridIndexOf(ancestorOf(button, kLevelCellGenerations), kPerRow);
    if (index < 0 || index >= static_cast<int>(m_levels.size())) {
        return;
    }
    // The same awards the cell was filled from, so the tag k set there still points at the right
    // one.
    openAwardDetail(kView, this, sender,
                    goalOf(m_levels[static_cast<std::size_t>(index)])["awards"].asArray());
}

void ActivityGradeRewardLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    leaveWithTimeline("out");
}

REGISTER_SCREEN(ActivityGradeRewardLayer, nullptr);
