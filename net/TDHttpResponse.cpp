/*
 * Ties a reference on the request to the response's lifetime: retained on construction unless
 * null, released on destruction.
 */
#include "net/TDHttpResponse.h"

namespace tide::extension {

TDHttpResponse::TDHttpResponse(TDHttpRequest* request) : m_pHttpRequest(request)
{
    if (m_pHttpRequest != nullptr) {
        m_pHttpRequest->retain();
    }
}

TDHttpResponse::~TDHttpResponse()
{
    safeRelease(m_pHttpRequest);
}

}  // namespace tide::extension
