/*
 * Counts the holders of each anchor, so that whichever leaves last, the object or a reference,
 * frees it.
 */
#include "engine/core/TDWeakRef.h"

namespace tide {

TDWeakRef::TDWeakRef(TDObject* object)
{
    if (object == nullptr) {
        return;
    }
    if (object->m_pWeakAnchor == nullptr) {
        // The 1 is the object's own share; the first reference raises it to 2.
        object->m_pWeakAnchor = new TDWeakAnchor{object, 1};
    }
    m_pAnchor = object->m_pWeakAnchor;
    ++m_pAnchor->holders;
}

TDWeakRef::TDWeakRef(const TDWeakRef& other) : m_pAnchor(other.m_pAnchor)
{
    if (m_pAnchor != nullptr) {
        ++m_pAnchor->holders;
    }
}

TDWeakRef& TDWeakRef::operator=(const TDWeakRef& other)
{
    // Taken before the drop, so self-assignment by the last holder cannot free the anchor still in
    // use.
    if (other.m_pAnchor != nullptr) {
        ++other.m_pAnchor->holders;
    }
    drop(m_pAnchor);
    m_pAnchor = other.m_pAnchor;
    return *this;
}

TDWeakRef::~TDWeakRef()
{
    drop(m_pAnchor);
}

void TDWeakRef::reset()
{
    drop(m_pAnchor);
    m_pAnchor = nullptr;
}

void TDWeakRef::objectDestroyed(TDWeakAnchor* anchor)
{
    anchor->object = nullptr;
    drop(anchor);
}

void TDWeakRef::drop(TDWeakAnchor* anchor)
{
    if (anchor != nullptr && --anchor->holders == 0) {
        delete anchor;
    }
}

}  // namespace tide
