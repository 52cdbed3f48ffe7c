/*
 * Sends HTTP requests through libcurl on one worker thread and hands the replies back through the
 * scheduler's tick. send turns a request into a Job and queues it; workerLoop performs the jobs
 * one at a time in order and queues a Result for each; dispatchResponseCallbacks takes one result
 * per tick and calls the request's target. The request objects stay in m_inFlight, which the
 * worker does not touch, and a job id links each result to its request. Each queue has its own
 * mutex, while the quit flag and the two counters are atomic.
 */
#include "net/TDHttpClient.h"

#include <curl/curl.h>

#include <system_error>

#include "base/TDLog.h"
#include "engine/core/TDDirector.h"

namespace tide::extension {

namespace {

TDHttpClient* g_sharedClient = nullptr;

size_t writeResponseData(char* bytes, size_t size, size_t count, void* responseData)
{
    auto* data = static_cast<std::vector<char>*>(responseData);
    data->insert(data->end(), bytes, bytes + size * count);
    // Any other count would make libcurl end the transfer with a write error.
    return size * count;
}

// Lets a transfer under way end at once when the client goes.
int abortWhenQuitting(void* quit, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(quit)->load() ? 1 : 0;
}

// No global DNS cache option: the library ignores it and marks it deprecated.
bool configureCurl(CURL* handle, char* errorBuffer, int readTimeout, int connectTimeout, const std::atomic<bool>& quit)
{
    // Transfers run off the main thread, so libcurl must not use signals for its timeouts. The
    // quit callback is called only while NOPROGRESS is 0, and the flag it points at must outlive
    // the transfer.
    return curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(readTimeout)) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout)) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, abortWhenQuitting) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&quit)) == CURLE_OK;
}

}  // namespace

TDHttpClient* TDHttpClient::sharedHttpClient()
{
    // The creation takes no lock, so the first call belongs on the main thread, where the
    // constructor does its set-up.
    if (g_sharedClient == nullptr) {
        g_sharedClient = new TDHttpClient();
    }
    return g_sharedClient;
}

void TDHttpClient::destroyInstance()
{
    // The scheduler holds the client while it is scheduled: let go of that first.
    if (g_sharedClient != nullptr) {
        g_sharedClient->unscheduleDispatcher();
    }
    safeRelease(g_sharedClient);
}

TDHttpClient::TDHttpClient()
{
    // The library's global set-up is not thread-safe: do it here, on the main thread.
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    scheduleDispatcher();
}

TDHttpClient::~TDHttpClient()
{
    {
        // Set under the mutex so that the worker cannot miss the wake-up between testing m_quit
        // and going to sleep.
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_quit = true;
    }
    m_requestQueued.notify_all();
    if (m_worker.joinable()) {
        // After the join no worker can use the members torn down below. A running transfer ends
        // through abortWhenQuitting.
        m_worker.join();
    }
    for (auto& entry : m_inFlight) {
        // Drops the reference send took for each request still unanswered; their callbacks are not
        // called.
        entry.second->release();
    }
    m_inFlight.clear();
    unscheduleDispatcher();
    safeRelease(m_scheduler);
}

bool TDHttpClient::startWorkerThread()
{
    // The thread stays joinable from its start until the destructor joins it, so later sends reuse
    // it.
    if (m_worker.joinable()) {
        return true;
    }
    try {
        m_worker = std::thread(&TDHttpClient::workerLoop, this);
    } catch (const std::system_error& error) {
        logMessage("TDHttpClient: the worker thread could not start: %s", error.what());
        return false;
    }
    return true;
}

void TDHttpClient::send(TDHttpRequest* request)
{
    if (request == nullptr) {
        logMessage("TDHttpClient::send: null request, nothing sent");
        return;
    }
    // The worker gets these values instead of the request itself. The timeouts are read now, so a
    // later change affects only later sends.
    Job job;
    job.id = ++m_lastJobId;
    job.type = request->getRequestType();
    job.url = request->getUrl();
    job.body = request->getRequestData();
    job.resumeOffset = request->getResumeOffset();
    job.connectTimeout = m_timeoutForConnect;
    job.readTimeout = m_timeoutForRead;

    // Balanced by the release in deliver, or in the destructor if no reply was delivered.
    request->retain();
    m_inFlight[job.id] = request;
    ++m_pendingCount;
    if (startWorkerThread()) {
        {
            std::lock_guard<std::mutex> lock(m_requestMutex);
            m_requestQueue.push_back(std::move(job));
        }
        m_requestQueued.notify_one();
    } else {
        // Not performed, yet answered, so that its caller is not left waiting.
        Result failed;
        failed.id = job.id;
        failed.error = "the HTTP worker thread could not start";
        queueResult(std::move(failed));
    }
    // Needed on the failure path too, since that result also reaches its caller through a tick.
    setDispatcherRunning(true);
}

void TDHttpClient::workerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_requestMutex);
            m_requestQueued.wait(lock, [this] { return m_quit.load() || !m_requestQueue.empty(); });
            // Quitting wins over queued jobs, which are then left unperformed.
            if (m_quit) {
                return;
            }
            job = std::move(m_requestQueue.front());
            m_requestQueue.pop_front();
        }
        // Runs without the lock, so send can queue more jobs during a long transfer.
        Result result = performTransfer(job, m_quit);
        if (m_quit) {
            return;
        }
        queueResult(std::move(result));
    }
}

void TDHttpClient::queueResult(Result result)
{
    {
        std::lock_guard<std::mutex> lock(m_responseMutex);
        m_responseQueue.push_back(std::move(result));
        // Raised after the push and under the mutex the waiters hold while testing it: a count
        // above zero means a result is there, and no wake-up is lost.
        ++m_readyCount;
    }
    m_responseQueued.notify_all();
}

void TDHttpClient::waitForReply()
{
    std::unique_lock<std::mutex> lock(m_responseMutex);
    // With nothing pending no reply is due, so the wait returns at once instead of blocking for
    // good. It delivers nothing itself; that is left to the tick.
    m_responseQueued.wait(lock, [this] { return m_readyCount.load() > 0 || m_pendingCount.load() == 0; });
}

bool TDHttpClient::waitForReply(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_responseMutex);
    // False means the limit passed with a request still pending and no result ready.
    return m_responseQueued.wait_for(lock, limit,
                                     [this] { return m_readyCount.load() > 0 || m_pendingCount.load() == 0; });
}

TDHttpClient::Result TDHttpClient::performTransfer(const Job& job, const std::atomic<bool>& quit)
{
    Result result;
    result.id = job.id;
    const bool isGet = job.type == TDHttpRequest::HttpRequestType::kGet;
    const bool isPost = job.type == TDHttpRequest::HttpRequestType::kPost;
    if (!isGet && !isPost) {
        result.error = "the request has no type";
        return result;
    }
    CURL* handle = curl_easy_init();
    if (handle == nullptr) {
        result.error = "the transfer could not be set up";
        return result;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool ready = configureCurl(handle, errorBuffer, job.readTimeout, job.connectTimeout, quit) &&
                 curl_easy_setopt(handle, CURLOPT_URL, job.url.c_str()) == CURLE_OK &&
                 curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, writeResponseData) == CURLE_OK &&
                 curl_easy_setopt(handle, CURLOPT_WRITEDATA, &result.data) == CURLE_OK &&
                 curl_easy_setopt(handle, CURLOPT_RESUME_FROM, static_cast<long>(job.resumeOffset)) == CURLE_OK;
    if (isGet) {
        ready = ready && curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    } else {
        // Never a null body: the library would read the body from standard input instead.
        static const char kEmpty[] = "";
        // libcurl keeps only a pointer to the body, so job must live until the transfer ends. The
        // explicit size lets a body contain zero bytes.
        ready = ready && curl_easy_setopt(handle, CURLOPT_POST, 1L) == CURLE_OK &&
                curl_easy_setopt(handle, CURLOPT_POSTFIELDS, job.body.empty() ? kEmpty : job.body.data()) == CURLE_OK &&
                curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(job.body.size())) == CURLE_OK;
    }
    // Starts as a failure, so an option that could not be set is reported like a failed transfer.
    CURLcode performed = CURLE_FAILED_INIT;
    if (ready) {
        performed = curl_easy_perform(handle);
        long status = 0;
        // Read even after a failed transfer: a download that times out midway can carry code 200
        // and still not have succeeded.
        if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status != 0) {
            result.code = static_cast<int>(status);
        }
    }
    curl_easy_cleanup(handle);

    // 206 is the partial answer to a resumed GET. A 404 completes with CURLE_OK but fails here,
    // and a POST answered with 302 fails too, because only a GET follows redirects.
    result.succeeded = performed == CURLE_OK && (result.code == 200 || (isGet && result.code == 206));
    if (!result.succeeded) {
        result.error = errorBuffer;
        if (result.error.empty() && performed != CURLE_OK) {
            result.error = curl_easy_strerror(performed);
        }
    }
    return result;
}

void TDHttpClient::dispatchResponseCallbacks(float /*elapsed*/)
{
    // A callback may destroy the shared client; this keeps it alive to the end of the tick.
    retain();
    // One result per tick: three that are ready together take three ticks.
    if (m_readyCount.load() > 0) {
        Result result;
        {
            std::lock_guard<std::mutex> lock(m_responseMutex);
            result = std::move(m_responseQueue.front());
            m_responseQueue.pop_front();
        }
        // Lowered before the callback runs, so that a waitForReply inside it does not count the
        // result being delivered.
        --m_readyCount;
        deliver(result);
    }
    // Tested after the callback, which may have sent another request; the dispatcher then keeps
    // running.
    if (m_pendingCount.load() == 0) {
        setDispatcherRunning(false);
    }
    release();
}

void TDHttpClient::deliver(Result& result)
{
    auto entry = m_inFlight.find(result.id);
    if (entry == m_inFlight.end()) {
        return;
    }
    TDHttpRequest* request = entry->second;
    // The entry and the pending count are settled before the callback, so it can send again or
    // destroy the client without this request being counted or released twice.
    m_inFlight.erase(entry);
    --m_pendingCount;

    auto* response = new TDHttpResponse(request);
    request->release();
    response->setSucceed(result.succeeded);
    response->setResponseCode(result.code);
    response->setResponseData(std::move(result.data));
    response->setErrorBuffer(result.error);
    TDObject* target = request->getTarget();
    SEL_HttpResponse selector = request->getSelector();
    if (target != nullptr && selector != nullptr) {
        (target->*selector)(this, response);
    }
    // Ends this method's own reference; a callback that needs the response for longer must retain
    // it.
    response->release();
}

// The director's scheduler drives the dispatcher: it is scheduled every frame for the
// client's whole life and paused whenever nothing is pending. The client keeps the scheduler
// it registered with, so it can unschedule there even after the director has gone.
void TDHttpClient::scheduleDispatcher()
{
    m_scheduler = TDDirector::sharedDirector()->getScheduler();
    m_scheduler->retain();
    m_scheduler->scheduleSelector(schedule_selector(TDHttpClient::dispatchResponseCallbacks), this, 0, false);
    m_scheduler->pauseTarget(this);
}

void TDHttpClient::setDispatcherRunning(bool running)
{
    if (m_scheduler == nullptr) {
        return;
    }
    if (running) {
        m_scheduler->resumeTarget(this);
    } else {
        m_scheduler->pauseTarget(this);
    }
}

void TDHttpClient::unscheduleDispatcher()
{
    if (m_scheduler != nullptr) {
        // m_scheduler stays set, because a tick whose callback destroyed the client still calls
        // setDispatcherRunning, and the destructor unschedules again before releasing it.
        m_scheduler->unscheduleSelector(schedule_selector(TDHttpClient::dispatchResponseCallbacks), this);
    }
}

bool TDHttpClient::isDispatcherRunning() const
{
    return m_scheduler != nullptr && !m_scheduler->isTargetPaused(const_cast<TDHttpClient*>(this));
}

}  // namespace tide::extension
