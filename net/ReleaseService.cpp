/*
 * Sends the game's requests, as signed POSTs to the game service or as a plain GET to the router,
 * and settles what comes back. A request carries one reference, which passes from the sender to
 * the pending map, on to the reply callback, and from there to a release, another send or the
 * error rules. The HTTP tag ties a reply to its pending entry, so the entry is registered before
 * the transfer starts. A good reply is checked, merged into the record and only then handed to the
 * request's callback. A failed one is resent, dropped or shown in a dialog, and a request that can
 * be retried waits in the parked list, tied weakly to its dialog.
 */
#include "net/ReleaseService.h"

#include <sys/time.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <utility>

#include "base/TDLog.h"
#include "base/TDTime.h"
#include "config/Deployment.h"
#include "engine/core/TDUserDefault.h"
#include "foundation/TextLookup.h"
#include "net/GameService.h"
#include "net/GameServiceHooks.h"
#include "net/LoginState.h"
#include "net/MD5.h"
#include "net/MessageEnvelope.h"
#include "net/ReplyDeclaration.h"
#include "net/ReplyFaults.h"
#include "net/RouterAddress.h"
#include "net/TDHttpClient.h"

using tide::extension::TDHttpClient;
using tide::extension::TDHttpRequest;
using tide::extension::TDHttpResponse;

namespace {

constexpr char kRouterRequestName[] = "service_gateway";

// Requests sent before a player is logged in: their header has no login fields.
bool isLoginPhaseRequest(const std::string& name)
{
    // The header is a list read by position: these requests send five entries, the others nine, so
    // a name added here also moves the last two entries forward.
    static const char* const kNames[] = {"service_gateway", "system.load",           "account.load",
                                         "account.login",   "account.visitor_login", "account.register",
                                         "account.edit",    "account.login_cb"};
    for (const char* known : kNames) {
        if (name == known) {
            return true;
        }
    }
    return false;
}

// Resent without a word up to two times: the login road cannot go on without them.
bool isResentSilently(const std::string& name)
{
    return name == "service_gateway" || name == "system.load" || name == "account.load";
}

// Background polls whose failure nobody needs to see.
bool isDroppedSilently(const std::string& name)
{
    return name == "game.hello" || name == "rmsg.get_list" || name == "operator.board";
}

std::string compactJson(const JsonCore::Value& value)
{
    std::ostringstream text;
    value.writeToStream(text, false, false);
    return text.str();
}

// A member that is present and not null, or null.
const JsonCore::Value* presentMember(const JsonCore::Value& value, const char* key)
{
    // The result points into value, so it holds only while value is alive and unchanged. A key
    // with a null counts as missing.
    const JsonCore::Object& object = value.getObject();
    const auto it = object.find(key);
    return it == object.getEnd() || it->second.isNull() ? nullptr : &it->second;
}

// Wall-clock time, which can stand still between sends or jump back, so nothing may rely on it
// alone to be unique.
long currentSeconds()
{
    struct timeval now {};
    tide::getTimeOfDay(&now, nullptr);
    return static_cast<long>(now.tv_sec);
}

// Passes the caller's reference on to the send. The router lookup needs its own branch because it
// is a GET under a fixed key, not a signed post.
void sendAgain(GameServiceRequest* request)
{
    if (request->getName() == kRouterRequestName) {
        GameService::sharedGameService()->sendRouterRequest(request);
    } else {
        GameService::sharedGameService()->sendRequest(request);
    }
}

}  // namespace

ReleaseService::ReleaseService() = default;

ReleaseService::~ReleaseService()
{
    cancelAllRequests();
}

void ReleaseService::sendGameRequest(GameServiceRequest* request)
{
    // The count is set here, not added to; the reply callback allows for that when it counts down.
    m_loadingCount = request->getShowLoading() ? 1 : 0;
    if (request->getShowLoading()) {
        gameServiceScreens()->showLoading();
    }
    postGameRequest(request);
}

// Builds the message from the inside out: header and call become one JSON text, that text is
// signed, and text, signature and app version go into an outer object that is enveloped. The
// request is pending from here until its reply, a failure or a cancel.
void ReleaseService::postGameRequest(GameServiceRequest* request)
{
    LoginState* login = loginState();
    DeviceIdentity* device = deviceIdentity();
    request->countSend();

    auto* http = new TDHttpRequest();
    http->setRequestType(TDHttpRequest::HttpRequestType::kPost);
    http->setUrl(login->gameServiceUrl);
    http->setResponseCallback(this, httpresponse_selector(ReleaseService::onHttpResponse));

    JsonCore::Array header;
    header.pushBack(JsonCore::Value(deviceIdForRequest()));
    header.pushBack(JsonCore::Value(kChannelTag));
    // The server wants the whole second; the pending key adds a sequence number so requests
    // of the same second do not take each other's replies.
    const std::string sendTime = std::to_string(currentSeconds());
    header.pushBack(JsonCore::Value(sendTime));
    const std::string key = nextRequestKey(sendTime);
    // The response gives this tag back through its HTTP request, and the reply callback finds the
    // pending request by it.
    http->setTag(key);
    addPending(key, request);
    if (!isLoginPhaseRequest(request->getName())) {
        header.pushBack(JsonCore::Value(login->selectedServerId));
        header.pushBack(JsonCore::Value(login->uid));
        header.pushBack(JsonCore::Value(login->gameToken));
        header.pushBack(JsonCore::Value(login->cdnVersion));
    }
    header.pushBack(JsonCore::Value(device->getExtraInfo()));
    header.pushBack(JsonCore::Value(device->getPlatformId()));

    JsonCore::Array pair;
    pair.pushBack(JsonCore::Value(header));
    pair.pushBack(JsonCore::Value(request->buildCallArray()));
    // Serialized once: the same string is signed and sent. It goes into the outer object as a
    // text, not as a nested array, so that writing the outer JSON cannot alter what the signature
    // covers.
    const std::string dataText = compactJson(JsonCore::Value(pair));

    JsonCore::Object outer;
    outer["version"] = JsonCore::Value(device->getAppVersion());
    outer["signature"] = JsonCore::Value(md5HexDigest(std::string(harbour::deployment::kSigningSalt) + dataText));
    outer["data"] = JsonCore::Value(dataText);
    const std::string wire = encodeMessageEnvelope(compactJson(JsonCore::Value(outer)));
    http->setRequestData(wire.data(), wire.size());

    TDHttpClient::sharedHttpClient()->send(http);
    // Gives up the reference that new made; http is not to be touched after this.
    http->release();
}

// A stored router address wins over the built-in one. Missing parameters become empty texts, so a
// lookup with only a version still goes out, with an empty channel.
void ReleaseService::sendRouterRequest(GameServiceRequest* request)
{
    std::string base = readRouterBase();
    if (base.empty()) {
        base = getDefaultRouterUrl();
    }
    m_loadingCount = request->getShowLoading() ? 1 : 0;
    if (request->getShowLoading()) {
        gameServiceScreens()->showLoading();
    }
    const JsonCore::Array& params = request->getParams();
    const std::string version = params.getSize() > 0 ? params[0].getString() : std::string();
    const std::string channel = params.getSize() > 1 ? params[1].getString() : std::string();

    auto* http = new TDHttpRequest();
    http->setRequestType(TDHttpRequest::HttpRequestType::kGet);
    http->setUrl(composeRouterUrl(base, channel, version));
    // The tag is the bare name, without a sequence number, so at most one lookup is pending at a
    // time.
    http->setTag(request->getName());
    http->setResponseCallback(this, httpresponse_selector(ReleaseService::onHttpResponse));
    addPending(request->getName(), request);
    request->countSend();
    TDHttpClient::sharedHttpClient()->send(http);
    http->release();
}

void ReleaseService::onHttpResponse(TDHttpClient* /*client*/, TDHttpResponse* response)
{
    requestInFlight = false;
    if (response == nullptr) {
        return;
    }
    sweepParked();
    const auto entry = m_pendingRequests.find(response->getHttpRequest()->getTag());
    if (entry == m_pendingRequests.end()) {
        return;  // cancelled by a return to login
    }
    GameServiceRequest* request = entry->second;
    // From here this function holds the request's reference, and each way out must give it up
    // exactly once: to the error rules, or by the release at the end.
    m_pendingRequests.erase(entry);

    if (request->getShowLoading()) {
        --m_loadingCount;
    }
    // A quiet request sent after a loading one has already set the count to 0, so the loading
    // one's reply takes it to -1; it is brought back to 0 and the indicator hidden.
    if (m_loadingCount <= 0) {
        m_loadingCount = 0;
        gameServiceScreens()->hideLoading();
    }

    if (!response->isSucceed()) {
        handleRequestError(request, RequestErrorKind::kHttpFailure, 0, response->getResponseCode(), std::string());
        return;
    }
    const std::vector<char>& body = response->getResponseData();
    JsonCore::Value reply;
    // A body that is not JSON is not caught here; it shows as missing "data" and "code" just
    // below.
    reply.loadFromString(decodeMessageEnvelope(std::string(body.begin(), body.end())));
    const JsonCore::Value* data = presentMember(reply, "data");
    const JsonCore::Value* code = presentMember(reply, "code");
    if (data == nullptr || code == nullptr) {
        handleRequestError(request, RequestErrorKind::kBadReply, 0, 0, std::string());
        return;
    }
    // Codes of 0 and below go on as success. From 1 up, "data" holds the server's message rather
    // than a result, so it must not reach the merge.
    const int serverCode = code->getInt();
    if (serverCode >= 1) {
        handleRequestError(request, RequestErrorKind::kServerError, serverCode, 0, data->getString());
        return;
    }

    // Optional, unlike the other two: without it the response keeps the notice it was created
    // with.
    const JsonCore::Value* notice = presentMember(reply, "notice");
    auto* answer = new GameServiceResponse();
    answer->setRequest(request);
    // The reply is read once: its members move into the response rather than being copied
    // (a player load's data runs to megabytes).
    answer->getData() = std::move(reply["data"]);
    if (notice != nullptr) {
        answer->getNotice() = std::move(reply["notice"]);
    }
    // A reply without what the player needs to go on is one the road could not read (the check's
    // line names the field).
    if (!dispatchResponse(answer)) {
        // The request is not released on this path, because the error rules take its reference and
        // may send it again.
        answer->release();
        handleRequestError(request, RequestErrorKind::kBadReply, 0, 0, std::string());
        return;
    }
    answer->release();
    request->release();
}

// The order matters: a reply that fails the check changes nothing, and the callback runs when the
// record already holds the new values. True means the reply was accepted, even if there was no
// callback to call.
bool ReleaseService::dispatchResponse(GameServiceResponse* response)
{
    GameServiceRequest* named = response->getRequest();
    const std::string name = named != nullptr ? named->getName() : std::string();
    // Read once against the request's declaration, before the record or the caller sees it: what
    // merges and what the handler reads has passed.
    std::string failure;
    checkReply(name, response->getData(), response->getNotice(), &failure);
    if (!failure.empty()) {
        return false;
    }
    // The merge and the caller read the reply knowing whose it is, for the lines of its faults.
    const ReplyInHand inHand(name, &response->getData(), &response->getNotice());
    // Without a record to merge into, the callback still gets the reply.
    if (ReplyMergeTarget* record = replyMergeTarget()) {
        record->mergeReply(response->getData(), response->getNotice());
    }

    GameServiceRequest* request = response->getRequest();
    // Asked for after the merge, so that a target lost during it is not called.
    tide::TDObject* target = request != nullptr ? request->getTarget() : nullptr;
    const GameServiceResponseHandler handler = request != nullptr ? request->getHandler() : nullptr;
    if (target != nullptr && handler != nullptr) {
        // Held for the call: a handler that closes its own screen must not pull it away mid-call.
        target->retain();
        (target->*handler)(response);
        target->release();
    }
    return true;
}

// The rules are tried in order: silent resend, silent drop, then a dialog. The first two pass the
// reference on and return; the dialog branches fall through to the release at the end, and a
// parked request survives that through the reference showError took.
void ReleaseService::handleRequestError(GameServiceRequest* request, RequestErrorKind kind, int serverCode,
                                        int httpCode, const std::string& message)
{
    const std::string name = request->getName();
    // The attempt count goes back to 1 at each retry from a dialog; the log counts every send.
    const int attempt = std::max(1, request->getSendCount());
    tide::logMessage("GameService: %s failed (kind %d, server code %d, HTTP %d, attempt %d)", name.c_str(),
                     static_cast<int>(kind), serverCode, httpCode, attempt);

    // Starting from a count of 1, the first failure makes it 2 and resends, the second makes it 3
    // and resends, and the third goes on to a dialog: three sends in all.
    if (isResentSilently(name) && request->getAttemptCount() <= 2) {
        request->setAttemptCount(request->getAttemptCount() + 1);
        sendAgain(request);
        return;
    }
    if (isDroppedSilently(name)) {
        dropSilently(request);
        return;
    }

    GameServiceScreens* screens = gameServiceScreens();
    const auto onRetry = callfuncO_selector(ReleaseService::onRetryClicked);
    const auto onReturn = callfuncO_selector(ReleaseService::onReturnToLoginClicked);
    // Comes before the kind is looked at: during the guide every failure offers only the way back
    // to login.
    if (screens->isGuideShown()) {
        // Also regardless of kind, so before the account is loaded even server codes 2 to 4 offer
        // a retry.
        showError(request, lookUpText("@connect_error_8", {}), onReturn, false);
    } else if (!loginState()->accountLoaded) {
        showError(request, lookUpText("@connect_error_1", {}), onRetry, true);
    } else if (kind == RequestErrorKind::kHttpFailure) {
        if (httpCode == -1) {
            showError(request, lookUpText("@connect_error_1", {}), onRetry, true);
        } else {
            // A 503 offers the return to login and parks nothing; a 404 offers a retry and parks
            // the request. Both texts show the status.
            const bool serverBroken = httpCode >= 500 && httpCode <= 599;
            showError(request, lookUpText("@connect_error_6", {std::to_string(httpCode)}),
                      serverBroken ? onReturn : onRetry, !serverBroken);
        }
    } else if (kind == RequestErrorKind::kServerError) {
        switch (serverCode) {
            case 1:
                showError(request, lookUpText("@connect_error_3", {}), onRetry, true);
                break;
            case 2:
                showError(request, lookUpText("@connect_error_4", {}), onReturn, false);
                break;
            case 3:
                showError(request, lookUpText("@connect_error_5", {}), onReturn, false);
                break;
            case 4:
                // The only dialog that shows the server's own text, and the only one whose button
                // leaves the game.
                showError(request, message, callfuncO_selector(ReleaseService::onExitGameClicked), false);
                break;
            // Codes from 5 up open no dialog. dropSilently releases the request, so this returns;
            // a break would reach the release below and give up the reference twice.
            default:
                dropSilently(request);
                return;
        }
    } else {
        showError(request, lookUpText("@connect_error_2", {}), onRetry, true);
    }
    request->release();
}

// park must be true exactly when button is the retry button, since onRetryClicked finds its
// request only in the parked list. The caller keeps its own reference either way.
void ReleaseService::showError(GameServiceRequest* request, const std::string& text, tide::SEL_CallFuncO button,
                               bool park)
{
    tide::TDObject* dialog = gameServiceScreens()->showErrorDialog(text, this, button);
    if (dialog == nullptr) {
        tide::logMessage("GameService: no error dialog could be opened for %s", request->getName().c_str());
        return;
    }
    if (park) {
        request->retain();
        // The weak reference does not keep the dialog open; once the dialog is gone, the next
        // sweep lets the request go.
        m_parkedRequests.push_back({tide::TDWeakRef(dialog), request});
    }
}

// The drop callback gets a response that names the request but was given no data or notice, so the
// caller can tidy up after a request that will not be answered.
void ReleaseService::dropSilently(GameServiceRequest* request)
{
    tide::TDObject* target = request->getDropTarget();
    const GameServiceResponseHandler handler = request->getDropHandler();
    if (target != nullptr && handler != nullptr) {
        auto* nothing = new GameServiceResponse();
        nothing->setRequest(request);
        target->retain();
        (target->*handler)(nothing);
        target->release();
        nothing->release();
    }
    request->release();
}

void ReleaseService::onRetryClicked(tide::TDObject* dialog)
{
    // Clears out entries of vanished dialogs first, so the search compares only with dialogs that
    // still exist.
    sweepParked();
    for (auto it = m_parkedRequests.begin(); it != m_parkedRequests.end(); ++it) {
        if (it->dialog.get() == dialog) {
            GameServiceRequest* request = it->request;
            // Taken out before sending, as the send may fail and park the request anew. The parked
            // reference moves to sendAgain, so nothing is released here.
            m_parkedRequests.erase(it);
            // A retried login-phase request gets its silent resends again.
            request->setAttemptCount(1);
            sendAgain(request);
            return;
        }
    }
    tide::logMessage("GameService: no request waits on this retry dialog (cancelled by a return to login)");
}

// Looks for no request: dialogs with this button are opened without parking one.
void ReleaseService::onReturnToLoginClicked(tide::TDObject* /*dialog*/)
{
    GameService::returnToLogin();
}

void ReleaseService::onExitGameClicked(tide::TDObject* /*dialog*/)
{
    gameServiceScreens()->exitGame();
}

void ReleaseService::cancelAllRequests()
{
    // Detach first: releasing a request may release its target, whose destructor may send.
    std::map<std::string, GameServiceRequest*> pending;
    // The swap leaves the members empty, so a request sent by a destructor during the releases
    // below enters the fresh map and stays pending.
    pending.swap(m_pendingRequests);
    std::vector<ParkedRequest> parked;
    parked.swap(m_parkedRequests);
    for (auto& entry : pending) {
        entry.second->release();
    }
    for (auto& entry : parked) {
        entry.request->release();
    }
}

// Sweeps first, so a dialog closed without a press no longer counts.
std::size_t ReleaseService::getParkedCount()
{
    sweepParked();
    return m_parkedRequests.size();
}

void ReleaseService::addPending(const std::string& key, GameServiceRequest* request)
{
    // A new key starts with a null slot, so nothing is released for it. A request entered again
    // under its own key is left alone too, as releasing it would drop the reference being stored.
    GameServiceRequest*& slot = m_pendingRequests[key];
    if (slot != nullptr && slot != request) {
        slot->release();  // a second router lookup takes the first one's place
    }
    slot = request;
}

void ReleaseService::sweepParked()
{
    // Releases wait until the loop is over: one may run a destructor that comes back into this
    // service and changes the list being walked.
    std::vector<GameServiceRequest*> orphans;
    for (auto it = m_parkedRequests.begin(); it != m_parkedRequests.end();) {
        if (it->dialog.expired()) {
            orphans.push_back(it->request);
            it = m_parkedRequests.erase(it);
        } else {
            ++it;
        }
    }
    for (GameServiceRequest* request : orphans) {
        request->release();
    }
}

std::string ReleaseService::nextRequestKey(const std::string& sendTime)
{
    // For example "1700000000#7". The number grows with each send whatever the second, so keys
    // stay distinct even if the clock is set back.
    return sendTime + "#" + std::to_string(++m_requestSequence);
}

// Tries the device's own id, then the one stored under "Mac", and only then makes one up.
std::string ReleaseService::deviceIdForRequest()
{
    std::string id = deviceIdentity()->getDeviceId();
    if (!id.empty()) {
        return id;
    }
    tide::TDUserDefault* defaults = tide::TDUserDefault::sharedUserDefault();
    id = defaults->getStringForKey("Mac");
    if (!id.empty()) {
        return id;
    }
    // A real random source, so two installs started in the same second differ.
    std::random_device entropy;
    std::uniform_int_distribution<int> oneToTen(1, 10);
    std::string seed = std::to_string(currentSeconds());
    for (int i = 0; i < 10; ++i) {
        // Ten draws of one or two digits each add 10 to 20 digits to the seconds.
        seed += std::to_string(oneToTen(entropy));
    }
    id = md5HexDigest(seed);
    // Stored and flushed at once, so later requests and launches send the same id instead of
    // making another.
    defaults->setStringForKey("Mac", id);
    defaults->flush();
    return id;
}
