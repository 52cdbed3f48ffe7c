/*
 * Carries a call's name, parameters and callback target, the target held by a retained pointer or
 * by a weak reference. m_keepTargetUnretained says which of the two is in use, and setCallback,
 * getTarget and the destructor all go by it.
 */
#include "net/GameServiceRequest.h"

bool requestInFlight = false;

GameServiceRequest::GameServiceRequest() = default;

GameServiceRequest::~GameServiceRequest()
{
    requestInFlight = false;
    if (!m_keepTargetUnretained) {
        tide::safeRelease(m_pTarget);
    }
}

void GameServiceRequest::setCallback(tide::TDObject* target, GameServiceResponseHandler handler,
                                     bool keepTargetUnretained)
{
    // The new target is retained before the old one is released, so setting the same target again
    // cannot destroy it in between.
    if (!keepTargetUnretained && target != nullptr) {
        target->retain();
    }
    // Tests the old mode, so m_keepTargetUnretained may change only after this release.
    if (!m_keepTargetUnretained) {
        tide::safeRelease(m_pTarget);
    }
    m_keepTargetUnretained = keepTargetUnretained;
    m_pTarget = keepTargetUnretained ? nullptr : target;
    m_weakTarget = tide::TDWeakRef(keepTargetUnretained ? target : nullptr);
    m_handler = handler;
}

void GameServiceRequest::setDropCallback(tide::TDObject* target, GameServiceResponseHandler handler)
{
    m_dropTarget = tide::TDWeakRef(target);
    m_dropHandler = handler;
}

tide::TDObject* GameServiceRequest::getTarget() const
{
    return m_keepTargetUnretained ? m_weakTarget.get() : m_pTarget;
}

JsonCore::Array GameServiceRequest::buildCallArray() const
{
    JsonCore::Array call;
    // The name comes first; without parameters it is the only element.
    call.pushBack(JsonCore::Value(m_name));
    for (auto it = m_params.getBegin(); it != m_params.getEnd(); ++it) {
        call.pushBack(*it);
    }
    return call;
}
