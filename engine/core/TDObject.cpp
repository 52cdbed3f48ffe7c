#include "engine/core/TDObject.h"

#include "engine/core/TDPoolManager.h"
#include "engine/core/TDWeakRef.h"

namespace tide {

namespace {
unsigned int g_lastObjectID = 0;
}

TDObject* TDCopying::copyWithZone(TDZone* /*zone*/)
{
    return nullptr;
}

TDObject::TDObject() : m_uID(++g_lastObjectID) {}

TDObject::~TDObject()
{
    if (m_pWeakAnchor != nullptr) {
        TDWeakRef::objectDestroyed(m_pWeakAnchor);
        m_pWeakAnchor = nullptr;
    }
    // Released by someone else while still in a pool: take it out so the pool
    // does not release it a second time.
    if (m_uAutoReleaseCount > 0) {
        TDPoolManager::sharedPoolManager()->removeObject(this);
    }
}

void TDObject::release()
{
    --m_uReference;
    if (m_uReference == 0) {
        delete this;
    }
}

TDObject* TDObject::autorelease()
{
    TDPoolManager::sharedPoolManager()->addObject(this);
    return this;
}

TDObject* TDObject::copy()
{
    return copyWithZone(nullptr);
}

bool TDObject::isEqual(const TDObject* object)
{
    return this == object;
}

void TDObject::update(float /*dt*/) {}

}  // namespace tide
