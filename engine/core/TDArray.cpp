/*
 * Wraps a plain counted tdArray in a reference-counted object. The methods check indexes and
 * nulls, log what they refuse, and leave storage and the entries' references to the array
 * functions. The static makers return autoreleased arrays, so a caller that keeps one must retain
 * it, while copyWithZone hands its caller a reference to release.
 */
#include "engine/core/TDArray.h"

#include <cstdarg>

#include "base/TDLog.h"

namespace tide {

TDArray* TDArray::create()
{
    TDArray* array = new TDArray();
    array->autorelease();
    return array;
}

TDArray* TDArray::createWithCapacity(unsigned int capacity)
{
    TDArray* array = new TDArray();
    array->initWithCapacity(capacity);
    array->autorelease();
    return array;
}

TDArray* TDArray::createWithObjects(TDObject* object, ...)
{
    if (object == nullptr) {
        return nullptr;
    }
    TDArray* array = create();
    array->addObject(object);
    va_list args;
    va_start(args, object);
    // A null ends the list wherever it stands: (a, null, b) gives an array of one. Without one the
    // loop would read past the arguments.
    for (TDObject* next = va_arg(args, TDObject*); next != nullptr; next = va_arg(args, TDObject*)) {
        array->addObject(next);
    }
    va_end(args);
    return array;
}

TDArray* TDArray::createWithArray(TDArray* otherArray)
{
    if (otherArray == nullptr) {
        logMessage("TDArray::createWithArray: null array");
        return nullptr;
    }
    // A deep copy through copyWithZone, so it can be shorter than the source when some elements
    // cannot be copied.
    TDArray* array = static_cast<TDArray*>(otherArray->copy());
    array->autorelease();
    return array;
}

// Storage exists from construction on, so the methods use data without a null test, even when no
// init was called.
TDArray::TDArray() : data(arrayNew(1)) {}

TDArray::~TDArray()
{
    arrayFree(data);
}

bool TDArray::init()
{
    return initWithCapacity(1);
}

bool TDArray::initWithCapacity(unsigned int capacity)
{
    // The constructor or an earlier init already made a block; it is freed first, or it would leak
    // with the references it holds.
    arrayFree(data);
    data = arrayNew(static_cast<int>(capacity));
    return true;
}

unsigned int TDArray::indexOfObject(TDObject* object) const
{
    return arrayGetIndexOfObject(data, object);
}

TDObject* TDArray::objectAtIndex(unsigned int index) const
{
    if (index >= count()) {
        logMessage("TDArray::objectAtIndex: index %u out of range (count %u)", index, count());
        return nullptr;
    }
    return data->items[index];
}

TDObject* TDArray::lastObject() const
{
    // An empty array gives null without a log line, unlike objectAtIndex.
    return data->count > 0 ? data->items[data->count - 1] : nullptr;
}

bool TDArray::containsObject(TDObject* object) const
{
    return arrayContainsObject(data, object);
}

void TDArray::addObject(TDObject* object)
{
    if (object == nullptr) {
        logMessage("TDArray::addObject: null object refused");
        return;
    }
    arrayAppendObjectWithResize(data, object);
}

void TDArray::addObjectsFromArray(TDArray* otherArray)
{
    if (otherArray == nullptr) {
        logMessage("TDArray::addObjectsFromArray: null array refused");
        return;
    }
    arrayAppendArrayWithResize(data, otherArray->data);
}

void TDArray::insertObject(TDObject* object, unsigned int index)
{
    if (object == nullptr || index > count()) {
        logMessage("TDArray::insertObject: refused (object %p, index %u, count %u)", static_cast<void*>(object),
                   index, count());
        return;
    }
    arrayInsertObjectAtIndex(data, object, static_cast<int>(index));
}

void TDArray::removeObject(TDObject* object, bool releaseObject)
{
    // With releaseObject false the entry goes but its reference does not: the caller takes it
    // over.
    arrayRemoveObject(data, object, releaseObject);
}

void TDArray::removeObjectAtIndex(unsigned int index, bool releaseObject)
{
    if (index >= count()) {
        logMessage("TDArray::removeObjectAtIndex: index %u out of range (count %u)", index, count());
        return;
    }
    arrayRemoveObjectAtIndex(data, static_cast<int>(index), releaseObject);
}

void TDArray::removeAllObjects()
{
    arrayRemoveAllObjects(data);
}

void TDArray::replaceObjectAtIndex(unsigned int index, TDObject* object)
{
    if (object == nullptr || index >= count()) {
        logMessage("TDArray::replaceObjectAtIndex: refused (object %p, index %u, count %u)",
                   static_cast<void*>(object), index, count());
        return;
    }
    // Inserted before the old entry is removed, so replacing an object with itself cannot drop its
    // last reference. At index 2 the old entry moves to 3, and 3 is what is removed.
    arrayInsertObjectAtIndex(data, object, static_cast<int>(index));
    arrayRemoveObjectAtIndex(data, static_cast<int>(index) + 1, true);
}

TDObject* TDArray::copyWithZone(TDZone* /*zone*/)
{
    TDArray* array = new TDArray();
    array->initWithCapacity(data->count > 0 ? static_cast<unsigned int>(data->count) : 1);
    for (TDObject* object : *this) {
        TDObject* copied = object->copy();
        if (copied == nullptr) {
            logMessage("TDArray::copyWithZone: element %u cannot be copied; skipped", object->getID());
            // Later elements move down: if the second of three cannot be copied, the third lands
            // at index 1.
            continue;
        }
        array->addObject(copied);
        // The array took its own reference in addObject, so the one that came with the copy is
        // given up.
        copied->release();
    }
    return array;
}

}  // namespace tide
