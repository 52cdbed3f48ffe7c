#pragma once

#include "engine/core/TDObject.h"
#include "engine/core/TDObjectArrays.h"

namespace tide {

// The retaining array of objects that the whole system passes around. Indexes out of
// range and null objects are refused with a log line.
class TDArray : public TDObject {
public:
    static TDArray* create();
    static TDArray* createWithCapacity(unsigned int capacity);
    // Objects in order, ending with null; null when the first object is null.
    static TDArray* createWithObjects(TDObject* object, ...);
    // A copy of every element of the other array, autoreleased.
    static TDArray* createWithArray(TDArray* otherArray);

    TDArray();
    ~TDArray() override;

    // Both discard the contents (releasing them) and start again.
    bool init();
    bool initWithCapacity(unsigned int capacity);

    unsigned int count() const { return static_cast<unsigned int>(data->count); }
    unsigned int capacity() const { return static_cast<unsigned int>(data->capacity); }
    unsigned int indexOfObject(TDObject* object) const;
    // Null (and a log line) for an index past the end.
    TDObject* objectAtIndex(unsigned int index) const;
    TDObject* lastObject() const;
    bool containsObject(TDObject* object) const;

    void addObject(TDObject* object);
    void addObjectsFromArray(TDArray* otherArray);
    // The index may equal the count.
    void insertObject(TDObject* object, unsigned int index);
    void removeObject(TDObject* object, bool releaseObject = true);
    void removeObjectAtIndex(unsigned int index, bool releaseObject = true);
    void removeAllObjects();
    void replaceObjectAtIndex(unsigned int index, TDObject* object);

    TDObject* copyWithZone(TDZone* zone) override;

    // Range-for over the live entries; the array must not change during the walk.
    TDObject** begin() const { return data->items; }
    TDObject** end() const { return data->items + data->count; }

    tdArray* data;  // owned
};

}  // namespace tide
