#pragma once

#include <functional>
#include <string>

#include "json/JsonValue.h"

// What a reply carries that the game reads past rather than refuses: a section or list of
// another shape than its reader keeps (read as empty), a count below zero (read as 0), a value
// of another type (read as 0 or ""). Its reader (net/RecordView.h) logs each such fault once
// for its source and field,
//
//     replies: rplayer.init data "cards" is an array, not an object; read as empty
//
// so a reply that repeats it, or a list of thousands of faulty entries, writes one line. A new
// login starts afresh (forgetReplyFaults). Main thread only.

// The request whose reply is being merged into the record and handed to its caller, so that
// what reads it can name it. The request road opens one around each successful reply; one
// opened inside another stands until it closes, then the outer one is in hand again.
class ReplyInHand {
public:
    // data and notice are borrowed for the scope's life (either may be null).
    ReplyInHand(const std::string& requestName, const JsonCore::Value* data, const JsonCore::Value* notice);
    ~ReplyInHand();
    ReplyInHand(const ReplyInHand&) = delete;
    ReplyInHand& operator=(const ReplyInHand&) = delete;

    // The request's name; "" between replies.
    static const std::string& requestName();
    // Whether value is the data or the notice of the reply in hand.
    static bool holds(const JsonCore::Value* value);
    // Whether value is the notice of the reply in hand.
    static bool holdsNotice(const JsonCore::Value* value);
    // Differs for every reply taken in hand (0 between replies): what keeps a reference into
    // a reply learns from it whether that reply is still in hand.
    static unsigned serial();

private:
    std::string m_requestName;
    const JsonCore::Value* m_data;
    const JsonCore::Value* m_notice;
    unsigned m_serial;
    ReplyInHand* m_outer;
};

// How the log calls a value of that type ("an array", "a text").
const char* jsonTypeName(JsonCore::ValueType type);

// One line "replies: SOURCE FIELD WHAT" unless that source and field were reported before.
// source names the request (or the screen) whose reply it is; "" names the reply in hand,
// or "a reply" between replies.
void reportReplyFault(const std::string& source, const std::string& field, const std::string& what);

// Every fault may be logged again (a new login, a test).
void forgetReplyFaults();

// Hears each line as it is logged, without its "replies: " (null: none): what compares two runs
// of a check without reading the log back.
using ReplyFaultListener = std::function<void(const std::string& line)>;
void setReplyFaultListener(ReplyFaultListener listener);
