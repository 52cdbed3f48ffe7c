#pragma once

#include <functional>

#include "engine/core/TDGeometry.h"
#include "engine/core/TDWeakRef.h"
#include "shell/kit/ScreenHelper.h"

class HGVList;
class OnDemandList;

// Filling the engine's lists (HGVList, HGHList) with cells made from layouts, the one way.
// Every cell stands for one element of the screen's data, its index; the builders tag what
// they place so that a tapped cell leads back to its element:
//   - a list of one cell per row: the cell's tag is its index;
//   - a grid: each row's tag is its row number and each cell's tag its column, so the index is
//     row tag x cells per row + cell tag (gridIndexOf);
//   - a button inside a cell gets its index from the screen's own fill (a screen never counts
//     the cells it made: a cell that fails to load leaves its index unused, never shifts the
//     others).
// Cells are made by the screen (loaded with the screen as owner, filled); a cell that cannot
// be made is null and leaves its place empty, after one log line. Main thread only.

// How a grid lays its cells out.
struct GridShape {
    // Cells in a row (at least 1).
    int perRow = 4;
    // The content size of each row.
    tide::TDSize rowSize;
    // Column c's cell stands at x = left + c x columnStep in its row; its y stays the
    // layout's.
    float columnStep = 0.0f;
    float left = 0.0f;
};

// Places indexed cells into the rows of a vertical list: cell i goes into row i / perRow, made
// and appended to the list when its first place comes (whether or not that cell exists), as
// column i % perRow. Copyable; holds the list weakly, so placing into a list that has gone
// logs and does nothing.
class GridRows {
public:
    GridRows(HGVList* list, const GridShape& shape);

    // Puts the cell (null: the place stays empty) of the index into its row and returns the
    // row, or null when the list has gone or the index is negative. Cells placed in order cost
    // the same however many rows stand before them.
    tide::TDNode* place(tide::TDNode* cell, int index) const;
    // The shape as placed (at least one cell a row).
    const GridShape& shape() const { return m_shape; }

private:
    tide::TDNode* makeEmptyRow(int rowTag) const;

    tide::TDWeakRef m_list;
    GridShape m_shape;
};

// Row row of a grid of count cells: a node of the shape's row size tagged with the row number,
// holding makeCell(i) for the row's indices, each tagged with its column and placed at its x;
// a cell that cannot be made leaves its place empty after a log line.
tide::TDNode* makeGridRow(int row, int count, const GridShape& shape,
                          const std::function<tide::TDNode*(int index)>& makeCell);

// Builds the grid of count cells at once: makeCell(i) for i = 0 .. count-1, row by row (into
// the rows the list already holds, by their tags, when it holds some). An empty grid makes no
// row. Returns the number of rows made. Its time grows with the count, but every cell is made:
// a grid a reply can make long is shown with showGrid.
int buildGrid(HGVList* list, int count, const GridShape& shape,
              const std::function<tide::TDNode*(int index)>& makeCell);

// Shows the grid of count cells on demand (OnDemandList): the list scrolls over every row, but
// a row and its cells are made only while it is in view or next to it, and go once far from
// it; rows and cells are tagged as buildGrid tags them, so gridIndexOf reads them alike. What
// the list held before goes. makeCell is kept and called as rows come into view (it must not
// capture locals by reference). Returns the list's on-demand view, or null after a log line
// without a list or a maker.
OnDemandList* showGrid(HGVList* list, int count, const GridShape& shape,
                       std::function<tide::TDNode*(int index)> makeCell);

// How many of a reply's count entries a screen that shows at most `most` of them shows: count,
// or `most` after one log line naming the view, the request and the count
// ("<view>: "<request>" lists <count> <what>; the first <most> show"). For a list no screen
// could show whole; a long list that scrolls is shown on demand instead.
unsigned boundedCount(const char* view, const char* request, const char* what, unsigned count, unsigned most);

// The index of a cell GridRows placed, from its tags and its row's; -1 for a null cell or one
// outside a row.
int gridIndexOf(tide::TDNode* cell, int perRow);

// How fast an incremental build goes.
struct BuildPace {
    // Cells made per tick (at least 1); a cell that cannot be made counts.
    int perTick = 1;
    // Seconds between ticks; 0 for every frame.
    float interval = 0.0f;
    // The wait indicator covers the screen from the start of a build to its end (or to the
    // screen's closing, whichever comes first).
    bool showLoading = false;
};

// Builds a long list a few cells per tick, so that no frame loads many layouts: at each tick
// makeCell(index) for the next indices, each cell tagged with its index and handed to addCell
// (appended to a list, or placed by a GridRows); a null cell is skipped after a log line and
// the build goes on. A ScreenHelper: the build stops when its screen is closed, and the wait
// indicator it showed goes with it.
class IncrementalBuilder : public ScreenHelper {
public:
    using MakeCell = std::function<tide::TDNode*(int index)>;
    using AddCell = std::function<void(tide::TDNode* cell, int index)>;

    // The builder (borrowed: a child of the screen), idle; null after a log line without a
    // screen or either function.
    static IncrementalBuilder* attach(tide::TDNode* screen, MakeCell makeCell, AddCell addCell,
                                      BuildPace pace = BuildPace());

    ~IncrementalBuilder() override;

    // Builds cells 0 to count-1 from the next tick on; a build under way starts over (the
    // screen empties its list first). With nothing to build, finishes at once.
    void start(int count);
    // Ends the build where it stands.
    void stop();
    bool isBuilding() const { return m_building; }
    // The index the next tick makes first.
    int nextIndex() const { return m_next; }
    // Called when the last cell has been made (not after stop or the screen's closing).
    void setOnFinished(std::function<void()> onFinished) { m_onFinished = std::move(onFinished); }

    void cleanup() override;

private:
    IncrementalBuilder() = default;
    void onTick(float dt);
    void finish();
    void hideLoading();

    MakeCell m_makeCell;
    AddCell m_addCell;
    BuildPace m_pace;
    std::function<void()> m_onFinished;
    int m_count = 0;
    int m_next = 0;
    bool m_building = false;
    bool m_loadingShown = false;
};
