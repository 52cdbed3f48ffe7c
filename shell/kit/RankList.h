#pragma once

#include <functional>
#include <string>

#include "engine/core/TDWeakRef.h"
#include "engine/layouts/HGVList.h"
#include "json/JsonValue.h"

class OnDemandList;

// A ranking (the ladder's, the arena's): a vertical list of one row per entry of a server's
// rank list, read from the row layout with the screen as owner and made only while in view
// (OnDemandList), so a ranking of 100,000 entries costs the screen the rows in view. Each row
// is tagged with its entry's index and filled by the screen; with medals, the row also shows
// its place (showRankMedal). Every row is as tall as the first made.
//
//     m_ranks = RankList::create("39_tianti_paiming_qiansan", this, true,
//                                [](tide::TDNode* row, const JsonCore::Value& entry) { ... });
//     m_ranks->setPosition(...); addChild(m_ranks);
//     m_ranks->show(reply["rank_list"].getArray());
//
// A row that does not load leaves its place empty (logged). Main thread only.
class RankList : public HGVList {
public:
    using FillRow = std::function<void(tide::TDNode* row, const JsonCore::Value& entry)>;

    // An empty list (window-sized until the screen sizes it, clipped, no scroll bar) whose rows
    // come from rowLayout read for owner; null after a log line without a layout or a fill.
    static RankList* create(const std::string& rowLayout, tide::TDObject* owner, bool medals, FillRow fillRow);

    // Shows the entries (kept; pass a temporary to move them in) from the top: the rows shown
    // so far go and those in view are made. An empty ranking leaves the list as it is.
    void show(JsonCore::Array entries);
    const JsonCore::Array& getEntries() const { return m_entries; }
    // The rows' on-demand view: the rows made now, scrolling by code; null when none could be
    // attached.
    OnDemandList* rows() const { return m_rows; }

private:
    RankList() = default;
    tide::TDNode* makeRow(int index);

    std::string m_rowLayout;
    tide::TDWeakRef m_owner;
    bool m_medals = false;
    FillRow m_fillRow;
    JsonCore::Array m_entries;
    OnDemandList* m_rows = nullptr;  // a child
};

// A rank row's place mark, in the row's child 0: places 1, 2 and 3 show their medal (children
// 0, 1 and 2) and hide the plate; any other rank (also one below 1, which has no medal) shows
// the plate (child 3) with the rank in its label (the plate's child 1) and hides the medals.
// Missing nodes are skipped after a log line.
void showRankMedal(tide::TDNode* row, int rank);
