// A reply of any shape read against a declared request's declaration: the check never crashes,
// the full walk (the fast one not asked) decides every value alike, and what passed reads as
// declared (a second check finds nothing: no change, no fault). A reply
// the check failed is dropped by the road: nothing of it is read again. The input's first line names
// the request; the rest is the reply's JSON, its "data" and "notice" read as the road reads them.
// The walks part most easily on a null inside a list or an object: the seeds of the demo's requests
// (make_seeds.py) put one there, and so does the dictionary, reply_declaration.dict. Every table
// lacks the ids that start with "no_", so that an id kept as sent is named alike by both walks.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "json/JsonValue.h"
#include "net/ReplyDeclaration.h"
#include "net/ReplyFaults.h"
#include "state/replies/DeclaredReplies.h"
#include "state/replies/SharedShapes.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    static const bool declared = [] {
        declareAllReplies();
        for (const char* table : {shared_shapes::kItemTable, shared_shapes::kCardTable, shared_shapes::kTroopTable,
                                  shared_shapes::kSeaMonsterTable}) {
            ReplyDeclarations::shared().addTable(table, [](const std::string& id) { return id.rfind("no_", 0) != 0; });
        }
        return true;
    }();
    (void)declared;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = text.find('\n');
    const std::string request = text.substr(0, lineEnd);
    JsonCore::Value reply;
    reply.loadFromString(lineEnd == std::string::npos ? std::string() : text.substr(lineEnd + 1));
    JsonCore::Value replyData = reply["data"];
    JsonCore::Value replyNotice = reply["notice"];
    JsonCore::Value fullData = replyData;
    JsonCore::Value fullNotice = replyNotice;
    std::string fullFailure;
    forgetReplyFaults();
    std::vector<std::string> heard;
    setReplyFaultListener([&heard](const std::string& line) { heard.push_back(line); });
    setReplyCheckFullWalk(true);
    const unsigned fullFaults = checkReply(request, fullData, fullNotice, &fullFailure);
    setReplyCheckFullWalk(false);
    std::vector<std::string> fullLines = std::move(heard);
    heard.clear();
    forgetReplyFaults();
    std::string failure;
    const unsigned faults = checkReply(request, replyData, replyNotice, &failure);
    setReplyFaultListener(nullptr);
    // The same lines; the fast walk names an id kept as sent as it passes it, so their order
    // may differ.
    std::sort(fullLines.begin(), fullLines.end());
    std::sort(heard.begin(), heard.end());
    if (faults != fullFaults || failure != fullFailure || replyData != fullData || replyNotice != fullNotice ||
        heard != fullLines) {
        abort();
    }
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
