/*
 * Keeps a stack of autorelease pools and sends each autoreleased object to the current one. Pools
 * nest through push and pop, and the first autorelease creates a pool if none exists. The stack
 * owns the pools, while the current pointer only borrows the top one.
 */
#include "engine/core/TDPoolManager.h"

#include "engine/core/TDArray.h"
#include "engine/core/TDAutoreleasePool.h"

namespace tide {

namespace {
TDPoolManager* g_poolManager = nullptr;
}

TDPoolManager* TDPoolManager::sharedPoolManager()
{
    if (g_poolManager == nullptr) {
        g_poolManager = new TDPoolManager();
    }
    return g_poolManager;
}

void TDPoolManager::purgePoolManager()
{
    // The global is cleared after the destructor, so objects dying during the teardown reach this
    // manager instead of creating another.
    delete g_poolManager;
    g_poolManager = nullptr;
}

TDPoolManager::TDPoolManager() : m_pReleasePoolStack(new TDArray())
{
    m_pReleasePoolStack->initWithCapacity(1);
}

TDPoolManager::~TDPoolManager()
{
    finalize();
    m_pCurReleasePool = nullptr;
    // Pools are dropped top first; each clear may autorelease nothing since the
    // manager is going away.
    while (m_pReleasePoolStack->count() > 0) {
        m_pReleasePoolStack->removeObjectAtIndex(m_pReleasePoolStack->count() - 1, true);
    }
    m_pReleasePoolStack->release();
}

// Empties the pools from the bottom up but leaves them on the stack.
void TDPoolManager::finalize()
{
    unsigned int count = m_pReleasePoolStack->count();
    for (unsigned int i = 0; i < count; ++i) {
        static_cast<TDAutoreleasePool*>(m_pReleasePoolStack->objectAtIndex(i))->clear();
    }
}

void TDPoolManager::push()
{
    TDAutoreleasePool* pool = new TDAutoreleasePool();
    m_pCurReleasePool = pool;
    m_pReleasePoolStack->addObject(pool);
    // The stack's reference now keeps the pool alive, so the current pointer stays valid.
    pool->release();
}

void TDPoolManager::pop()
{
    if (m_pCurReleasePool == nullptr) {
        return;
    }
    unsigned int count = m_pReleasePoolStack->count();
    // The pool is emptied while still current, so objects destroyed by it can still reach it.
    m_pCurReleasePool->clear();
    // The bottom pool is cleared but kept for reuse. With three pools, index 2 is removed and
    // index 1 becomes current.
    if (count > 1) {
        m_pReleasePoolStack->removeObjectAtIndex(count - 1, true);
        m_pCurReleasePool = static_cast<TDAutoreleasePool*>(m_pReleasePoolStack->objectAtIndex(count - 2));
    }
}

void TDPoolManager::addObject(TDObject* object)
{
    if (m_pCurReleasePool == nullptr) {
        push();
    }
    m_pCurReleasePool->addObject(object);
}

void TDPoolManager::removeObject(TDObject* object)
{
    if (m_pCurReleasePool != nullptr) {
        m_pCurReleasePool->removeObject(object);
    }
}

unsigned int TDPoolManager::poolCount() const
{
    return m_pReleasePoolStack->count();
}

}  // namespace tide
