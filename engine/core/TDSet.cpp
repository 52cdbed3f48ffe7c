/*
 * Keeps one reference per distinct object, taken on insertion and given back on removal or
 * destruction.
 */
#include "engine/core/TDSet.h"

#include "base/TDLog.h"

namespace tide {

TDSet::TDSet(const TDSet& other) : TDObject(), m_set(other.m_set)
{
    // Copying the set copies only pointers; without these retains both destructors would release
    // the same reference.
    for (TDObject* object : m_set) {
        object->retain();
    }
}

TDSet::~TDSet()
{
    for (TDObject* object : m_set) {
        object->release();
    }
}

TDSet* TDSet::copy() const
{
    return new TDSet(*this);
}

void TDSet::addObject(TDObject* object)
{
    if (object == nullptr) {
        logMessage("TDSet::addObject: null object refused");
        return;
    }
    if (m_set.insert(object).second) {
        object->retain();
    }
}

void TDSet::removeObject(TDObject* object)
{
    if (m_set.erase(object) > 0) {
        // Released after the erase, so a destructor run here no longer finds the object in the
        // set.
        object->release();
    }
}

bool TDSet::containsObject(TDObject* object) const
{
    return m_set.count(object) > 0;
}

TDObject* TDSet::anyObject() const
{
    return m_set.empty() ? nullptr : *m_set.begin();
}

}  // namespace tide
