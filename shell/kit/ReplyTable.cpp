/*
 * Turns a reply into the error number that a reply table compares with its rows, and shows the tip
 * or dialog of the matching row. A reply that cannot be read gets kMalformedReply, so it follows
 * the same road as a refusal sent by the server.
 */
#include "shell/kit/ReplyTable.h"

#include "base/TDLog.h"
#include "foundation/TextLookup.h"
#include "net/GameServiceRequest.h"
#include "shell/kit/Overlays.h"

namespace {

const JsonCore::Value& sharedNull()
{
    // Static because replyData returns a reference, which must outlive the call.
    static const JsonCore::Value null{};
    return null;
}

std::string requestName(GameServiceResponse* response)
{
    GameServiceRequest* request = response != nullptr ? response->getRequest() : nullptr;
    return request != nullptr ? request->getName() : std::string("(unknown request)");
}

}  // namespace

const JsonCore::Value& replyData(GameServiceResponse* response)
{
    return response != nullptr ? response->getData() : sharedNull();
}

namespace reply_detail {

int errorOf(GameServiceResponse* response, bool refuseWithoutError)
{
    const JsonCore::Value& data = replyData(response);
    if (data.getType() == JsonCore::kObject) {
        const JsonCore::Object& members = data.getObject();
        const auto found = members.find("error");
        if (found != members.getEnd() && found->second.isInteger()) {
            return found->second.getInt();
        }
        // Null counts as not given, so it passes as 0 unless refuseWithoutError is set. A text
        // such as "1" is given but no integer, so it falls through to the refusal below.
        const bool given = found != members.getEnd() && !found->second.isNull();
        if (!given && !refuseWithoutError) {
            return 0;
        }
    }
    tide::logMessage("replies: the reply to %s has no integer \"error\"; it counts as refused",
                     requestName(response).c_str());
    return kMalformedReply;
}

void show(Answer answer, const char* key, tide::TDObject* asking)
{
    const std::string text = lookUpText(key != nullptr ? key : "", {});
    if (answer == Answer::Dialog) {
        showDialog(text, asking);
    } else {
        showTip(text);
    }
}

}  // namespace reply_detail
