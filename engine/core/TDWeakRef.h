#pragma once

#include "engine/core/TDObject.h"

namespace tide {

// The block a weak reference shares with its object: the object while it lives, null once
// it has been destroyed. Freed when neither the object nor any reference holds it.
struct TDWeakAnchor {
    TDObject* object = nullptr;
    unsigned int holders = 0;  // the living object counts as one
};

// A reference that does not keep its object alive and reads null once the object has been
// destroyed, so late callbacks can tell a dead target from a live one. Main thread only.
class TDWeakRef {
public:
    TDWeakRef() = default;
    explicit TDWeakRef(TDObject* object);
    TDWeakRef(const TDWeakRef& other);
    TDWeakRef& operator=(const TDWeakRef& other);
    ~TDWeakRef();

    // The object, or null when it is gone or none was set.
    TDObject* get() const { return m_pAnchor != nullptr ? m_pAnchor->object : nullptr; }
    bool expired() const { return get() == nullptr; }
    void reset();

private:
    friend class TDObject;
    // Called by the object's destructor.
    static void objectDestroyed(TDWeakAnchor* anchor);
    static void drop(TDWeakAnchor* anchor);

    TDWeakAnchor* m_pAnchor = nullptr;
};

}  // namespace tide
