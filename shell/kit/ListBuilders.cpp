/*
 * Turns element indices into tagged cells, either as grids or a few at a time. Both grid paths,
 * GridRows::place and makeGridRow, finish in putInRow, so their cells carry the same tags and x
 * positions and gridIndexOf can undo the mapping for either. buildGrid makes every row during the
 * call, while showGrid hands a row maker to OnDemandList and returns. IncrementalBuilder knows
 * nothing of rows: it keeps a running index, makes cells on a timer and leaves their placing to
 * the addCell it was given.
 */
#include "shell/kit/ListBuilders.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/TDLog.h"
#include "engine/core/TDArray.h"
#include "engine/layouts/HGVList.h"
#include "shell/kit/OnDemandList.h"
#include "shell/kit/SmallLoadingLayer.h"

using tide::TDNode;

namespace {

// A cell in its row, as its column's place and tag.
void putInRow(TDNode* row, TDNode* cell, int index, const GridShape& shape)
{
    // With 4 cells per row, left 10 and columnStep 100, index 6 falls in column 2 and its cell
    // stands at x = 210.
    const int column = index % shape.perRow;
    cell->setTag(column);
    cell->setPositionX(shape.left + column * shape.columnStep);
    row->addChild(cell);
}

}  // namespace

// ---- grids ----

GridRows::GridRows(HGVList* list, const GridShape& shape) : m_list(list), m_shape(shape)
{
    // place divides by perRow, so the stored copy of the shape is corrected once here.
    if (m_shape.perRow < 1) {
        tide::logMessage("grid: %d cells per row; one per row instead", m_shape.perRow);
        m_shape.perRow = 1;
    }
}

TDNode* GridRows::place(TDNode* cell, int index) const
{
    auto* list = static_cast<HGVList*>(m_list.get());
    if (list == nullptr || index < 0) {
        tide::logMessage("grid: cell %d has %s; not placed", index, list == nullptr ? "no list left" : "no index");
        return nullptr;
    }
    TDNode* rows = list->getContainer();
    const int rowTag = index / m_shape.perRow;
    // Rows come in order: the cell's row is the last one, or a new one after it. Only a cell
    // placed out of order looks its row up.
    tide::TDArray* children = rows->getChildren();
    auto* last = children != nullptr && children->count() > 0 ? static_cast<TDNode*>(children->lastObject()) : nullptr;
    TDNode* row = nullptr;
    if (last != nullptr && last->getTag() == rowTag) {
        // The usual case for cells placed in order: the last row is still filling, and no search
        // is needed.
        row = last;
    } else if (last == nullptr || (last->getTag() >= 0 && last->getTag() < rowTag)) {
        std::vector<TDNode*> added;
        // Rows skipped over are made too, so row tags stay without gaps: with a last tag of 1 and
        // a rowTag of 3, rows 2 and 3 are added and the cell goes into row 3. An empty list starts
        // from tag 0.
        for (int tag = last != nullptr ? last->getTag() + 1 : 0; tag <= rowTag; ++tag) {
            added.push_back(makeEmptyRow(tag));
        }
        list->addItems(added);
        row = added.back();
    } else {
        // Reached when the last child lies beyond the wanted row or has a negative tag, which says
        // nothing about the rows before it. Each tag up to rowTag is looked up and made if absent,
        // so the final lookup finds a row.
        for (int tag = 0; tag <= rowTag; ++tag) {
            if (rows->getChildByTag(tag) == nullptr) {
                list->addItem(makeEmptyRow(tag));
            }
        }
        row = rows->getChildByTag(rowTag);
    }
    if (cell != nullptr) {
        putInRow(row, cell, index, m_shape);
    }
    return row;
}

TDNode* GridRows::makeEmptyRow(int rowTag) const
{
    TDNode* row = TDNode::create();
    row->setContentSize(m_shape.rowSize);
    row->setTag(rowTag);
    return row;
}

TDNode* makeGridRow(int row, int count, const GridShape& shape, const std::function<TDNode*(int index)>& makeCell)
{
    const int perRow = std::max(1, shape.perRow);
    TDNode* made = TDNode::create();
    made->setContentSize(shape.rowSize);
    made->setTag(row);
    // Row 2 of 10 cells at 4 per row begins at index 8 and holds only 8 and 9, because count ends
    // the loop early. A null cell still uses up its index, so the cells after it keep their
    // columns.
    const int first = row * perRow;
    for (int index = first; index < count && index < first + perRow; ++index) {
        TDNode* cell = makeCell(index);
        if (cell == nullptr) {
            tide::logMessage("grid: cell %d was not made; its place stays empty", index);
            continue;
        }
        putInRow(made, cell, index, shape);
    }
    return made;
}

int buildGrid(HGVList* list, int count, const GridShape& shape, const std::function<TDNode*(int index)>& makeCell)
{
    if (list == nullptr || !makeCell) {
        tide::logMessage("grid: %s; nothing is built", list == nullptr ? "no list" : "no cell maker");
        return 0;
    }
    const GridRows rows(list, shape);
    tide::TDArray* held = list->getContainer()->getChildren();
    if (held != nullptr && held->count() > 0) {
        // Rows already there take their cells where their tags say.
        int made = 0;
        TDNode* lastRow = nullptr;
        for (int index = 0; index < count; ++index) {
            TDNode* cell = makeCell(index);
            if (cell == nullptr) {
                tide::logMessage("grid: cell %d was not made; its place stays empty", index);
            }
            TDNode* row = rows.place(cell, index);
            // Indices ascend, so those of one row follow each other and a change of row marks the
            // next one. The result therefore counts the rows that took indices, whether they were
            // found or newly made.
            if (row != lastRow) {
                lastRow = row;
                ++made;
            }
        }
        return made;
    }
    // An empty list takes every row at once.
    const GridShape fixed = rows.shape();
    std::vector<TDNode*> built;
    // For 9 cells at 4 per row the starts 0, 4 and 8 are below the count, giving three rows; a
    // count of zero or less gives none.
    for (int row = 0; row * fixed.perRow < count; ++row) {
        built.push_back(makeGridRow(row, count, fixed, makeCell));
    }
    list->addItems(built);
    return static_cast<int>(built.size());
}

OnDemandList* showGrid(HGVList* list, int count, const GridShape& shape, std::function<TDNode*(int index)> makeCell)
{
    if (list == nullptr || !makeCell) {
        tide::logMessage("grid: %s; nothing is shown", list == nullptr ? "no list" : "no cell maker");
        return nullptr;
    }
    OnDemandList* view = OnDemandList::attachTo(list);
    if (view == nullptr) {
        return nullptr;
    }
    if (shape.perRow < 1) {
        tide::logMessage("grid: %d cells per row; one per row instead", shape.perRow);
    }
    GridShape fixed = shape;
    fixed.perRow = std::max(1, shape.perRow);
    // Rounds up so that a part-filled last row is counted: 9 cells at 4 per row give (9 + 3) / 4 =
    // 3. The row maker below captures by value because it is called after this function has
    // returned.
    const int rows = count > 0 ? (count + fixed.perRow - 1) / fixed.perRow : 0;
    view->show(
        rows, [count, fixed, makeCell](int row) { return makeGridRow(row, count, fixed, makeCell); },
        fixed.rowSize.height);
    return view;
}

unsigned boundedCount(const char* view, const char* request, const char* what, unsigned count, unsigned most)
{
    if (count <= most) {
        return count;
    }
    tide::logMessage("%s: \"%s\" lists %u %s; the first %u show", view, request, count, what, most);
    return most;
}

// Reverses the placing: row tag 2 and column tag 3 at 4 per row give 11. perRow must be the number
// the grid was built with. Negative tags are refused, as they belong to nodes that were not placed
// as a row or cell.
int gridIndexOf(TDNode* cell, int perRow)
{
    TDNode* row = cell != nullptr ? cell->getParent() : nullptr;
    if (row == nullptr || perRow < 1 || cell->getTag() < 0 || row->getTag() < 0) {
        return -1;
    }
    return row->getTag() * perRow + cell->getTag();
}

// ---- incremental builds ----

IncrementalBuilder* IncrementalBuilder::attach(TDNode* screen, MakeCell makeCell, AddCell addCell, BuildPace pace)
{
    if (!makeCell || !addCell) {
        tide::logMessage("list builder: %s; nothing is built", !makeCell ? "no cell maker" : "no place for the cells");
        return nullptr;
    }
    IncrementalBuilder* builder = joinNew(new IncrementalBuilder(), screen, "list builder");
    if (builder == nullptr) {
        return nullptr;
    }
    builder->m_makeCell = std::move(makeCell);
    builder->m_addCell = std::move(addCell);
    if (pace.perTick < 1) {
        tide::logMessage("list builder: %d cells per tick; one instead", pace.perTick);
        pace.perTick = 1;
    }
    builder->m_pace = pace;
    return builder;
}

IncrementalBuilder::~IncrementalBuilder()
{
    hideLoading();
}

void IncrementalBuilder::start(int count)
{
    // Ends a build under way first, so its timer and wait indicator are gone before the new ones
    // begin.
    stop();
    m_count = count;
    m_next = 0;
    if (count <= 0) {
        finish();
        return;
    }
    m_building = true;
    // The flag is set only when an indicator was really shown, so hideLoading does not take down
    // one that this builder did not put up.
    if (m_pace.showLoading && SmallLoadingLayer::show() != nullptr) {
        m_loadingShown = true;
    }
    schedule(schedule_selector(IncrementalBuilder::onTick), m_pace.interval);
}

void IncrementalBuilder::stop()
{
    m_building = false;
    unschedule(schedule_selector(IncrementalBuilder::onTick));
    hideLoading();
}

void IncrementalBuilder::cleanup()
{
    // Goes through stop and not finish, so closing the screen does not call m_onFinished.
    stop();
    ScreenHelper::cleanup();
}

void IncrementalBuilder::onTick(float dt)
{
    if (screen() == nullptr) {
        stop();
        return;
    }
    for (int made = 0; made < m_pace.perTick && m_next < m_count; ++made) {
        // The index moves on before the cell is made, so a cell that fails uses up its place and
        // its share of the tick and is not tried again.
        const int index = m_next++;
        TDNode* cell = m_makeCell(index);
        if (cell == nullptr) {
            tide::logMessage("list builder: cell %d was not made; skipped", index);
            continue;
        }
        cell->setTag(index);
        m_addCell(cell, index);
    }
    // Tested in the same tick that makes the last cell: 5 cells at 2 per tick take three ticks,
    // and the third one finishes.
    if (m_next >= m_count) {
        finish();
    }
}

void IncrementalBuilder::finish()
{
    // Stopping comes before the callback, so the callback sees isBuilding false and may call start
    // again without the new build being stopped on return.
    stop();
    callScreen(m_onFinished);
}

void IncrementalBuilder::hideLoading()
{
    // stop, cleanup and the destructor all come through here; the flag lets only the first of them
    // hide the indicator.
    if (m_loadingShown) {
        m_loadingShown = false;
        SmallLoadingLayer::hide();
    }
}
