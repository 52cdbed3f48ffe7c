#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "data/TextMap.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScheduler.h"
#include "foundation/GameUtils.h"
#include "json/JsonValue.h"
#include "net/GameService.h"
#include "net/GameServiceHooks.h"
#include "net/LoginState.h"
#include "net/ReleaseService.h"
#include "net/TDHttpClient.h"
#include "tests/support/ReplyWait.h"
#include "tests/support/StandinServer.h"

// Recording stand-ins for the screens and the player record the request road talks to.
namespace road_test {

inline ReleaseService* service()
{
    return GameService::sharedGameService()->getReleaseService();
}

// An open error dialog as the scene would hold it.
class FakeDialog : public tide::TDObject {
public:
    std::string text;
    tide::TDObject* target = nullptr;
    tide::SEL_CallFuncO handler = nullptr;
};

class RecordingScreens : public GameServiceScreens {
public:
    ~RecordingScreens() override { closeAll(); }

    void showLoading() override
    {
        ++shows;
        loadingVisible = true;
    }
    void hideLoading() override
    {
        ++hides;
        loadingVisible = false;
    }
    bool isGuideShown() override { return guideShown; }
    tide::TDObject* showErrorDialog(const std::string& text, tide::TDObject* target,
                                    tide::SEL_CallFuncO handler) override
    {
        if (refuseDialogs) {
            return nullptr;
        }
        auto* dialog = new FakeDialog();  // the scene's reference
        dialog->text = text;
        dialog->target = target;
        dialog->handler = handler;
        dialogs.push_back(dialog);
        dialogTexts.push_back(text);
        return dialog;
    }
    void switchToReloadScene() override
    {
        ++reloads;
        closeAll();  // the old scene goes, and its dialogs with it
    }
    void exitGame() override { ++exits; }

    // Presses the only button of an open dialog: the handler runs, then the dialog goes.
    void press(std::size_t index = 0)
    {
        if (index >= dialogs.size()) {
            ADD_FAILURE() << "no dialog " << index << " is open";
            return;
        }
        FakeDialog* dialog = dialogs[index];
        dialog->retain();
        tide::TDObject* target = dialog->target;
        const tide::SEL_CallFuncO handler = dialog->handler;
        (target->*handler)(dialog);
        for (auto it = dialogs.begin(); it != dialogs.end(); ++it) {
            if (*it == dialog) {
                dialogs.erase(it);
                dialog->release();
                break;
            }
        }
        dialog->release();
    }
    void closeAll()
    {
        std::vector<FakeDialog*> open;
        open.swap(dialogs);
        for (FakeDialog* dialog : open) {
            dialog->release();
        }
    }

    bool guideShown = false;
    bool refuseDialogs = false;
    bool loadingVisible = false;
    int shows = 0;
    int hides = 0;
    int reloads = 0;
    int exits = 0;
    std::vector<FakeDialog*> dialogs;
    std::vector<std::string> dialogTexts;
};

// Records every merge as "<compact data>|<compact notice>".
class RecordingRecord : public ReplyMergeTarget {
public:
    void mergeReply(const JsonCore::Value& data, const JsonCore::Value& notice) override
    {
        calls.push_back(compact(data) + "|" + compact(notice));
    }

    static std::string compact(const JsonCore::Value& value)
    {
        std::ostringstream text;
        value.writeToStream(text, false, false);
        return text.str();
    }

    std::vector<std::string> calls;
};

// A screen or load step waiting for replies.
class Receiver : public tide::TDObject {
public:
    void onReply(GameServiceResponse* response)
    {
        names.push_back(response->getRequest()->getName());
        data.push_back(RecordingRecord::compact(response->getData()));
        notices.push_back(RecordingRecord::compact(response->getNotice()));
        if (record != nullptr) {
            mergedCallsAtReply.push_back(record->calls.size());
        }
        inFlightAtReply.push_back(requestInFlight);
        pendingAtReply.push_back(service()->getPendingCount());
    }
    void onDropped(GameServiceResponse* response) { dropped.push_back(response->getRequest()->getName()); }

    std::vector<std::string> names;
    std::vector<std::string> data;
    std::vector<std::string> notices;
    std::vector<std::string> dropped;
    std::vector<std::size_t> mergedCallsAtReply;
    std::vector<bool> inFlightAtReply;
    std::vector<std::size_t> pendingAtReply;
    const RecordingRecord* record = nullptr;
};

// A callback target that counts its own destruction.
class Watched : public tide::TDObject {
public:
    explicit Watched(int* destroyed) : m_destroyed(destroyed) {}
    ~Watched() override { ++*m_destroyed; }
    void onReply(GameServiceResponse* /*response*/) {}

private:
    int* m_destroyed;
};

// A request as every sender builds it: loading shown, target unretained.
inline GameServiceRequest* makeRequest(const std::string& name, Receiver* receiver, JsonCore::Array params = {})
{
    auto* request = new GameServiceRequest();
    request->setName(name);
    request->getParams() = params;
    request->setCallback(receiver, gameservice_selector(Receiver::onReply), true);
    return request;
}

// One frame of the director's scheduler (the HTTP client's dispatch tick among its timers).
inline void stepFrame()
{
    tide::TDDirector::sharedDirector()->getScheduler()->update(1.0f / 30);
}

// Steps frames until done() holds, through the support's wait: false, with a failure at the
// caller's line naming `awaited`, when the wait gives up.
inline bool pumpUntil(const std::function<bool()>& done, const char* awaited = "the condition waited on here",
                      const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    return tide::test::stepUntil(done, stepFrame, awaited, file, line);
}

// Steps frames until the HTTP client and the game service have nothing pending: every reply
// sent has been handed to its callback.
inline bool pumpUntilSettled(const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    return pumpUntil(
        [] {
            return tide::extension::TDHttpClient::sharedHttpClient()->getPendingCount() == 0 &&
                   service()->getPendingCount() == 0;
        },
        "every reply handed to its callback", file, line);
}

// Steps frames until the HTTP client has delivered everything it was given.
inline bool pumpUntilQuiet(const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    return pumpUntil([] { return tide::extension::TDHttpClient::sharedHttpClient()->getPendingCount() == 0; },
                     "every HTTP reply delivered", file, line);
}

// Steps frames until every request sent has been answered and its reply handed over.
inline bool pumpUntilAnswered(const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    return pumpUntil(
        [] {
            return tide::extension::TDHttpClient::sharedHttpClient()->getPendingCount() == 0 &&
                   service()->getPendingCount() == 0;
        },
        "every request answered and its reply handed over", file, line);
}

// The parameters of each call of that name in the stand-in server's call log, in order, as
// compact JSON.
inline std::vector<std::string> loggedParams(const tide::test::StandinServer& server, const std::string& name)
{
    std::vector<std::string> calls;
    for (const std::string& line : server.logLines()) {
        JsonCore::Value entry;
        entry.loadFromString(line);
        if (entry["name"].getString() == name) {
            calls.push_back(RecordingRecord::compact(entry["params"]));
        }
    }
    return calls;
}

}  // namespace road_test
