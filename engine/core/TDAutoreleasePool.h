#pragma once

#include "engine/core/TDObject.h"

namespace tide {

class TDArray;

// Objects waiting for their release, in the order they were autoreleased; an object
// autoreleased twice stands in it twice. The pool owns one reference per entry.
class TDAutoreleasePool : public TDObject {
public:
    TDAutoreleasePool();
    ~TDAutoreleasePool() override;

    void addObject(TDObject* object);
    // Takes the object's entries out (as many as its autorelease count) without releasing it.
    void removeObject(TDObject* object);
    // Releases every entry, last autoreleased first.
    void clear();
    unsigned int count() const;

private:
    TDArray* m_pManagedObjectArray;  // owned
};

}  // namespace tide
