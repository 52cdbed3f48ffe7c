#include "shell/kit/ListBuilders.h"

#include <utility>

#include "engine/base/TDLog.h"
#include "engine/layouts/HGVList.h"
#include "shell/kit/SmallLoadingLayer.h"

using tide::TDNode;

// ---- grids ----

GridRows::GridRows(HGVList* list, const GridShape& shape) : m_list(list), m_shape(shape)
{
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
    for (int tag = 0; tag <= rowTag; ++tag) {
        if (rows->getChildByTag(tag) == nullptr) {
            TDNode* row = TDNode::create();
            row->setContentSize(m_shape.rowSize);
            row->setTag(tag);
            list->addItem(row);
        }
    }
    TDNode* row = rows->getChildByTag(rowTag);
    if (cell != nullptr) {
        const int column = index % m_shape.perRow;
        cell->setTag(column);
        cell->setPositionX(m_shape.left + column * m_shape.columnStep);
        row->addChild(cell);
    }
    return row;
}

int buildGrid(HGVList* list, int count, const GridShape& shape, const std::function<TDNode*(int index)>& makeCell)
{
    if (list == nullptr || !makeCell) {
        tide::logMessage("grid: %s; nothing is built", list == nullptr ? "no list" : "no cell maker");
        return 0;
    }
    const GridRows rows(list, shape);
    int made = 0;
    TDNode* lastRow = nullptr;
    for (int index = 0; index < count; ++index) {
        TDNode* cell = makeCell(index);
        if (cell == nullptr) {
            tide::logMessage("grid: cell %d was not made; its place stays empty", index);
        }
        TDNode* row = rows.place(cell, index);
        if (row != lastRow) {
            lastRow = row;
            ++made;
        }
    }
    return made;
}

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
    stop();
    m_count = count;
    m_next = 0;
    if (count <= 0) {
        finish();
        return;
    }
    m_building = true;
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
        const int index = m_next++;
        TDNode* cell = m_makeCell(index);
        if (cell == nullptr) {
            tide::logMessage("list builder: cell %d was not made; skipped", index);
            continue;
        }
        cell->setTag(index);
        m_addCell(cell, index);
    }
    if (m_next >= m_count) {
        finish();
    }
}

void IncrementalBuilder::finish()
{
    stop();
    callScreen(m_onFinished);
}

void IncrementalBuilder::hideLoading()
{
    if (m_loadingShown) {
        m_loadingShown = false;
        SmallLoadingLayer::hide();
    }
}
