#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/TDObject.h"
#include "engine/core/TDScheduler.h"
#include "net/TDHttpRequest.h"
#include "net/TDHttpResponse.h"

namespace tide::extension {

// Performs HTTP GET and POST transfers on one worker thread and hands each response back on
// the main thread, at most one per frame, oldest first. Every request sent gets exactly one
// callback (a failed response with code -1 when it could not be performed), unless the client
// is destroyed first. The worker never touches engine objects: it sees plain copies of what
// to fetch and returns plain results, which the main thread turns into responses.
class TDHttpClient : public TDObject {
public:
    // The client, created on first use. Main thread.
    static TDHttpClient* sharedHttpClient();
    // Destroys the shared client: a transfer under way is aborted, the worker ends, and requests
    // not yet delivered are released without callbacks.
    static void destroyInstance();

    ~TDHttpClient() override;

    // Queues request for the worker and retains it until its response has been delivered.
    // Main thread. A null request is refused with a log line.
    void send(TDHttpRequest* request);
    // The per-frame tick that the director's scheduler runs while the dispatcher is running:
    // delivers at most one finished response, and stops the dispatcher when none is pending.
    void dispatchResponseCallbacks(float elapsed);

    // Time limits in seconds, taken by each transfer when it is sent.
    void setTimeoutForConnect(int seconds) { m_timeoutForConnect = seconds; }
    int getTimeoutForConnect() const { return m_timeoutForConnect; }
    // The whole transfer's time limit.
    void setTimeoutForRead(int seconds) { m_timeoutForRead = seconds; }
    int getTimeoutForRead() const { return m_timeoutForRead; }

    // Requests sent and not yet delivered.
    int getPendingCount() const { return m_pendingCount.load(); }
    // Of those, the ones whose reply has come and waits for a frame to be delivered.
    int getReadyCount() const { return m_readyCount.load(); }
    // Blocks the main thread until a reply waits to be delivered or none is pending, for a
    // caller with nothing to do meanwhile (a headless wait). A transfer always ends in a reply,
    // at the latest when its time-out passes.
    void waitForReply();
    // The same for at most `limit`: true when a reply waits or none is pending, false when the
    // limit passed first (a caller that must not wait out a transfer's own time-out).
    bool waitForReply(std::chrono::milliseconds limit);
    // Whether dispatchResponseCallbacks is to run on coming frames.
    bool isDispatcherRunning() const;

protected:
    TDHttpClient();
    // Starts the worker unless it runs; false (and a log line) when the thread cannot start.
    virtual bool startWorkerThread();

private:
    // What the worker needs of a request, copied when it is sent.
    struct Job {
        std::uint64_t id = 0;
        TDHttpRequest::HttpRequestType type = TDHttpRequest::HttpRequestType::kUnknown;
        std::string url;
        std::vector<char> body;
        int resumeOffset = 0;
        int connectTimeout = 0;
        int readTimeout = 0;
    };
    struct Result {
        std::uint64_t id = 0;
        bool succeeded = false;
        int code = -1;
        std::vector<char> data;
        std::string error;
    };

    void workerLoop();
    static Result performTransfer(const Job& job, const std::atomic<bool>& quit);
    void queueResult(Result result);
    void deliver(Result& result);

    // The only places that talk to the scheduler about the dispatcher.
    void scheduleDispatcher();
    void setDispatcherRunning(bool running);
    void unscheduleDispatcher();

    int m_timeoutForConnect = 30;
    int m_timeoutForRead = 60;

    // Main thread only: the requests sent and not yet delivered, each retained, by job id.
    std::map<std::uint64_t, TDHttpRequest*> m_inFlight;
    std::uint64_t m_lastJobId = 0;
    TDScheduler* m_scheduler = nullptr;  // owned reference: the director's scheduler at construction
    std::atomic<int> m_pendingCount{0};

    // Shared with the worker.
    std::thread m_worker;
    std::atomic<bool> m_quit{false};
    std::mutex m_requestMutex;
    std::condition_variable m_requestQueued;
    std::deque<Job> m_requestQueue;
    std::mutex m_responseMutex;
    std::deque<Result> m_responseQueue;
    std::condition_variable m_responseQueued;
    std::atomic<int> m_readyCount{0};
};

}  // namespace tide::extension
