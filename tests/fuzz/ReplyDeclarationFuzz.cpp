// A reply of any shape read against a declared request's declaration: the check never crashes,
// and what passed reads as declared (a second check finds nothing: no change, no fault). A reply
// the check failed is dropped by the road: nothing of it is read again. The input's first line names
// the request; the rest is the reply's JSON, its "data" and "notice" read as the road reads them.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "json/JsonValue.h"
#include "net/ReplyDeclaration.h"
#include "net/ReplyFaults.h"
#include "state/replies/DeclaredReplies.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    static const bool declared = (declareAllReplies(), true);
    (void)declared;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = text.find('\n');
    const std::string request = text.substr(0, lineEnd);
    JsonCore::Value reply;
    reply.loadFromString(lineEnd == std::string::npos ? std::string() : text.substr(lineEnd + 1));
    JsonCore::Value replyData = reply["data"];
    JsonCore::Value replyNotice = reply["notice"];
    forgetReplyFaults();
    std::string failure;
    checkReply(request, replyData, replyNotice, &failure);
    if (!failure.empty()) {
        return 0;
    }
    JsonCore::Value dataAgain = replyData;
    JsonCore::Value noticeAgain = replyNotice;
    forgetReplyFaults();
    if (checkReply(request, dataAgain, noticeAgain) != 0 || dataAgain != replyData || noticeAgain != replyNotice) {
        abort();
    }
    return 0;
}
