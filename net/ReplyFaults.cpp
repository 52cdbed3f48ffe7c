/*
 * Keeps a stack of the replies being read, linked through the scopes themselves, and logs what was
 * wrong in them without repeating itself. Opening a scope puts it on top and closing it restores
 * the one beneath, so scopes must close in reverse order of opening. Fault reports take their name
 * from the top scope when the caller gives none. All of this state is global and unlocked.
 */
#include "net/ReplyFaults.h"

#include <cstddef>
#include <set>
#include <utility>

#include "base/TDLog.h"

namespace {

ReplyInHand* g_replyInHand = nullptr;
unsigned g_lastReplySerial = 0;

// Source and field of each fault logged. Field names can come from a reply's own keys: past
// this many the set starts again rather than grow with what a server sends.
constexpr std::size_t kRememberedFaults = 512;

std::set<std::string>& reportedFaults()
{
    static std::set<std::string> reported;
    return reported;
}

ReplyFaultListener& listener()
{
    static ReplyFaultListener heard;
    return heard;
}

const std::string& noRequest()
{
    static const std::string none;
    return none;
}

}  // namespace

ReplyInHand::ReplyInHand(const std::string& requestName, const JsonCore::Value* data, const JsonCore::Value* notice)
    : m_requestName(requestName), m_data(data), m_notice(notice), m_outer(g_replyInHand)
{
    // 0 means no reply: skipped when the counter wraps.
    if (++g_lastReplySerial == 0) {
        ++g_lastReplySerial;
    }
    // Kept per scope: if an inner reply takes 6 inside reply 5, serial() gives 5 again once the
    // inner one closes.
    m_serial = g_lastReplySerial;
    g_replyInHand = this;
}

ReplyInHand::~ReplyInHand()
{
    g_replyInHand = m_outer;
}

const std::string& ReplyInHand::requestName()
{
    // The reference points into the open scope's own string, so copy it to keep it past that
    // scope.
    return g_replyInHand != nullptr ? g_replyInHand->m_requestName : noRequest();
}

bool ReplyInHand::holds(const JsonCore::Value* value)
{
    // Compares addresses, not contents: a copy, or a member inside the data, does not match. The
    // null test stops a null value matching a null notice.
    return g_replyInHand != nullptr && value != nullptr &&
           (value == g_replyInHand->m_data || value == g_replyInHand->m_notice);
}

bool ReplyInHand::holdsNotice(const JsonCore::Value* value)
{
    return g_replyInHand != nullptr && value != nullptr && value == g_replyInHand->m_notice;
}

unsigned ReplyInHand::serial()
{
    return g_replyInHand != nullptr ? g_replyInHand->m_serial : 0;
}

const char* jsonTypeName(JsonCore::ValueType type)
{
    // By ValueType: text, integer, fraction, object, array, true or false, null.
    static const char* const kNames[] = {"a text",   "an integer",      "a fraction", "an object",
                                         "an array", "a true or false", "null"};
    const auto index = static_cast<std::size_t>(type);
    return index < sizeof(kNames) / sizeof(kNames[0]) ? kNames[index] : "a value of no known type";
}

void reportReplyFault(const std::string& source, const std::string& field, const std::string& what)
{
    std::string named = source;
    if (named.empty()) {
        named = ReplyInHand::requestName();
    }
    if (named.empty()) {
        named = "a reply";
    }
    std::set<std::string>& reported = reportedFaults();
    // Runs before the look-up, so with 512 remembered even a repeated fault is logged again.
    if (reported.size() >= kRememberedFaults) {
        reported.clear();
    }
    // The key leaves out what: a second, different fault in the same field stays silent.
    if (!reported.insert(named + '\n' + field).second) {
        return;
    }
    tide::logMessage("replies: %s %s %s", named.c_str(), field.c_str(), what.c_str());
    if (listener()) {
        listener()(named + " " + field + " " + what);
    }
}

void setReplyFaultListener(ReplyFaultListener heard)
{
    listener() = std::move(heard);
}

void forgetReplyFaults()
{
    reportedFaults().clear();
}
