#pragma once

#include <string>
#include <vector>

#include "engine/core/TDObject.h"
#include "json/JsonValue.h"
#include "shell/kit/Overlays.h"
#include "state/replies/SharedShapes.h"

class GameServiceResponse;

// How a screen answers the "error" of a reply: one table per request, from the code to a tip,
// a dialog or a handler of the screen; a code without a row gets the request-error tip. The
// reply handler hands the reply to the table first and goes on only with a success:
//
//     void PopDockLayer::onPromoteBuildingResponse(GameServiceResponse* response)
//     {
//         static const auto replies = ReplyTable<PopDockLayer>()
//                                         .tip(3, "@pop_buildup_1")
//                                         .tip(4, "@pop_noresources");
//         if (!replies.accept(response, this)) {
//             return;
//         }
//         ... the success ...
//     }
//
// "error" is read as its declaration reads it: one that is missing (or null, a member not
// given) is a success, and one that does not read as an integer (a text, "1" too, a fraction) is
// a refusal, kMalformedReply, with a line: the screen then shows the request-error answer, never
// a success. A table that must not take silence for a yes (the login road's) says
// refuseWithoutError(): there a missing or null "error" counts as refused too. A missing reply or
// data that is no object counts as refused. Main thread.

namespace reply_detail {

enum class Answer { Tip, Dialog, Handler };

// The reply's "error": 0 for a success (and, unless refused, for data without one),
// kMalformedReply (logged) when there is none to read.
int errorOf(GameServiceResponse* response, bool refuseWithoutError);
// The tip or dialog of a row (the dialog hides asking's edit boxes while it is up).
void show(Answer answer, const char* key, tide::TDObject* asking);

}  // namespace reply_detail

// The reply's data (a shared null without a reply), to read what a success carries with
// RecordView (shell/kit/RecordView.h).
const JsonCore::Value& replyData(GameServiceResponse* response);

// What a handler of a reply table is told about the refused reply.
struct RefusedReply {
    GameServiceResponse* response;
    int error;
    // The row's text key; null when it has none.
    const char* key;
};

template <typename Screen>
class ReplyTable {
public:
    // A screen's answer to a refused reply: void handler(const RefusedReply& reply).
    using Handler = void (Screen::*)(const RefusedReply& reply);

    // The code shows the text of key as a floating tip, then calls then when given.
    ReplyTable& tip(int error, const char* key, Handler then = nullptr)
    {
        return add(Row{error, reply_detail::Answer::Tip, key, then});
    }
    // The code shows the text of key in the message box (one Close button; the screen's edit
    // boxes hide while it is up), then calls then when given.
    ReplyTable& dialog(int error, const char* key, Handler then = nullptr)
    {
        return add(Row{error, reply_detail::Answer::Dialog, key, then});
    }
    // The code calls the screen's handler, which is told key.
    ReplyTable& handle(int error, Handler handler, const char* key = nullptr)
    {
        return add(Row{error, reply_detail::Answer::Handler, key, handler});
    }
    // Codes without a row call the handler in place of the request-error tip; null answers
    // them with nothing.
    ReplyTable& otherwise(Handler handler)
    {
        m_otherwise = handler;
        m_quietOtherwise = handler == nullptr;
        return *this;
    }

    // A reply without "error", or with a null one, counts as refused (kMalformedReply) rather
    // than as a success.
    ReplyTable& refuseWithoutError()
    {
        m_refuseWithoutError = true;
        return *this;
    }

    // True for a success ("error" 0). Otherwise answers the code as the table says and returns
    // false; handlers are not called without a screen. A code given two rows keeps its first.
    bool accept(GameServiceResponse* response, Screen* screen) const
    {
        const int error = reply_detail::errorOf(response, m_refuseWithoutError);
        if (error == 0) {
            return true;
        }
        for (const Row& row : m_rows) {
            if (row.error != error) {
                continue;
            }
            if (row.answer != reply_detail::Answer::Handler) {
                reply_detail::show(row.answer, row.key, screen);
            }
            if (row.handler != nullptr && screen != nullptr) {
                (screen->*row.handler)(RefusedReply{response, error, row.key});
            }
            return false;
        }
        if (m_otherwise != nullptr) {
            if (screen != nullptr) {
                (screen->*m_otherwise)(RefusedReply{response, error, nullptr});
            }
        } else if (!m_quietOtherwise) {
            showRequestErrorTip(response, error);
        }
        return false;
    }

private:
    struct Row {
        int error;
        reply_detail::Answer answer;
        const char* key;
        Handler handler;
    };

    ReplyTable& add(const Row& row)
    {
        m_rows.push_back(row);
        return *this;
    }

    std::vector<Row> m_rows;
    Handler m_otherwise = nullptr;
    bool m_quietOtherwise = false;
    bool m_refuseWithoutError = false;
};
