/*
 * Keeps a list of registrations and delivers a named notification by calling the matching targets
 * directly, on the caller's stack. Adding keeps each (target, name) pair unique, which lets
 * removal stop at its first match. Posting walks a copy of the list but checks the live list
 * before each call, so callbacks may change registrations or even purge the shared centre.
 */
#include "engine/core/TDNotificationCenter.h"

#include <cstring>

#include "base/TDLog.h"
#include "engine/core/TDArray.h"

namespace tide {

namespace {
TDNotificationCenter* g_notificationCenter = nullptr;
}

// The name is copied, so the caller's buffer need not outlive the call. A null name becomes empty
// because std::string cannot be built from a null pointer.
TDNotificationObserver::TDNotificationObserver(TDObject* target, SEL_CallFuncO selector, const char* name,
                                               TDObject* object)
    : m_target(target), m_selector(selector), m_name(name != nullptr ? name : ""), m_object(object)
{
}

void TDNotificationObserver::performSelector(TDObject* object)
{
    if (m_target == nullptr || m_selector == nullptr) {
        return;
    }
    (m_target->*m_selector)(object != nullptr ? object : m_object);
}

TDNotificationCenter* TDNotificationCenter::sharedNotificationCenter()
{
    if (g_notificationCenter == nullptr) {
        g_notificationCenter = new TDNotificationCenter();
    }
    return g_notificationCenter;
}

// During a post the centre outlives this call through the post's own reference. The next request
// for the shared centre creates a new, empty one.
void TDNotificationCenter::purgeNotificationCenter()
{
    safeRelease(g_notificationCenter);
}

TDNotificationCenter::TDNotificationCenter() : m_observers(new TDArray())
{
    m_observers->initWithCapacity(3);
}

TDNotificationCenter::~TDNotificationCenter()
{
    m_observers->release();
}

// Compares target and name text only; selector and object play no part. The name must not be null,
// since it goes to strcmp.
bool TDNotificationCenter::observerExisted(TDObject* target, const char* name) const
{
    for (TDObject* object : *m_observers) {
        auto* observer = static_cast<TDNotificationObserver*>(object);
        if (observer->getTarget() == target && strcmp(observer->getName(), name) == 0) {
            return true;
        }
    }
    return false;
}

void TDNotificationCenter::addObserver(TDObject* target, SEL_CallFuncO selector, const char* name, TDObject* object)
{
    if (name == nullptr) {
        logMessage("TDNotificationCenter::addObserver: null name refused");
        return;
    }
    // A second registration with a different selector or object filter is therefore ignored too;
    // remove the old one first to change it.
    if (observerExisted(target, name)) {
        return;
    }
    auto* observer = new TDNotificationObserver(target, selector, name, object);
    m_observers->addObject(observer);
    // Drops the creation reference, leaving the observer to the array.
    observer->release();
}

void TDNotificationCenter::removeObserver(TDObject* target, const char* name)
{
    if (name == nullptr) {
        return;
    }
    for (TDObject* object : *m_observers) {
        auto* observer = static_cast<TDNotificationObserver*>(object);
        if (observer->getTarget() == target && strcmp(observer->getName(), name) == 0) {
            m_observers->removeObject(observer);
            // The walk must end here, as the array it iterates has just changed.
            return;
        }
    }
}

void TDNotificationCenter::postNotification(const char* name, TDObject* object)
{
    if (name == nullptr) {
        return;
    }
    // The snapshot keeps the walk safe while callbacks add and remove observers. An
    // observer removed meanwhile is skipped: its target may already be gone.
    TDArray* snapshot = TDArray::createWithCapacity(m_observers->count());
    snapshot->addObjectsFromArray(m_observers);
    retain();  // a callback may purge the centre
    for (TDObject* entry : *snapshot) {
        auto* observer = static_cast<TDNotificationObserver*>(entry);
        if (strcmp(observer->getName(), name) != 0) {
            continue;
        }
        // A null on either side matches anything: an observer filtering on A gets posts for A and
        // posts without an object, but not those for B.
        if (observer->getObject() != object && observer->getObject() != nullptr && object != nullptr) {
            continue;
        }
        // An observer removed and added again during the post is a new object, so it too waits for
        // the next post.
        if (!m_observers->containsObject(observer)) {
            continue;
        }
        observer->performSelector(object);
    }
    // This may destroy the centre if a callback purged it, so no member may be touched afterwards.
    release();
}

unsigned int TDNotificationCenter::observerCount() const
{
    return m_observers->count();
}

}  // namespace tide
