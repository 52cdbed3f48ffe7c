#pragma once

#include <functional>
#include <string>

namespace harbour::bench {

// A design-table data set of realistic size, grown from the stored fixture files into a
// temporary folder that the file utilities then read as the shipped data ("download/data/"
// under the resource root). Destroying it restores the default paths and removes the folder.
class TableDataSet {
public:
    // fixtureDataPath: the stored fixture data folder (tests/fixtures/data).
    explicit TableDataSet(const std::string& fixtureDataPath);
    ~TableDataSet();
    TableDataSet(const TableDataSet&) = delete;
    TableDataSet& operator=(const TableDataSet&) = delete;

    // False when the folder could not be made or a fixture could not be read (logged).
    bool isReady() const { return m_ready; }
    // Bytes of XML written in all.
    size_t totalBytes() const { return m_totalBytes; }

private:
    bool writeFile(const std::string& relativePath, const std::string& xml);
    bool generate(const std::string& fixtureDataPath);

    std::string m_root;
    size_t m_totalBytes = 0;
    bool m_ready = false;
};

// Called with each generated row's text and its position among the rows (from 0).
using RowEdit = std::function<void(std::string& row, int ordinal)>;

// Grows the rows of a table file to rowCount: the rows are the root's children with the
// commonest name (the last such name on a tie). Row i is a copy of original row i % n with
// copy number i / n + firstCopy; copy 0 is the original as is, a later copy varies the row's
// key (and its "index") so that every row lands under its own key. Other children of the
// root stay. A file with fewer rows wanted than it has is returned unchanged.
std::string scaleRows(const std::string& xml, int rowCount, int firstCopy = 0, const RowEdit& edit = {});

// Replaces the text of the row's direct child element `field`; false when it has none.
bool replaceField(std::string& row, const std::string& field, const std::string& value);

}  // namespace harbour::bench
