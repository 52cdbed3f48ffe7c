#include "shell/kit/ReplyTable.h"

#include "base/TDLog.h"
#include "foundation/TextLookup.h"
#include "net/GameServiceRequest.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"

namespace {

const JsonCore::Value& sharedNull()
{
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
        auto found = members.find("error");
        const bool silent = found == members.getEnd() || found->second.isNull();
        if (found == members.getEnd() && !refuseWithoutError) {
            return 0;
        }
        if (!silent || !refuseWithoutError) {
            // An "error" of another type (a text, "1" too, a fraction) reads as the game reads
            // it, 0, with a line naming the request.
            const std::string source = requestName(response) + " data";
            return RecordView(data, source.c_str())["error"].asInteger();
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
