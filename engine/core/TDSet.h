#pragma once

#include <set>

#include "engine/core/TDObject.h"

namespace tide {

// A retaining set of objects ordered by address (the touch sets).
class TDSet : public TDObject {
public:
    using Storage = std::set<TDObject*>;

    TDSet() = default;
    // Copies the elements, retaining each.
    TDSet(const TDSet& other);
    ~TDSet() override;
    TDSet& operator=(const TDSet&) = delete;

    // A new set owned by the caller (not autoreleased).
    TDSet* copy() const;
    int count() const { return static_cast<int>(m_set.size()); }
    // Retains on insertion; an object already held changes nothing. Null is refused.
    void addObject(TDObject* object);
    // Releases on removal; an absent object changes nothing.
    void removeObject(TDObject* object);
    bool containsObject(TDObject* object) const;
    // The first element in address order, or null.
    TDObject* anyObject() const;

    Storage::const_iterator begin() const { return m_set.begin(); }
    Storage::const_iterator end() const { return m_set.end(); }

private:
    Storage m_set;
};

}  // namespace tide
