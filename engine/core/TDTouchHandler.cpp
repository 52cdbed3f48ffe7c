/*
 * Ties a touch receiver to its priority and, for a targeted receiver, to the set of touches it has
 * claimed. The factories return autoreleased handlers, so whoever keeps one must retain it; the
 * handler in turn holds a receiver that is a TDObject until it is destroyed.
 */
#include "engine/core/TDTouchHandler.h"

#include "engine/core/TDSet.h"
#include "engine/core/TDTouch.h"

namespace tide {

TDTouchHandler::~TDTouchHandler()
{
    safeRelease(m_pDelegateObject);
}

bool TDTouchHandler::initWithDelegate(TDTouchDelegate* delegate, int priority)
{
    m_pDelegate = delegate;
    // The delegate interface has no retain, so the cast looks for the TDObject side of the
    // receiver. A receiver without one is not kept alive and must be unregistered before it is
    // destroyed.
    m_pDelegateObject = dynamic_cast<TDObject*>(delegate);
    if (m_pDelegateObject != nullptr) {
        m_pDelegateObject->retain();
    }
    m_nPriority = priority;
    // Asked and served priority start equal; a priority policy may later change the served one
    // alone.
    m_nAskedPriority = priority;
    return true;
}

TDStandardTouchHandler* TDStandardTouchHandler::handlerWithDelegate(TDTouchDelegate* delegate, int priority)
{
    auto* handler = new TDStandardTouchHandler();
    if (!handler->initWithDelegate(delegate, priority)) {
        handler->release();
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

TDTargetedTouchHandler* TDTargetedTouchHandler::handlerWithDelegate(TDTouchDelegate* delegate, int priority,
                                                                    bool swallow)
{
    auto* handler = new TDTargetedTouchHandler();
    if (!handler->initWithDelegate(delegate, priority, swallow)) {
        handler->release();
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

TDTargetedTouchHandler::~TDTargetedTouchHandler()
{
    safeRelease(m_pClaimedTouches);
}

bool TDTargetedTouchHandler::initWithDelegate(TDTouchDelegate* delegate, int priority, bool swallow)
{
    if (!TDTouchHandler::initWithDelegate(delegate, priority)) {
        return false;
    }
    m_bSwallowsTouches = swallow;
    m_pClaimedTouches = new TDSet();
    return true;
}

}  // namespace tide
