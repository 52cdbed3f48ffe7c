/*
 * Maps a row's child elements to numbered columns and converts their texts on request. Columns are
 * added first; readRow then records one node per column, which the reads look up. The layout
 * learned from earlier rows carries over, while the nodes are reset for each row.
 */
#include "data/RowColumns.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "data/TableXml.h"
#include "engine/core/TDString.h"

int RowColumns::add(const char* name)
{
    m_names.push_back(name);
    m_elements.push_back(TableRow::kNone);
    return static_cast<int>(m_names.size()) - 1;
}

int RowColumns::columnNamed(const TableRow& row, int node) const
{
    for (size_t column = 0; column < m_names.size(); ++column) {
        if (row.nameIs(node, m_names[column])) {
            return static_cast<int>(column);
        }
    }
    return -1;
}

void RowColumns::readRow(const TableRow& row, int node)
{
    std::fill(m_elements.begin(), m_elements.end(), TableRow::kNone);
    m_row = &row;
    size_t position = 0;
    for (int child = row.firstChild(node); child != TableRow::kNone; child = row.nextSibling(child), ++position) {
        if (position == m_layout.size()) {
            m_layout.push_back(-1);
        }
        int& column = m_layout[position];
        // The test for -1 must come first, since it guards the index into m_names.
        if (column < 0 || !row.nameIs(child, m_names[column])) {
            // The new result replaces the remembered one, so the next row is compared with this
            // layout.
            column = columnNamed(row, child);
            if (column < 0) {
                continue;
            }
        }
        // A repeated name keeps its first element.
        if (m_elements[column] == TableRow::kNone) {
            m_elements[column] = child;
        }
    }
}

const char* RowColumns::rawText(int column) const
{
    // Before the first readRow there is no row to ask, so every column reads as "".
    return m_row != nullptr ? m_row->text(m_elements[column]) : "";
}

int RowColumns::intOf(int column) const
{
    return tide::decimalTextToInt(rawText(column));
}

float RowColumns::floatOf(int column) const
{
    return saturatedFloat(atof(rawText(column)));
}
