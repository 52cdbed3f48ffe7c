/*
 * Implements two growable pointer arrays over malloc memory: one retains the objects it stores,
 * the other holds bare values. Count marks the live entries, and slots beyond it hold nothing
 * meaningful. The object array makes room before a write, through the WithResize functions or the
 * insert, while the value array grows right after a write so that a slot is already free for the
 * next. Removal closes the gap and keeps the order.
 */
#include "engine/core/TDObjectArrays.h"

#include <cstdlib>
#include <cstring>

namespace tide {

tdArray* arrayNew(int capacity)
{
    // Capacity must start at 1 or more, because growth is by doubling and zero would stay zero.
    if (capacity <= 0) {
        capacity = 1;
    }
    tdArray* array = static_cast<tdArray*>(malloc(sizeof(tdArray)));
    array->count = 0;
    array->capacity = capacity;
    array->items = static_cast<TDObject**>(calloc(static_cast<size_t>(capacity), sizeof(TDObject*)));
    return array;
}

void arrayFree(tdArray*& array)
{
    if (array == nullptr) {
        return;
    }
    // The objects are released while the item block still exists; the holder is nulled last.
    arrayRemoveAllObjects(array);
    free(array->items);
    free(array);
    array = nullptr;
}

// The block may move, so pointers into items taken earlier become invalid. The added slots are not
// cleared.
void arrayDoubleCapacity(tdArray* array)
{
    array->capacity *= 2;
    array->items = static_cast<TDObject**>(
        realloc(array->items, static_cast<size_t>(array->capacity) * sizeof(TDObject*)));
}

// Doubles until the extra entries fit: with count 3, capacity 4 and 6 extra, 9 slots are needed
// and capacity goes 4, 8, 16.
void arrayEnsureExtraCapacity(tdArray* array, int extra)
{
    while (array->capacity < array->count + extra) {
        arrayDoubleCapacity(array);
    }
}

// Compares pointers, not isEqual, in a linear search.
unsigned int arrayGetIndexOfObject(tdArray* array, TDObject* object)
{
    for (int i = 0; i < array->count; ++i) {
        if (array->items[i] == object) {
            return static_cast<unsigned int>(i);
        }
    }
    return kArrayNotFound;
}

bool arrayContainsObject(tdArray* array, TDObject* object)
{
    return arrayGetIndexOfObject(array, object) != kArrayNotFound;
}

void arrayAppendObject(tdArray* array, TDObject* object)
{
    object->retain();
    array->items[array->count++] = object;
}

void arrayAppendObjectWithResize(tdArray* array, TDObject* object)
{
    arrayEnsureExtraCapacity(array, 1);
    arrayAppendObject(array, object);
}

// Retains each entry it copies and does not grow, so the array must already have room for other's
// count.
void arrayAppendArray(tdArray* array, tdArray* other)
{
    // Appending an array to itself walks only the entries it had before.
    int count = other->count;
    for (int i = 0; i < count; ++i) {
        arrayAppendObject(array, other->items[i]);
    }
}

void arrayAppendArrayWithResize(tdArray* array, tdArray* other)
{
    arrayEnsureExtraCapacity(array, other->count);
    arrayAppendArray(array, other);
}

// Index runs from 0 to count, where count appends. Inserting at 1 into three entries moves the two
// from slots 1 and 2 to slots 2 and 3.
void arrayInsertObjectAtIndex(tdArray* array, TDObject* object, int index)
{
    // Room comes first, since the shift writes one slot past the current end.
    arrayEnsureExtraCapacity(array, 1);
    int remaining = array->count - index;
    if (remaining > 0) {
        memmove(&array->items[index + 1], &array->items[index], sizeof(TDObject*) * static_cast<size_t>(remaining));
    }
    object->retain();
    array->items[index] = object;
    ++array->count;
}

// Index must be below count. Passing false for releaseObject leaves the array's reference for the
// caller to account for. Removing index 1 of 4 moves the last two entries down one slot.
void arrayRemoveObjectAtIndex(tdArray* array, int index, bool releaseObject)
{
    if (releaseObject) {
        array->items[index]->release();
    }
    --array->count;
    int remaining = array->count - index;
    if (remaining > 0) {
        memmove(&array->items[index], &array->items[index + 1], sizeof(TDObject*) * static_cast<size_t>(remaining));
    }
}

// Drops only the first match when the object is stored more than once; an absent object changes
// nothing.
void arrayRemoveObject(tdArray* array, TDObject* object, bool releaseObject)
{
    unsigned int index = arrayGetIndexOfObject(array, object);
    if (index != kArrayNotFound) {
        arrayRemoveObjectAtIndex(array, static_cast<int>(index), releaseObject);
    }
}

void arrayRemoveAllObjects(tdArray* array)
{
    while (array->count > 0) {
        // The count drops before the release, so a destructor that looks at the array no longer
        // finds this entry.
        array->items[--array->count]->release();
    }
}

tdCArray* valueArrayNew(int capacity)
{
    if (capacity <= 0) {
        capacity = 1;
    }
    tdCArray* array = static_cast<tdCArray*>(malloc(sizeof(tdCArray)));
    array->count = 0;
    array->capacity = capacity;
    array->items = static_cast<void**>(calloc(static_cast<size_t>(capacity), sizeof(void*)));
    return array;
}

void valueArrayFree(tdCArray*& array)
{
    if (array == nullptr) {
        return;
    }
    array->count = 0;
    free(array->items);
    free(array);
    array = nullptr;
}

// The capacity is kept for reuse, and nothing is released because values are not owned.
void valueArrayRemoveAllValues(tdCArray* array)
{
    array->count = 0;
}

bool valueArrayContainsValue(tdCArray* array, void* value)
{
    for (int i = 0; i < array->count; ++i) {
        if (array->items[i] == value) {
            return true;
        }
    }
    return false;
}

void valueArrayAppendValue(tdCArray* array, void* value)
{
    // Writing without a check relies on count being below capacity on entry, which the growth
    // below restores. From capacity 1, the first append fills the only slot and grows the array to
    // 2.
    array->items[array->count++] = value;
    // Keep room for the next append.
    if (array->count == array->capacity) {
        array->capacity *= 2;
        array->items = static_cast<void**>(realloc(array->items, static_cast<size_t>(array->capacity) * sizeof(void*)));
    }
}

void valueArrayRemoveValue(tdCArray* array, void* value)
{
    for (int i = 0; i < array->count; ++i) {
        if (array->items[i] == value) {
            // Lowering the count first keeps items[j + 1] within the old entries.
            --array->count;
            for (int j = i; j < array->count; ++j) {
                array->items[j] = array->items[j + 1];
            }
            return;
        }
    }
}

}  // namespace tide
