#pragma once

#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

class HGVList;
class RecordView;

// The player's messages over the city's main interface: the newest thirty the record holds,
// each a line of its type's template filled from its data, with its date, its time and a mark
// while unread. The list is read once when the screen opens. Closing marks the listed messages
// read, takes the function menu's message badge down and reports the reading to the server
// ("rmsg.read"); that report leaves and is answered even though the screen has gone, and a
// refusal shows the request-error tip. A tap anywhere else does nothing. Main thread only.
class MessageLayer : public GameLayer<MessageLayer, PopBaseLayer> {
public:
    static constexpr char kLayout[] = "17_xiaoxi";
    // One line of the list: its child 0 holds the date (1), clock (2), text (3) labels and the
    // unread mark (4).
    static constexpr char kLineLayout[] = "17_xiaoxi_tiao";
    // The most messages considered, from the newest.
    static constexpr int kMaxShown = 30;

    static void bindings(Bindings<MessageLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // Every touch stays here and does nothing: only the close button closes the messages.
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // The list of lines (a child of the screen); null before the layout has loaded.
    HGVList* getMessageList() const { return m_messageList; }

private:
    void fillMessageList();
    // The line of the message of that index, or null when its type has no template.
    tide::TDNode* makeLine(const RecordView& message, int index);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);

    HGVList* m_messageList = nullptr;  // a child; borrowed
};
DEFINE_LAYER_LOADER(MessageLayer);
