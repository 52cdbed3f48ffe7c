#pragma once

#include <string>
#include <vector>

#include "engine/core/TDObject.h"

namespace tide::extension {

class TDHttpClient;
class TDHttpResponse;

// The callback of a transfer: a member function of the target, called on the main thread.
typedef void (TDObject::*SEL_HttpResponse)(TDHttpClient* client, TDHttpResponse* response);
#define httpresponse_selector(SELECTOR) static_cast<tide::extension::SEL_HttpResponse>(&SELECTOR)

// One HTTP transfer to perform: what to ask and whom to tell. The client takes what it needs
// when the request is sent; changing the request afterwards does not change that transfer.
class TDHttpRequest : public TDObject {
public:
    enum class HttpRequestType { kGet = 0, kPost = 1, kUnknown = 2 };

    TDHttpRequest();
    ~TDHttpRequest() override;

    void setRequestType(HttpRequestType type) { m_requestType = type; }
    HttpRequestType getRequestType() const { return m_requestType; }
    void setUrl(const std::string& url) { m_url = url; }
    const std::string& getUrl() const { return m_url; }
    // The POST body, copied.
    void setRequestData(const char* data, std::size_t length) { m_requestData.assign(data, data + length); }
    const std::vector<char>& getRequestData() const { return m_requestData; }
    // The caller's label for the transfer, handed back with the response.
    void setTag(const std::string& tag) { m_tag = tag; }
    const std::string& getTag() const { return m_tag; }
    // Retains target (and releases the one set before) until the request is destroyed.
    void setResponseCallback(TDObject* target, SEL_HttpResponse selector);
    TDObject* getTarget() const { return m_pTarget; }
    SEL_HttpResponse getSelector() const { return m_pSelector; }
    void setUserData(void* userData) { m_pUserData = userData; }
    void* getUserData() const { return m_pUserData; }
    // Bytes already held: a GET asks for the rest of the resource from there on.
    void setResumeOffset(int offset) { m_resumeOffset = offset; }
    int getResumeOffset() const { return m_resumeOffset; }

private:
    HttpRequestType m_requestType = HttpRequestType::kUnknown;
    std::string m_url;
    std::vector<char> m_requestData;
    std::string m_tag;
    TDObject* m_pTarget = nullptr;  // retained
    SEL_HttpResponse m_pSelector = nullptr;
    void* m_pUserData = nullptr;
    int m_resumeOffset = 0;
};

}  // namespace tide::extension
