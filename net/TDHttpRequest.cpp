/*
 * Swaps the callback target's reference when a new one is set and drops the last one on
 * destruction.
 */
#include "net/TDHttpRequest.h"

namespace tide::extension {

TDHttpRequest::TDHttpRequest() = default;

TDHttpRequest::~TDHttpRequest()
{
    safeRelease(m_pTarget);
}

void TDHttpRequest::setResponseCallback(TDObject* target, SEL_HttpResponse selector)
{
    // Retaining before the release keeps the target alive when the same object is set again.
    if (target != nullptr) {
        target->retain();
    }
    safeRelease(m_pTarget);
    m_pTarget = target;
    m_pSelector = selector;
}

}  // namespace tide::extension
