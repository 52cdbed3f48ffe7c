#pragma once

#include <string>
#include <vector>

#include "engine/core/TDObject.h"
#include "net/TDHttpRequest.h"

namespace tide::extension {

// The outcome of one transfer, handed to the request's callback on the main thread.
class TDHttpResponse : public TDObject {
public:
    // Retains request for the response's whole life.
    explicit TDHttpResponse(TDHttpRequest* request);
    ~TDHttpResponse() override;

    TDHttpRequest* getHttpRequest() const { return m_pHttpRequest; }
    // True for a completed transfer answered 200 (or 206 to a GET).
    bool isSucceed() const { return m_succeed; }
    const std::vector<char>& getResponseData() const { return m_responseData; }
    // The HTTP status, or -1 when none was obtained.
    int getResponseCode() const { return m_responseCode; }
    // The transfer library's error text on failure; empty otherwise.
    const std::string& getErrorBuffer() const { return m_errorBuffer; }

    void setSucceed(bool succeed) { m_succeed = succeed; }
    void setResponseData(std::vector<char> data) { m_responseData = std::move(data); }
    void setResponseCode(int code) { m_responseCode = code; }
    void setErrorBuffer(const std::string& text) { m_errorBuffer = text; }

private:
    TDHttpRequest* m_pHttpRequest;  // retained
    bool m_succeed = false;
    std::vector<char> m_responseData;
    int m_responseCode = -1;
    std::string m_errorBuffer;
};

}  // namespace tide::extension
