/*
 * Lists the player's newest messages and reports them as read on closing. Loading the layout
 * creates the list and fills it once from the player record, each line getting its wording from
 * the message type's template through formatMessageText. onClose first marks the messages in the
 * record, then sends the report if that call returns true, and closes the screen last. The reply
 * goes to ReadReportReply instead of the screen, which is gone by then.
 */
#include "screens/city/MessageLayer.h"

#include <algorithm>
#include <string>

#include "base/TDLog.h"
#include "data/MessageTable.h"
#include "engine/layouts/HGVList.h"
#include "foundation/GameUtils.h"
#include "net/GameService.h"
#include "net/GameServiceRequest.h"
#include "screens/city/MessageText.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/PlayerRecord.h"
#include "state/player/ProgressRecordEdits.h"

namespace {

const tide::TDSize kListSize(460, 350);
const tide::TDPoint kListPosition(250, 125);
constexpr float kLineSpacing = 10.0f;
constexpr int kReadStatus = 1;

// The answer to the read report. The report outlives the screen (it is sent as the screen
// closes), so its reply comes here, to an object that lasts the process, and only tells of a
// refusal.
class ReadReportReply : public tide::TDObject {
public:
    static ReadReportReply* shared()
    {
        static ReadReportReply* const reply = new ReadReportReply();  // never freed: replies may come late
        return reply;
    }
    void onReadResponse(GameServiceResponse* response)
    {
        // The table gets no handlers and accept gets a null screen, so a late reply cannot reach a
        // closed MessageLayer.
        static const auto replies = ReplyTable<MessageLayer>();
        replies.accept(response, nullptr);
    }
};

void sendReadReport()
{
    auto* request = new GameServiceRequest();
    request->setName("rmsg.read");
    request->setShowLoading(true);
    request->setCallback(ReadReportReply::shared(), gameservice_selector(ReadReportReply::onReadResponse), true);
    GameService::sharedGameService()->sendRequest(request);
}

tide::TDNode* openMessagesFixture(tide::TDNode* parent)
{
    // Sample messages go in only when the record is empty, so messages already there are left as
    // they are.
    if (playerRecord().messages.isEmpty()) {
        const int now = getCurrentSeconds();
        JsonCore::Value unread;
        unread["type_id"] = 101;
        // 600 seconds back reads as an age of 10 minutes; the second message, 90000 seconds back,
        // has passed 86400 and reads as 1 day, so the pair covers two forms of the age text.
        unread["msg_time"] = now - 600;
        unread["status"] = "0";
        unread["data"]["name"] = "Brann Saltwick";
        unread["data"]["time"] = now - 600;
        JsonCore::Value read = unread;
        read["msg_time"] = now - 90000;
        read["status"] = "1";
        read["data"]["time"] = now - 90000;
        JsonCore::Array arrived;
        arrived.pushBack(unread);
        arrived.pushBack(read);
        progress_record::receiveMessages(std::move(arrived));
    }
    return openScreen<MessageLayer>(parent);
}

}  // namespace

void MessageLayer::bindings(Bindings<MessageLayer>& b)
{
    b.control("MessageCloseBtn", &MessageLayer::onClose);
}

bool MessageLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

void MessageLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    m_messageList = HGVList::create();
    if (m_messageList == nullptr) {
        tide::logMessage("%s: no list for the messages", kView);
        return;
    }
    m_messageList->setContentSize(kListSize);
    m_messageList->setPosition(kListPosition);
    // Lines scrolled beyond the 460 by 350 area are cut off instead of being drawn over the rest
    // of the screen.
    m_messageList->setClipEnabled(true);
    m_messageList->setScrollBar(nullptr);
    m_messageList->setItemSpacing(kLineSpacing);
    addChild(m_messageList);
    fillMessageList();
}

void MessageLayer::fillMessageList()
{
    // Index 0 is taken as the newest message. The limit applies to messages looked at, not to
    // lines made: of 45 messages the first 30 are tried, and if two of these have no template the
    // list has 28 lines, with none drawn from the remaining 15.
    const RecordView messages(playerRecord().messages);
    const unsigned count =
        boundedCount(kView, "rmsg.get_list", "messages", messages.size(), static_cast<unsigned>(kMaxShown));
    for (unsigned i = 0; i < count; ++i) {
        if (tide::TDNode* line = makeLine(messages.at(i), static_cast<int>(i))) {
            m_messageList->addItem(line);
        }
    }
}

tide::TDNode* MessageLayer::makeLine(const RecordView& message, int index)
{
    const int typeId = message["type_id"].asInt();
    // The template table is keyed by the number as text, so type 101 is looked up as "101". The
    // check comes before the layout is loaded, so no node is made for a message that cannot be
    // worded.
    const RecordView row = RecordView(MessageTable)[std::to_string(typeId)];
    if (row.isNull()) {
        tide::logMessage("%s: no template for message type %d; the message is not listed", kView, typeId);
        return nullptr;
    }
    tide::TDNode* line =
        loadTdbiNode(kLineLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (line == nullptr) {
        return nullptr;
    }
    // The tag is the message's index in the record, not its place in the list; the two differ once
    // a message before it has been left out.
    line->setTag(index);
    tide::TDNode* body = requiredNodeAtPath(kView, line, {0});
    std::string date;
    std::string clock;
    formatDateTime(date, static_cast<time_t>(message["msg_time"].asInt()), &clock);
    setNodeText(requiredNodeAtPath(kView, body, {1}), date);
    setNodeText(requiredNodeAtPath(kView, body, {2}), clock);
    // The date and clock above come from the message's own "msg_time", while an age inside the
    // text comes from the "time" member of its data.
    setNodeText(requiredNodeAtPath(kView, body, {3}),
                formatMessageText(row["data"].asText(), message["data"], typeId, getCurrentSeconds()));
    // Any status other than 1 shows the unread mark.
    setNodeVisible(requiredNodeAtPath(kView, body, {4}), message["status"].asInt() != kReadStatus);
    return line;
}

void MessageLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Uses the same limit as fillMessageList; a larger one here would mark messages as read that
    // were not considered for the list.
    if (progress_record::markNewestMessagesRead(static_cast<unsigned>(kMaxShown))) {
        sendReadReport();
    }
    // Last: the parent may hold the screen's last reference.
    closeNow();
}

REGISTER_SCREEN(MessageLayer, openMessagesFixture);
