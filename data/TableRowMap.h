#pragma once

#include <map>
#include <memory>
#include <string>

// A table of row records keyed by the row's own key field, owning its rows. Look-ups never
// insert, so a walk never meets an empty row.
template <typename Row>
class TableRowMap {
public:
    using Storage = std::map<std::string, std::unique_ptr<Row>>;

    // The row of the key, or null.
    Row* find(const std::string& key) const
    {
        auto it = m_rows.find(key);
        return it != m_rows.end() ? it->second.get() : nullptr;
    }
    bool contains(const std::string& key) const { return m_rows.count(key) > 0; }
    // Stores the row under the key; a later row with the same key replaces the earlier one.
    Row* insert(const std::string& key, std::unique_ptr<Row> row)
    {
        Row* stored = row.get();
        m_rows[key] = std::move(row);
        return stored;
    }
    void erase(const std::string& key) { m_rows.erase(key); }
    // Deletes every row, in key order.
    void clear()
    {
        while (!m_rows.empty()) {
            m_rows.erase(m_rows.begin());
        }
    }
    size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    typename Storage::const_iterator begin() const { return m_rows.begin(); }
    typename Storage::const_iterator end() const { return m_rows.end(); }

private:
    Storage m_rows;
};
