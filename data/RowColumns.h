#pragma once

#include <string>
#include <vector>

#include "data/TableRow.h"

// The fields a loader reads from every row of a table (or from one field group inside the
// rows), found in one walk over each row's children. The rows of a design file are laid
// out alike, so each child position keeps the column it held in the row before, and one
// name comparison confirms it; a child that does not match is looked up among the columns
// by name. Every read answers what the free function of the same name in TableXml.h
// answers for the row: the first child with the column's name, "" or 0 when it or its text
// is missing. Rows come as TableRow, from the row visits of forEachTableRowData.
//
// Declared once per loader, typically as members that add their column in order:
//     RowColumns row;
//     const int key = row.add("key");
// then, for each row, readRow(row) and the reads by column; a field group inside the row is
// read by its own columns with readRow(row, fields.element(group)).
class RowColumns {
public:
    // Adds a column for the child elements named `name` (kept, not copied: a literal) and
    // returns its number for the reads. Columns are added before the first row is read.
    int add(const char* name);

    // Finds every column's element among the children of node in row (the row element by
    // default); TableRow::kNone has none. The reads that follow answer for this node until the
    // next call, and as long as the row's texts are valid.
    void readRow(const TableRow& row, int node = 0);

    // The column's node in the row read, or TableRow::kNone.
    int element(int column) const { return m_elements[column]; }
    // The element's text, never null; valid as long as the row's texts.
    const char* rawText(int column) const;
    bool hasText(int column) const { return *rawText(column) != '\0'; }
    std::string textOf(int column) const { return rawText(column); }
    int intOf(int column) const;
    float floatOf(int column) const;

private:
    // The column the row's node is named after, or -1.
    int columnNamed(const TableRow& row, int node) const;

    std::vector<const char*> m_names;  // per column
    const TableRow* m_row = nullptr;
    std::vector<int> m_elements;  // per column, for the current row
    std::vector<int> m_layout;    // per child position of the rows read: its column, or -1
};
