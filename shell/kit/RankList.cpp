/*
 * Builds a ranking from a server array by handing an on-demand view the entry count and a function
 * that makes one row. The list keeps the entries itself, because a row may be made long after
 * show, when it scrolls into view. Each row is read from the layout, given its place mark when
 * medals are on, and then passed to the screen's fill function.
 */
#include "shell/kit/RankList.h"

#include <utility>

#include "base/TDLog.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDLabelProtocol.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/OnDemandList.h"
#include "state/player/RecordReading.h"

using tide::TDNode;

namespace {

constexpr char kRankListView[] = "rank list";
// The holder's tags run on: 0 to 2 are the medals of places 1 to 3, and the plate takes the next
// tag, 3. A change to kMedals has to move kPlateTag too.
constexpr int kMarkHolderTag = 0;
constexpr int kMedals = 3;
constexpr int kPlateTag = 3;
constexpr int kPlateLabelTag = 1;

void showIfThere(TDNode* holder, int tag, bool visible)
{
    if (TDNode* node = holder->getChildByTag(tag)) {
        node->setVisible(visible);
    } else {
        tide::logMessage("%s: the row has no place mark %d", kRankListView, tag);
    }
}

}  // namespace

RankList* RankList::create(const std::string& rowLayout, tide::TDObject* owner, bool medals, FillRow fillRow)
{
    if (rowLayout.empty() || !fillRow) {
        tide::logMessage("%s: %s; no list", kRankListView, rowLayout.empty() ? "no row layout" : "no row fill");
        return nullptr;
    }
    auto* list = new RankList();
    if (!list->init()) {
        // Not yet autoreleased here, so the reference from new is given back by hand.
        list->release();
        return nullptr;
    }
    list->autorelease();
    list->m_rowLayout = rowLayout;
    list->m_owner = tide::TDWeakRef(owner);
    list->m_medals = medals;
    list->m_fillRow = std::move(fillRow);
    list->setClipEnabled(true);
    list->setScrollBar(nullptr);
    list->m_rows = OnDemandList::attachTo(list);
    return list;
}

void RankList::show(JsonCore::Array entries)
{
    if (entries.isEmpty()) {
        return;
    }
    // Swapping avoids copying a long ranking; the earlier entries leave with the parameter when
    // show returns.
    m_entries.swap(entries);
    if (m_rows != nullptr) {
        m_rows->show(static_cast<int>(m_entries.getSize()), [this](int index) { return makeRow(index); });
    }
}

TDNode* RankList::makeRow(int index)
{
    if (index >= static_cast<int>(m_entries.getSize())) {
        return nullptr;
    }
    // The owner is held weakly: once it has gone, the row is read with a null owner.
    TDNode* row = loadTdbiNode(m_rowLayout.c_str(), m_owner.get(),
                               tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (row == nullptr) {
        return nullptr;
    }
    const JsonCore::Value& entry = m_entries[static_cast<unsigned>(index)];
    // Marks come before the fill, so the screen's fill function has the last word on how the row
    // looks.
    if (m_medals) {
        showRankMedal(row, record_reading::intOf(entry, "rank"));
    }
    m_fillRow(row, entry);
    return row;
}

void showRankMedal(TDNode* row, int rank)
{
    TDNode* holder = row != nullptr ? row->getChildByTag(kMarkHolderTag) : nullptr;
    if (holder == nullptr) {
        tide::logMessage("%s: the row has no place marks", kRankListView);
        return;
    }
    // Rank 2 shows child 1, hides children 0, 2 and 3, and returns without touching the label.
    // Rank 7 or 0 hides the three medals, shows the plate and writes "7" or "0" on it.
    const bool medal = rank >= 1 && rank <= kMedals;
    for (int place = 1; place <= kMedals; ++place) {
        showIfThere(holder, place - 1, place == rank);
    }
    showIfThere(holder, kPlateTag, !medal);
    if (medal) {
        return;
    }
    TDNode* plate = holder->getChildByTag(kPlateTag);
    // The cast of a null pointer is null, so the one check below covers a missing plate, a missing
    // label and a node that is no label.
    auto* label =
        dynamic_cast<tide::TDLabelProtocol*>(plate != nullptr ? plate->getChildByTag(kPlateLabelTag) : nullptr);
    if (label == nullptr) {
        tide::logMessage("%s: the row's plate has no rank label", kRankListView);
        return;
    }
    label->setString(std::to_string(rank).c_str());
}
