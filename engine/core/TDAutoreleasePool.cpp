/*
 * Puts off releases by keeping objects in an array until clear lets them go. Each entry is matched
 * by one step of the object's m_uAutoReleaseCount, which tells removeObject how many entries to
 * take out.
 */
#include "engine/core/TDAutoreleasePool.h"

#include "engine/core/TDArray.h"

namespace tide {

TDAutoreleasePool::TDAutoreleasePool() : m_pManagedObjectArray(new TDArray())
{
    m_pManagedObjectArray->initWithCapacity(1);
}

TDAutoreleasePool::~TDAutoreleasePool()
{
    clear();
    m_pManagedObjectArray->release();
}

void TDAutoreleasePool::addObject(TDObject* object)
{
    m_pManagedObjectArray->addObject(object);
    ++object->m_uAutoReleaseCount;
    // The array now holds its own reference, so the caller's is dropped: a reference count of 1
    // goes to 2 and back to 1.
    object->release();
}

void TDAutoreleasePool::removeObject(TDObject* object)
{
    for (unsigned int i = 0; i < object->m_uAutoReleaseCount; ++i) {
        m_pManagedObjectArray->removeObject(object, false);
    }
}

void TDAutoreleasePool::clear()
{
    tdArray* data = m_pManagedObjectArray->data;
    if (data->count == 0) {
        return;
    }
    // Zero every autorelease count first, so that destructors running during the
    // releases below never search the pool.
    for (int i = data->count - 1; i >= 0; --i) {
        --data->items[i]->m_uAutoReleaseCount;
    }
    m_pManagedObjectArray->removeAllObjects();
}

unsigned int TDAutoreleasePool::count() const
{
    return m_pManagedObjectArray->count();
}

}  // namespace tide
