#pragma once

#include "engine/core/TDObject.h"

namespace tide {

// Growable array of object pointers; each live entry holds one reference. Grows only
// by doubling and never shrinks.
struct tdArray {
    int count;
    int capacity;  // at least 1
    TDObject** items;
};

// Growable array of plain values, not retained (the dispatchers' deferred lists).
struct tdCArray {
    int count;
    int capacity;  // at least 1
    void** items;
};

constexpr unsigned int kArrayNotFound = 0xffffffffu;

tdArray* arrayNew(int capacity);
// Releases every object, frees the array and nulls the holder; a null holder is a no-op.
void arrayFree(tdArray*& array);
void arrayDoubleCapacity(tdArray* array);
void arrayEnsureExtraCapacity(tdArray* array, int extra);
// Index of the first entry equal to the pointer, or kArrayNotFound.
unsigned int arrayGetIndexOfObject(tdArray* array, TDObject* object);
bool arrayContainsObject(tdArray* array, TDObject* object);
// Retains and appends; the caller has made room.
void arrayAppendObject(tdArray* array, TDObject* object);
void arrayAppendObjectWithResize(tdArray* array, TDObject* object);
void arrayAppendArray(tdArray* array, tdArray* other);
void arrayAppendArrayWithResize(tdArray* array, tdArray* other);
void arrayInsertObjectAtIndex(tdArray* array, TDObject* object, int index);
// Releases first (when asked), so the object's destructor runs while it still stands here.
void arrayRemoveObjectAtIndex(tdArray* array, int index, bool releaseObject);
void arrayRemoveObject(tdArray* array, TDObject* object, bool releaseObject);
// Releases and drops the entries from the last to the first.
void arrayRemoveAllObjects(tdArray* array);

tdCArray* valueArrayNew(int capacity);
void valueArrayFree(tdCArray*& array);
void valueArrayRemoveAllValues(tdCArray* array);
bool valueArrayContainsValue(tdCArray* array, void* value);
void valueArrayAppendValue(tdCArray* array, void* value);
void valueArrayRemoveValue(tdCArray* array, void* value);

}  // namespace tide
