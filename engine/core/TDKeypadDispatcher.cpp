/*
 * Keeps a list of handlers, one per registration, each pairing a delegate with a reference on the
 * object behind it. Adding wraps the delegate in a fresh handler; removing searches the list by
 * delegate pointer. The null checks sit in addDelegate() and removeDelegate(), and the force
 * variants go without them.
 */
#include "engine/core/TDKeypadDispatcher.h"

#include "engine/core/TDArray.h"

namespace tide {

TDKeypadHandler* TDKeypadHandler::handlerWithDelegate(TDKeypadDelegate* delegate)
{
    auto* handler = new TDKeypadHandler();
    if (!handler->initWithDelegate(delegate)) {
        handler->release();
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

TDKeypadHandler::~TDKeypadHandler()
{
    safeRelease(m_delegateObject);
}

bool TDKeypadHandler::initWithDelegate(TDKeypadDelegate* delegate)
{
    m_delegate = delegate;
    // The delegate interface is not a TDObject, so the cast looks for one in the concrete object.
    // Without one the result is null and no reference is held.
    m_delegateObject = dynamic_cast<TDObject*>(delegate);
    if (m_delegateObject != nullptr) {
        m_delegateObject->retain();
    }
    return true;
}

TDKeypadDispatcher::TDKeypadDispatcher() : m_delegates(new TDArray()) {}

TDKeypadDispatcher::~TDKeypadDispatcher()
{
    m_delegates->release();
}

void TDKeypadDispatcher::addDelegate(TDKeypadDelegate* delegate)
{
    if (delegate != nullptr) {
        forceAddDelegate(delegate);
    }
}

void TDKeypadDispatcher::removeDelegate(TDKeypadDelegate* delegate)
{
    if (delegate != nullptr) {
        forceRemoveDelegate(delegate);
    }
}

void TDKeypadDispatcher::forceAddDelegate(TDKeypadDelegate* delegate)
{
    TDKeypadHandler* handler = TDKeypadHandler::handlerWithDelegate(delegate);
    if (handler != nullptr) {
        m_delegates->addObject(handler);
    }
}

void TDKeypadDispatcher::forceRemoveDelegate(TDKeypadDelegate* delegate)
{
    for (TDObject* object : *m_delegates) {
        auto* handler = static_cast<TDKeypadHandler*>(object);
        if (handler->getDelegate() == delegate) {
            m_delegates->removeObject(handler);
            // Leaves at once, because the loop must not go on over an array that has just changed.
            return;
        }
    }
}

unsigned int TDKeypadDispatcher::handlerCount() const
{
    return m_delegates->count();
}

}  // namespace tide
