#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace tide::extension {

// The use-counted entries of the hierarchy caches: one value per name (compared byte for
// byte), made by the first add, shared by later adds, deleted by the remove that gives back
// its last use.
template <typename T>
class TDHierarchiesSharedEntries {
public:
    // The entry of the name, made with make() when there is none; one more use.
    template <typename Make>
    T* add(const std::string& name, Make&& make)
    {
        Entry& entry = m_entries[name];
        if (entry.value == nullptr) {
            entry.value = std::forward<Make>(make)();
        }
        ++entry.useCount;
        return entry.value.get();
    }
    // One use fewer; the last one deletes the entry. An unknown name does nothing.
    void remove(const std::string& name)
    {
        auto found = m_entries.find(name);
        if (found != m_entries.end() && found->second.useCount-- <= 1) {
            m_entries.erase(found);
        }
    }
    T* find(const std::string& name) const
    {
        auto found = m_entries.find(name);
        return found == m_entries.end() ? nullptr : found->second.value.get();
    }
    int useCount(const std::string& name) const
    {
        auto found = m_entries.find(name);
        return found == m_entries.end() ? 0 : found->second.useCount;
    }

private:
    struct Entry {
        int useCount = 0;
        std::unique_ptr<T> value;
    };
    std::map<std::string, Entry> m_entries;
};

// A C string as a cache key; null reads as "".
inline std::string hierarchiesKey(const char* name)
{
    if (name == nullptr) {
        return {};
    }
    return name;
}

}  // namespace tide::extension
